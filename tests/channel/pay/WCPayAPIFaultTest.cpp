// Every pay operation against every way the server can fail: the operation's own
// message and status, exactly one callback, on the main thread, and nothing charged.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "channel/core/net/NetWorkManager.h"
#include "channel/pay/api/WCPayAPI.h"
#include "tests/channel/pay/PayAPIFixture.h"

using channel::WCPayAPI;
using paytest::OrderStatus;
using paytest::Outcome;
using platform::Value;

namespace {

struct Want {
  std::string message;
  std::string code;
  std::optional<OrderStatus> status;
};

struct Op {
  std::string path;
  std::function<void(Outcome&)> start;
  Want want;  // the same for no reply and for a reply that does not decode
};

std::vector<Op> operations() {
  const Want order{WCPayAPI::kServerErrorMessage, "", OrderStatus::NoAnswer};
  const Want payment{WCPayAPI::kServerErrorMessage, WCPayAPI::kTransportFailureCode, std::nullopt};
  const Want topUp{WCPayAPI::kServerErrorMessage, "", std::nullopt};
  const Want read{WCPayAPI::kCannotConnectMessage, "", std::nullopt};
  std::vector<Op> ops;
  for (const char* path : {"OrvipayappBillion/apppay", "OrvipayappotherBillion/apppay"})
    ops.push_back({path, [=](Outcome& o) {
                     WCPayAPI::doOrvipayAppPayWithMoney(paytest::purchase(), path, o.onSuccess(), o.onOrder());
                   }, order});
  for (const char* path : {"Wxh5Billion/h5pay", "Wxh5otherBillion/h5pay"})
    ops.push_back({path, [=](Outcome& o) {
                     WCPayAPI::doWxPayWithMoney(paytest::purchase(), path, o.onSuccess(), o.onOrder());
                   }, order});
  ops.push_back({"H5pay/pay", [](Outcome& o) {
                   WCPayAPI::doH5PayWithMoney(paytest::purchase(), "h5", o.onSuccess(), o.onOrder());
                 }, order});
  ops.push_back({"TtbpayBillion/ttbnew", [](Outcome& o) {
                   WCPayAPI::doPtbPayWithMoney(paytest::purchase(), o.onSuccess(), o.onCode());
                 }, payment});
  ops.push_back({"TtbpayBillion/djqpay", [](Outcome& o) {
                   WCPayAPI::doDjqPayWithMoney(paytest::purchase(), o.onSuccess(), o.onCode());
                 }, payment});
  ops.push_back({"TtbpayBillion/starcoinpay", [](Outcome& o) {
                   WCPayAPI::doStarsPayWithMoney(paytest::purchase(), o.onSuccess(), o.onCode());
                 }, payment});
  ops.push_back({"Orvipay/orvipay",
                 [](Outcome& o) { WCPayAPI::doBuyPtbByOrvipayWithMoney("30", o.onSuccess(), o.onMessage()); }, topUp});
  ops.push_back({"Wxh5ptb/wxpay",
                 [](Outcome& o) { WCPayAPI::doBuyPtbByWxWithMoney("30", o.onSuccess(), o.onMessage()); }, topUp});
  ops.push_back({"Ttbpay/getTTB", [](Outcome& o) { WCPayAPI::GetMyPtbMoneyWithsuccess(o.onSuccess(), o.onMessage()); },
                 read});
  ops.push_back({"Ttbpay/getDJQ",
                 [](Outcome& o) { WCPayAPI::GetMyDiscountMoneyWithsuccess(o.onSuccess(), o.onMessage()); }, read});
  ops.push_back({"pay/payRecords",
                 [](Outcome& o) { WCPayAPI::payRecordsWithStatus("1", "1", o.onSuccess(), o.onMessage()); }, read});
  ops.push_back({"d", [](Outcome& o) { WCPayAPI::getGameDetailInfosuccess(o.onSuccess(), o.onMessage()); }, read});
  ops.push_back({"PayBillion/getPayWayios",
                 [](Outcome& o) { WCPayAPI::GetPayWayssuccess(o.onSuccess(), o.onMessage()); }, read});
  return ops;
}

TEST(WCPayAPIFaultTest, EveryOperationReportsItsOwnMessageOnceForEveryServerFaultAndNothingIsCharged) {
  const std::string html = "<html><body>Internal Server Error</body></html>";
  std::string coded = platform::toString(chtest::referenceReply(R"({"z":1,"code":1,"b":"cut short"})"));
  const std::string cutShort = coded.substr(0, coded.size() / 2);
  struct Fault {
    const char* name;
    sim::RouteFault fault;
    bool timesOut;  // virtual time runs just past the client's time-out
  } faults[] = {
      {"time-out", sim::RouteFault::hanging(), true},
      {"HTTP 500", sim::RouteFault::withStatus(500, html), false},
      {"malformed body", sim::RouteFault::malformed(cutShort), false},
      {"dropped connection", sim::RouteFault::dropped(), false},
  };
  const std::size_t opCount = operations().size();
  for (const Fault& f : faults) {
    for (std::size_t i = 0; i < opCount; ++i) {
      // A fresh app and server each time, so a hanging route holds none of its threads
      // for the next case.
      paytest::PayWorld world;
      const Op op = operations()[i];
      SCOPED_TRACE(std::string(f.name) + " on " + op.path);
      world.fund("1000", "100", "100");
      world.channel->fault(op.path, f.fault);

      Outcome out;
      op.start(out);
      if (f.timesOut) {
        ASSERT_TRUE(platform::mainLoop().runUntil([&] { return world.requests(op.path) > 0; }));
        platform::mainLoop().advance(channel::NetWorkManager::kTimeout + platform::seconds(1));
      }
      world.settle();

      EXPECT_EQ(world.requests(op.path), 1u) << "never retried";
      EXPECT_EQ(out.successes, 0);
      EXPECT_EQ(out.failures, 1);
      EXPECT_EQ(out.message, op.want.message);
      EXPECT_EQ(out.code, op.want.code);
      EXPECT_EQ(out.status, op.want.status);
      EXPECT_TRUE(out.onMainThread);
      EXPECT_EQ(world.balances(), "1000/100/100");
      EXPECT_TRUE(world.orders().empty());
    }
  }
}

}  // namespace
