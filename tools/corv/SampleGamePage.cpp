/*
 * Plays the page's side of the shell's script messages by building each body as a Value and
 * posting its JSON text to the web view. A load posts role events, and the shop button's script
 * posts an order. The set of visited uids outlives a single page object, while the order counter
 * belongs to one.
 */
#include "tools/corv/SampleGamePage.h"

#include <chrono>
#include <utility>

#include "platform/ui/WebView.h"

namespace corv {

namespace {

// The page stamps its records with the wall clock (its script's Date.now()).
std::int64_t unixSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

SampleGamePage::SampleGamePage(std::string uid, std::shared_ptr<std::set<std::string>> visited)
    : uid_(std::move(uid)), visited_(std::move(visited)), created_(unixSeconds()) {}

platform::Value SampleGamePage::roleEvent(const std::string& eventName) const {
  // Both events of one load carry the same roleCreatTime, fixed at construction, while
  // roleLevelupTime is read anew for each body.
  return {{"eventName", eventName},
          {"roleid", "r" + uid_},
          {"rolename", "Hero_" + uid_},
          {"rolelevel", 1},
          {"rolevip", 0},
          {"serverid", "1"},
          {"servername", "S1 Dawn"},
          {"roleCreatTime", created_},
          {"userdata", "uid=" + uid_},
          {"rolesex", 1},
          {"rolepower", 1200},
          {"roleLevelupTime", unixSeconds()}};
}

platform::Value SampleGamePage::order() const {
  // The clock gives whole seconds, so the counter keeps two orders of one second apart: at second
  // 1000 the first two taps give G1000000-1 and G1000000-2.
  return {{"attach", "G" + std::to_string(unixSeconds() * 1000) + "-" + std::to_string(orders_)},
          {"money", 6},
          {"productid", "gems60"},
          {"productname", "60 gems"},
          {"productdesc", "60 gems for the shop"},
          {"callbackurl", "https://game.corv.example/notify"},
          {"roleid", "r" + uid_},
          {"rolename", "Hero_" + uid_},
          {"rolelevel", 1},
          {"rolevip", 0},
          {"serverid", "1"},
          {"servername", "S1 Dawn"},
          {"sign", "sample"}};
}

void SampleGamePage::didLoad(platform::WebView& view) {
  // Like the page, nothing happens for a visitor without a uid.
  if (uid_.empty()) return;
  // insert() reports true only when the uid was not yet in the set, so a second page sharing it
  // posts enterGame alone.
  if (visited_->insert(uid_).second) view.postScriptMessage("CorvSDKEvent", roleEvent("createRole").toJSON());
  view.postScriptMessage("CorvSDKEvent", roleEvent("enterGame").toJSON());
}

platform::ScriptResult SampleGamePage::evaluate(platform::WebView& view, const std::string& script) {
  if (script != kTapShopButton) return WebPage::evaluate(view, script);
  // Counted before order() reads it, so the first tap's number ends in 1.
  ++orders_;
  view.postScriptMessage("CorvSDKPay", order().toJSON());
  return {};
}

}  // namespace corv
