/*
 * Serves a game's welfare details, its activity and strategy articles, and the web page that shows
 * a single article. The two article lists share articlePage, which turns stored articles into rows
 * and pages them. A row without an outside address links back to this server, and the GET route
 * registered at the end answers that link by reading the same kind and id from the query. That
 * route locks the shared state itself while it looks up the article.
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

// "Sdkdetail/fuli": the rebate note, the VIP levels and the welfare text of the game.
Value welfarePage(ChannelState& state, const Value& p) {
  if (!state.account(paramText(p, "username"))) return Value{{"a", 0}, {"b", "用户不存在"}};
  const ChannelWelfare* welfare = state.welfare().welfareOf(paramText(p, "gid"));
  if (!welfare) return Value{{"a", 0}, {"b", "此游戏暂无福利"}};
  Value vipList = Value::array();
  for (const auto& level : welfare->vipList) vipList.push(Value{{"item1", level.level}, {"item2", level.topUp}});
  return Value{{"a", 1},
               {"b", "获取成功"},
               {"c", Value{{"fanli", welfare->fanli}, {"vipList", vipList}, {"box_content", welfare->boxContent}}}};
}

// An article as a list row; a path of the server's own (a picture, no address of its
// own) becomes an address of the server it is asked from.
Value articleRow(ChannelState& state, const ChannelArticle& a, const char* kind, bool activity) {
  const std::string api = state.webBase() + ChannelSim::kApiPrefix;
  const std::string pic = a.pic1.starts_with("/") ? state.webBase() + a.pic1 : a.pic1;
  // An article with no address of its own gets one on this server: id 7 in the activity list ends
  // in "?kind=activity&id=7". The route in addWelfareEndpoints reads these two names, so both
  // places must agree.
  const std::string open =
      a.openurl.empty() ? api + ChannelWelfareState::kArticlePath + "?kind=" + kind + "&id=" + std::to_string(a.id)
                        : a.openurl;
  Value row{{"id", a.id}, {"post_title", a.title}, {"post_date", a.date}, {"pic1", pic}, {"openurl", open}};
  // Strategy rows leave the two flag fields out altogether instead of sending them empty.
  if (activity) {
    row.set("flag", a.flag);
    row.set("flag_color", a.flagColor);
  }
  return row;
}

// One page ("pagecode", from 1) of the game's articles with the page count.
Value articlePage(ChannelState& state, const std::vector<ChannelArticle>& all, const char* kind, bool activity,
                  const Value& p) {
  std::vector<Value> rows;
  for (const ChannelArticle& article : all) rows.push_back(articleRow(state, article, kind, activity));
  const std::optional<ChannelPage> page = ChannelPage::slice(rows, state.welfare().pageSize, p);
  if (!page) return ChannelPage::outOfRange();
  return Value{{"lists", page->rows}, {"now_page", page->page}, {"total_page", page->total}};
}

// "Sdkdetail/gameActivity" and "Sdkdetail/gonglue": published to everyone, so no
// account is checked, as with the booking list.
Value activityList(ChannelState& state, const Value& p) {
  // The kind text ends up in the article links and later selects the article in the lookup, so it
  // must be one that the lookup knows.
  return articlePage(state, state.welfare().activitiesOf(paramText(p, "gid")), "activity", true, p);
}

Value strategyList(ChannelState& state, const Value& p) {
  return articlePage(state, state.welfare().strategiesOf(paramText(p, "gid")), "strategy", false, p);
}

}  // namespace

void ChannelSim::addWelfareEndpoints() {
  addEndpoint("Sdkdetail/fuli", {Transport::Plain, Envelope::AB, "b", &welfarePage});
  addEndpoint("Sdkdetail/gameActivity", {Transport::Plain, Envelope::AB, "b", &activityList});
  addEndpoint("Sdkdetail/gonglue", {Transport::Plain, Envelope::AB, "b", &strategyList});

  // Uses the same prefix and path constants as articleRow, which keeps the links in the lists
  // pointing at this route.
  const std::string articlePath = std::string(kApiPrefix) + ChannelWelfareState::kArticlePath;
  route("GET", articlePath, [this](const SimRequest& request) {
    ChannelCall call;
    call.path = ChannelWelfareState::kArticlePath;
    for (const auto& [key, value] : request.query) call.params.set(key, value);
    // Copied out of the article under the lock, so the page can be built after the lock is
    // released without touching shared state.
    std::string title, date;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      const std::string id = request.queryValue("id");
      // At most 17 digits are let through. The largest such number, 99999999999999999, fits in a
      // long long, so std::stoll can neither overflow nor meet a non-digit; anything else is
      // treated as an article that does not exist.
      const bool digits = !id.empty() && id.size() < 18 && id.find_first_not_of("0123456789") == std::string::npos;
      if (const ChannelArticle* a =
              digits ? state_.welfare().article(request.queryValue("kind"), std::stoll(id)) : nullptr) {
        title = a->title;
        date = a->date;
      }
    }
    SimResponse out;
    // An empty title stands for "not found", so a stored article needs a title to be shown.
    if (title.empty()) {
      call.readError = "no such article";
      out = SimResponse{
          404, {}, "<!DOCTYPE html><html><body><h1>文章不存在</h1></body></html>", "text/html; charset=utf-8"};
    } else {
      out = SimResponse{200,
                        {},
                        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + escapeHTML(title) +
                            "</title></head><body><h1>" + escapeHTML(title) + "</h1><p>发布时间：" + escapeHTML(date) +
                            "</p></body></html>",
                        "text/html; charset=utf-8"};
    }
    // Must be set before the call record is moved into the log.
    call.status = out.status;
    log(std::move(call));
    return out;
  });
}

}  // namespace sim
