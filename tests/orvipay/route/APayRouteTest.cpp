// Routing of the cashier gateway's answer, with the answer scripted: the facade's
// cashier seam hands each order's answer straight to handleRouteConfig.
#include "orvipay/route/APayRoute.h"

#include <gtest/gtest.h>

#include "orvipay/diagnostics/MQPTrackManager.h"
#include "orvipay/entry/VuvazuZOD.h"
#include "orvipay/h5/MQPWebService.h"
#include "orvipay/h5/MQPWebVC.h"
#include "orvipay/support/APayBuildConfig.h"
#include "orvipay/support/APayDefaultsKeys.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/InstalledApps.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/UIDriver.h"
#include "sim/wallet/WalletApp.h"
#include "tests/orvipay/route/RouteTestHost.h"

using namespace orvipay;

namespace {

using platform::Value;
using sim::WalletApp;
namespace Keys = APayDefaultsKeys;

// Has no payment_inst on purpose: as it stands the H5 cashier opens in mode 1, and with
// payment_inst appended it opens in mode 0.
const std::string kRouteOrder = R"(partner="P4410"&out_trade_no="R-1"&total_fee="6.00")";

// Builds an answer that carries a failure instead of a command. The code decides the status: 1000
// ends in 4000 and -1009 in 6002, and in both the description becomes the memo.
Value error(int code, const char* description) {
  return Value{{"error", Value{{"domain", "d"}, {"code", code}, {"description", description}}}};
}

// Builds a confirm answer whose buttons each carry a nested command: OK downloads from the given
// URL, cancel exits.
Value confirmAnswer(const std::string& downloadURL) {
  return Value{{"command", "confirm"},
               {"confirm_param", Value{{"title", "提示"},
                                       {"message", "请先安装钱包"},
                                       {"ok", "去下载"},
                                       {"cancel", "取消"},
                                       {"ok_action", Value{{"command", "download"}, {"url", downloadURL}}},
                                       {"cancel_action", Value{{"command", "exit"}}}}}};
}

// Runs payments through the real facade and route, with only the gateway request replaced. A test
// sets answer, calls pay() and then looks at host.results, the opened URLs or the cashier.
class APayRouteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Dynamic launch with an empty scheme list: every order goes to the cashier.
    platform::UserDefaults::standardUserDefaults().setObject(Value::array(), Keys::kLaunchSchemes);
    // The lambda reads answer when the order is sent and not when the seam is set, so a test can
    // change it before each pay(). The answer is routed at once, inside the request call.
    host.facade().setSeams({.cashierRequest = [this](const std::string& order, VuvazuZOD::ResultBlock result) {
      sentOrders.push_back(order);
      host.facade().handleRouteConfig(answer, std::move(result));
    }});
  }
  void pay() {
    platform::mainLoop().advance(platform::seconds(2));  // past the repeat guard
    host.pay(kRouteOrder, true);
    host.pump();
  }
  std::vector<std::string> opened() const { return platform::InstalledApps::current().openedURLs(); }
  // Refers to the web service of the facade's current route, so state left by one payment can be
  // read after it ends.
  MQPWebService& cashier() { return *host.facade().route()->webService; }

  orvtest::RouteTestHost host;
  Value answer;
  std::vector<std::string> sentOrders;
};

TEST_F(APayRouteTest, EachAnswerEndsInItsResultOrOpensItsApp) {
  struct Case {
    const char* what;
    Value answer;
    std::vector<std::string> installed;  // wallet schemes
    Value result;                        // none: the transaction stays open
    std::string launchScheme;            // the wallet launch expected, "" none
    std::string storePage;               // "wallet", "express" or ""
  };
  // Both commands give this same result when no wallet is installed; only the store page that
  // opens tells them apart.
  const Value noWallet{{"memo", "未装钱包客户端"}, {"result", ""}, {"resultStatus", "4000"}};
  const Case cases[] = {
      {"busy", error(1000, "系统繁忙"), {}, Value{{"memo", "系统繁忙"}, {"result", ""}, {"resultStatus", "4000"}}, "", ""},
      {"offline", error(-1009, "似乎已断开与互联网的连接。"), {},
       Value{{"memo", "似乎已断开与互联网的连接。"}, {"result", ""}, {"resultStatus", "6002"}}, "", ""},
      {"safepay", Value{{"command", "safepay"}}, {"safepay"}, Value(), "safepay", ""},
      {"portal", Value{{"command", "orvminipayauth"}}, {"orvminipayauth"}, Value(), "orvminipayauth", ""},
      {"portal, no wallet", Value{{"command", "orvminipayauth"}}, {}, noWallet, "", "wallet"},
      {"safepay, no wallet", Value{{"command", "safepay"}}, {}, noWallet, "", "express"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.results.clear();
    // The list of opened URLs grows over the whole test, so its length now marks where this row's
    // own URLs begin.
    const std::size_t openedBefore = opened().size();
    // Built for each row with just that row's schemes. The rows without a wallet rely on no scheme
    // being left from the row before.
    WalletApp wallet(host.app.process(), c.installed);
    // The wallet never comes back, so a launch leaves the transaction open and the row can check
    // that no result was reported early.
    wallet.setScript({.outcome = WalletApp::Outcome::NoReturn});
    answer = c.answer;
    pay();
    if (c.result.isNone()) {
      EXPECT_TRUE(host.results.empty()) << "the wallet's return URL ends the transaction";
      // Ends the transaction that the launch left open, so that the next row does not start inside
      // it.
      host.facade().cleanData();
    } else {
      ASSERT_EQ(host.results.size(), 1u);
      EXPECT_EQ(host.results[0], c.result);
    }
    if (c.launchScheme.empty()) {
      EXPECT_TRUE(wallet.launches().empty());
    } else {
      ASSERT_EQ(wallet.launches().size(), 1u);
      EXPECT_EQ(wallet.launches()[0].scheme, c.launchScheme);
      EXPECT_EQ(wallet.launches()[0].dataString, kRouteOrder) << "the order as the caller gave it, without biz context";
      EXPECT_EQ(wallet.launches()[0].fromAppUrlScheme, orvtest::EntryTestHost::kScheme);
    }
    // opened() returns a new vector on each call, so both iterators below must come from this one
    // copy.
    const std::vector<std::string> now = opened();
    const std::vector<std::string> fresh(now.begin() + static_cast<std::ptrdiff_t>(openedBefore), now.end());
    const APayBuildConfig& config = APayBuildConfig::current();
    if (c.storePage == "wallet")
      EXPECT_EQ(fresh.back(), config.appStoreURL());
    else if (c.storePage == "express")
      EXPECT_EQ(fresh.back(), config.expressAppStoreURL());
    else
      for (const std::string& url : fresh) EXPECT_EQ(url.rfind("https://apps.apple.com", 0), std::string::npos) << url;
  }
  // One request for each of the six rows, which shows that the repeat guard swallowed none of the
  // payments.
  EXPECT_EQ(sentOrders.size(), 6u);
}

TEST_F(APayRouteTest, AnH5AnswerWithoutAPageEndsThePayment) {
  // A page command with an empty URL has nothing to open, so it ends with status 6001, as a
  // cashier closed without a result does.
  answer = Value{{"command", "wappay"}, {"url", ""}};
  pay();
  EXPECT_FALSE(cashier().isOpen());
  ASSERT_EQ(host.results.size(), 1u);
  EXPECT_EQ(host.results[0], (Value{{"result", ""}, {"memo", ""}, {"resultStatus", "6001"}}));
}

TEST_F(APayRouteTest, RouteTypesAndAnUnknownType) {
  EXPECT_EQ(VuvazuZOD::routeTypeWithConfig("orvminipayauth"), 1u);
  EXPECT_EQ(VuvazuZOD::routeTypeWithConfig("safepay"), 2u);
  // Every command tried here other than the two wallet ones gives 4, and so does the empty string;
  // the mapping has no separate error value for them.
  for (const char* other : {"wappay", "h5pay", "", "exit"}) EXPECT_EQ(VuvazuZOD::routeTypeWithConfig(other), 4u);

  std::vector<Value> results;
  // Type 3 is none of the values the mapping gave above, so it reaches the route's fallback. The
  // result is there without pumping the loop, which means the block is called before callWithInfo
  // returns.
  host.facade().route()->callWithInfo(kRouteOrder, "s", 3, Value(), host.recorder(results));
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0], (Value{{"memo", "未知支付错误"}, {"result", ""}, {"resultStatus", "4000"}}));
}

// The H5 cashier's rules come from the answer: a string is the return-URL prefix, a
// dictionary the title, method and host list; the mode follows the order's area.
TEST_F(APayRouteTest, H5AnswersOpenTheCashierWithTheirRules) {
  const std::string prefix = host.site.returnUrl();
  answer = Value{{"command", "wappay"}, {"url", host.site.cashierUrl()}, {"params", prefix}};
  pay();
  // The cashier must be open before the lines below use its navigation controller and the site's
  // last page.
  ASSERT_TRUE(cashier().isOpen());
  EXPECT_EQ(cashier().paramsStr, prefix);
  // A string in params fills only the prefix. The second half of the test checks the reverse: a
  // dictionary fills the host list and leaves the prefix empty.
  EXPECT_TRUE(cashier().whiteHostList.empty());
  EXPECT_TRUE(cashier().naviVC()->isNavigationBarHidden()) << "an order without payment type opens in mode 1";
  // Ends the page through the exit payload, while the second payment below ends through the native
  // function call, so both ways out of the page are covered.
  host.site.lastPage()->payThroughExit("6001", "用户取消", "");
  host.pump();
  ASSERT_EQ(host.results.size(), 1u);
  EXPECT_EQ(host.results[0]["resultStatus"].stringValue(), "6001");

  answer = Value{{"command", "h5pay"},
                 {"url", host.site.cashierUrl()},
                 {"params", Value{{"title", "收银台"},
                                  {"ap_h5_options", Value{{"method", "GET"}, {"hosts", Value::array({host.site.host()})}}}}}};
  host.results.clear();
  // pay() always sends kRouteOrder, so this payment with its own order has to step past the repeat
  // guard itself.
  platform::mainLoop().advance(platform::seconds(2));
  host.pay(kRouteOrder + "&payment_inst=\"ORVIPAYHK\"", true);
  host.pump();
  ASSERT_TRUE(cashier().isOpen());
  EXPECT_EQ(cashier().whiteHostList, std::vector<std::string>{host.site.host()});
  EXPECT_EQ(cashier().paramsStr, "");
  EXPECT_EQ(cashier().currentWebVC()->title(), "收银台");
  EXPECT_FALSE(cashier().naviVC()->isNavigationBarHidden()) << "an order with a payment type opens in mode 0";
  host.site.lastPage()->payThroughNativeFunc("9000", "支付成功", "trade_no=42&success=true");
  host.pump();
  ASSERT_EQ(host.results.size(), 1u);
  EXPECT_EQ(host.results[0], (Value{{"memo", "支付成功"}, {"result", "trade_no=42&success=true"}, {"resultStatus", "9000"}}));
}

// Calls the route's close handler directly with what a closing cashier would hand over. The status
// is looked up in turn: end_code from the params, then resultStatus, then the stored end code, and
// finally 6001. With end_code 9000 and resultStatus 6001 the outcome is 9000; with only a result
// and a stored 6002 it is 6002.
TEST_F(APayRouteTest, TheCashierClosingBecomesTheResult) {
  struct Case {
    const char* what;
    Value params;
    const char* endCode;  // "orv_endcode"
    bool is12306;
    Value expected;
  };
  // The result is percent-decoded exactly once, so "trade_no%3D42%26ok" becomes "trade_no=42&ok".
  // Text that cannot be decoded, such as "50%off", is kept as it came. In the 12306 row the return
  // URL is encoded twice, so after one decoding "https%253A" still reads "https%3A", and the
  // return_url entry keeps that form.
  const Case cases[] = {
      {"no result, no end code", Value(), "", false, Value{{"result", ""}, {"memo", ""}, {"resultStatus", "6001"}}},
      {"no result, stored end code", Value(), "4000", false,
       Value{{"result", ""}, {"memo", ""}, {"resultStatus", "4000"}}},
      {"end code wins", Value{{"end_code", "9000"}, {"resultStatus", "6001"}}, "", false,
       Value{{"result", ""}, {"memo", ""}, {"resultStatus", "9000"}}},
      {"numeric status", Value{{"resultStatus", 6002}, {"memo", "网络"}}, "", false,
       Value{{"result", ""}, {"memo", "网络"}, {"resultStatus", "6002"}}},
      {"escaped result", Value{{"result", "trade_no%3D42%26ok"}, {"resultStatus", "9000"}}, "", false,
       Value{{"result", "trade_no=42&ok"}, {"memo", ""}, {"resultStatus", "9000"}}},
      {"undecodable result kept", Value{{"result", "50%off"}}, "6002", false,
       Value{{"result", "50%off"}, {"memo", ""}, {"resultStatus", "6002"}}},
      {"12306 return page", Value{{"result", "a=1%26return_url%3Dhttps%253A%252F%252Fr.example"}}, "", true,
       Value{{"result", "a=1&return_url=https%3A%2F%2Fr.example"},
             {"return_url", "https%3A%2F%2Fr.example"},
             {"memo", ""},
             {"resultStatus", "6001"}}},
  };
  auto route = host.facade().route();
  platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both keys are written for every row, even when empty or false, because stored defaults would
    // otherwise carry over from the row before.
    defaults.setObject(c.endCode, Keys::kEndCode);
    defaults.setObject(c.is12306, Keys::kIs12306);
    std::vector<Value> results;
    // No payment was started, so the block that a payment would have left on the route is put
    // there by hand.
    route->resultBlock = host.recorder(results);
    route->webServiceCloseWithParams(*route->webService, c.params);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], c.expected);
  }
}

// The confirm dialog ends the transaction at once and stays for the player; its
// "download" action is still there when the player taps, after the transaction is gone.
TEST_F(APayRouteTest, TheConfirmDialogOutlivesItsTransaction) {
  const std::string download = "https://apps.apple.com/app/orvipay/id42";
  // Cancel comes first, so nothing has been downloaded yet when its round checks that no store
  // page opened.
  for (const char* button : {"取消", "去下载"}) {
    SCOPED_TRACE(button);
    host.results.clear();
    answer = confirmAnswer(download);
    pay();
    // The result is already there before any button is tapped, and the facade no longer holds the
    // order.
    ASSERT_EQ(host.results.size(), 1u);
    EXPECT_EQ(host.results[0], (Value{{"memo", "需要下载钱包"}, {"result", ""}, {"resultStatus", "4000"}}));
    EXPECT_EQ(host.facade().executingOrderStr(), "");

    platform::UIDriver driver;
    driver.settle();
    ASSERT_TRUE(driver.exists("请先安装钱包"));
    // The list must grow as well as end in the download URL; its last entry alone could date from
    // before the tap.
    const std::size_t before = opened().size();
    driver.tap(button);
    host.pump();
    EXPECT_FALSE(driver.exists("请先安装钱包"));
    const bool downloaded = opened().size() > before && opened().back() == download;
    EXPECT_EQ(downloaded, std::string(button) == "去下载");
    EXPECT_EQ(host.results.size(), 1u) << "the dialog's answer ends nothing more";
  }
}

}  // namespace

// The H5 cashier's refused hosts reach the transaction's diagnostics even when the
// host replaced the facade's seams: its record is wired with the route, not with them.
TEST_F(APayRouteTest, TheCashierRecordsItsBusinessErrorsWhateverSeamsTheHostSet) {
  MQPTrackManager& diagnostics = MQPTrackManager::shared();
  // Opened by hand and closed at the end of the test, because the record is read through
  // currentLog() in between.
  diagnostics.transactionWillStart(kRouteOrder);
  answer = Value{{"command", "h5pay"},
                 {"url", host.site.cashierUrl()},
                 {"params", Value{{"ap_h5_options", Value{{"hosts", Value::array({host.site.host()})}}}}}};
  pay();
  ASSERT_TRUE(cashier().isOpen());
  // The host list names only the simulated site, so a page on another host is refused. That
  // refusal is what writes the web load error looked for below.
  EXPECT_FALSE(cashier().currentWebVC()->shouldStartLoad("https://elsewhere.example/pay"));
  ASSERT_TRUE(diagnostics.currentLog());
  EXPECT_NE(diagnostics.currentLog()->errorTrack().find("ex,webloaderr"), std::string::npos)
      << diagnostics.currentLog()->errorTrack();
  // The tracker is shared by the whole process, so the transaction is closed here and not left
  // open for the next test.
  diagnostics.transactionDidFinish();
}

// A cashier answer that comes back after the player started another payment belongs to
// the payment that asked: it neither routes nor ends the newer one.
TEST_F(APayRouteTest, ALateAnswerOfAnEarlierPaymentLeavesTheNewerOneAlone) {
  std::vector<VuvazuZOD::ResultBlock> asked;
  // Takes the place of the fixture's seam and keeps each result block without answering, so the
  // test can choose when, and in which order, the answers arrive.
  host.facade().setSeams({.cashierRequest = [&](const std::string&, VuvazuZOD::ResultBlock result) {
    asked.push_back(std::move(result));
  }});
  const std::string newer = R"(partner="P4410"&out_trade_no="R-2"&total_fee="6.00")";
  pay();
  // The second payment needs its own step past the repeat guard, since pay() advances the clock
  // only before the first.
  platform::mainLoop().advance(platform::seconds(2));
  host.pay(newer, true);
  ASSERT_EQ(asked.size(), 2u);

  // The old block is tried in both ways it could do harm: as the owner of a routed command, and
  // called directly with a finished result.
  host.facade().handleRouteConfig(Value{{"command", "safepay"}}, asked[0]);
  asked[0](Value{{"resultStatus", "6001"}, {"memo", ""}, {"result", ""}});
  host.pump();
  EXPECT_TRUE(host.results.empty());
  EXPECT_TRUE(opened().empty());
  EXPECT_EQ(host.facade().executingOrderStr(), newer);

  // The same command with the newer payment's block does take effect. No wallet is installed, so
  // it ends in the missing-wallet result, which shows that the first attempt was dropped for its
  // owner and not for its command.
  host.facade().handleRouteConfig(Value{{"command", "safepay"}}, asked[1]);
  host.pump();
  ASSERT_EQ(host.results.size(), 1u);
  EXPECT_EQ(host.results[0]["memo"].stringValue(), "未装钱包客户端");
}

// With no window the player sees, the H5 cashier cannot show: the payment ends as a
// cashier closed without a result instead of waiting for a close that never comes.
TEST_F(APayRouteTest, WithoutAWindowToShowItTheCashierEndsAsClosedWithoutAResult) {
  // Hiding the host's only visible window leaves the application without a key window. The next
  // line confirms this, as the test would prove nothing if another window had taken over.
  host.window->setHidden(true);
  ASSERT_FALSE(platform::Application::sharedApplication().keyWindow());
  answer = Value{{"command", "wappay"}, {"url", host.site.cashierUrl()}, {"params", host.site.returnUrl()}};
  pay();
  EXPECT_FALSE(cashier().isOpen());
  ASSERT_EQ(host.results.size(), 1u);
  EXPECT_EQ(host.results[0], (Value{{"result", ""}, {"memo", ""}, {"resultStatus", "6001"}}));
  // The order must be released too, or the facade would still count the payment as running.
  EXPECT_EQ(host.facade().executingOrderStr(), "");
}
