// ChannelSDK: the shell's one channel bridge, onto the aggregation SDK. Made with the
// facade, it loads "CorvSuperSDK.plist" into CorvSuperSDKData and listens to the
// aggregation SDK's login, logout, recharge and pause notifications for as long as it
// lives. It turns the game's records into the aggregation SDK's, refusing with an alert
// to the player an amount the orders cannot carry, creates the publisher's own order
// first when the configured order endpoint is the publisher's (dropping one answered
// after a logout, a newer login or a newer order), and turns a verified login into the
// publisher login. A login whose verification no
// server answered reaches the root controller as a failed login, so the loop tries
// again; one the server refused with an error id does not: the server's alert stays
// on top, and a refusal that logged the channel out restarts the loop through that
// logout. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/BaseSDK.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"

namespace aggregation {
class TesselSDKGameRoleInfo;
class TesselSDKPayOrderInfo;
}  // namespace aggregation

namespace app {

class ChannelSDK : public BaseSDK {
 public:
  static constexpr const char* kConfigName = "CorvSuperSDK";
  static constexpr const char* kCreateRoleEvent = "createRole";
  // The servers.plist key of the publisher's own order endpoint.
  static constexpr const char* kPublisherOrderKey = "publisher.order";
  // The aggregation channel type of a test parent package, whose orders name their goods so.
  static constexpr std::int64_t kTestChannelType = 9999;
  static constexpr const char* kTestGoodsID = "productlist.name";
  // The aggregation login code of a failed server verification.
  static constexpr int kVerificationFailed = -3;

  // Use create(): the observers need the shared object.
  ChannelSDK();
  static std::shared_ptr<ChannelSDK> create();

  // "CorvSuperSDK.plist" of the main bundle; an empty dictionary when it is missing or
  // unreadable. What makes it unusable for the publisher login goes to `problem`.
  static platform::Value readConfiguration(std::string* problem = nullptr);

  void corvlogin() override;
  void corvlogout() override;
  void pay(const CorvSDKOrderInfo& order) override;
  void sendEvent(const std::string& eventName, const CorvSDKRoleInfo& role) override;

  // The aggregation SDK's records for the game's.
  static std::shared_ptr<aggregation::TesselSDKGameRoleInfo> gameRoleInfo(const CorvSDKRoleInfo& role);
  static std::shared_ptr<aggregation::TesselSDKGameRoleInfo> gameRoleInfo(const CorvSDKOrderInfo& order);
  static std::shared_ptr<aggregation::TesselSDKPayOrderInfo> payOrderInfo(const CorvSDKOrderInfo& order);
  // The publisher order's form fields; none when its "getamount" cannot be represented.
  static std::optional<platform::Value> publisherOrderParameters(const CorvSDKOrderInfo& order);

  void tesselTpLoginResult(const platform::Notification& notification);
  void tesselTpLogoutResult(const platform::Notification& notification);
  void tesselTpRechargeResult(const platform::Notification& notification);
  void tesselTpPauseOver(const platform::Notification& notification);

 private:
  void observe();
  // An order whose amount the orders cannot carry goes nowhere; the player is told.
  static void refuseOrderAmount(const CorvSDKOrderInfo& order);
  void createPublisherOrder(const std::string& orderUrl, const platform::Value& params,
                            std::shared_ptr<aggregation::TesselSDKPayOrderInfo> payInfo,
                            std::shared_ptr<aggregation::TesselSDKGameRoleInfo> roleInfo);

  // Publisher orders asked for so far: only the latest one's answer goes on.
  std::uint64_t publisherOrdersAsked_ = 0;
  // Logouts heard so far, so that a failed verification can tell whether one followed it.
  std::uint64_t logoutsHeard_ = 0;
  platform::NotificationObservation loginObservation_;
  platform::NotificationObservation logoutObservation_;
  platform::NotificationObservation rechargeObservation_;
  platform::NotificationObservation pauseObservation_;
};

}  // namespace app
