// A test app pointed at the simulated channel server with a logged-in player, and a
// record of what a pay operation reported: how many callbacks ran, with what message,
// code or order status, and whether they ran on the main thread.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "channel/core/ShareVale.h"
#include "channel/pay/api/WCPayAPI.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/DecimalNumber.h"
#include "sim/channel/ChannelSim.h"
#include "tests/channel/core/WCTestBundle.h"
#include "tests/channel/core/net/CodecTestSupport.h"
#include "tests/support/TestProcess.h"

namespace paytest {

using platform::Value;
using OrderStatus = channel::WCPayAPI::OrderStatus;

inline constexpr const char* kPlayer = "player01";
inline constexpr const char* kDeviceId = "SDK-DEVICE-0001";

struct Outcome {
  int successes = 0;
  int failures = 0;
  std::string message;
  std::string code;                   // the wallet payments' status text
  std::optional<OrderStatus> status;  // the orders' status
  bool onMainThread = true;

  void succeeded() {
    mark();
    ++successes;
  }
  void failed(const std::string& m) {
    mark();
    ++failures;
    message = m;
  }
  void mark() { onMainThread = onMainThread && platform::isMainThread(); }

  // Callbacks of every shape that record into this outcome; it must live until the
  // process is idle.
  auto onSuccess() {
    return [this](const auto&...) { succeeded(); };
  }
  auto onMessage() {
    return [this](const std::string& m) { failed(m); };
  }
  auto onCode() {
    return [this](const std::string& m, const std::string& c) {
      failed(m);
      code = c;
    };
  }
  auto onOrder() {
    return [this](const std::string& m, OrderStatus s) {
      failed(m);
      status = s;
    };
  }
};

// One app and its channel server; a test that needs a fresh pair per case makes one per case.
class PayWorld {
 public:
  PayWorld() {
    channel = std::make_unique<sim::ChannelSim>(sim::ChannelSeed{}, sim::SimServerOptions{.clock = &serverClock});
    EXPECT_TRUE(channel->start());
    chtest::installCodecKeys(app);
    chtest::writeServers(app, channel->serverEntries());
    wctest::writeWCPlist(app, Value{{"VORLIX_GAMEID", "2001"}, {"VORLIX_APPID", "1001"}, {"VORLIX_AGENT", "77"}});
    channel::ShareVale& share = channel::ShareVale::sharedInstance();
    share.setUserName(kPlayer);
    share.setIdfaStr(kDeviceId);
  }

  static void settle() { EXPECT_TRUE(platform::mainLoop().pumpUntilIdle()); }

  // Sets the player's balances: platform coins, vouchers and star coins (yuan).
  void fund(const std::string& ptb, const std::string& vouchers, const std::string& starCoins) {
    channel->withState([&](sim::ChannelState& s) {
      sim::ChannelWallet& w = s.pay().wallet(kPlayer);
      w.ptb = platform::DecimalNumber::fromString(ptb);
      w.vouchers = platform::DecimalNumber::fromString(vouchers);
      w.starCoins = platform::DecimalNumber::fromString(starCoins);
    });
  }

  // The balances as text, in the order fund() takes them.
  std::string balances() {
    std::string out;
    channel->withState([&](sim::ChannelState& s) {
      const sim::ChannelWallet& w = s.pay().wallet(kPlayer);
      out = w.ptb.description() + "/" + w.vouchers.description() + "/" + w.starCoins.description();
    });
    return out;
  }

  std::vector<sim::ChannelPayOrder> orders() {
    std::vector<sim::ChannelPayOrder> out;
    channel->withState([&](sim::ChannelState& s) { out = s.pay().orders; });
    return out;
  }

  // The decoded parameters of the last call to `path`.
  Value sent(const std::string& path) const {
    auto calls = channel->calls(path);
    return calls.empty() ? Value() : calls.back().params;
  }

  // The requests that reached the server for the API path, faulted ones included.
  std::size_t requests(const std::string& path) const {
    return channel->requests(sim::ChannelSim::kApiPrefix + path).size();
  }

  corvtest::TestProcess app;
  platform::VirtualClock serverClock{platform::TimePoint(std::chrono::seconds(1'700'000'000))};
  std::unique_ptr<sim::ChannelSim> channel;
};

class PayAPIFixture : public ::testing::Test, public PayWorld {};

// A purchase as the pay screen hands it over.
inline channel::WCPayAPI::PayOrder purchase(std::string orderNumber = "ORD-0001") {
  return channel::WCPayAPI::PayOrder{.money = "60",
                                     .realMoney = "54",
                                     .cid = std::nullopt,
                                     .sb = "0",
                                     .orderNumber = std::move(orderNumber),
                                     .discount = "0.90",
                                     .roleId = "r-9",
                                     .serverId = "s-3",
                                     .productName = "钻石礼包",
                                     .productDesc = "60钻石",
                                     .cpExtend = "cp-ext"};
}

}  // namespace paytest
