// H5CashierPage: the model of one simulated H5 cashier page in a web view. It stands
// for the page's script: it answers what the native side evaluates (the bridge
// script's definitions, its listeners, the page's back handler, the title) and, on
// the test's word, does what the real page does through the bridge: navigations to
// "orvipayjsbridge://..." commands, the merchant's return page, the "sdklite" quit
// page and wallet links. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/WebPage.h"

namespace sim {

struct H5PageScript {
  bool backListener = false;      // the page listens for 'h5BackAction'
  bool handlesBack = false;       // orvipayjsbridgeH5BackAction() answers "true"
  bool finishedListener = false;  // the page listens for 'h5PageFinished'
};

class H5CashierPage : public platform::WebPage {
 public:
  H5CashierPage(std::string html, H5PageScript script);

  std::string title() const override { return title_; }
  platform::ScriptResult evaluate(platform::WebView& view, const std::string& script) override;
  void didLoad(platform::WebView& view) override;

  // What the page does, through the web view that shows it.
  void payThroughNativeFunc(const std::string& status, const std::string& memo, const std::string& result);
  void payThroughExit(const std::string& status, const std::string& memo, const std::string& result);
  void callNativeFunc(const std::string& func, const platform::Value& data);
  void bridgeCommand(const std::string& host, const std::string& query = "");
  void follow(const std::string& url);

  // The "result" text of an exit: Base64 of {"name": "loc:setResult('memo','status','result')"}.
  static std::string exitPayload(const std::string& status, const std::string& memo, const std::string& result);

  int bridgeInjections() const { return bridgeInjections_; }
  int backListenerCalls() const { return backListenerCalls_; }
  int finishedListenerCalls() const { return finishedListenerCalls_; }

 private:
  std::string title_;
  H5PageScript script_;
  std::weak_ptr<platform::WebView> view_;
  int bridgeInjections_ = 0;
  int backListenerCalls_ = 0;
  int finishedListenerCalls_ = 0;
};

}  // namespace sim
