// An Orvipay order placed through the pay API is paid by the payment SDK and the
// simulated wallet app: the signed order string the channel server returns is one the
// payment SDK accepts and the wallet reads, and the wallet's answer comes back through
// the channel SDK's URL hook with the order it paid.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "channel/core/VorlixSDK.h"
#include "channel/pay/api/WCPayAPI.h"
#include "channel/pay/model/OrvipayInfo.h"
#include "orvipay/entry/VuvazuZOD.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "sim/wallet/WalletApp.h"
#include "tests/channel/core/GameURLDelegate.h"
#include "tests/channel/pay/PayAPIFixture.h"
#include "tests/channel/core/WCTestBundle.h"

using channel::OrvipayInfo;
using channel::VorlixSDK;
using channel::WCPayAPI;
using platform::Value;
using sim::WalletApp;

namespace {

using wctest::kGameScheme;

class OrvipayWalletRoadTest : public paytest::PayAPIFixture {
 protected:
  void SetUp() override {
    previousHandler = VorlixSDK::setOrvipayResultHandler([this](const Value& r) { results.push_back(r); });
    // No cashier, diagnostics or settings server in this road: the wallet takes every order.
    orvipay::VuvazuZOD::defaultService().setSeams({});
    auto& application = platform::Application::sharedApplication();
    application.registerURLScheme(kGameScheme);
    application.launch(std::make_shared<wctest::GameURLDelegate>());
    settle();
  }
  void TearDown() override { VorlixSDK::setOrvipayResultHandler(std::move(previousHandler)); }

  // Places the order and hands its signed string to the payment SDK, as the pay driver does.
  std::string payThroughTheWallet(const std::string& orderNumber) {
    WCPayAPI::PayOrder order = paytest::purchase(orderNumber);
    order.money = "6";
    order.realMoney = "5.4";
    std::optional<std::string> signStr;
    WCPayAPI::doOrvipayAppPayWithMoney(order, "OrvipayappBillion/apppay", [&](const OrvipayInfo& info) {
      signStr = info.signStr;
      orvipay::VuvazuZOD::defaultService().payOrder(info.signStr, kGameScheme,
                                                    [this](const Value& r) { refusals.push_back(r); });
    }, nullptr);
    settle();
    EXPECT_TRUE(signStr);
    return signStr.value_or("");
  }

  WalletApp wallet{app.process()};
  VorlixSDK::OrvipayResultHandler previousHandler;
  std::vector<Value> results;
  std::vector<Value> refusals;
};

TEST_F(OrvipayWalletRoadTest, TheWalletPaysTheSignedOrderAndItsAnswerComesBackWithThatOrder) {
  const std::string order = payThroughTheWallet("ORD-WALLET-1");
  ASSERT_EQ(wallet.launches().size(), 1u);
  const WalletApp::Launch& launch = wallet.launches()[0];
  EXPECT_TRUE(launch.decoded);
  EXPECT_EQ(launch.fromAppUrlScheme, kGameScheme);
  EXPECT_NE(launch.dataString.find(order), std::string::npos) << "the wallet got the signed order as it was";
  EXPECT_TRUE(refusals.empty());
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0]["resultStatus"], Value("9000"));
  EXPECT_NE(results[0]["result"].stringValue().find("out_trade_no=\"ORD-WALLET-1\""), std::string::npos);
  EXPECT_NE(results[0]["result"].stringValue().find("total_fee=\"5.40\""), std::string::npos);

  // The next order, after the payment SDK's two-second guard, is cancelled in the wallet.
  platform::mainLoop().advance(platform::seconds(3));
  wallet.setScript(WalletApp::Script{.outcome = WalletApp::Outcome::Cancelled});
  payThroughTheWallet("ORD-WALLET-2");
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[1]["resultStatus"], Value("6001"));
  EXPECT_TRUE(refusals.empty());
}

}  // namespace
