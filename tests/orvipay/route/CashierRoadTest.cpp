// Payments end to end through the process's own processor, route and diagnostics
// against the simulated mobile gateway, H5 cashier and wallet: nothing of the SDK is
// stood in for.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "orvipay/device/UIDeviceAPEX.h"
#include "orvipay/diagnostics/MQPTrackManager.h"
#include "orvipay/entry/VuvazuZOD.h"
#include "orvipay/h5/MQPWebService.h"
#include "orvipay/h5/MQPWebVC.h"
#include "orvipay/route/APayRoute.h"
#include "orvipay/support/APayAuthInfo.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/Sync.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/InstalledApps.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/UIDriver.h"
#include "sim/cashier/CashierCommand.h"
#include "sim/cashier/MobileGatewaySim.h"
#include "sim/wallet/WalletApp.h"
#include "tests/orvipay/device/SecurityTasks.h"
#include "tests/orvipay/route/RouteTestHost.h"

using namespace orvipay;

namespace {

using platform::Value;
using sim::CashierCall;
using sim::CashierKind;

// Carries no payment_inst and no trade token; the token expected in the H5 test comes from the
// page's result, not from the order.
const std::string kRoadOrder = R"(partner="P4410"&out_trade_no="E2E-1"&subject="gems"&total_fee="6.00")";

// Lets the gateway be started from a member initializer. It returns true even when the start
// fails; the failure is reported by the expectation.
bool started(sim::MobileGatewaySim& gateway) {
  EXPECT_TRUE(gateway.start());
  return true;
}

// Holds a whole payment environment: a running gateway, and a host process configured to reach it.
// Replies cross a real request, so the tests wait on conditions instead of expecting a result
// after a single pump.
class CashierRoadTest : public ::testing::Test {
 protected:
  // Runs before the members are destroyed, so background security tasks are finished while the
  // host and the gateway still exist.
  void TearDown() override { EXPECT_TRUE(orvtest::settleSecurityTasks()); }

  // Runs the main loop until the condition holds and gives false after 20 seconds. Callbacks are
  // delivered by that loop, so blocking the thread in some other way would keep them from
  // arriving.
  bool waitFor(const std::function<bool()>& done) {
    return platform::mainLoop().runUntil(done, platform::seconds(20));
  }
  // The uploaded diagnostic records so far.
  std::vector<std::string> uploads() {
    std::vector<std::string> texts;
    for (const CashierCall& call : gateway.cashier().calls(CashierKind::Log)) texts.push_back(call.params);
    return texts;
  }
  // Fetches the list of uploads anew on each check, because a record may reach the log endpoint
  // well after the payment's result.
  bool uploaded(const std::string& fragment) {
    return waitFor([&] {
      for (const std::string& text : uploads())
        if (text.find(fragment) != std::string::npos) return true;
      return false;
    });
  }
  MQPWebService& cashier() { return *host.facade().route()->webService; }

  // These three members depend on their order. Members are initialised as declared, so the gateway
  // is started by running before host asks it for its addresses.
  sim::MobileGatewaySim gateway;
  bool running = started(gateway);
  orvtest::RouteTestHost host{Value{{"orvipay.mgw", gateway.gatewayURL()},
                                    {"gateway.mgw", gateway.gatewayURL()},
                                    {"orvipay.sdklog", gateway.logURL()}}};
};

TEST_F(CashierRoadTest, WithoutAWalletTheGatewaySendsThePaymentToTheH5Cashier) {
  gateway.cashier().setH5CashierURL(host.site.cashierUrl());
  host.pay(kRoadOrder);
  // An open cashier does not yet mean a loaded page, so the pump after this wait comes before
  // lastPage() is used.
  ASSERT_TRUE(waitFor([&] { return cashier().isOpen(); }));
  host.pump();
  ASSERT_TRUE(host.site.lastPage());
  EXPECT_TRUE(host.results.empty());

  host.site.lastPage()->payThroughNativeFunc("9000", "支付成功", "trade_no=42&trade_token=TT42&success=true");
  host.pump();
  ASSERT_EQ(host.results.size(), 1u);
  EXPECT_EQ(host.results[0],
            (Value{{"memo", "支付成功"}, {"result", "trade_no=42&trade_token=TT42&success=true"}, {"resultStatus", "9000"}}));
  // The token is taken from the trade_token field of the result text, and it can still be read
  // after the transaction has ended.
  EXPECT_EQ(host.facade().fetchTradeToken(), "TT42");
  EXPECT_FALSE(cashier().isOpen());

  std::vector<CashierCall> pays = gateway.cashier().calls(CashierKind::Main);
  ASSERT_EQ(pays.size(), 1u);
  // The message dereferences the refusal only when the check fails, and then there is one to
  // print.
  EXPECT_FALSE(pays[0].refusal) << *pays[0].refusal;
  // Searching backwards from position 0 tests for a prefix: external_info must begin with the
  // caller's order, and more may follow it.
  EXPECT_EQ(pays[0].param("external_info").stringValue().rfind(kRoadOrder, 0), 0u);
  EXPECT_TRUE(uploaded("wr,calledH5pay")) << "the transaction's record reaches the log endpoint";
  EXPECT_TRUE(waitFor([&] { return !gateway.cashier().calls(CashierKind::Info).empty(); }))
      << "the settings are fetched after the transaction";
  // The gateway sees the settings request before the reply has been stored, so the stored value
  // needs a wait of its own.
  EXPECT_TRUE(waitFor([&] {
    return !platform::UserDefaults::standardUserDefaults().objectForKey("orv_launch_scheme").isNone();
  }));
}

TEST_F(CashierRoadTest, AGatewayFailureEndsIn6002AndItsRecordIsUploaded) {
  gateway.cashier().script(CashierKind::Main, sim::CashierReply::failing(sim::CashierFault::HttpError), 1);
  host.pay(kRoadOrder);
  ASSERT_TRUE(waitFor([&] { return !host.results.empty(); }));
  // A failed request counts as a network failure and ends in 6002, with a message for the user in
  // memo and an empty result.
  EXPECT_EQ(host.results[0]["resultStatus"].stringValue(), "6002");
  EXPECT_FALSE(host.results[0]["memo"].stringValue().empty());
  EXPECT_EQ(host.results[0]["result"].stringValue(), "");
  EXPECT_EQ(host.facade().executingOrderStr(), "");
  EXPECT_TRUE(uploaded("ne,net")) << ::testing::PrintToString(uploads());
}

TEST_F(CashierRoadTest, TheServersConfirmDialogDownloadsTheWallet) {
  // The dialog is built from the simulator's commands, so unlike the scripted answer in the route
  // tests it also passes through the gateway's reply and the processor.
  sim::CashierConfirm confirm{.title = "提示",
                              .message = "请先安装钱包",
                              .ok = "去下载",
                              .cancel = "取消",
                              .okAction = sim::CashierCommand::download("https://apps.apple.com/app/orvipay/id7"),
                              .cancelAction = sim::CashierCommand::exit()};
  gateway.cashier().script(CashierKind::Main, sim::CashierReply::commands({sim::CashierCommand::confirm(confirm)}), 1);
  host.pay(kRoadOrder);
  ASSERT_TRUE(waitFor([&] { return !host.results.empty(); }));
  // The result arrives with the dialog still on screen; the tap below comes after the payment is
  // over.
  EXPECT_EQ(host.results[0]["memo"].stringValue(), "需要下载钱包");
  platform::UIDriver driver;
  driver.settle();
  driver.tap("去下载");
  host.pump();
  EXPECT_EQ(platform::InstalledApps::current().openedURLs().back(), "https://apps.apple.com/app/orvipay/id7");
}

// A vendor pay page the host's web view was about to open is paid in the wallet, and
// the URL-pay result names the page's return URL.
TEST_F(CashierRoadTest, ATakenOverPayPageIsPaidInTheWallet) {
  sim::WalletApp wallet(host.app.process());
  wallet.setScript({.outcome = sim::WalletApp::Outcome::Paid});
  // The query carries what the wallet order needs, trade_no, as well as the percent-encoded return
  // URL that the result has to name.
  const std::string page = "https://m.orvitrade.com/w/trade_pay.do?trade_no=TP1&cid=C9&return_url=http%3A%2F%2Fshop.example%2Fdone";
  std::vector<Value> results;
  // True means the SDK has taken the page over and the host must not load it. The ordinary shop
  // page at the end gives false.
  ASSERT_TRUE(host.facade().payInterceptorWithUrl(page, orvtest::EntryTestHost::kScheme, host.recorder(results)));
  ASSERT_TRUE(waitFor([&] { return !wallet.launches().empty(); }));
  EXPECT_NE(wallet.launches()[0].dataString.find(R"(trade_no="TP1")"), std::string::npos);
  EXPECT_NE(wallet.launches()[0].dataString.find(R"(app_name="orvtrade")"), std::string::npos);
  ASSERT_TRUE(waitFor([&] { return !results.empty(); }));
  // A URL payment reports its status under resultCode, not under resultStatus as an ordinary
  // payment does.
  EXPECT_EQ(results[0]["resultCode"].stringValue(), "9000");
  EXPECT_EQ(results[0]["isProcessUrlPay"].stringValue(), "1");
  EXPECT_EQ(results[0]["returnUrl"].stringValue().rfind("https://shop.example", 0), 0u) << results[0].description();

  EXPECT_FALSE(host.facade().payInterceptorWithUrl("https://shop.example/cart", "s", host.recorder(results)));
}

// The facade's other public calls against the same gateway.

TEST_F(CashierRoadTest, WalletAuthGuardsRepeatsAndTakesItsReturn) {
  sim::WalletApp wallet(host.app.process());
  wallet.setScript({.outcome = sim::WalletApp::Outcome::NoReturn});
  std::vector<Value> first, second, standby;
  const std::string info = "app_id=20210001&scope=auth_user";
  host.facade().auth_V2WithInfo(info, orvtest::EntryTestHost::kScheme, host.recorder(first));
  // The clock has not moved since the first call, so this one meets the repeat guard. It is
  // answered at once through its own block, before the loop runs, and leaves the first block
  // pending.
  host.facade().auth_V2WithInfo(info, orvtest::EntryTestHost::kScheme, host.recorder(second));
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0], (Value{{"memo", "重复唤起"}, {"result", ""}, {"resultStatus", "4000"}}));
  host.drain();
  ASSERT_EQ(wallet.launches().size(), 1u);
  EXPECT_EQ(wallet.launches()[0].dataString.rfind(info, 0), 0u);

  // Decoded, the query is a JSON object whose memo holds ResultStatus 9000, an empty memo and the
  // result "auth_code=A1". The callback receives the status under the lower-case key resultStatus.
  const std::string url = std::string(orvtest::EntryTestHost::kScheme) +
                          "://safepay/?%7B%22memo%22%3A%7B%22ResultStatus%22%3A%229000%22%2C%22memo%22%3A%22%22%2C"
                          "%22result%22%3A%22auth_code%3DA1%22%7D%7D";
  // The payment and auth hooks are given the same URL in turn, as an app that passes every return
  // to both would do. Only the auth hook may use up the pending callback.
  host.facade().processOrderWithPaymentResult(url, host.recorder(standby));
  EXPECT_TRUE(first.empty()) << "the payment hook leaves an auth return alone";
  host.facade().processAuth_V2Result(url, host.recorder(standby));
  ASSERT_EQ(first.size(), 1u) << "the pending callback takes the result, not the standby one";
  EXPECT_TRUE(standby.empty());
  EXPECT_EQ(first[0]["resultStatus"].stringValue(), "9000");
  EXPECT_EQ(first[0]["result"].stringValue(), "auth_code=A1");

  // No time has passed since the auth call, so the guard still holds; it is released once two full
  // seconds have gone by.
  EXPECT_TRUE(host.facade().stopAuthIn2S());
  platform::mainLoop().advance(platform::seconds(2));
  EXPECT_FALSE(host.facade().stopAuthIn2S());
}

TEST_F(CashierRoadTest, PortalAuthOpensTheWalletElseTheWebAuthPage) {
  const APayAuthInfo info("20210001", "P4410", "https://game.example/auth");
  std::vector<Value> results;
  std::vector<std::string> portal;
  // Stands in for the portal app: it records the URL it is opened with and sends nothing back, so
  // the return is played by hand below.
  platform::InstalledApps::current().install("orvipayauth", "com.orvipay.portal",
                                              [&](const std::string& url) { portal.push_back(url); });
  host.facade().authWithInfo(info, host.recorder(results));
  host.drain();
  ASSERT_EQ(portal.size(), 1u);
  EXPECT_EQ(portal[0], APayAuthInfo::portalAuthURL(info));
  // Only auth_code survives: "state=x=y" has two equals signs and "bare" has none, the same rule
  // as in the return-query parser. The callback passed here is null, so the result has to reach
  // the pending one.
  host.facade().processAuthResult("orvipayauth://any/?auth_code=A2&state=x=y&bare", nullptr);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0], (Value{{"auth_code", "A2"}}));

  // With the portal app gone, the same call has to fall back to the H5 cashier.
  platform::InstalledApps::current().uninstall("orvipayauth");
  results.clear();
  gateway.cashier().setH5CashierURL(host.site.cashierUrl());
  host.facade().authWithInfo(info, host.recorder(results));
  ASSERT_TRUE(waitFor([&] { return cashier().isOpen(); }));
  host.pump();
  std::vector<CashierCall> asks = gateway.cashier().calls(CashierKind::Main);
  // A single request in all shows that the portal launch before it never asked the gateway.
  ASSERT_EQ(asks.size(), 1u);
  EXPECT_EQ(asks[0].param("external_info").stringValue().rfind(APayAuthInfo::webAuthOrder(info), 0), 0u);
  EXPECT_TRUE(cashier().naviVC()->isNavigationBarHidden()) << "web auth opens in mode 1";
  host.site.lastPage()->payThroughNativeFunc("9000", "", "auth_code=A3");
  host.pump();
  ASSERT_EQ(results.size(), 1u);
  // The web path reports in the shape of a payment, with the code inside result, while the portal
  // path gave auth_code as an entry of its own.
  EXPECT_EQ(results[0]["result"].stringValue(), "auth_code=A3");
}

TEST_F(CashierRoadTest, DeviceFactsAndTheTerminalIdWait) {
  EXPECT_EQ(host.facade().queryTidFactor(0), UIDeviceAPEX::imei());
  EXPECT_EQ(host.facade().queryTidFactor(1), UIDeviceAPEX::imsi());
  EXPECT_EQ(host.facade().queryTidFactor(3).size(), UIDeviceAPEX::kClientKeyLength);
  EXPECT_EQ(host.facade().queryTidFactor(4), UIDeviceAPEX::virtualImei());
  EXPECT_EQ(host.facade().queryTidFactor(5), UIDeviceAPEX::virtualImsi());
  EXPECT_EQ(host.facade().queryTidFactor(6), UIDeviceAPEX::imei() + "|" + UIDeviceAPEX::imsi());
  for (int other : {-1, 7, 100}) EXPECT_EQ(host.facade().queryTidFactor(other), "");

  // The test body runs on the main thread, where this factor gives an empty string straight away.
  // The checks after it show that no request was sent either.
  EXPECT_EQ(host.facade().queryTidFactor(2), "") << "the main thread never waits";
  EXPECT_FALSE(host.facade().isLogined());
  EXPECT_TRUE(gateway.cashier().calls(CashierKind::Tid).empty());

  // Two threads ask at once: one request, both get the new id.
  std::vector<std::string> got(2);
  platform::Semaphore done;
  for (std::string& slot : got)
    platform::globalQueue()->async([&] {
      // Each task writes to its own element of got, which is never resized, so the two need no
      // lock. The signal comes after the write and tells the test that the slot can be read.
      slot = VuvazuZOD::defaultService().queryTidFactor(2);
      done.signal();
    });
  // Each successful poll uses up one signal, so the count is kept outside the condition. The polls
  // have a timeout of zero so that the main loop keeps turning while the two threads wait.
  int finished = 0;
  ASSERT_TRUE(waitFor([&] {
    while (finished < 2 && done.waitFor(platform::Duration(0))) ++finished;
    return finished == 2;
  }));
  ASSERT_FALSE(got[0].empty());
  EXPECT_EQ(got[0], got[1]);
  EXPECT_EQ(got[0], UIDeviceAPEX::tid());
  EXPECT_TRUE(host.facade().isLogined());
  EXPECT_EQ(gateway.cashier().calls(CashierKind::Tid).size(), 1u);
}

// The terminal-id wait blocks its thread, most often a worker of the pool: the request it
// waits for must need no other worker, or a pool busy to its last worker would hold it
// until its 15 s ran out.
TEST_F(CashierRoadTest, TheTerminalIdWaitOnTheLastWorkerOfAFullPoolIsAnswered) {
  // Leftover security tasks would take up workers, and the count of busy ones below would no
  // longer leave exactly one free.
  ASSERT_TRUE(orvtest::settleSecurityTasks());
  // Every worker but one is busy.
  auto started = std::make_shared<std::atomic<int>>(0);
  // The semaphore and the counter are shared pointers copied into each task, because a failed
  // assertion can leave the test while tasks still hold them.
  auto hold = std::make_shared<platform::Semaphore>();
  const int kOthers = static_cast<int>(platform::Dispatch::kMaxPoolThreads) - 1;
  for (int i = 0; i < kOthers; ++i) {
    platform::globalQueue()->async([started, hold] {
      ++*started;
      // The limit frees the workers in the end even if the test stops before it signals them.
      hold->waitFor(platform::seconds(60));
    });
  }
  // Queued tasks are not enough: all of them must be running before the terminal id is asked for,
  // or the pool would still have room.
  ASSERT_TRUE(waitFor([&] { return started->load() == kOthers; })) << started->load();
  // The optional tells "no answer yet" apart from an empty id, which is what a wait that ran out
  // would leave. The mutex is needed because the worker writes while the main thread polls.
  struct Asked {
    std::mutex mutex;
    std::optional<std::string> tid;
  };
  auto asked = std::make_shared<Asked>();
  platform::globalQueue()->async([asked] {
    std::string tid = VuvazuZOD::defaultService().queryTidFactor(2);
    std::lock_guard<std::mutex> lock(asked->mutex);
    asked->tid = tid;
  });
  auto answer = [&] {
    std::lock_guard<std::mutex> lock(asked->mutex);
    return asked->tid;
  };
  // Ten seconds is less than the 15 the wait itself may last, so an answer that comes only when
  // that wait gives up does not pass. This is an expectation and not an assertion, so that the
  // workers are still released below.
  EXPECT_TRUE(platform::mainLoop().runUntil([&] { return answer().has_value(); }, platform::seconds(10)))
      << "the terminal id's request waited for a worker";
  // One signal for each holding task, as each wait takes just one.
  for (int i = 0; i < kOthers; ++i) hold->signal();
  ASSERT_TRUE(waitFor([&] { return answer().has_value(); }));
  EXPECT_FALSE(answer()->empty());
  EXPECT_EQ(answer(), UIDeviceAPEX::tid());
}

TEST_F(CashierRoadTest, TheSettingsFetchIsThrottled) {
  platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
  std::vector<bool> answers;
  auto record = [&](bool ok) { answers.push_back(ok); };
  // Nothing has been fetched yet, so this call goes out; its reply stores the interval of 10
  // seconds that the later steps count against.
  host.facade().fetchSdkConfigWithBlock(record);
  ASSERT_TRUE(waitFor([&] { return answers.size() == 1; }));
  EXPECT_TRUE(answers[0]);
  EXPECT_EQ(defaults.stringForKey("orv_stop_fetch_config_time"), "10");
  const Value stored = defaults.objectForKey("orv_launch_scheme");
  EXPECT_FALSE(stored.isNone());

  // Neither this call nor the one at nine seconds reports back: answers stays at one entry, and
  // the wait for a second entry further down relies on that.
  host.facade().fetchSdkConfigWithBlock(record);
  platform::mainLoop().advance(platform::seconds(9));
  host.facade().fetchSdkConfigWithBlock(record);
  EXPECT_EQ(gateway.cashier().calls(CashierKind::Info).size(), 1u) << "within the interval nothing is asked";

  // Nine seconds and one more make the full interval of 10, so the next fetch is sent again.
  platform::mainLoop().advance(platform::seconds(1));
  gateway.cashier().script(CashierKind::Info, sim::CashierReply::failing(sim::CashierFault::HttpError), 1);
  host.facade().fetchSdkConfigWithBlock(record);
  ASSERT_TRUE(waitFor([&] { return answers.size() == 2; }));
  EXPECT_FALSE(answers[1]);
  EXPECT_EQ(defaults.objectForKey("orv_launch_scheme"), stored) << "a failed fetch keeps the stored settings";
}

// An interval longer than any clock counts (the server's to send) throttles for good: the
// fetch after it asks nothing, however much time passes.
TEST_F(CashierRoadTest, ASettingsIntervalTooLongToCountThrottlesForGood) {
  std::vector<bool> answers;
  auto record = [&](bool ok) { answers.push_back(ok); };
  // Twenty nines are beyond the range of a 64-bit integer, so the text cannot be read as a plain
  // count of seconds.
  platform::UserDefaults::standardUserDefaults().setObject("99999999999999999999", "orv_stop_fetch_config_time");
  // The first fetch is made to fail because a successful one stores the server's own interval, as
  // the test above shows, and would replace the value set here. It also shows that a failed fetch
  // starts the interval.
  gateway.cashier().script(CashierKind::Info, sim::CashierReply::failing(sim::CashierFault::HttpError), 1);
  host.facade().fetchSdkConfigWithBlock(record);
  ASSERT_TRUE(waitFor([&] { return answers.size() == 1; }));
  platform::mainLoop().advance(platform::seconds(24 * 3600));
  host.facade().fetchSdkConfigWithBlock(record);
  // Gives a request that should not exist the chance to go out before the calls are counted.
  platform::mainLoop().pumpUntilIdle();
  EXPECT_EQ(gateway.cashier().calls(CashierKind::Info).size(), 1u);
  EXPECT_EQ(answers.size(), 1u);
}

}  // namespace
