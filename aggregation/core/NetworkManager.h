// NetworkManager: the aggregation SDK's client for its own servers. It keeps the public
// parameters every signed request carries, seals requests in the signed DES envelope,
// keeps the API server list with the index of the server that answered last, and fails
// over along the list (each server once, 6 s each, starting at that index). One
// operation per server call; each result callback runs once on the queue the operation
// was called on, with the reply dictionary, or with none when no server answered.
//
// Hosts come from servers.plist: "tessel.api" (the built-in API base), "tessel.gateway"
// (the reporting gateway; "/api" is appended), "tessel.config" (the anti-addiction
// settings) and "tessel.serverip" (the server list). The channel adapter's facts are read
// by TesselChannelProtocol's one rule: only what it offers is asked. What the
// core's shared state holds (the init configuration, the adapter's pay parameters) comes
// through the program-wide Cooperater that SDKCooperater installs.
//
// Operations are called on the main thread (they read the adapter there); the exchanges
// run on the global queue. The server list and index are guarded by a lock. One per
// Process.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "aggregation/core/TesselSDKInitConfigure.h"
#include "platform/foundation/Value.h"

namespace platform {
class Process;
}  // namespace platform

namespace aggregation {

class TesselSDKGameRoleInfo;
class TesselSDKPayOrderInfo;

class NetworkManager {
 public:
  using Reply = std::function<void(std::optional<platform::Value> reply)>;

  // What NetworkManager reads of the core's shared state (SDKCooperater). Each part may
  // be empty: the product code and key then read as none, the pay parameters as "", and
  // the real-name facts come from the adapter (or "realName" false, "age" -1).
  struct Cooperater {
    std::function<TesselSDKInitConfigure()> platformCfg;
    std::function<std::string()> getPaayParams;
    std::function<platform::Value()> realNameInfo;  // the facade's realNameInfo
  };
  // Program-wide, like the class it stands for; gives back the one it replaces.
  static Cooperater setCooperater(Cooperater cooperater);

  static constexpr const char* kSdkVersion = "2.5.3";
  static constexpr const char* kInitPath = "/v1/api/init";
  static constexpr const char* kCheckLoginPath = "/v2/users/checklogin";
  static constexpr const char* kOrderPayPath = "/v1/order/orderpay";
  static constexpr const char* kCheckVersionPath = "/v2/users/checkversion";

  explicit NetworkManager(platform::Process& process);
  NetworkManager(const NetworkManager&) = delete;
  NetworkManager& operator=(const NetworkManager&) = delete;
  ~NetworkManager();
  static NetworkManager& sharedInstance();  // the current process's

  const std::string& session_id() const { return session_id_; }
  // The public parameters, "time" and "channel_code" refreshed first (in the stored
  // dictionary too).
  platform::Value publicDict();
  std::vector<std::string> serveUrls() const;
  void setServeUrls(std::vector<std::string> urls);
  std::uint64_t selectedIndex() const;
  void setSelectedIndex(std::uint64_t index);

  // The signed endpoints.
  void initInterface(Reply reply);
  // `params`: "uid", "user_name" and "token" of the adapter's login.
  void loginVerifyInterface(const platform::Value& params, Reply reply);
  void orderInterface(const TesselSDKPayOrderInfo& order, const TesselSDKGameRoleInfo& role, Reply reply);
  void checkGameVersion(Reply reply);

  // The reporting gateway. Each tries its one URL up to as many times as the server
  // list has entries, and leaves the server index alone.
  void updateRoleWithUid(std::string_view uid, std::string_view name, const TesselSDKGameRoleInfo& role, Reply reply);
  void getPayData(Reply reply);

  // The anti-addiction settings; the reply on the main queue.
  void getAntiIndulgeMessage(Reply reply);
  // Puts the fetched server bases before the current list and the index back to 0;
  // `done` is called on the caller's queue whatever happened.
  void updateServerListWithChannelParams(const platform::Value& channelCfg, std::function<void()> done);

  // The failover request: `path` on each server in turn from the selected one.
  void requestUrlInterface(std::string_view path, std::string_view param, std::string_view method, Reply reply);
  // The timed variant: one attempt now at the selected server, then one more at the
  // next server every 6 s while none has answered; the first answer wins. A failed
  // first attempt reports none at once.
  void timerRequestUrlInterface(std::string_view path, std::string_view param, std::string_view method, Reply reply);

  // "json_data=J&product_code=C&sign=S" for this payload: J the Base64 of its compact
  // JSON under DES with the key, "+" written "%2B"; S the MD5 of
  // "json_data=J&product_code=C&K".
  static std::string envelopeBody(const platform::Value& payload, std::string_view productCode,
                                  std::string_view productKey);

 private:
  struct TimedRequest;

  // Refreshes "time" and "channel_code"; under mutex_.
  void refreshPublicDict();
  // Posts the payload under the init configuration's product to `path`.
  void sendSigned(std::string_view path, const platform::Value& payload, Reply reply);
  // One URL, tried as many times as the list has entries.
  void sendToGateway(std::string url, std::string body, std::string method, Reply reply);
  void timedAttempt(const std::shared_ptr<TimedRequest>& request, std::size_t index, double timeout);

  platform::Process& process_;
  std::string session_id_;
  mutable std::mutex mutex_;
  std::vector<std::string> serveUrls_;   // under mutex_
  std::uint64_t selectedIndex_ = 0;      // under mutex_
  platform::Value publicDict_;           // under mutex_
  std::shared_ptr<TimedRequest> timed_;  // main thread
};

}  // namespace aggregation
