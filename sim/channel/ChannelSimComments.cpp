/*
 * Answers the comment endpoints: a game's comments, the replies to one comment, posting and
 * liking. Each handler first checks that "username" names an account and then works on the comment
 * records inside the shared state, without locking because serveApi calls it with the server's
 * mutex held. A comment with "pid" 0 belongs directly to a game, and a reply carries the id of its
 * parent. Both lists collect pointers to matching comments and pass them to one function that
 * builds the rows and cuts out the page.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "sim/channel/ChannelPaging.h"
#include "sim/channel/ChannelSim.h"
#include "sim/channel/ChannelReplies.h"

namespace sim {

namespace {

using platform::Value;

// A path on the web side as an address; anything else as it is.
std::string address(const std::string& webBase, const std::string& image) {
  // The empty check comes first because front() on an empty string is undefined. "/head/1.png"
  // gets the web base put before it.
  return !image.empty() && image.front() == '/' ? webBase + image : image;
}

Value row(const ChannelCommentState& state, const ChannelComment& c, const std::string& viewer,
          const std::string& webBase) {
  // A copy, so completing the picture addresses below leaves the stored record alone. A user
  // without a record keeps the default one, and the row then shows the user name as "full_name".
  ChannelCommenter author;
  if (auto it = state.commenters.find(c.userName); it != state.commenters.end()) author = it->second;
  author.avatar = address(webBase, author.avatar);
  author.vippic = address(webBase, author.vippic);
  author.paypic = address(webBase, author.paypic);
  return Value{{"id", c.id},
               {"full_name", author.fullName.empty() ? c.userName : author.fullName},
               {"content", c.content},
               {"createtime", ChannelState::timeText(c.time)},
               {"plpic", c.plpic},
               {"avatar", author.avatar},
               {"number_reply", state.replyCount(c.id)},
               {"good", state.goodCount(c.id)},
               {"isgood", state.liked(c.id, viewer) ? 1 : 0},
               {"level", c.level},
               {"goldcoin", c.goldcoin},
               {"vippic", author.vippic},
               {"paypic", author.paypic.empty() ? Value::dictionary() : Value{{"pic", author.paypic}}}};
}

// One page of the rows, under "c" with its page numbers.
Value commentPage(const ChannelState& server, const ChannelCommentState& state,
                  const std::vector<const ChannelComment*>& all, const Value& p) {
  // Rows are built for the whole list and sliced afterwards, so the page total counts every match.
  // "username" is the viewer here and decides only "isgood".
  std::vector<Value> rows;
  for (const ChannelComment* comment : all)
    rows.push_back(row(state, *comment, paramText(p, "username"), server.webBase()));
  const std::optional<ChannelPage> page = ChannelPage::slice(rows, state.pageSize, p);
  if (!page) return ChannelPage::outOfRange();
  return Value{{"a", 1},
               {"b", "获取成功"},
               {"c", Value{{"lists", page->rows}, {"now_page", page->page}, {"total_page", page->total}}}};
}

// "Sdkcomments/get": the game's comments, "px" 0 newest first, 1 (or anything else)
// most liked first.
Value commentList(ChannelState& state, const Value& p) {
  if (!state.account(paramText(p, "username"))) return Value{{"a", 0}, {"b", "用户不存在"}};
  ChannelCommentState& comments = state.comments();
  std::vector<const ChannelComment*> all;
  // The "pid" test keeps replies out of the game's list; they show up there only in
  // "number_reply".
  for (const auto& c : comments.comments)
    if (c.pid == 0 && c.gid == paramText(p, "gid")) all.push_back(&c);
  const bool byTime = p["px"].intValue() == 0;
  // Equal likes fall back to the newer time, and equal times to the higher id, so pages keep a
  // stable order. With A at 3 likes and time 10, and B at 1 like and time 20, "px" 0 lists B, A
  // and "px" 1 lists A, B.
  std::stable_sort(all.begin(), all.end(), [&](const ChannelComment* a, const ChannelComment* b) {
    if (!byTime && comments.goodCount(a->id) != comments.goodCount(b->id))
      return comments.goodCount(a->id) > comments.goodCount(b->id);
    return a->time != b->time ? a->time > b->time : a->id > b->id;
  });
  return commentPage(state, comments, all, p);
}

// "Sdkcomments/listscomments": the replies to one comment, oldest first.
Value replyList(ChannelState& state, const Value& p) {
  if (!state.account(paramText(p, "username"))) return Value{{"a", 0}, {"b", "用户不存在"}};
  ChannelCommentState& comments = state.comments();
  const std::int64_t id = p["comments_id"].integerValue();
  if (!comments.comment(id)) return Value{{"a", 0}, {"b", "评论不存在"}};
  // Nothing is sorted here: replies come out in the order in which they are stored.
  std::vector<const ChannelComment*> all;
  for (const auto& c : comments.comments)
    if (c.pid == id) all.push_back(&c);
  return commentPage(state, comments, all, p);
}

// "Sdkcomments/commit": a comment on the game, or with "pid" a reply to a comment.
Value commit(ChannelState& state, const Value& p) {
  const std::string user = paramText(p, "username");
  if (!state.account(user)) return Value{{"a", 0}, {"b", "用户不存在"}};
  const std::string content = paramText(p, "content");
  // Content made up only of spaces, tabs and line breaks counts as empty. Other content is stored
  // as sent, without trimming.
  if (content.find_first_not_of(" \t\r\n") == std::string::npos) return Value{{"a", 0}, {"b", "评论内容不能为空"}};
  ChannelCommentState& comments = state.comments();
  const std::int64_t pid = p["pid"].integerValue();
  std::string gid = paramText(p, "gid");
  // The presence of "pid" decides, not its value: a request that sends "pid" as 0 is refused, not
  // posted as a new comment. The parent must itself be a top-level comment, which keeps replies
  // one level deep.
  if (p.contains("pid")) {
    const ChannelComment* parent = pid > 0 ? comments.comment(pid) : nullptr;
    if (!parent || parent->pid != 0) return Value{{"a", 0}, {"b", "评论不存在"}};
    // A reply belongs to its parent's game, whatever "gid" the request carries.
    gid = parent->gid;
  }
  comments.add(
      {.gid = gid, .pid = p.contains("pid") ? pid : 0, .userName = user, .content = content, .time = state.now()});
  return Value{{"a", 1}, {"b", p.contains("pid") ? "回复成功" : "评论成功"}};
}

// "Sdkcomments/good": one like per account and comment.
Value like(ChannelState& state, const Value& p) {
  const std::string user = paramText(p, "username");
  if (!state.account(user)) return Value{{"a", 0}, {"b", "用户不存在"}};
  ChannelCommentState& comments = state.comments();
  const std::int64_t id = p["comments_id"].integerValue();
  if (!comments.comment(id)) return Value{{"a", 0}, {"b", "评论不存在"}};
  // insert() checks and records the like in one step: its second is false when the user is already
  // in the set. The id is checked beforehand because likes[id] creates an entry for an id it does
  // not have.
  if (!comments.likes[id].insert(user).second) return Value{{"a", 0}, {"b", "您已经点过赞了"}};
  return Value{{"a", 1}, {"b", "点赞成功"}};
}

}  // namespace

// These endpoints are all plain: a URL-encoded form comes in and JSON goes out, so they work
// without the key table.
void ChannelSim::addCommentEndpoints() {
  const std::map<std::string, Endpoint> endpoints = {
      {"Sdkcomments/get", {Transport::Plain, Envelope::AB, "b", &commentList}},
      {"Sdkcomments/commit", {Transport::Plain, Envelope::AB, "b", &commit}},
      {"Sdkcomments/good", {Transport::Plain, Envelope::AB, "b", &like}},
      {"Sdkcomments/listscomments", {Transport::Plain, Envelope::AB, "b", &replyList}},
  };
  for (const auto& [path, endpoint] : endpoints) addEndpoint(path, endpoint);
}

}  // namespace sim
