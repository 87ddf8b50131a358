// APayRoute: carries out where the cashier gateway sends a payment the wallet did not
// take directly: the wallet app by one of its own schemes (with its App Store page
// when no app takes the scheme), or the in-app H5 cashier, whose closing becomes the
// transaction's result. One per facade; it keeps the order, scheme and result block of
// its last call until the next, and its H5 cashier service as long as it lives.
// Make it with make(). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "orvipay/h5/MQPWebServiceDelegate.h"
#include "platform/foundation/Value.h"

namespace orvipay {

class APayAuthInfo;
class MQPWebService;

class APayRoute : public MQPWebServiceDelegate, public std::enable_shared_from_this<APayRoute> {
 public:
  using ResultBlock = std::function<void(const platform::Value& result)>;

  static constexpr const char* kBundleName = "VuvazuZOD.bundle";
  static constexpr const char* kSdkVersion = "3.5.7";
  enum RouteType : unsigned long long { kRouteOrvipay = 1, kRouteSafepay = 2, kRouteWap = 4 };

  // A route with its H5 cashier service, whose delegate it is.
  static std::shared_ptr<APayRoute> make();
  // The H5 cashier's part of a gateway answer: {"url", "params" (or "")}.
  static platform::Value externInfoWithConfig(const platform::Value& answer);

  // Stores the order, scheme and result block, then carries out the route type; an
  // unknown type ends with "未知支付错误".
  void callWithInfo(const std::string& info, const std::string& scheme, unsigned long long config,
                    const platform::Value& externInfo, ResultBlock result);
  void callOrvipay();
  void callSafepay();
  void callAuth_v2();
  void callWithNativeScheme(const std::string& walletScheme);
  void downloadAppWithScheme(const std::string& walletScheme);
  // params: a dictionary (title and "ap_h5_options" {"method", "hosts"}) or a string
  // (the return-URL prefix whose pages end the cashier).
  void callWithWapUrl(const std::string& url, const platform::Value& params);

  // The web side of an auth whose portal did not open.
  void authWithInfo(const APayAuthInfo& info, unsigned long long type, const platform::Value& externInfo,
                    ResultBlock result);
  void authByWapWithInfo(const APayAuthInfo& info, const std::string& url);
  void authByPortalWithInfo(const APayAuthInfo& info);

  void webServiceCloseWithParams(MQPWebService& service, const platform::Value& params) override;

  std::string infoStr;
  std::string schemeStr;
  ResultBlock resultBlock;
  std::shared_ptr<MQPWebService> webService;

 private:
  void deliver(const platform::Value& result) const;
};

}  // namespace orvipay
