/*
 * Drives the base screens through a UI driver and checks what back, the return key and rotation do
 * to them. Most tests start from the fixture's window, whose root controller `game` presents a
 * full-screen navigation, and then act on the screens inside it. settle() runs between a
 * transition and the checks on its end state, so a check placed before it sees the screen in
 * mid-change. Outcomes are read from the controllers' own links, from text the driver finds, and
 * from the log where back is refused.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "channel/core/ui/WCBaseNav.h"
#include "channel/core/ui/WCBaseVC.h"
#include "channel/core/ui/WCNavigationController.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/Window.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TestProcess.h"

using namespace platform;
using namespace channel;

namespace {

class LoginScreen : public WCBaseVC {
 public:
  void viewDidLoad() override {
    WCBaseVC::viewDidLoad();
    field = std::make_shared<TextField>(Rect{20, 120, 200, 40});
    field->setPlaceholder("请输入账号");
    // shared_from_this() needs an object that a shared_ptr already owns, so this screen must be
    // made with make_shared, as the tests do. The class adds no delegate method of its own, so
    // what return does to the field comes from WCBaseVC.
    field->setDelegate(std::static_pointer_cast<WCBaseVC>(shared_from_this()));
    view()->addSubview(field);
  }
  // Null until viewDidLoad has run; the tests touch it only after present().
  std::shared_ptr<TextField> field;
};

// Its shouldAutorotate() differs from a plain ViewController's, which lets the rotation test tell
// whose answer the navigation gives.
class LandscapeOnly : public ViewController {
 public:
  bool shouldAutorotate() const override { return false; }
  unsigned supportedInterfaceOrientations() const override { return InterfaceOrientationMask::Landscape; }
};

class ScreenBases : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without the recursive option, std::filesystem::copy would leave out the contents of
    // subdirectories. The copy comes before any screen is made, as images are named by paths
    // inside this bundle.
    std::filesystem::copy(corvtest::sourcePath("resources/WCSDK.bundle"), process.bundleDir() / "WCSDK.bundle",
                          std::filesystem::copy_options::recursive);
    game = std::make_shared<ViewController>();
    window = std::make_shared<Window>();
    window->setRootViewController(game);
    window->makeKeyAndVisible();
  }
  // Presents without animation and settles, so the caller gets a navigation it can act on at once.
  std::shared_ptr<WCNavigationController> present(std::shared_ptr<ViewController> root) {
    auto nav = std::make_shared<WCNavigationController>(std::move(root));
    nav->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    game->presentViewController(nav, false);
    driver.settle();
    return nav;
  }
  // Declared first, so it is built before the controllers, window and driver and destroyed after
  // them.
  corvtest::TestProcess process;
  std::shared_ptr<ViewController> game;
  std::shared_ptr<Window> window;
  UIDriver driver;
};

TEST_F(ScreenBases, BackOnTheRootClosesTheWholeNavigationAndOnAPushedScreenOneLevel) {
  auto login = std::make_shared<LoginScreen>();
  login->setTitle("账号登录");  // before it is on screen
  auto nav = present(login);
  EXPECT_TRUE(driver.exists("账号登录"));
  EXPECT_EQ(login->titlelable()->font(), Font::boldSystemFontOfSize(20));
  EXPECT_EQ(nav->navigationBar().shadowImage->fillColor(), Color::rgba(240 / 255.0, 240 / 255.0, 240 / 255.0, 1));

  auto pushed = std::make_shared<LoginScreen>();
  nav->pushViewController(pushed, true);
  driver.settle();
  EXPECT_TRUE(pushed->hidesBottomBarWhenPushed());
  EXPECT_EQ(nav->viewControllers().size(), 2u);
  pushed->SetBarTitleViewWithTitle("钱包支付", Image::imageNamed("WCSDK.bundle/WC_nav_back"));
  ASSERT_NE(pushed->navigationItem().titleView(), nullptr);
  EXPECT_EQ(pushed->navigationItem().titleView()->tag(), WCBaseVC::kTitleViewTag);
  EXPECT_TRUE(driver.exists("钱包支付"));

  // The two checks before settle() catch what back does at once: the bar item stays but its custom
  // view is emptied, and the title view is gone. The stack is read only after settling, when it
  // has dropped from 2 to 1 while `game` still presents the navigation.
  pushed->popAction();
  EXPECT_EQ(pushed->navigationItem().leftBarButtonItem()->customView()->subviews().size(), 0u)
      << "the back button goes at once";
  EXPECT_EQ(pushed->navigationItem().titleView(), nullptr);
  driver.settle();
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  EXPECT_EQ(game->presentedViewController(), nav);

  driver.tap("返回");
  driver.settle();
  EXPECT_EQ(game->presentedViewController(), nullptr);
  EXPECT_FALSE(driver.exists("账号登录"));
}

// Back counts only when the screen really starts to go. A screen still sliding in, or
// under one that is, keeps its back button and its title, and closes on the next back
// once it has settled; a screen with another one over it closes with it.
TEST_F(ScreenBases, BackClosesOnlyAScreenThatCanGoAndTakesWhatStandsOverIt) {
  struct Case {
    const char* name;
    // Brings the screen to where back meets it.
    std::function<void(const std::shared_ptr<WCNavigationController>& nav)> before;
    // Picks the half of the loop body that applies: true when the first back closes everything,
    // false when it is refused and a second back is needed.
    bool goesAtOnce;
  };
  // The first case adds no step, so back arrives during the animated presentation of the
  // navigation itself. The second settles that one and leaves `over` in mid-slide; the third
  // settles again, so both stand still.
  const Case cases[] = {
      {"sliding in", [](const std::shared_ptr<WCNavigationController>&) {}, false},
      {"under a screen that slides in",
       [this](const std::shared_ptr<WCNavigationController>& nav) {
         driver.settle();
         auto over = std::make_shared<ViewController>();
         over->setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
         nav->presentViewController(over, true);
       },
       false},
      {"under a screen that stands over it",
       [this](const std::shared_ptr<WCNavigationController>& nav) {
         driver.settle();
         auto over = std::make_shared<ViewController>();
         over->setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
         nav->presentViewController(over, true);
         driver.settle();
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = std::make_shared<WCBaseVC>();
    screen->SetBarTitleViewWithTitle("充值中心", nullptr);
    auto nav = std::make_shared<WCNavigationController>(screen);
    nav->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    game->presentViewController(nav, true);
    c.before(nav);
    // Made after before(), so only what back and the settling log is captured.
    LogCapture log;
    screen->popAction();
    driver.settle();
    if (c.goesAtOnce) {
      EXPECT_EQ(game->presentedViewController(), nullptr) << "the screen goes, and what stood over it with it";
      EXPECT_EQ(nav->presentedViewController(), nullptr);
      // EXPECT lets the loop go on after a failure, so this clears a leftover navigation before
      // the next case.
      game->dismissViewControllerAnimated(false);
      continue;
    }
    EXPECT_EQ(game->presentedViewController(), nav) << "nothing could go yet";
    EXPECT_TRUE(log.contains("cannot close"));
    ASSERT_NE(screen->navigationItem().leftBarButtonItem(), nullptr);
    EXPECT_EQ(screen->navigationItem().leftBarButtonItem()->customView()->subviews().size(), 1u)
        << "the back button stays";
    EXPECT_TRUE(driver.exists("充值中心")) << "and so does the title";
    // In the second case `over` still covers the navigation and has to go before the button can be
    // used; in the first there is none. If the button is not found the tap is skipped, and the
    // check below reports the screen that stayed.
    if (auto over = nav->presentedViewController()) over->dismissViewControllerAnimated(false);
    if (driver.exists("返回")) driver.tap("返回");
    driver.settle();
    EXPECT_EQ(game->presentedViewController(), nullptr) << "back closes it once it has settled";
    game->dismissViewControllerAnimated(false);
  }
}

// Both controllers are plain ViewControllers, so the back button comes from the navigation
// controller, not from WCBaseVC.
TEST_F(ScreenBases, ThePushedScreensBackButtonPops) {
  auto nav = present(std::make_shared<ViewController>());
  auto page = std::make_shared<ViewController>();
  nav->pushViewController(page, false);
  driver.settle();
  auto item = page->navigationItem().leftBarButtonItem();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->customView()->frame().size, (Size{25, 25}));
  driver.tap(item->customView());
  driver.settle();
  EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(ScreenBases, ReturnHidesTheKeyboardAndInsertsNoNewline) {
  auto login = std::make_shared<LoginScreen>();
  present(login);
  driver.tap("请输入账号");
  driver.typeText("abc\n");
  EXPECT_EQ(login->field->text(), "abc");
  EXPECT_FALSE(login->field->isFirstResponder());

  // Focus is given back first, so that touchesBegan() has an editing session to end.
  driver.tap(login->field);
  EXPECT_TRUE(login->field->isFirstResponder());
  login->touchesBegan({});
  EXPECT_FALSE(login->field->isFirstResponder()) << "a tap outside the field ends editing";
}

TEST_F(ScreenBases, BackWithNoNavigationControllerLogsAndDoesNothing) {
  auto lone = std::make_shared<WCBaseVC>();
  lone->loadViewIfNeeded();
  LogCapture log;
  lone->popAction();
  EXPECT_TRUE(log.contains("in no navigation controller"));
  // Nothing is checked after this call: the test asks only that it returns with no navigation
  // controller present.
  lone->hiddenNavBar(true);
}

TEST_F(ScreenBases, ThePayNavigationAnswersRotationFromItsTopScreen) {
  auto nav = std::make_shared<WCBaseNav>(std::make_shared<LandscapeOnly>());
  nav->loadViewIfNeeded();
  EXPECT_FALSE(nav->shouldAutorotate());
  EXPECT_EQ(nav->supportedInterfaceOrientations(), InterfaceOrientationMask::Landscape);
  EXPECT_EQ(BarButtonItem::appearance().titleTextAttributes(ControlState::Normal).foregroundColor, Color::black());
  // LandscapeOnly is still in the stack below, so the answer turning true shows that only the top
  // screen is asked.
  nav->pushViewController(std::make_shared<ViewController>(), false);
  EXPECT_TRUE(nav->shouldAutorotate());
}

}  // namespace
