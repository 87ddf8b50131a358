// SampleGamePage: what the sample game page's script does, for the demo's web views
// that have no real engine. Loaded with the player's "uid" in its query, it posts what
// the page posts on load (a "createRole" event on the uid's first visit in this
// process, then "enterGame"), and the page's shop button, pressed through the script
// kTapShopButton, posts an order. The bodies are JSON texts with the page's fields, so
// the shell reads them as it reads the real page's. Main thread only.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/WebPage.h"

namespace corv {

class SampleGamePage : public platform::WebPage {
 public:
  // What a player's tap on the shop button runs in the page, in either engine.
  static constexpr const char* kTapShopButton = "document.getElementById('pay').click()";

  // `visited` is shared by the loads of one demo: the page's local storage.
  SampleGamePage(std::string uid, std::shared_ptr<std::set<std::string>> visited);

  std::string title() const override { return "Corv sample game"; }
  void didLoad(platform::WebView& view) override;
  platform::ScriptResult evaluate(platform::WebView& view, const std::string& script) override;

  // The page's bodies.
  platform::Value roleEvent(const std::string& eventName) const;
  platform::Value order() const;

 private:
  std::string uid_;
  std::shared_ptr<std::set<std::string>> visited_;
  std::int64_t created_;
  int orders_ = 0;
};

}  // namespace corv
