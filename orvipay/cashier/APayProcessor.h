// APayProcessor: the payment SDK's cashier protocol with the mobile gateway. A request
// (pay, auth, terminal id, settings) becomes a framed body whose parameters are sealed
// under a fresh session key; the reply is opened with that key and reduced to one
// dictionary for the caller: a command for the routing ({"command": ...}), the SDK
// settings (info requests), or {"error": ...} (APayCashierError: the HTTP failure as
// it came, or code 1000 when the reply yields nothing). A reply carrying a new public
// key is never shown: the key is stored when it is a usable RSA key and the request
// is sent once more under it; a second key reply, or an unusable key, ends in the
// code-1000 error. Log uploads of the diagnostics go through the same framing to the
// log endpoint.
//
// Each request kind has one callback slot; starting a request replaces its kind's
// slot. A reply goes only to the request that asked for it, and only while no newer
// request of its kind has taken the slot: the answer of a superseded request (a
// payment the player has since replaced) is dropped, also when a key rotation made it
// send again. Requests may be started on any thread; callbacks run on the main
// thread, never before the starting call returns. Replies hold the processor weakly.
// Thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace orvipay {

class APayProcessor : public std::enable_shared_from_this<APayProcessor> {
 public:
  using Callback = std::function<void(const platform::Value& result)>;
  // The request kinds, each with its own callback slot: pay and auth share the main one.
  enum class ReqKind { Main, Tid, Info };
  // Diagnostics: business errors ("deCryptGzip(...)") and gateway failures ("net(...)")
  // of cashier requests, as message and detail.
  struct Tracks {
    std::function<void(const std::string& message, const std::string& detail)> bizError = {};
    std::function<void(const std::string& message, const std::string& detail)> netError = {};
  };

  static constexpr const char* kNamespace = "vud.ivazov.mobilecashier";
  static constexpr const char* kApiName = "zaz.izozud.ovora";
  static constexpr const char* kAppKey = "4841933671911477";
  static constexpr const char* kOperationType = "orvipay.osp.cashier.dispatch.bytes";
  static constexpr const char* kDefaultAppId = "VUVAZUZOD";
  static constexpr const char* kOvdidKey = "mpovdid";  // user defaults
  static constexpr std::string_view kSessionKeyAlphabet = "0123456789abcdefghijklmnopqrstuvwsyz";
  static constexpr std::size_t kSessionKeySize = 24;
  static constexpr const char* kAuthSuffix = "&view=wap&scope=kuaijie&login_goal=auth&prod_code=WAP_FAST_LOGIN";

  APayProcessor() = default;
  // The processor of the current process (the facade's).
  static std::shared_ptr<APayProcessor> defaultProcessor();

  void setTracks(Tracks tracks);

  void processOrder(const std::string& order, Callback callback);
  // wapDescription: the auth info's text; the auth scope is appended.
  void processAuthInfo(const std::string& wapDescription, Callback callback);
  void processGenTid(Callback callback);
  void processGetConfigInfo(Callback callback);
  // payload: {"proto_data": data, "param_data": data}. The callback gets the opened
  // reply, or {"error": ...}.
  void processLog(const platform::Value& payload, Callback callback);

  // The parameter JSON's device fields ("user_agent", "tid", "app_key",
  // "new_client_key", "ovdid", "pa") added to `params`.
  static void setDeviceInfo(platform::Value& params);
  // "mpovdid" when stored, else the device identity's, which is then stored.
  static std::string ovdid();
  // The last "."-component of the bundle identifier, upper-cased; kDefaultAppId without one.
  static std::string appId();
  // A fresh session key from the CSPRNG.
  static std::string sessionKey();

 private:
  struct Request;
  void procBizReqInfo(const std::string& externalInfo, ReqKind kind, Callback callback);
  void procLogReqInfo(const platform::Value& payload, Callback callback);
  void send(std::shared_ptr<Request> request);
  void onReply(const std::shared_ptr<Request>& request, const platform::Bytes& data, const platform::Value& headers);
  void finish(const std::shared_ptr<Request>& request, const platform::Value& result);
  platform::Value processDataWithJson(const platform::Value& json) const;
  void callbackWithReqType(const Request& request, const platform::Value& result);
  // A kind's callback and the number of the request that set it.
  struct Slot {
    std::uint64_t request = 0;
    Callback callback;
  };
  Slot& slot(ReqKind kind);  // under mutex_
  Tracks tracks() const;

  mutable std::mutex mutex_;
  Slot routeBlock_;
  Slot tidrouteBlock_;
  Slot inforouteBlock_;
  Tracks tracks_;
};

}  // namespace orvipay
