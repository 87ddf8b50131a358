// The sample game page's script as a page model for the headless web view: on load it
// reads "uid" from its URL, creates a role on the first visit of that uid and enters
// the game ("CorvSDKEvent"), and pay() places an order ("CorvSDKPay"); every body is
// the JSON text the real page posts. Main thread only.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/WebPage.h"

namespace platform {
class WebView;
}  // namespace platform

namespace e2etest {

// What every game page of the test posted, shared by the pages made per load.
struct GameLog {
  std::vector<std::string> loads;                              // URLs loaded
  std::vector<std::pair<std::string, platform::Value>> posts;  // handler name, parsed body
  std::set<std::string> visited;                               // uids seen before (the page's local storage)
  std::string roleName;  // the role's name; "Hero_<uid>" as the sample page names it when empty
  std::vector<platform::Value> postsTo(const std::string& handler) const;
};

class GamePageModel : public platform::WebPage {
 public:
  GamePageModel(std::shared_ptr<GameLog> log, std::string url);
  std::string title() const override { return "Corv sample game"; }
  void didLoad(platform::WebView& view) override;

  // The page's buy button: 60 gems for 6 yuan.
  void pay(platform::WebView& view);
  const std::string& uid() const { return uid_; }

 private:
  void roleEvent(platform::WebView& view, const std::string& eventName);
  void post(platform::WebView& view, const std::string& handler, const platform::Value& body);
  std::string roleName() const;

  std::shared_ptr<GameLog> log_;
  std::string uid_;
  int orders_ = 0;
};

}  // namespace e2etest
