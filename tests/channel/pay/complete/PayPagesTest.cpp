// The result panel and the in-app pay page on a game window, headless.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "channel/core/ShareVale.h"
#include "channel/core/ui/WCNavigationController.h"
#include "channel/pay/complete/WCPayNoticeView.h"
#include "channel/pay/complete/WCWebPayVC.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/InstalledApps.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/WebPage.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "tests/channel/core/net/CodecTestSupport.h"
#include "tests/support/TestProcess.h"

using channel::WCPayError;
using channel::WCPayNoticeView;
using channel::WCWebPayVC;

namespace {

// SetUp writes this address as the channel.web server and servePages serves everything that begins
// with it, so a page's url has to start with it for its request to be recorded. The port matters
// too, since the expected Referer leaves it out.
constexpr const char* kWebHost = "http://pay.vorlix.test:8080";

// Each test starts with a bare controller as the root of a visible window, standing for the game.
// `app` is declared first, so it is built before the controllers, the window and the driver and
// destroyed after them.
class PayPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The server addresses and the channel id have to be in place before a test opens anything.
    // Together they give the welcome address: kWebHost, then /cdcloud/welcome/box, then ag=ch01.
    chtest::writeServers(app, platform::Value{{"channel.api", "http://sdk.vorlix.test/sdkapicoupon2/"},
                                              {"channel.web", kWebHost}});
    channel::ShareVale::sharedInstance().setChanelid("ch01");
    game = std::make_shared<platform::ViewController>();
    window = std::make_shared<platform::Window>();
    window->setRootViewController(game);
    window->makeKeyAndVisible();
  }

  // A pay screen in a navigation controller over the game, as the pay and top-up
  // screens stand.
  std::shared_ptr<channel::WCNavigationController> presentScreen() {
    screen = std::make_shared<platform::ViewController>();
    auto nav = std::make_shared<channel::WCNavigationController>(screen);
    nav->setModalPresentationStyle(platform::ModalPresentationStyle::FullScreen);
    game->presentViewController(nav, false);
    // The presentation is finished before the navigation controller is handed back, so a test can
    // push onto it at once.
    driver.settle();
    return nav;
  }

  // Serves every page under the web host, recording the requests that reach it.
  void servePages() {
    // Call this before pushing a page, or its load finds nothing served. The handler captures the
    // fixture and appends to `requests` in arrival order, which is why the tests can index the
    // vector.
    platform::WebPages::current().servePrefix(kWebHost, [this](const platform::HttpRequest& request) {
      requests.push_back(request);
      return std::make_shared<platform::StaticPage>("<title>收银台</title>");
    });
  }

  corvtest::TestProcess app;
  std::shared_ptr<platform::ViewController> game, screen;
  std::shared_ptr<platform::Window> window;
  platform::UIDriver driver;
  std::vector<platform::HttpRequest> requests;
};

// Holds what one call of a panel block was given. The defaulted equality lets a test compare whole
// vectors, which checks the number of calls, their order and their contents at once.
struct Report {
  std::optional<WCPayError> error;
  std::string status;
  bool operator==(const Report&) const = default;
};

TEST_F(PayPagesTest, ThePanelsButtonsHandOverItsResultAndDoNothingWithoutABlock) {
  auto panel = WCPayNoticeView::fromNib();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->layer().cornerRadius, 5);
  EXPECT_TRUE(panel->clipsToBounds());
  auto cover = std::make_shared<platform::View>(window->bounds());
  cover->addSubview(panel);
  window->addSubview(cover);
  const WCPayError cancelled{WCPayError::kCancelledDomain, 6001, "用户中途取消"};
  panel->payError = cancelled;
  panel->payStatus = "取消充值";
  panel->setStatusText("取消充值");
  EXPECT_TRUE(driver.exists("取消充值"));

  // Both blocks are still unset here. The game button takes the panel down once it has a block, so
  // the panel staying in the cover shows that the removal depends on that block too.
  driver.tap(WCPayNoticeView::kGameButtonTitle);
  driver.tap(WCPayNoticeView::kApplyButtonTitle);
  EXPECT_EQ(panel->superview(), cover.get()) << "without blocks the buttons do nothing";

  std::vector<Report> toGame, toApply;
  panel->goToGameBlock = [&](const std::optional<WCPayError>& e, const std::string& s) { toGame.push_back({e, s}); };
  panel->goToApplyBlock = [&](const std::optional<WCPayError>& e, const std::string& s) { toApply.push_back({e, s}); };
  // The apply button goes first because it leaves the panel up. The game button removes the panel
  // from the cover, after which there would be no apply button left to tap.
  driver.tap(WCPayNoticeView::kApplyButtonTitle);
  EXPECT_EQ(toApply, (std::vector<Report>{{cancelled, "取消充值"}}));
  EXPECT_EQ(panel->superview(), cover.get()) << "the apply road leaves the removal to its block";
  driver.tap(WCPayNoticeView::kGameButtonTitle);
  EXPECT_EQ(toGame, (std::vector<Report>{{cancelled, "取消充值"}}));
  EXPECT_EQ(panel->superview(), nullptr);
  EXPECT_FALSE(driver.exists("取消充值"));
}

TEST_F(PayPagesTest, TheApplyRoadOpensTheBoxAppOrItsWelcomePage) {
  auto& apps = platform::InstalledApps::current();
  // No box app is installed yet, so this call falls back to the web page. The same call after
  // install() opens the app's own scheme, and openedURLs() lists both in call order.
  WCPayNoticeView::openBoxApp();
  apps.install("pexaBox", "com.vorlix.box", [](const std::string&) {});
  WCPayNoticeView::openBoxApp();
  driver.settle();
  EXPECT_EQ(apps.openedURLs(), (std::vector<std::string>{std::string(kWebHost) + "/cdcloud/welcome/box?ag=ch01",
                                                         "pexaBox://fanliURL"}));
}

TEST_F(PayPagesTest, AWxPageIsRequestedEscapedWithTheRefererAndAMinuteToLoad) {
  servePages();
  auto nav = presentScreen();
  auto page = std::make_shared<WCWebPayVC>();
  // The raw url holds Chinese characters and a space. Only those are escaped: 单号 becomes
  // %E5%8D%95%E5%8F%B7 and the space becomes %20, while the slashes, the question mark and the
  // equals sign stay as they are.
  page->url = std::string(kWebHost) + "/wxpay/cashier?order=单号 7";
  page->isGFWXH5 = true;
  page->setTitle(WCWebPayVC::kWxTitle);
  nav->pushViewController(page, true);
  // The indicator is checked before settle(), because the load completes during settle() and stops
  // it.
  EXPECT_TRUE(page->avi()->isAnimating());
  EXPECT_EQ(page->avi()->frame().size, (platform::Size{100, 100}));
  driver.settle();
  EXPECT_TRUE(driver.exists(WCWebPayVC::kWxTitle));
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].url, std::string(kWebHost) + "/wxpay/cashier?order=%E5%8D%95%E5%8F%B7%207");
  EXPECT_EQ(requests[0].headers.get("Referer"), "pay.vorlix.test://");
  EXPECT_EQ(requests[0].timeout, platform::seconds(60));
  EXPECT_FALSE(page->avi()->isAnimating()) << "a finished load stops the indicator";

  auto plain = std::make_shared<WCWebPayVC>();
  plain->url = std::string(kWebHost) + "/h5pay?x=1";
  // Asking early has to create the web view that the page later shows. If loading the view made a
  // second one, the pointer held here would have neither the superview nor the URL checked below.
  auto early = plain->webView();  // asked for before the page is shown
  nav->pushViewController(plain, false);
  driver.settle();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].url, plain->url);
  EXPECT_EQ(requests[1].headers.get("Referer"), std::nullopt);
  EXPECT_EQ(plain->webView(), early);
  EXPECT_EQ(early->superview(), plain->view().get());
  EXPECT_EQ(early->URL(), plain->url);
  EXPECT_FALSE(plain->shouldAutorotate());
}

TEST_F(PayPagesTest, ThePageReportsBackOnceWhenThePlayerReturnsOrTapsBack) {
  servePages();
  auto nav = presentScreen();
  std::vector<std::shared_ptr<WCWebPayVC>> reported;
  auto page = std::make_shared<WCWebPayVC>();
  page->url = std::string(kWebHost) + "/wxpay/cashier";
  page->isGFWXH5 = true;
  // The caller pops the page when it reports back, as the pay and top-up screens do.
  page->webViewCallBack = [&](const std::shared_ptr<WCWebPayVC>& back) {
    reported.push_back(back);
    // The block works on the page it is handed, not on a captured one, so another page can use the
    // same block. A page that has already left its stack has no navigation controller, hence the
    // test for null.
    if (auto* navigation = back->navigationController()) navigation->popViewControllerAnimated(true);
  };
  nav->pushViewController(page, true);
  driver.settle();

  // The player goes to the payment app and comes back, then taps back while the page
  // is still on its way out.
  auto& application = platform::Application::sharedApplication();
  // This pair of calls plays the trip to the payment app. The report is expected straight after
  // moveToForeground(), before the run loop is settled.
  application.enterBackground();
  application.moveToForeground();
  EXPECT_EQ(reported, std::vector<std::shared_ptr<WCWebPayVC>>{page});
  // The animated pop has not been settled yet, so this back action and the next return both reach
  // a page that has already reported. Neither may run the block again.
  page->popAction();
  application.enterBackground();
  application.moveToForeground();
  driver.settle();
  EXPECT_EQ(reported.size(), 1u) << "a second return must not pop the screen beneath the page";
  EXPECT_EQ(nav->viewControllers(), (std::vector<std::shared_ptr<platform::ViewController>>{screen}));

  auto tapped = std::make_shared<WCWebPayVC>();
  tapped->url = std::string(kWebHost) + "/wxpay/cashier";
  // The copied block still refers to the same `reported` vector, so this page is added after the
  // first one. It also shows that a page without isGFWXH5 reports on a back tap.
  tapped->webViewCallBack = page->webViewCallBack;
  nav->pushViewController(tapped, true);
  driver.settle();
  driver.tap("返回");
  EXPECT_EQ(reported, (std::vector<std::shared_ptr<WCWebPayVC>>{page, tapped}));
}

TEST_F(PayPagesTest, AReleasedPageStopsListeningAndSaysSo) {
  platform::LogCapture log;
  int reports = 0;
  {
    auto page = std::make_shared<WCWebPayVC>();
    page->url = std::string(kWebHost) + "/wxpay/cashier";
    // The block captures only the counter. Capturing the page would make it own itself, and the
    // end of the scope would not release it.
    page->webViewCallBack = [&](const std::shared_ptr<WCWebPayVC>&) { ++reports; };
    page->loadViewIfNeeded();
  }
  // The page is gone by now, so an application event must not reach its block. The log capture was
  // started before the page was made, so it also covers the message written on release.
  platform::Application::sharedApplication().becomeActive();
  EXPECT_EQ(reports, 0);
  EXPECT_TRUE(log.contains("web销毁了"));
}

}  // namespace
