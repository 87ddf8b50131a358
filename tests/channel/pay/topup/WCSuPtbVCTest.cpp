// The platform-coin top-up screen against the simulated channel server, the payment
// SDK and the simulated wallet, through the headless UI on the virtual clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "channel/core/ShareVale.h"
#include "channel/core/VorlixSDK.h"
#include "channel/core/ui/WCNavigationController.h"
#include "channel/pay/complete/WCWebPayVC.h"
#include "channel/pay/topup/WCSuPtbVC.h"
#include "orvipay/entry/VuvazuZOD.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/DecimalNumber.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/Window.h"
#include "sim/channel/ChannelSim.h"
#include "sim/wallet/WalletApp.h"
#include "tests/channel/core/GameURLDelegate.h"
#include "tests/channel/core/WCTestBundle.h"
#include "tests/channel/core/net/CodecTestSupport.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TestProcess.h"

using channel::WCSuPtbVC;
using platform::Value;

namespace {

// Both the signed-in user name and the server-side wallet are set up under this name, so the
// balance the server answers with is this player's.
constexpr const char* kPlayer = "player01";
using wctest::kGameScheme;

const platform::Color kSelectedBorder = platform::Color::rgba(0x61 / 255.0, 0x37 / 255.0, 0xE7 / 255.0);
const platform::Color kNormalBorder = platform::Color::rgba(220 / 255.0, 220 / 255.0, 220 / 255.0);

class WCSuPtbVCTest : public ::testing::Test {
 protected:
  // The server entries, the plist and the resource bundle are all written into the app's bundle
  // before the application launches, and every test starts from the same signed-in player with 100
  // coins in the wallet.
  void SetUp() override {
    server = std::make_unique<sim::ChannelSim>(sim::ChannelSeed{}, sim::SimServerOptions{.clock = &serverClock});
    ASSERT_TRUE(server->start());
    chtest::installCodecKeys(app);
    chtest::writeServers(app, server->serverEntries());
    wctest::writeWCPlist(app, Value{{"VORLIX_GAMEID", "2001"}, {"VORLIX_APPID", "1001"}, {"VORLIX_AGENT", "77"}});
    std::filesystem::copy(corvtest::sourcePath("resources/WCSDK.bundle"), app.bundleDir() / "WCSDK.bundle",
                          std::filesystem::copy_options::recursive);
    channel::ShareVale::sharedInstance().setUserName(kPlayer);
    server->withState([](sim::ChannelState& s) {
      s.pay().wallet(kPlayer).ptb = platform::DecimalNumber::fromString("100");
    });
    // The payment service is a shared instance, so each test starts it with an empty set of seams
    // instead of whatever was set before.
    orvipay::VuvazuZOD::defaultService().setSeams({});
    window = std::make_shared<platform::Window>();
    game = std::make_shared<platform::ViewController>();
    window->setRootViewController(game);
    window->makeKeyAndVisible();
    auto& application = platform::Application::sharedApplication();
    application.registerURLScheme(kGameScheme);
    application.launch(std::make_shared<wctest::GameURLDelegate>());
  }

  // A failed ASSERT_TRUE leaves only this helper: the failure is recorded, but the calling test
  // carries on with its next line.
  void settle() { ASSERT_TRUE(platform::mainLoop().pumpUntilIdle()); }
  // Moves the virtual clock and then runs the loop until idle, so work that has come due is
  // finished before the caller checks anything.
  void advance(double seconds) {
    platform::mainLoop().advance(platform::seconds(seconds));
    settle();
  }

  // Copies the orders out while the state is held, so a test can compare them without touching
  // live server state.
  std::vector<sim::ChannelPayOrder> orders() {
    std::vector<sim::ChannelPayOrder> out;
    server->withState([&](sim::ChannelState& s) { out = s.pay().orders; });
    return out;
  }

  // Opens the screen from the user center's storyboard, in a navigation controller
  // over the game, as its opener does.
  std::shared_ptr<WCSuPtbVC> open() {
    // A missing scene or one of another class both give null here. The helper then records a
    // failure and returns nullptr, which a test can check with its own ASSERT.
    auto screen = std::dynamic_pointer_cast<WCSuPtbVC>(
        platform::Storyboard::storyboardWithName(WCSuPtbVC::kStoryboard)
            ->instantiateViewControllerWithIdentifier(WCSuPtbVC::kSceneId));
    EXPECT_NE(screen, nullptr);
    if (!screen) return nullptr;
    // The 88 differs on purpose from the wallet's 100: the label tells whether it still shows the
    // opener's figure or already the server's.
    screen->dataDic = Value{{"avatar", ""}, {"money", "88"}};
    // Every balance the screen reports to its opener is kept in order, so a test can check both
    // the value and how often it was reported.
    screen->doRefreshBlock = [this](const std::string& balance) { refreshed.push_back(balance); };
    nav = std::make_shared<channel::WCNavigationController>(screen);
    nav->setModalPresentationStyle(platform::ModalPresentationStyle::FullScreen);
    game->presentViewController(nav, false);
    // This has to be read before settle(), which lets the balance request finish and replace the
    // 88.
    EXPECT_EQ(balanceShown(), "88") << "the opener's balance stands until the server answers";
    settle();
    return screen;
  }

  std::string balanceShown() {
    return driver.find<platform::Label>(platform::Query::identifier("WCSuPtbVC.balance"))->text();
  }
  std::shared_ptr<platform::TextField> amountField() {
    return driver.find<platform::TextField>(platform::Query::identifier("WCSuPtbVC.amount"));
  }
  // Taps the field first, so the text arrives as typing into a focused field. Setting the text
  // directly does not deselect a preset, as the preset test relies on.
  void type(const std::string& amount) {
    driver.tap(amountField());
    driver.typeText(amount);
  }
  // Counts from the start of the server, including the request made on opening. To check a later
  // step, compare with a count taken just before it.
  std::size_t balanceRequests() { return server->calls("Ttbpay/getTTB").size(); }
  // Looks for the overlay on the screen's own view, and a HUD that is there but no longer showing
  // counts as absent.
  static bool overlayShown(WCSuPtbVC& screen) {
    auto hud = platform::ProgressHUD::HUDForView(*screen.view());
    return hud && hud->isShowing();
  }

  corvtest::TestProcess app;
  // Declared before the server, which keeps a pointer to it: members are destroyed in reverse
  // order, so the clock outlives the server. It is separate from the clock that advance() moves.
  platform::VirtualClock serverClock{platform::TimePoint(std::chrono::seconds(1'700'000'000))};
  std::unique_ptr<sim::ChannelSim> server;
  std::shared_ptr<platform::Window> window;
  std::shared_ptr<platform::ViewController> game;
  // Shares ownership of the top-up screen, so a test that wants the screen gone has to reset this
  // as well as its own pointer.
  std::shared_ptr<channel::WCNavigationController> nav;
  platform::UIDriver driver;
  // Opening a screen already adds the first balance, so tests about a later refresh clear this
  // after open().
  std::vector<std::string> refreshed;
};

// Half a tenth rounds up: 12.35 gives 12.4 and 0.05 gives 0.1. The nearest double to 12.35 lies
// slightly below it and would round to 12.3, so this case needs decimal arithmetic. An amount that
// rounds to zero, such as 0.04, is refused like 0 itself, and so are signs, spaces and a second
// point.
TEST(WCSuPtbVCAmount, ATypedAmountIsReadExactlyToOneDecimal) {
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"12", "12.0"},          {"12.34", "12.3"},     {"12.35", "12.4"},  {"0.05", "0.1"},
      {"100000.04", "100000.0"}, {"0", std::nullopt}, {"0.04", std::nullopt}, {"", std::nullopt},
      {"abc", std::nullopt},   {"1.2.3", std::nullopt}, {".", std::nullopt}, {" 5", std::nullopt},
      {"-5", std::nullopt},
  };
  for (const auto& [text, amount] : cases) EXPECT_EQ(WCSuPtbVC::typedAmount(text), amount) << '"' << text << '"';
}

TEST_F(WCSuPtbVCTest, OpeningShowsTheAccountAndRefreshesTheBalanceOnce) {
  auto screen = open();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(refreshed, std::vector<std::string>{"100"});
  EXPECT_EQ(balanceShown(), "100");
  ASSERT_EQ(balanceRequests(), 1u);
  // The 1001 is the VORLIX_APPID written in SetUp, not the game id 2001, and it goes with the
  // signed-in player's name.
  EXPECT_EQ(server->calls("Ttbpay/getTTB")[0].params, (Value{{"z", "1001"}, {"b", kPlayer}}));
  EXPECT_TRUE(driver.exists(WCSuPtbVC::kTitle));
  EXPECT_TRUE(driver.exists(kPlayer));
  EXPECT_EQ(screen->money, "10");
  // The selected preset is held weakly, so it is locked and checked before its tag and border are
  // read.
  ASSERT_NE(screen->priceBtn.lock(), nullptr);
  EXPECT_EQ(screen->priceBtn.lock()->tag(), 10);
  EXPECT_EQ(screen->priceBtn.lock()->layer().borderColor, kSelectedBorder);
  EXPECT_EQ(driver.find("30元")->layer().borderColor, kNormalBorder);
  EXPECT_NE(screen->moneyView.lock()->layer().shadowRadius, 0);
}

TEST_F(WCSuPtbVCTest, PresetsAndATypedAmountTakeTurnsAndABadAmountSendsNothing) {
  auto screen = open();
  driver.tap("50元");
  EXPECT_EQ(screen->money, "50");
  type("12.34");
  // Typing drops the selected preset, and an empty priceBtn is what makes the payment take its
  // amount from the field.
  EXPECT_EQ(screen->priceBtn.lock(), nullptr);
  EXPECT_EQ(driver.find("50元")->layer().borderColor, kNormalBorder);

  driver.tap("1000元");
  EXPECT_EQ(amountField()->text(), "") << "a preset empties the field";
  EXPECT_EQ(screen->money, "1000");
  EXPECT_EQ(driver.find("1000元")->layer().borderColor, kSelectedBorder);
  // Text left in the field while the preset stays selected (pasted, not typed).
  amountField()->setText("7");
  driver.tap("1000元");
  EXPECT_EQ(amountField()->text(), "") << "the selected preset again only empties the field";
  EXPECT_EQ(screen->money, "1000");
  ASSERT_NE(screen->priceBtn.lock(), nullptr);
  // The tag identifies the button and is not the amount: the 1000 preset has tag 15.
  EXPECT_EQ(screen->priceBtn.lock()->tag(), 15);

  // Typing deselects the preset again, so paying now reads "abc" and cannot fall back on 1000.
  // Both order routes are checked, as a refused amount must reach neither.
  type("abc");
  driver.tap(WCSuPtbVC::kPayTitle);
  settle();
  EXPECT_TRUE(driver.exists(WCSuPtbVC::kInvalidAmount));
  EXPECT_TRUE(server->calls("Orvipay/orvipay").empty());
  EXPECT_TRUE(server->calls("Wxh5ptb/wxpay").empty());
}

TEST_F(WCSuPtbVCTest, AnOrvipayTopUpPaidInTheWalletShowsTheNewBalanceAndACancelledOneDoesNot) {
  sim::WalletApp wallet(app.process());
  auto screen = open();
  // Drops the 100 reported on opening, so that only the refresh caused by the payment is counted
  // below.
  refreshed.clear();

  // The one-second delay keeps the wallet from returning during settle(), which leaves time to
  // mark the order paid before advance(1) brings the result back.
  wallet.setScript({.outcome = sim::WalletApp::Outcome::Paid, .delay = platform::seconds(1)});
  // The order's answer waits until the overlay has been looked at.
  sim::RouteFault held = sim::RouteFault::heldUntilReleased();
  // Holds a single request, so the second order further down is answered at once.
  held.times = 1;
  server->fault("Orvipay/orvipay", held);
  driver.tap("30元");
  driver.tap(WCSuPtbVC::kPayTitle);
  EXPECT_TRUE(overlayShown(*screen));
  // Waits until the server really holds the order; releasing earlier would find nothing to
  // release.
  ASSERT_TRUE(platform::mainLoop().runUntil([&] { return server->heldCount() == 1; }));
  server->releaseHeld();
  settle();
  EXPECT_FALSE(overlayShown(*screen));
  ASSERT_EQ(orders().size(), 1u);
  EXPECT_EQ(orders()[0].realMoney, "30");
  ASSERT_EQ(wallet.launches().size(), 1u);
  EXPECT_EQ(wallet.launches()[0].fromAppUrlScheme, kGameScheme);
  // The wallet's payment reaches the channel server before the wallet returns.
  server->withState([](sim::ChannelState& s) { s.pay().markPaid(s.pay().orders[0].orderNumber); });
  advance(1);
  EXPECT_TRUE(driver.exists("充值成功"));
  // Each yuan buys ten coins here: 100 + 30 × 10 = 400.
  EXPECT_EQ(refreshed, std::vector<std::string>{"400"});
  EXPECT_EQ(balanceShown(), "400");
  advance(3);

  // No delay this time, so the settle() after the tap also covers the wallet's return. The 30
  // preset is still selected and is paid again.
  wallet.setScript({.outcome = sim::WalletApp::Outcome::Cancelled});
  const std::size_t asked = balanceRequests();
  driver.tap(WCSuPtbVC::kPayTitle);
  settle();
  ASSERT_EQ(wallet.launches().size(), 2u);
  EXPECT_TRUE(driver.exists("取消充值"));
  EXPECT_EQ(balanceRequests(), asked) << "no refresh after a cancelled payment";
  EXPECT_EQ(balanceShown(), "400");
}

TEST_F(WCSuPtbVCTest, AWxTopUpOpensThePayPageAndShowsTheNewBalanceWhenThePlayerReturns) {
  auto screen = open();
  refreshed.clear();
  driver.tap(WCSuPtbVC::kWxTitle);
  EXPECT_EQ(screen->nowBtn.lock(), screen->wxBtn.lock());
  EXPECT_TRUE(screen->wxBtn.lock()->isSelected());
  EXPECT_FALSE(screen->orvipayBtn.lock()->isSelected());
  // Gives the image's name, or "none" when there is no image, so a failed check can print what was
  // shown. The marks are then searched for within the name, which need not equal them.
  auto markOf = [](const std::weak_ptr<platform::ImageView>& mark) {
    auto image = mark.lock()->image();
    return image ? image->name() : std::string("none");
  };
  EXPECT_NE(markOf(screen->wxIcon).find(WCSuPtbVC::kSelectedMark), std::string::npos) << markOf(screen->wxIcon);
  EXPECT_NE(markOf(screen->orvipayIcon).find(WCSuPtbVC::kNormalMark), std::string::npos);

  type("12.34");
  driver.tap(WCSuPtbVC::kPayTitle);
  settle();
  driver.settle();
  ASSERT_EQ(orders().size(), 1u);
  // The typed 12.34 is sent rounded to one decimal, the same value typedAmount() gives.
  EXPECT_EQ(orders()[0].realMoney, "12.3");
  ASSERT_EQ(nav->viewControllers().size(), 2u);
  auto page = std::dynamic_pointer_cast<channel::WCWebPayVC>(nav->viewControllers().back());
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->isGFWXH5);
  EXPECT_TRUE(driver.exists(channel::WCWebPayVC::kWxTitle));
  settle();
  EXPECT_EQ(server->calls(sim::ChannelPayState::kPayPagePath).size(), 1u);

  // The player pays in the payment app and comes back.
  auto& application = platform::Application::sharedApplication();
  // Going to the background and back is the only sign of the player's return; the test reports no
  // payment result to the page.
  application.enterBackground();
  application.moveToForeground();
  settle();
  driver.settle();
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  // 100 + 12.3 × 10 = 223, reported once. Coming back has also taken the pay page off the stack,
  // leaving the top-up screen.
  EXPECT_EQ(refreshed, std::vector<std::string>{"223"});
  EXPECT_EQ(balanceShown(), "223");
}

// The player leaves the top-up screen while its order is out: the order's late answer
// opens neither the wallet nor the pay page over whatever the player does now.
TEST_F(WCSuPtbVCTest, AnOrderAnsweredAfterThePlayerLeftOpensNothing) {
  struct Case {
    const char* name;
    const char* way;
    const char* path;
  } cases[] = {
      {"Orvipay", nullptr, "Orvipay/orvipay"},
      {"Wx", WCSuPtbVC::kWxTitle, "Wxh5ptb/wxpay"},
  };
  sim::WalletApp wallet(app.process());
  wallet.setScript({.outcome = sim::WalletApp::Outcome::Paid});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = open();
    // A null way leaves the payment method that is selected when the screen opens, which is
    // Orvipay.
    if (c.way) driver.tap(c.way);
    sim::RouteFault held = sim::RouteFault::heldUntilReleased();
    held.times = 1;
    server->fault(c.path, held);
    driver.tap(WCSuPtbVC::kPayTitle);
    ASSERT_TRUE(platform::mainLoop().runUntil([&] { return server->heldCount() == 1; }));
    game->dismissViewControllerAnimated(false);
    // The dismissal alone is not enough: nav and screen still own the controllers, and both are
    // let go before the answer is released so that it arrives after the screen is gone.
    nav.reset();
    screen.reset();
    server->releaseHeld();
    settle();
    // Gives anything scheduled with a delay the chance to run before the checks that nothing
    // opened.
    advance(3);
    EXPECT_TRUE(wallet.launches().empty()) << "no wallet opens";
    EXPECT_FALSE(driver.exists(channel::WCWebPayVC::kWxTitle)) << "no pay page either";
    EXPECT_EQ(game->presentedViewController(), nullptr);
  }
}

TEST_F(WCSuPtbVCTest, ARefusedTopUpToastsTheServersMessage) {
  server->withState([](sim::ChannelState& s) { s.pay().refusal = "充值通道维护中"; });
  auto screen = open();
  driver.tap(WCSuPtbVC::kPayTitle);
  settle();
  EXPECT_TRUE(driver.exists("充值通道维护中"));
  EXPECT_FALSE(overlayShown(*screen));
  // The same message is expected for the second method too, so time passes in between to keep the
  // first toast from answering for the second.
  advance(3);
  driver.tap(WCSuPtbVC::kWxTitle);
  driver.tap(WCSuPtbVC::kPayTitle);
  settle();
  EXPECT_TRUE(driver.exists("充值通道维护中"));
  EXPECT_EQ(nav->viewControllers().size(), 1u);
}

// Presents the screen directly, without the navigation controller open() wraps it in. The order
// still goes out and is answered, and only opening the page fails: the last check counts that one
// request.
TEST_F(WCSuPtbVCTest, WithoutANavigationControllerTheWxPageIsLoggedNotOpened) {
  platform::LogCapture log;
  auto screen = WCSuPtbVC::make();
  game->presentViewController(screen, false);
  settle();
  driver.tap(WCSuPtbVC::kWxTitle);
  driver.tap(WCSuPtbVC::kPayTitle);
  settle();
  EXPECT_TRUE(log.contains("no navigation controller"));
  EXPECT_EQ(game->presentedViewController(), screen);

  // With no window on screen the toasts have nowhere to go: logged, nothing else.
  window->setHidden(true);
  screen->priceF.lock()->setText("abc");
  // With no selected preset, doPay() reads the "abc" set above. It is called directly because the
  // hidden window leaves the driver no button to tap.
  screen->priceBtn.reset();
  screen->doPay();
  settle();
  EXPECT_TRUE(log.contains("no visible full-screen window"));
  EXPECT_EQ(server->calls("Wxh5ptb/wxpay").size(), 1u) << "the refused amount sent nothing";
}

}  // namespace
