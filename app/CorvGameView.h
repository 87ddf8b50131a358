// CorvGameView: the full-screen view that shows the game page in a web view, and the
// page's only way to native services. The page posts "CorvSDKPay" and "CorvSDKEvent"
// script messages whose body is a JSON text; the view turns them into an order record
// and a role record and hands those to the facade. The bridge runs one way: nothing is
// evaluated in the page and no message is answered.
//
// Every value of a message is taken as its "%@" text ("(null)" when missing), so an
// empty object is handed on with every field "(null)". A message whose body is no JSON
// object text is logged and dropped: nothing reaches the facade and the page hears
// nothing. So is every message while the view is hidden: the page it holds then belongs
// to a login that is over, and must not pay or report a role for whoever logs in next.
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/UserContentController.h"
#include "platform/ui/View.h"
#include "platform/ui/WebNavigation.h"

namespace platform {
class WebView;
}  // namespace platform

namespace app {

struct CorvSDKOrderInfo;
struct CorvSDKRoleInfo;

class CorvGameView : public platform::View,
                     public platform::ScriptMessageHandler,
                     public platform::WebNavigationDelegate {
  struct Tag {};

 public:
  static constexpr const char* kPayMessage = "CorvSDKPay";
  static constexpr const char* kEventMessage = "CorvSDKEvent";

  // The plain initialiser: the view takes the main screen's size whatever frame it is
  // given, and builds its web view.
  static std::shared_ptr<CorvGameView> create(platform::Rect frame = {});
  CorvGameView(Tag, platform::Rect frame);

  std::shared_ptr<platform::WebView> gameView;

  // Loads the page; the URL is not kept.
  void setGameUrl(const std::string& gameUrl);

  // The parsed body when it is a JSON object text; none otherwise (logged).
  static platform::Value dictionaryWithJsonString(const platform::Value& string);
  static CorvSDKOrderInfo orderInfoFrom(const platform::Value& message);
  static CorvSDKRoleInfo roleInfoFrom(const platform::Value& message);

  void didReceiveScriptMessage(platform::UserContentController&, const platform::ScriptMessage& message) override;

  void decidePolicyForNavigationAction(platform::WebView&, const platform::NavigationAction& action,
                                       Decision decisionHandler) override;
  void decidePolicyForNavigationResponse(platform::WebView&, const platform::NavigationResponse& response,
                                         Decision decisionHandler) override;
  void didStartProvisionalNavigation(platform::WebView&) override;
  void didCommitNavigation(platform::WebView&) override;
  void webViewWebContentProcessDidTerminate(platform::WebView& webView) override;

 private:
  void addsubViews();
};

}  // namespace app
