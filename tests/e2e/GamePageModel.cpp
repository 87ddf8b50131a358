/*
 * Takes the uid from the loaded URL and builds from it the role and order messages a game would
 * send. Every message goes through post(), which logs the body and then hands the web view the
 * same body as JSON text. The shared log remembers visited uids across pages, while the order
 * count starts anew with each page.
 */
#include "tests/e2e/GamePageModel.h"

#include <utility>

#include "platform/foundation/URL.h"
#include "platform/ui/WebView.h"

namespace e2etest {

using platform::Value;

std::vector<Value> GameLog::postsTo(const std::string& handler) const {
  std::vector<Value> out;
  for (const auto& [name, body] : posts)
    if (name == handler) out.push_back(body);
  return out;
}

GamePageModel::GamePageModel(std::shared_ptr<GameLog> log, std::string url) : log_(std::move(log)) {
  log_->loads.push_back(url);
  auto parsed = platform::URL::parse(url);
  const std::string query = parsed && parsed->query() ? *parsed->query() : "";
  // The test's uids are plain text: no escapes to undo.
  std::size_t at = 0;
  // The bound includes size() so that an empty query or a trailing "&" gives an empty piece and
  // ends. For "a=1&uid=x" the pieces start at 0 and 4, then at becomes 10, past the size of 9. A
  // later uid replaces an earlier one.
  while (at <= query.size()) {
    std::size_t end = query.find('&', at);
    if (end == std::string::npos) end = query.size();
    const std::string piece = query.substr(at, end - at);
    if (piece.rfind("uid=", 0) == 0) uid_ = piece.substr(4);
    at = end + 1;
  }
}

void GamePageModel::didLoad(platform::WebView& view) {
  if (uid_.empty()) return;
  // insert() reports true only for a uid not yet in the log, so a second load by the same player
  // sends enterGame alone.
  if (log_->visited.insert(uid_).second) roleEvent(view, "createRole");
  roleEvent(view, "enterGame");
}

void GamePageModel::roleEvent(platform::WebView& view, const std::string& eventName) {
  post(view, "CorvSDKEvent",
       Value{{"eventName", eventName},
             {"roleid", "r" + uid_},
             {"rolename", roleName()},
             {"rolelevel", 1},
             {"rolevip", 0},
             {"serverid", "1"},
             {"servername", "S1 Dawn"},
             {"roleCreatTime", 1700000000},
             {"userdata", "uid=" + uid_},
             {"rolesex", 1},
             {"rolepower", 1200},
             {"roleLevelupTime", 1700000000}});
}

void GamePageModel::pay(platform::WebView& view) {
  // Counted before use, so the first order of xh4001 is "Gxh4001-1".
  ++orders_;
  post(view, "CorvSDKPay",
       Value{{"attach", "G" + uid_ + "-" + std::to_string(orders_)},
             {"money", 6},
             {"productid", "gems60"},
             {"productname", "60 gems"},
             {"productdesc", "60 gems for the shop"},
             {"callbackurl", "https://game.corv.example/notify"},
             {"roleid", "r" + uid_},
             {"rolename", roleName()},
             {"rolelevel", 1},
             {"rolevip", 0},
             {"serverid", "1"},
             {"servername", "S1 Dawn"},
             {"sign", "sample"}});
}

std::string GamePageModel::roleName() const { return log_->roleName.empty() ? "Hero_" + uid_ : log_->roleName; }

void GamePageModel::post(platform::WebView& view, const std::string& handler, const Value& body) {
  log_->posts.emplace_back(handler, body);
  view.postScriptMessage(handler, Value(body.toJSON()));
}

}  // namespace e2etest
