/*
 * Carries out a payment or auth route and reports its end to the caller's block as a dictionary of
 * result, memo and resultStatus. callWithInfo stores the order, scheme and block before it picks a
 * route, because the wallet path reads them back from the members and deliver runs the stored
 * block. An opened wallet gets no result from here, while one that does not open ends in 4000. The
 * H5 path ends in webServiceCloseWithParams, which is also called directly when a page fails to
 * open. callWithInfo and authWithInfo share one resultBlock, so a new call replaces the earlier
 * block.
 */
#include "orvipay/route/APayRoute.h"
#include "platform/dispatch/MainThread.h"

#include "orvipay/diagnostics/MQPTrackManager.h"
#include "orvipay/h5/MQPWebService.h"
#include "orvipay/support/APayAuthInfo.h"
#include "orvipay/support/APayBuildConfig.h"
#include "orvipay/support/APayDefaultsKeys.h"
#include "orvipay/support/APayWalletLaunch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"

namespace orvipay {

namespace {

using platform::Value;
namespace Keys = APayDefaultsKeys;

constexpr const char* kAPayRouteTag = "APayRoute";
constexpr const char* kWalletScheme = "orvminipayauth";

Value failure(const char* memo) { return Value{{"memo", memo}, {"result", ""}, {"resultStatus", "4000"}}; }

std::string stringSetting(const char* key) {
  return platform::UserDefaults::standardUserDefaults().stringForKey(key).value_or("");
}

// A text the page escaped; kept as it came when its escapes do not decode, so the
// player's result is never lost.
std::string unescaped(const std::string& text) { return platform::percentDecode(text).value_or(text); }

}  // namespace

// The delegate link needs a shared_ptr to the route, which does not exist yet inside a
// constructor. A route built any other way has a null webService, which the web paths dereference.
std::shared_ptr<APayRoute> APayRoute::make() {
  auto route = std::make_shared<APayRoute>();
  route->webService = std::make_shared<MQPWebService>(kBundleName, kSdkVersion);
  route->webService->delegate = route;
  // Set before the route is handed out, so no other thread ever sees it change.
  route->webService->onBusinessError = [](const std::string& error, const std::string& detail) {
    MQPTrackManager::shared().onTrackBizError(error, detail);
  };
  return route;
}

Value APayRoute::externInfoWithConfig(const Value& answer) {
  // Missing params become "", which callWithWapUrl reads as an empty return prefix rather than as
  // a dictionary of options.
  const Value& params = answer["params"];
  return Value{{"url", answer["url"].stringValue()}, {"params", params.isNone() ? Value("") : params}};
}

void APayRoute::callWithInfo(const std::string& info, const std::string& scheme, unsigned long long config,
                             const Value& externInfo, ResultBlock result) {
  CORV_ASSERT_MAIN_THREAD();
  infoStr = info;
  schemeStr = scheme;
  resultBlock = std::move(result);
  // The value is matched whole, not as bit flags: 3 is not wallet plus safepay but falls to the
  // default and ends in 4000.
  switch (config) {
    case kRouteOrvipay:
      callOrvipay();
      break;
    case kRouteSafepay:
      callSafepay();
      break;
    case kRouteWap:
      callWithWapUrl(externInfo["url"].stringValue(), externInfo["params"]);
      break;
    default:
      deliver(failure("未知支付错误"));
  }
}

void APayRoute::callOrvipay() { callWithNativeScheme(kWalletScheme); }
void APayRoute::callSafepay() { callWithNativeScheme("safepay"); }
void APayRoute::callAuth_v2() { callWithNativeScheme(kWalletScheme); }

void APayRoute::callWithNativeScheme(const std::string& walletScheme) {
  std::string payload = APayWalletLaunch::payload(infoStr, schemeStr);
  if (APayWalletLaunch::open(platform::Application::sharedApplication(), {walletScheme}, payload)) return;
  // The failure follows even when no store page is configured, as downloadAppWithScheme then just
  // returns.
  downloadAppWithScheme(walletScheme);
  deliver(failure("未装钱包客户端"));
}

void APayRoute::downloadAppWithScheme(const std::string& walletScheme) {
  const APayBuildConfig& config = APayBuildConfig::current();
  // Any scheme but kWalletScheme, such as "safepay", gets the express app's page.
  const std::string& page = walletScheme == kWalletScheme ? config.appStoreURL() : config.expressAppStoreURL();
  if (page.empty()) return;
  platform::Application::sharedApplication().openURL(page);
}

void APayRoute::callWithWapUrl(const std::string& url, const Value& params) {
  CORV_ASSERT_MAIN_THREAD();
  MQPWebService::OpenOptions options;
  if (params.isDictionary()) {
    const Value& h5 = params["ap_h5_options"];
    options.method = h5["method"].stringValue();
    // A "hosts" entry that is not an array counts as an empty list, and members that are not
    // strings are skipped.
    for (const Value& host : h5["hosts"].isArray() ? h5["hosts"].asArray() : platform::Array{})
      if (host.isString()) options.hosts.push_back(*host.string());
    options.title = params["title"].stringValue();
  } else if (params.isString()) {
    options.returnPrefix = *params.string();
  }
  // stringSetting gives "" for a missing key too, so an unset and an empty payment type both
  // select mode 1.
  options.h5mode = stringSetting(Keys::kPaymentType).empty() ? 1 : 0;
  MQPTrackManager::shared().onTrackWarn("calledH5pay", "");
  if (webService->openCashier(url, options)) return;
  // A page that cannot open ends the payment as a cashier closed without a result,
  // rather than leaving it waiting for a close that never comes.
  platform::log(kAPayRouteTag, "the H5 cashier did not open: " + url);
  webServiceCloseWithParams(*webService, Value());
}

void APayRoute::authWithInfo(const APayAuthInfo& info, unsigned long long type, const Value& externInfo,
                             ResultBlock result) {
  CORV_ASSERT_MAIN_THREAD();
  // Only the block is replaced. infoStr and schemeStr keep the last payment's values, which
  // neither auth path reads.
  resultBlock = std::move(result);
  if (type == kRouteWap)
    authByWapWithInfo(info, externInfo["url"].stringValue());
  else if (type == kRouteOrvipay)
    authByPortalWithInfo(info);
}

void APayRoute::authByWapWithInfo(const APayAuthInfo&, const std::string& url) {
  CORV_ASSERT_MAIN_THREAD();
  if (webService->openWithUrl(url, 1)) return;
  platform::log(kAPayRouteTag, "the web auth page did not open: " + url);
  webServiceCloseWithParams(*webService, Value());
}

void APayRoute::authByPortalWithInfo(const APayAuthInfo& info) {
  CORV_ASSERT_MAIN_THREAD();
  platform::Application::sharedApplication().openURL(APayAuthInfo::portalAuthURL(info));
}

void APayRoute::webServiceCloseWithParams(MQPWebService&, const Value& params) {
  CORV_ASSERT_MAIN_THREAD();
  const std::string endCode = stringSetting(Keys::kEndCode);
  const std::string defaultStatus = endCode.empty() ? "6001" : endCode;
  if (!params.isDictionary()) {
    deliver(Value{{"result", ""}, {"memo", ""}, {"resultStatus", defaultStatus}});
    return;
  }
  Value result;
  const std::string text = params["result"].isNone() ? "" : unescaped(params["result"].stringValue());
  result.set("result", text);
  if (platform::UserDefaults::standardUserDefaults().boolForKey(Keys::kIs12306)) {
    // The text is already decoded here, so an escaped "&" or "=" separates as well:
    // "a%26return_url%3Dx" has become "a&return_url=x" and yields "x". The first match wins.
    for (const std::string& piece : platform::componentsSeparatedByString(text, "&")) {
      std::vector<std::string> parts = platform::componentsSeparatedByString(piece, "=");
      if (parts.size() >= 2 && parts[0] == "return_url") {
        result.set("return_url", parts[1]);
        break;
      }
    }
  }
  // Lowest priority first: "6001", then the stored end code, then the page's resultStatus, then
  // its end_code. With "8000" stored and an end_code of "9000", the status is "9000".
  std::string status = defaultStatus;
  if (!params["end_code"].isNone())
    status = params["end_code"].stringValue();
  else if (!params["resultStatus"].isNone())
    status = params["resultStatus"].stringValue();
  result.set("resultStatus", status);
  result.set("memo", params["memo"].isNone() ? "" : params["memo"].stringValue());
  deliver(result);
}

void APayRoute::deliver(const Value& result) const {
  // The block stays set after it runs, so a further delivery runs it again.
  if (resultBlock) resultBlock(result);
}

}  // namespace orvipay
