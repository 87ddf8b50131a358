/*
 * Checks how the H5 cashier opens, rules on URLs, obeys bridge commands and ends. Tests drive the
 * page either directly, through calls such as shouldStartLoad, or through the simulated site's
 * script, then call pump() so loads and closing animations finish. The outcome is read from the
 * delegate's recorded closes, where a none value is a close without a result and a dictionary
 * carries resultStatus. Table tests reuse one service, so each row must end with the cashier
 * closed, and the host list and return prefix are set anew per row because a close clears them.
 */
#include <gtest/gtest.h>

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/InstalledApps.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/WebView.h"
#include "orvipay/h5/APayH5WapViewToolbar.h"
#include "orvipay/h5/MQPWebProgress.h"
#include "tests/orvipay/h5/H5TestFixture.h"

using namespace orvipay;

using platform::Value;

namespace {

using h5test::H5Test;

TEST_F(H5Test, OpensTheCashierPageOverTheKeyWindowAndInjectsTheBridge) {
  ASSERT_TRUE(openCashier());
  ASSERT_TRUE(service->isOpen());
  EXPECT_EQ(service->naviVC()->view()->superview(), window.get());
  EXPECT_EQ(service->naviVC()->view()->frame(), window->frame());
  ASSERT_TRUE(page());
  EXPECT_EQ(page()->title(), "Orvipay 收银台");
  ASSERT_TRUE(site->lastPage());
  // One injection and one request together show that the page was loaded a single time and got its
  // bridge in that load.
  EXPECT_EQ(site->lastPage()->bridgeInjections(), 1);
  EXPECT_EQ(site->server().requests("/cashier/pay.htm").size(), 1u);
  EXPECT_NE(page()->webView()->userAgent().find("VuvazuZOD("), std::string::npos);
}

TEST_F(H5Test, AnEmptyUrlOpensNothingAndLeavesTheUserAgent) {
  // Read from a throwaway web view, since a changed default user agent would show in a newly made
  // one.
  std::string before = platform::WebView().userAgent();
  EXPECT_FALSE(service->openWithUrl("", 1));
  EXPECT_FALSE(service->isOpen());
  // The one subview is what the window holds without a cashier; an open one would add to it.
  EXPECT_EQ(window->subviews().size(), 1u);
  EXPECT_EQ(platform::WebView().userAgent(), before);
}

// Each case: the rules of one open, the URL the page goes to, and what follows.
TEST_F(H5Test, NavigationDecisions) {
  // A separate mark is needed because an empty closedWith already means that the cashier stays
  // open.
  const std::string none = "-";
  struct Case {
    std::vector<std::string> hosts;
    std::string prefix;
    std::string url;
    bool allowed;
    std::string closedWith;  // "" stays open, "-" closes without result, else the resultStatus
  } cases[] = {
      {{}, "", "https://shop.example/pay?x=1", true, ""},
      {{"127.0.0.1"}, "", "https://evil.example/steal", false, none},
      {{"127.0.0.1"}, "", "http://127.0.0.1:1/next", true, ""},
      {{"127.0.0.1"}, "", "sdklite://h5quit?resultStatus=6001", false, "6001"},
      {{}, "", "sdklite://h5quit?resultStatus=6001&memo=quit", false, "6001"},
      {{}, "", "sdklite://h5quit", false, none},
      {{}, "", "sdklite://other?resultStatus=9000", false, none},
      {{}, "", h5test::kQuitUrl, false, "6001"},
      {{}, "", "http://m.orvipay.example/?action=h5quit&x=1", true, ""},
      {{}, "https://merchant.example/RETURN", "https://merchant.example/return?resultStatus=9000&memo=m", false, "9000"},
      {{}, "https://merchant.example/return", "https://merchant.example/return", false, none},
      {{}, "", "", true, ""},  // an empty prefix matches nothing, not every page
      {{}, "", "orvipaymonitor://x", false, ""},
      {{}, "", "hybrid://x", false, ""},
      {{}, "", "fooayjsbridge://x", false, ""},
      {{}, "", "orvipayjsbridge://unknownCommand?x=1", false, ""},
  };
  // Some rows differ in one detail. The quit URL must match as a whole, so the same URL with
  // "&x=1" added is an ordinary page. The return prefix ignores case, so ".../RETURN" matches
  // ".../return?resultStatus=9000". An sdklite URL closes the cashier whatever its host, but just
  // h5quit with a query passes on a result.
  for (const auto& c : cases) {
    ASSERT_TRUE(openCashier()) << c.url;
    // Set once the cashier page has loaded, so these rules are tried on the row's URL and not on
    // the opening page.
    service->whiteHostList = c.hosts;
    service->paramsStr = c.prefix;
    delegate->closes.clear();
    // The row without a URL stands for any ordinary page; it is there for its empty prefix.
    const std::string url = c.url.empty() ? "https://any.example/page" : c.url;
    EXPECT_EQ(page()->shouldStartLoad(url), c.allowed) << url;
    pump();
    if (c.closedWith.empty()) {
      EXPECT_TRUE(delegate->closes.empty()) << url;
      // A row that leaves the cashier open closes it by hand, so that the next row opens a fresh
      // one with cleared rules.
      service->closeWithResult(Value());
      pump();
      continue;
    }
    ASSERT_EQ(delegate->closes.size(), 1u) << url;
    if (c.closedWith == none)
      EXPECT_TRUE(delegate->closes[0].isNone()) << url;
    else
      EXPECT_EQ(delegate->closes[0]["resultStatus"].stringValue(), c.closedWith) << url;
    EXPECT_FALSE(service->isOpen());
  }
}

// Compares the full dictionary: the two query pairs come through and no key, such as an empty
// result, is added.
TEST_F(H5Test, SdkliteQuitGivesExactlyTheQueryPairs) {
  ASSERT_TRUE(openCashier());
  page()->shouldStartLoad("sdklite://h5quit?resultStatus=6001&memo=bye");
  pump();
  ASSERT_EQ(delegate->closes.size(), 1u);
  EXPECT_EQ(delegate->closes[0], (Value{{"resultStatus", "6001"}, {"memo", "bye"}}));
}

TEST_F(H5Test, RefusedHostIsRecordedClosesOnceAndStopsTheRules) {
  ASSERT_TRUE(openCashier());
  service->whiteHostList = {"127.0.0.1"};
  service->paramsStr = "https://shop.example/return";
  // The refused URL carries resultStatus=9000, but the host does not match the return prefix, so
  // that status must not be reported as the payment's result. The second refused load comes while
  // the cashier is already closing and must not add another close.
  EXPECT_FALSE(page()->shouldStartLoad("https://evil.example/return?resultStatus=9000"));
  EXPECT_FALSE(page()->shouldStartLoad("https://evil.example/again"));
  pump();
  ASSERT_EQ(delegate->closes.size(), 1u);
  EXPECT_TRUE(delegate->closes[0].isNone());
  ASSERT_GE(errors->size(), 1u);
  // The fixture joins the error and its detail with " | ". The error names the refused host, the
  // detail adds the list it was checked against.
  EXPECT_EQ((*errors)[0], "webloaderr(unknowHost(evil.example)) | host(evil.example) not in [127.0.0.1]");
}

// The return page ends the payment with its result wherever it is served: the host
// list holds the cashier's own pages, not the merchant's return page.
TEST_F(H5Test, TheReturnPageOnAHostOutsideTheListEndsWithItsResult) {
  ASSERT_TRUE(openCashier());
  service->whiteHostList = {"127.0.0.1"};
  service->paramsStr = "https://shop.example/return";
  // shop.example is not in the host list, so this passes only if the return prefix is tested
  // before the list. The load is still stopped, because the page is used for its query and need
  // not be shown.
  EXPECT_FALSE(page()->shouldStartLoad("https://shop.example/return?resultStatus=9000&memo=ok"));
  pump();
  ASSERT_EQ(delegate->closes.size(), 1u);
  EXPECT_EQ(delegate->closes[0], (Value{{"resultStatus", "9000"}, {"memo", "ok"}}));
  EXPECT_TRUE(errors->empty());
}

// Rules left over from one payment could end the next with the wrong result, so closing clears
// both fields.
TEST_F(H5Test, HostListAndReturnPrefixDoNotOutliveTheirCashier) {
  ASSERT_TRUE(openCashier());
  service->whiteHostList = {"only.example"};
  service->paramsStr = "https://merchant.example/return";
  service->closeWithResult(Value());
  pump();
  EXPECT_TRUE(service->whiteHostList.empty());
  EXPECT_TRUE(service->paramsStr.empty());
  ASSERT_TRUE(openCashier());
  // With the prefix gone the former return URL is a page like any other and may load.
  EXPECT_TRUE(page()->shouldStartLoad("https://merchant.example/return?resultStatus=9000"));
  service->closeWithResult(Value());
  pump();

  // The router's entry replaces stale rules even when nobody cleared them.
  service->whiteHostList = {"stale.example"};
  service->paramsStr = "https://stale.example/";
  // Unlike openWithUrl, this entry takes the host list and return prefix as arguments and
  // overwrites whatever the fields held. The title given here also wins over the page's own
  // "Orvipay 收银台".
  ASSERT_TRUE(service->openCashier(site->cashierUrl(), {"GET", "收银台", {site->host()}, site->returnUrl(), 0}));
  pump();
  EXPECT_EQ(service->whiteHostList, std::vector<std::string>{site->host()});
  EXPECT_EQ(service->paramsStr, site->returnUrl());
  EXPECT_EQ(page()->title(), "收银台");
}

// The codes are those of NSURLErrorDomain: -1004 is a failed connection, -999 a cancelled load,
// -1002 an unsupported URL. Just a failed connection to a page other than the return page, with a
// prefix set, ends the payment. Each row still records one error, closed or not.
TEST_F(H5Test, LoadFailureClosesWith6002OnlyWhenAReturnPrefixIsSet) {
  struct Case {
    std::string prefix;
    int code;
    std::string url;
    bool closes;
  } cases[] = {
      {"", -1004, "http://127.0.0.1:1/gone", false},
      {"https://merchant.example/return", -1004, "http://127.0.0.1:1/gone", true},
      {"https://merchant.example/return", -999, "http://127.0.0.1:1/gone", false},
      {"https://merchant.example/return", -1004, "https://merchant.example/return?x", false},
      {"https://merchant.example/return", -1002, "weird://x", false},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(openCashier());
    service->paramsStr = c.prefix;
    delegate->closes.clear();
    errors->clear();
    // The error is handed straight to the page, so the row's code and URL are exact and no network
    // is involved.
    page()->onH5PayWithError(platform::WebError{"NSURLErrorDomain", c.code, "failed", c.url});
    pump();
    EXPECT_EQ(errors->size(), 1u) << c.url;
    if (c.closes) {
      ASSERT_EQ(delegate->closes.size(), 1u);
      EXPECT_EQ(delegate->closes[0], (Value{{"memo", "web加载失败"}, {"result", ""}, {"resultStatus", "6002"}}));
    } else {
      EXPECT_TRUE(delegate->closes.empty()) << c.url << " " << c.code;
      service->closeWithResult(Value());
      pump();
    }
  }
}

TEST_F(H5Test, ARealLoadFailureWithAReturnPrefixEndsThePayment) {
  // openWithUrl leaves the field alone, so a prefix set before opening is in force when the first
  // load fails.
  service->paramsStr = "https://merchant.example/return";
  ASSERT_TRUE(service->openWithUrl("http://127.0.0.1:1/unreachable", 0));
  // The failure comes from a real connection attempt and takes real time, so the loop runs until
  // an error is recorded or ten seconds have passed.
  ASSERT_TRUE(platform::mainLoop().runUntil([&] { return !errors->empty(); }, platform::seconds(10)));
  pump();
  ASSERT_EQ(delegate->closes.size(), 1u);
  EXPECT_EQ(delegate->closes[0]["resultStatus"].stringValue(), "6002");
  ASSERT_FALSE(errors->empty());
  // rfind with position 0 tests for a prefix; the text after "loadFail(" is left open.
  EXPECT_EQ((*errors)[0].rfind("webloaderr(loadFail(", 0), 0u);
}

// Each case: what the page's script does with a back tap, whether a second page was
// pushed, and what follows.
TEST_F(H5Test, BackLogic) {
  struct Case {
    bool listener;
    bool handles;
    bool pushed;
    int listenerCalls;
    bool closes;
    std::size_t pagesLeft;
  } cases[] = {
      {true, false, false, 1, false, 1},   // the page's listener takes it
      {false, true, false, 0, false, 1},   // the page's back action handled it
      {false, false, false, 0, true, 0},   // first page, no history: closes without result
      {false, false, true, 0, false, 1},   // a pushed page is popped
  };
  for (const auto& c : cases) {
    // Set before the cashier opens, so that the page loaded for this row already follows it.
    site->script = {c.listener, c.handles, false};
    ASSERT_TRUE(openCashier());
    if (c.pushed) {
      // Pushes a second page through the bridge, after which page() is the new one and the back
      // tap below acts on it.
      site->lastPage()->callNativeFunc("pushWindow", Value{{"url", site->nextUrl()}, {"title", "下一步"}});
      pump();
      ASSERT_EQ(service->naviVC()->viewControllers().size(), 2u);
      EXPECT_EQ(page()->title(), "下一步");
    }
    delegate->closes.clear();
    page()->doClickNaviLeftAction();
    pump();
    EXPECT_EQ(site->lastPage()->backListenerCalls(), c.listenerCalls);
    EXPECT_EQ(delegate->closes.size(), c.closes ? 1u : 0u);
    if (c.closes) {
      EXPECT_TRUE(delegate->closes[0].isNone());
    }
    // A closed cashier counts as zero pages, which also avoids asking for a navigation controller
    // that may be gone.
    EXPECT_EQ(service->isOpen() ? service->naviVC()->viewControllers().size() : 0u, c.pagesLeft);
    if (service->isOpen()) {
      service->closeWithResult(Value());
      pump();
    }
  }
}

TEST_F(H5Test, BackGoesThroughTheWebHistoryFirst) {
  ASSERT_TRUE(openCashier());
  // Loads the next page in the same web view, which adds to its history; pushWindow would add a
  // view controller instead. The back tap then has to return to the cashier URL and leave the
  // cashier open.
  site->lastPage()->follow(site->nextUrl());
  pump();
  ASSERT_TRUE(page()->webView()->canGoBack());
  page()->doClickNaviLeftAction();
  pump();
  EXPECT_TRUE(delegate->closes.empty());
  EXPECT_EQ(page()->webView()->URL(), site->cashierUrl());
}

TEST_F(H5Test, BridgeCommands) {
  ASSERT_TRUE(openCashier());
  auto sitePage = site->lastPage();
  // The query value is the percent-encoded UTF-8 of the title expected below. Commands arrive in
  // two forms: bridgeCommand takes such a raw query, callNativeFunc a dictionary.
  sitePage->bridgeCommand("setTitle", "title=%E6%94%B6%E9%93%B6%E5%8F%B0");
  pump();
  EXPECT_EQ(page()->title(), "收银台");
  sitePage->bridgeCommand("showBackButton", "bshow=0");
  pump();
  EXPECT_FALSE(page()->navigationItem().leftBarButtonItem());
  // The buttons are driven here with both key names, "show" and "bshow", and with both a query
  // value of 0 and a boolean.
  sitePage->callNativeFunc("backButton", Value{{"show", true}});
  pump();
  EXPECT_TRUE(page()->navigationItem().leftBarButtonItem());
  sitePage->callNativeFunc("refreshButton", Value{{"bshow", false}});
  pump();
  EXPECT_FALSE(page()->navigationItem().rightBarButtonItem());
  sitePage->callNativeFunc("title", Value{{"title", "二"}});
  pump();
  EXPECT_EQ(page()->title(), "二");
  // Asks for the bridge script again: one injection from the page load plus this one makes two.
  sitePage->bridgeCommand("onLoadJs");
  pump();
  EXPECT_EQ(sitePage->bridgeInjections(), 2);
  sitePage->callNativeFunc("action", Value{{"name", "share"}});
  pump();
  ASSERT_EQ(delegate->actions.size(), 1u);
  EXPECT_EQ(delegate->actions[0]["name"].stringValue(), "share");
  // A refresh requests the cashier page once more, so the count goes from one to two. None of the
  // commands up to here may close the cashier.
  sitePage->bridgeCommand("onRefresh");
  pump();
  EXPECT_EQ(site->server().requests("/cashier/pay.htm").size(), 2u);
  EXPECT_TRUE(delegate->closes.empty());
  EXPECT_TRUE(service->isOpen());
}

TEST_F(H5Test, MalformedBridgeCallsAreIgnored) {
  ASSERT_TRUE(openCashier());
  auto sitePage = site->lastPage();
  // In order: no query at all, no function name, a title that is the number 5, a broken percent
  // escape, the array [1] where a dictionary is needed, a URL that is an array, and an unknown
  // function.
  for (const char* query : {"", "cbId=1&data=%7B%7D", "func=title&cbId=1&data=%7B%22title%22%3A5%7D",
                            "func=exit&cbId=1&data=%ZZ", "func=exit&cbId=1&data=%5B1%5D",
                            "func=pushWindow&cbId=1&data=%7B%22url%22%3A%5B%5D%7D", "func=nope&cbId=1&data=%7B%7D"})
    sitePage->bridgeCommand("callNativeFunc", query);
  sitePage->bridgeCommand("setTitle", "title=%Z");
  sitePage->bridgeCommand("onExit");  // an exit without result closes without one
  pump();
  // After the close there is no current page, so page() is checked before its title is read.
  EXPECT_EQ(page() ? page()->title() : std::string("closed"), "closed");
  ASSERT_EQ(delegate->closes.size(), 1u);
  EXPECT_TRUE(delegate->closes[0].isNone());
}

// A native call that carries no data ("func=back", "func=refresh&cbId=1") still runs
// its function, with no data.
TEST_F(H5Test, ANativeCallWithoutDataStillRuns) {
  ASSERT_TRUE(openCashier());
  auto sitePage = site->lastPage();
  // The second request for the cashier page proves that the refresh ran. It comes before "back"
  // because that call closes the cashier.
  sitePage->bridgeCommand("callNativeFunc", "func=refresh&cbId=1");
  pump();
  EXPECT_EQ(site->server().requests("/cashier/pay.htm").size(), 2u);
  sitePage->bridgeCommand("callNativeFunc", "func=back");
  pump();
  ASSERT_EQ(delegate->closes.size(), 1u) << "back on the only page, with no history, closes the cashier";
  EXPECT_TRUE(delegate->closes[0].isNone());
}

TEST_F(H5Test, WalletLinksGoToTheSystem) {
  std::vector<std::string> opened;
  // Registers an app for the scheme that just notes the URLs it is given. The link must arrive
  // there unchanged, query included, while the cashier stays open behind it.
  platform::InstalledApps::current().install("orvipay", "com.orvipay.wallet", [&](const std::string& url) { opened.push_back(url); });
  ASSERT_TRUE(openCashier());
  site->lastPage()->follow("orvipay://platformapi/startapp?x=1");
  pump();
  EXPECT_EQ(opened, std::vector<std::string>{"orvipay://platformapi/startapp?x=1"});
  EXPECT_TRUE(service->isOpen());
}

TEST_F(H5Test, ToolbarModeShutsDownWithoutResultAndRestoresTheUserAgent) {
  std::string before = platform::WebView().userAgent();
  auto& app = platform::Application::sharedApplication();
  // Set to a style other than the 0 the cashier uses, so that both the change on opening and the
  // restoring on closing can be seen.
  app.setStatusBarStyle(1);
  ASSERT_TRUE(openCashier(1));
  EXPECT_TRUE(service->naviVC()->isNavigationBarHidden());
  EXPECT_EQ(app.statusBarStyle(), 0);
  ASSERT_TRUE(page()->toolbar());
  // Shut down twice on purpose: the second call comes while the first is still closing and must
  // not report another close.
  page()->toolbar()->shutDown();
  page()->toolbar()->shutDown();
  pump();
  ASSERT_EQ(delegate->closes.size(), 1u);
  EXPECT_TRUE(delegate->closes[0].isNone());
  EXPECT_EQ(window->subviews().size(), 1u);  // stack and mask are gone
  EXPECT_EQ(platform::WebView().userAgent(), before);
  EXPECT_EQ(app.statusBarStyle(), 1);
}

// End to end: the simulated cashier page pays through the bridge and the result
// dictionary reaches the owner.
TEST_F(H5Test, PageResultsReachTheDelegate) {
  // The page can deliver its result by three routes: the native function call, the exit command,
  // or a visit to the return URL. All must end in one close with the page's status.
  struct Case {
    const char* how;
    const char* status;
  } cases[] = {{"nativeFunc", "9000"}, {"exit", "6001"}, {"return", "9000"}};
  for (const auto& c : cases) {
    delegate->closes.clear();
    // Set before opening and again in every row, because the close at the end of the previous row
    // has cleared them. The site's own host is on the list, so the cashier page itself may load.
    service->whiteHostList = {site->host()};
    service->paramsStr = site->returnUrl();
    ASSERT_TRUE(openCashier());
    auto sitePage = site->lastPage();
    std::string how = c.how;
    if (how == "nativeFunc")
      sitePage->payThroughNativeFunc(c.status, "支付成功", "trade_no=42&success=true");
    else if (how == "exit")
      sitePage->payThroughExit(c.status, "用户取消", "");
    else
      sitePage->follow(site->returnUrl() + "?resultStatus=9000&memo=ok&result=trade_no%3D42");
    pump();
    ASSERT_EQ(delegate->closes.size(), 1u) << how;
    EXPECT_EQ(delegate->closes[0]["resultStatus"].stringValue(), c.status) << how;
    if (how == "nativeFunc") {
      EXPECT_EQ(delegate->closes[0]["memo"].stringValue(), "支付成功");
      EXPECT_EQ(delegate->closes[0]["result"].stringValue(), "trade_no=42&success=true");
    }
    if (how == "return") {
      // The return route hands over the query value as it stands, so "%3D" is not turned into "=".
      EXPECT_EQ(delegate->closes[0]["result"].stringValue(), "trade_no%3D42");
    }
    EXPECT_FALSE(service->isOpen());
    EXPECT_EQ(window->subviews().size(), 1u);
  }
}

TEST_F(H5Test, ProgressBarCreepsWhileLoadingAndFadesWhenDone) {
  auto bar = std::make_shared<MQPWebProgress>(platform::Rect{{0, 0}, {300, 2}});
  bar->startProgress();
  EXPECT_TRUE(bar->isRunning());
  // Three seconds of ticks. The bar must come to rest near 0.9 however long the load takes; the
  // upper bound leaves a little room for the last step and for float rounding. Just stopProgress
  // takes it to 1.
  advance(0.02 * 150);  // past 0.7 the steps slow down and stop at 0.9
  EXPECT_GT(bar->progress(), 0.7f);
  EXPECT_LE(bar->progress(), 0.9015f);
  bar->stopProgress();
  EXPECT_FALSE(bar->isRunning());
  EXPECT_EQ(bar->progress(), 1.0f);
  // One second is enough for the fade, after which the bar is both transparent and back to zero
  // width, ready for another start.
  advance(1);
  EXPECT_EQ(bar->progressBarView()->alpha(), 0);
  EXPECT_EQ(bar->progressBarView()->frame().size.width, 0);
}

TEST_F(H5Test, APageLoadRunsTheProgressBarOnTheNavigationBar) {
  ASSERT_TRUE(openCashier());
  ASSERT_TRUE(page()->progress());
  EXPECT_EQ(page()->progress()->superview(), &service->naviVC()->navigationBar());
  // openCashier has already pumped the load to its end, so the bar is seen in its finished state.
  EXPECT_FALSE(page()->progress()->isRunning());
  EXPECT_EQ(page()->progress()->progress(), 1.0f);
}

}  // namespace

namespace {

using h5test::H5Test;

TEST_F(H5Test, RotationLaysThePageOutAgainAfterItSettles) {
  ASSERT_TRUE(openCashier(1));
  auto view = page()->view();
  // A size no layout would give, so that a new layout can be told from an untouched view.
  view->setFrame({{0, 0}, {10, 10}});
  platform::Application::sharedApplication().setStatusBarOrientation(platform::InterfaceOrientation::LandscapeLeft);
  // Draining runs the work that is due now, and the width is still 10: the layout waits for a
  // short delay after the rotation. The 0.2 seconds below take the clock past it.
  platform::mainLoop().drain();
  EXPECT_EQ(view->frame().size.width, 10);
  advance(0.2);
  EXPECT_EQ(view->frame(), window->bounds());
  EXPECT_EQ(page()->webView()->frame().size.width, window->bounds().size.width);
}

}  // namespace

namespace {

using h5test::H5Test;

// A back tap while the page still glides is kept until the glide ends.
TEST_F(H5Test, BackDuringDecelerationWaitsForItToEnd) {
  ASSERT_TRUE(openCashier());
  auto scroll = page()->webView()->scrollView();
  // Content four times as high as the view leaves room for the scroll to glide on after the drag.
  scroll->setContentSize({scroll->bounds().size.width, scroll->bounds().size.height * 4});
  platform::UIDriver driver;
  driver.drag(scroll, 0, -200, 2);
  ASSERT_TRUE(scroll->isDecelerating());
  page()->doClickNaviLeftAction();
  // The tap is accepted at once, as isEnding() shows, but the cashier stays open until the glide
  // is over. pump() advances about 1.5 seconds in five steps, enough for the glide and the closing
  // slide.
  EXPECT_TRUE(page()->isEnding());
  EXPECT_TRUE(service->isOpen());
  pump();
  ASSERT_EQ(delegate->closes.size(), 1u);  // the kept back tap closed the first page
  EXPECT_TRUE(delegate->closes[0].isNone());
}

}  // namespace
