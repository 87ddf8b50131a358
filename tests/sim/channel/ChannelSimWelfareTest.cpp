// The simulated server's welfare family on its own: the welfare page per game with the
// seeded entries standing in for any other game, the two article lists page by page,
// and the article pages their rows open.
#include <string>
#include <vector>

#include "tests/sim/channel/ChannelFixture.h"

namespace channeltest {
namespace {

using ChannelSimWelfareTest = ChannelFixture;

// Checks which entry the welfare page uses: the game's own if there is one, otherwise the seeded
// one, and a refusal if neither exists.
TEST_F(ChannelSimWelfareTest, TheWelfarePageIsTheGamesOwnOrTheSeededOneForKnownAccounts) {
  // This adds an entry for one game and leaves the seeded ones in place, which the request for
  // game 9999 relies on.
  channel.withState([](sim::ChannelState& state) {
    state.welfare().welfare["2001"] = {.fanli = "返利", .vipList = {{"VIP1", "6元"}}, .boxContent = "福利"};
  });
  const Value own =
      form("Sdkdetail/fuli", {{"username", "player01"}, {"gid", "2001"}, {"cpsId", "77"}, {"appid", "1"}});
  // The whole reply is compared, so an extra or renamed key fails too. Each pair in the VIP list
  // becomes an object with the keys item1 and item2.
  EXPECT_EQ(own, (Value{{"a", 1},
                        {"b", "获取成功"},
                        {"c", Value{{"fanli", "返利"},
                                    {"vipList", Value::array({Value{{"item1", "VIP1"}, {"item2", "6元"}}})},
                                    {"box_content", "福利"}}}}));

  const Value seeded = form("Sdkdetail/fuli", {{"username", "player01"}, {"gid", "9999"}});
  EXPECT_EQ(seeded["a"].intValue(), 1);
  EXPECT_GE(seeded["c"]["vipList"].size(), 4u) << "long enough to fold";
  EXPECT_FALSE(seeded["c"]["fanli"].stringValue().empty());

  EXPECT_EQ(form("Sdkdetail/fuli", {{"username", "nobody"}, {"gid", "2001"}}), (Value{{"a", 0}, {"b", "用户不存在"}}));
  // Clearing the map removes the seeded entry together with the game's own, so there is nothing
  // left to fall back on, and a known account gets the message that the game has no welfare.
  channel.withState([](sim::ChannelState& state) { state.welfare().welfare.clear(); });
  EXPECT_EQ(form("Sdkdetail/fuli", {{"username", "player01"}, {"gid", "2001"}})["b"].stringValue(), "此游戏暂无福利");
}

// Walks both lists from the first page to one past the last, and opens an article from each to
// check that the address in a row leads to the page for that row.
TEST_F(ChannelSimWelfareTest, TheArticleListsPageThroughTheSeededArticlesAndTheirPagesOpen) {
  struct List {
    const char* path;
    const char* kind;
    bool tagged;
  } lists[] = {{"Sdkdetail/gameActivity", "activity", true}, {"Sdkdetail/gonglue", "strategy", false}};
  for (const List& list : lists) {
    SCOPED_TRACE(list.path);
    Value fields{{"username", "player01"}, {"gid", "2001"}, {"type", "ios"}, {"pagecode", "1"}};
    const Value first = form(list.path, fields);
    const int total = first["total_page"].intValue();
    EXPECT_GE(total, 3) << "several pages";
    EXPECT_EQ(first["now_page"].intValue(), 1);
    ASSERT_EQ(first["lists"].size(), 10u);
    const Value row = first["lists"][0];
    EXPECT_EQ(row.contains("flag"), list.tagged);
    EXPECT_EQ(row.contains("flag_color"), list.tagged);
    // Searching backwards from position 0 can match just at the start, so this tests that the
    // address begins with the server's own host.
    EXPECT_EQ(row["pic1"].stringValue().rfind(channel.webBase() + "/cdcloud/head/", 0), 0u) << "a picture it serves";

    const std::string open = row["openurl"].stringValue();
    EXPECT_EQ(open,
              channel.apiURL(std::string("Sdkdetail/article?kind=") + list.kind + "&id=" + row["id"].stringValue()));
    auto page = get(open);
    ASSERT_TRUE(page.ok());
    EXPECT_EQ(page.response.status, 200);
    EXPECT_NE(page.response.bodyText().find("<title>" + row["post_title"].stringValue() + "</title>"),
              std::string::npos);
    // An article is found by kind and id together. An id that is not in the list gives 404, and so
    // does a real id under an unknown kind.
    EXPECT_EQ(get(channel.apiURL(std::string("Sdkdetail/article?kind=") + list.kind + "&id=1")).response.status, 404);
    EXPECT_EQ(get(channel.apiURL("Sdkdetail/article?kind=other&id=" + row["id"].stringValue())).response.status, 404);

    // The last page must hold at least one row, so the page count is rounded up without an empty
    // page: 21 articles at ten a page would give 3 pages, the last with one row. A page beyond
    // that is an empty list, not an error.
    fields.set("pagecode", std::to_string(total));
    const Value last = form(list.path, fields);
    EXPECT_GE(last["lists"].size(), 1u);
    EXPECT_EQ(last["now_page"].intValue(), total);
    fields.set("pagecode", std::to_string(total + 1));
    EXPECT_EQ(form(list.path, fields)["lists"].size(), 0u) << "past the end";
  }

  // An article with an address of its own keeps it; a title is escaped on its page.
  channel.withState([](sim::ChannelState& state) {
    // Replaces the list for this game with two articles, few enough for one page. The second has
    // no address, so the server supplies one.
    state.welfare().activities["2001"] = {{.id = 7, .title = "<b>&</b>", .openurl = "http://elsewhere.test/a"},
                                          {.id = 8, .title = "<b>&</b>"}};
  });
  const Value own = form("Sdkdetail/gameActivity", {{"gid", "2001"}, {"pagecode", "1"}});
  EXPECT_EQ(own["lists"][0]["openurl"].stringValue(), "http://elsewhere.test/a");
  EXPECT_EQ(own["total_page"].intValue(), 1);
  auto escaped = get(own["lists"][1]["openurl"].stringValue());
  EXPECT_NE(escaped.response.bodyText().find("&lt;b&gt;&amp;&lt;/b&gt;"), std::string::npos);
  // The latest call to the article page is the one for the second article. Its id is logged as
  // text because it came from the query string.
  EXPECT_EQ(channel.calls(sim::ChannelWelfareState::kArticlePath).back().params,
            (Value{{"kind", "activity"}, {"id", "8"}}));
}

}  // namespace
}  // namespace channeltest
