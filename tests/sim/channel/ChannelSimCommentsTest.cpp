// The simulated server's comments on their own: the game's comments by time or by
// likes, one like per account, replies only to a comment of the list, and posts that
// need an account and some text.
#include <string>
#include <vector>

#include "tests/sim/channel/ChannelFixture.h"

namespace channeltest {
namespace {

using ChannelSimCommentsTest = ChannelFixture;

// Takes the texts in the order of the reply, so one comparison checks both which comments came and
// how they were sorted.
std::vector<std::string> contents(const Value& reply) {
  std::vector<std::string> out;
  const Value& lists = reply["c"]["lists"];
  for (std::size_t i = 0; i < lists.size(); ++i) out.push_back(lists[i]["content"].stringValue());
  return out;
}

// The base query: its "px" of "1" sorts by likes and "0" sorts by time. The tests change one field
// at a time through with(), so a different answer can only come from that field.
const Value kList{{"appid", "1001"}, {"gid", "2001"}, {"username", "player01"},
                  {"cpsId", "77"},   {"px", "1"},     {"pagecode", "1"}};

// The fields come in by value, so setting a key leaves the caller's constant as it was for later
// calls. The key may be new as well: "pid" is added to a post that has none.
Value with(Value fields, const char* key, const std::string& value) {
  fields.set(key, value);
  return fields;
}

TEST_F(ChannelSimCommentsTest, ListsTheGamesCommentsByLikesOrByTimeWithTheReadersLikes) {
  channel.withState([](sim::ChannelState& state) {
    // Fills game 2001 with the three comments checked below, dated from the given time.
    state.comments().addSample("2001", "player01", 1'700'000'000);
    // A comment of another game with the same time. It must not turn up in either list below,
    // which shows that "gid" filters.
    state.comments().add({.gid = "3003", .userName = "moon_k", .content = "别的游戏", .time = 1'700'000'000});
  });
  Value byLikes = form("Sdkcomments/get", kList);
  EXPECT_EQ(byLikes["a"].intValue(), 1);
  // The most liked comment is also the oldest, so this order is the exact reverse of the one by
  // time and the two cannot be mistaken for each other.
  EXPECT_EQ(contents(byLikes),
            (std::vector<std::string>{"画面很精致，剧情也用心，推荐！", "新手引导有点长😅", "每天签到奖励不错"}));
  const Value& top = byLikes["c"]["lists"][0];
  EXPECT_EQ(top["good"].intValue(), 2);
  EXPECT_EQ(top["isgood"].intValue(), 1) << "player01 liked it";
  EXPECT_EQ(top["number_reply"].intValue(), 1);
  EXPECT_EQ(top["level"].intValue(), 2);
  EXPECT_EQ(top["paypic"], (Value{{"pic", channel.webBase() + "/badges/title2.png"}}));
  // A user without a title badge still gets "paypic" as an empty dictionary, so readers can treat
  // the field as one type.
  EXPECT_EQ(byLikes["c"]["lists"][1]["paypic"], Value::dictionary()) << "no title badge";
  EXPECT_EQ(byLikes["c"]["lists"][1]["isgood"].intValue(), 0);
  // The sample's base time, 1700000000, is 22:13 UTC on that day; the top comment's text reads
  // three hours earlier.
  EXPECT_EQ(top["createtime"].stringValue(), "2023-11-14 19:13");

  EXPECT_EQ(contents(form("Sdkcomments/get", with(kList, "px", "0"))),
            (std::vector<std::string>{"每天签到奖励不错", "新手引导有点长😅", "画面很精致，剧情也用心，推荐！"}));
  // Reading needs a known account too, since each row says whether the reader liked it.
  Value stranger = form("Sdkcomments/get", with(kList, "username", "nobody"));
  EXPECT_EQ(stranger["a"].intValue(), 0);
  EXPECT_EQ(stranger["b"].stringValue(), "用户不存在");
}

TEST_F(ChannelSimCommentsTest, OneLikePerAccountAndRepliesOnlyToAComment) {
  // Declared outside the callback because the requests below need the id that add() hands out
  // inside it.
  std::int64_t id = 0;
  channel.withState([&](sim::ChannelState& state) {
    // A time of 1 makes this comment older than anything posted later through the server, which
    // the last check of the order relies on.
    id = state.comments().add({.gid = "2001", .userName = "moon_k", .content = "好玩", .time = 1});
  });
  const Value good{{"username", "player01"}, {"appid", "1001"}, {"comments_id", std::to_string(id)}};
  // The same request is sent twice, and the order matters: the first one stores the like that
  // makes the second one fail.
  EXPECT_EQ(form("Sdkcomments/good", good), (Value{{"a", 1}, {"b", "点赞成功"}}));
  EXPECT_EQ(form("Sdkcomments/good", good), (Value{{"a", 0}, {"b", "您已经点过赞了"}}));
  EXPECT_EQ(form("Sdkcomments/good", with(good, "comments_id", "999"))["b"].stringValue(), "评论不存在");

  // Has no "pid", so as it stands it posts a comment to the game. Adding "pid" turns it into a
  // reply, and the success message tells which of the two was made.
  const Value post{
      {"gid", "2001"}, {"username", "player01"}, {"appid", "1001"}, {"content", "回复一下"}, {"cpsId", "77"}};
  EXPECT_EQ(form("Sdkcomments/commit", with(post, "pid", std::to_string(id))), (Value{{"a", 1}, {"b", "回复成功"}}));
  EXPECT_EQ(form("Sdkcomments/commit", post), (Value{{"a", 1}, {"b", "评论成功"}}));
  // A single space counts as no text, so blank content is refused as well as empty content.
  EXPECT_EQ(form("Sdkcomments/commit", with(post, "content", " "))["b"].stringValue(), "评论内容不能为空");
  EXPECT_EQ(form("Sdkcomments/commit", with(post, "pid", "999"))["b"].stringValue(), "评论不存在");

  const Value replies{{"appid", "1001"},
                      {"gid", "2001"},
                      {"username", "player01"},
                      {"cpsId", "77"},
                      {"comments_id", std::to_string(id)},
                      {"pagecode", "1"}};
  Value listed = form("Sdkcomments/listscomments", replies);
  // Just the accepted reply is here: the refused posts above stored nothing.
  EXPECT_EQ(contents(listed), std::vector<std::string>{"回复一下"});
  // A reply has an id of its own, but that id is not accepted as a "pid", which keeps replies one
  // level deep.
  const std::string replyId = listed["c"]["lists"][0]["id"].stringValue();
  EXPECT_EQ(form("Sdkcomments/commit", with(post, "pid", replyId))["b"].stringValue(), "评论不存在")
      << "no reply to a reply";
  EXPECT_EQ(contents(form("Sdkcomments/get", with(kList, "px", "0"))), (std::vector<std::string>{"回复一下", "好玩"}))
      << "the new comment first; replies are not comments of the list";
}

}  // namespace
}  // namespace channeltest
