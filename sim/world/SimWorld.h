// SimWorld: every server the game client talks to, started on loopback and seeded so
// that they agree with each other, and the client bundle that points at them.
// - the channel server knows one player with a password and a bound phone, not yet
//   verified (a login asks for the real-name form), two sub-accounts, a notice, a
//   platform-coin balance and the pay ways with a discount;
// - the aggregation servers know the product code and key that the bundle's
//   "tesselChannel.cfg" names, and verify a channel login by asking the channel server
//   whether the sub-account's user name and sign belong together;
// - the publisher's login and order endpoints are "loginUrl" and "orderUrl" of the
//   bundle's "CorvSuperSDK.plist", and it serves the sample game page;
// - the mobile gateway answers the payment SDK and the security token.
// Scripted refusals and faults are given through each simulator's own accessors. The
// simulators are thread-safe; start, stop and writeBundle on one thread.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/dispatch/Clock.h"
#include "platform/foundation/Value.h"
#include "sim/aggregation/AggregationSim.h"
#include "sim/cashier/MobileGatewaySim.h"
#include "sim/channel/ChannelSim.h"
#include "sim/publisher/PublisherSim.h"

namespace sim {

struct SimWorldOptions {
  // Stamps every simulator's records; the real clock when null. Must outlive the world.
  const platform::Clock* clock = nullptr;
  std::size_t apiServers = 3;  // the aggregation API servers, for failover
  // The aggregation API over HTTPS with the test CA, which the bundle then names as
  // trusted.
  bool tls = false;
};

class SimWorld {
 public:
  static constexpr const char* kPlayer = "player01";
  static constexpr const char* kPassword = "secret01";
  static constexpr const char* kPhone = "13800000001";
  // What a player types into the real-name form at the first login: the identity the
  // server's register holds, the only one it takes (the number's check digit is right).
  static constexpr const char* kRealName = "张三";
  static constexpr const char* kIdNumber = "110101199003070011";
  static constexpr const char* kFirstSub = "小号1";
  static constexpr const char* kSecondSub = "小号2";
  static constexpr const char* kNotice = "欢迎来到测试服，首充双倍";
  static constexpr const char* kCoins = "100";     // the player's platform coins
  static constexpr const char* kDiscount = "0.9";  // the platform coins' discount
  static constexpr const char* kCoinWay = "平台币";
  static constexpr const char* kWalletWay = "Orvipay支付";
  static constexpr int kLedgerEntries = 23;  // the player's platform-coin history

  explicit SimWorld(SimWorldOptions options = {});
  ~SimWorld();
  SimWorld(const SimWorld&) = delete;
  SimWorld& operator=(const SimWorld&) = delete;

  // Starts every simulator; false (and error() says which) when one cannot.
  bool start();
  void stop();
  const std::string& error() const { return error_; }

  ChannelSim& channel() { return *channel_; }
  AggregationSim& aggregation() { return *aggregation_; }
  PublisherSim& publisher() { return *publisher_; }
  MobileGatewaySim& gateway() { return *gateway_; }

  // Tells `listener` of every request any simulator answers, with the simulator's name
  // ("channel", "aggregation API 0", "publisher", ...), on the servers' threads; empty:
  // nobody. Set it before start or while serving.
  using RequestListener =
      std::function<void(const std::string& server, const SimRequest& request, const std::string& outcome)>;
  void setRequestListener(const RequestListener& listener);

  // The client's "servers.plist": every host pointing at a simulator.
  platform::Value serverEntries() const;
  // The client's "CorvSuperSDK.plist" and "tesselChannel.cfg", the bundle's own values
  // with the simulators' endpoints and product.
  platform::Value publisherConfiguration() const;
  platform::Value channelConfiguration() const;

  // Writes the client bundle into `dir`: every file of the project's resources, then
  // the configuration above and an Info.plist with the channel's URL scheme
  // ("VorlixOrviPayScheme<game id>"). False (and error() says why) when it cannot.
  bool writeBundle(const std::filesystem::path& dir);
  // The game id of the bundle's "WC.plist", read by writeBundle.
  const std::string& gameId() const { return gameId_; }

 private:
  SimWorldOptions options_;
  std::unique_ptr<ChannelSim> channel_;
  std::unique_ptr<AggregationSim> aggregation_;
  std::unique_ptr<PublisherSim> publisher_;
  std::unique_ptr<MobileGatewaySim> gateway_;
  std::string gameId_;
  std::string error_;
};

}  // namespace sim
