#include "app/CorvGameView.h"

#include "app/CorvLog.h"
#include "app/CorvSDKOrderInfo.h"
#include "app/CorvSDKRoleInfo.h"
#include "app/CorvSuperSDK.h"
#include "platform/dispatch/MainThread.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/WebView.h"

namespace app {

using platform::Value;

namespace {

std::string text(const Value& message, const char* key) { return message[key].description(); }

}  // namespace

std::shared_ptr<CorvGameView> CorvGameView::create(platform::Rect frame) {
  auto view = std::make_shared<CorvGameView>(Tag{}, frame);
  view->addsubViews();
  return view;
}

CorvGameView::CorvGameView(Tag, platform::Rect)
    : View(platform::Rect(platform::Point{0, 0}, platform::Screen::mainScreen().bounds().size)) {}

void CorvGameView::addsubViews() {
  CORV_ASSERT_MAIN_THREAD();
  platform::WebViewConfiguration configuration;
  configuration.preferences.minimumFontSize = 10;
  configuration.preferences.javaScriptEnabled = true;
  configuration.userContentController = std::make_shared<platform::UserContentController>();
  auto self = std::dynamic_pointer_cast<CorvGameView>(shared_from_this());
  configuration.userContentController->addScriptMessageHandler(self, kPayMessage);
  configuration.userContentController->addScriptMessageHandler(self, kEventMessage);
  gameView = std::make_shared<platform::WebView>(bounds(), configuration);
  gameView->setNavigationDelegate(self);
  gameView->scrollView()->contentInsetAdjustmentBehavior = platform::ContentInsetAdjustmentBehavior::Never;
  addSubview(gameView);
}

void CorvGameView::setGameUrl(const std::string& gameUrl) {
  CORV_ASSERT_MAIN_THREAD();
  // Leaves what a URL may hold, existing escapes, the fragment and brackets as they are;
  // spaces and text beyond ASCII are escaped.
  std::string escaped = platform::percentEncode(gameUrl, platform::PercentEncodeSet::URLLegalKeepingEscapes);
  gameView->loadRequest(platform::HttpRequest("GET", escaped));
}

Value CorvGameView::dictionaryWithJsonString(const Value& string) {
  if (string.isNone()) return {};
  const std::string* json = string.string();
  if (!json) {
    corvLog("json解析失败：message body is not a JSON text");
    return {};
  }
  auto parsed = Value::fromJSON(*json);
  if (!parsed) {
    corvLog("json解析失败：" + parsed.error().description);
    return {};
  }
  // Every field is read by key, so a body that is no object counts as one that did not parse.
  if (!parsed->isDictionary()) {
    corvLog("json解析失败：message body is not a JSON object");
    return {};
  }
  return *std::move(parsed);
}

CorvSDKOrderInfo CorvGameView::orderInfoFrom(const Value& message) {
  CorvSDKOrderInfo order;
  // The page's "attach" is both the game's order id and the pass-through user data.
  order.orderID = text(message, "attach");
  order.amount = text(message, "money");
  order.productID = text(message, "productid");
  order.productName = text(message, "productname");
  order.productDesc = text(message, "productdesc");
  order.callbackURL = text(message, "callbackurl");
  order.roleID = text(message, "roleid");
  order.roleName = text(message, "rolename");
  order.roleLevel = text(message, "rolelevel");
  order.roleVip = text(message, "rolevip");
  order.serverID = text(message, "serverid");
  order.serverName = text(message, "servername");
  order.userdata = text(message, "attach");
  order.sign = text(message, "sign");
  return order;
}

CorvSDKRoleInfo CorvGameView::roleInfoFrom(const Value& message) {
  CorvSDKRoleInfo role;
  role.roleID = text(message, "roleid");
  role.roleName = text(message, "rolename");
  role.roleLevel = text(message, "rolelevel");
  role.roleVip = text(message, "rolevip");
  role.serverID = text(message, "serverid");
  role.serverName = text(message, "servername");
  role.roleCreatTime = text(message, "roleCreatTime");
  role.attach = text(message, "userdata");
  role.sex = text(message, "rolesex");
  role.rolePower = text(message, "rolepower");
  role.roleLevelupTime = text(message, "roleLevelupTime");
  return role;
}

void CorvGameView::didReceiveScriptMessage(platform::UserContentController&, const platform::ScriptMessage& message) {
  CORV_ASSERT_MAIN_THREAD();
  corvLog("收到消息：" + message.name);
  if (message.name != kPayMessage && message.name != kEventMessage) return;
  // The root controller hides the game at a logout and shows it with the next login's
  // page: until then the page left behind is the logged-out player's.
  if (isHidden()) {
    corvLog(message.name + " message dropped: the game is hidden, its page's login is over");
    return;
  }
  Value parsed = dictionaryWithJsonString(message.body);
  // A body that cannot be read names no order and no role: acting on it would pay or
  // report "(null)" for everything. The page gets no answer either way.
  if (!parsed.isDictionary()) {
    corvLog(message.name + " message dropped: its body is not a JSON object");
    return;
  }
  if (message.name == kPayMessage) {
    CorvSuperSDK::shareCorvSuperSDK().pay(orderInfoFrom(parsed));
  } else if (message.name == kEventMessage) {
    CorvSuperSDK::shareCorvSuperSDK().sendEvent(text(parsed, "eventName"), roleInfoFrom(parsed));
  }
}

void CorvGameView::decidePolicyForNavigationAction(platform::WebView&, const platform::NavigationAction& action,
                                                   Decision decisionHandler) {
  corvLog("decidePolicyForNavigationAction: " + action.request.url);
  decisionHandler(platform::NavigationActionPolicy::Allow);
}

void CorvGameView::decidePolicyForNavigationResponse(platform::WebView&, const platform::NavigationResponse& response,
                                                     Decision decisionHandler) {
  corvLog("decidePolicyForNavigationResponse: " + response.url);
  decisionHandler(platform::NavigationActionPolicy::Allow);
}

void CorvGameView::didStartProvisionalNavigation(platform::WebView&) { corvLog("didStartProvisionalNavigation"); }

void CorvGameView::didCommitNavigation(platform::WebView&) { corvLog("didCommitNavigation"); }

void CorvGameView::webViewWebContentProcessDidTerminate(platform::WebView& webView) { webView.reload(); }

}  // namespace app
