/*
 * Drives the alert view on a simulated screen and records what its delegate hears. show() lays a
 * cover controller's view on the key window with the dialog above it, and a shown dialog keeps
 * itself alive until it is closed. A tap, a dismissal in code or the app resigning active leads to
 * one delegate call, and the cover is taken away. That work runs on the run loop, so the tests
 * call driver.settle() before they check the outcome.
 */
#include <gtest/gtest.h>

#include "orvipay/views/APayAlertView.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/UIDriver.h"
#include "tests/platform/ui/UITestSupport.h"

using namespace orvipay;

namespace {

using platform::AlertActionStyle;

// `alert` is compared as an address and not followed, because the dialog may be gone when the test
// looks.
struct Answer {
  APayAlertView* alert;
  std::int64_t index;
  platform::Value context;
};

class RecordingDelegate : public APayAlertViewDelegate {
 public:
  void alertView(APayAlertView& alert, std::int64_t clickedButtonAtIndex) override {
    // The context is copied during the call, while the dialog still exists.
    answers.push_back({&alert, clickedButtonAtIndex, alert.context});
  }
  std::vector<Answer> answers;
};

class APayAlertViewTest : public uitest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    platform::Application::sharedApplication().launch(nullptr);
    game = std::make_shared<platform::Button>(platform::Rect{20, 100, 120, 44});
    game->setTitle("开始游戏", platform::ControlState::Normal);
    // Shows whether touches reach what lies under the dialog: a tap that arrives raises gameTaps.
    game->addTarget([this](platform::Control&) { ++gameTaps; }, platform::ControlEvent::TouchUpInside);
    root->view()->addSubview(game);
  }
  // The cancel title is numbered first, so 取消 is 0 and 去下载 is 1.
  std::shared_ptr<APayAlertView> confirmDialog() {
    return std::make_shared<APayAlertView>("提示", "请先安装钱包", delegate, "取消",
                                           std::vector<std::string>{"去下载"});
  }

  std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
  std::shared_ptr<platform::Button> game;
  int gameTaps = 0;
  platform::UIDriver driver;
};

TEST_F(APayAlertViewTest, ButtonsAreNumberedInTheOrderTheyAreAdded) {
  auto alert = std::make_shared<APayAlertView>("t", "m", delegate, "取消", std::vector<std::string>{"确定", "稍后"});
  EXPECT_EQ(alert->cancelButtonIndex(), 0);
  EXPECT_EQ(alert->totalIndex(), 3);
  // The refused title uses up no number: the count stays at 3, and the next button gets 3.
  EXPECT_EQ(alert->actionWithTitle("", AlertActionStyle::Default), -1) << "an empty title adds nothing";
  EXPECT_EQ(alert->actionWithTitle("更多", AlertActionStyle::Default), 3);
  EXPECT_EQ(alert->alertContrller()->actions().size(), 4u);

  // An empty cancel title makes no cancel button, and -1 then stands for none.
  auto noCancel = std::make_shared<APayAlertView>("t", "m", delegate, "", std::vector<std::string>{"好"});
  EXPECT_EQ(noCancel->cancelButtonIndex(), -1);
  EXPECT_EQ(noCancel->totalIndex(), 1);
  auto plain = std::make_shared<APayAlertView>();
  EXPECT_EQ(plain->actionWithTitle("关闭", AlertActionStyle::Cancel), 0);
  EXPECT_EQ(plain->cancelButtonIndex(), 0);
  plain->show();
  driver.settle();
  EXPECT_TRUE(driver.exists("关闭")) << "left on screen: the process takes it down when it ends";
}

TEST_F(APayAlertViewTest, ADroppedDialogStaysUntilTappedThenAnswersOnceAndTakesItsCoverAway) {
  auto alert = confirmDialog();
  APayAlertView* raw = alert.get();
  alert->context = platform::Value{{"command", "download"}, {"url", "https://apps.example/wallet"}};
  alert->show();
  driver.settle();
  EXPECT_TRUE(driver.exists("提示"));
  EXPECT_TRUE(driver.exists("请先安装钱包"));
  EXPECT_EQ(alert->bottomContrller()->view()->superview(), window.get()) << "the clear cover lies on the key window";
  std::weak_ptr<APayAlertView> weak = alert;
  alert.reset();
  ASSERT_FALSE(weak.expired()) << "a shown dialog outlives the one who showed it";

  EXPECT_THROW(driver.tap("开始游戏"), platform::UIDriverError) << "the dialog covers the game";
  driver.tap("去下载");
  driver.settle();
  ASSERT_EQ(delegate->answers.size(), 1u);
  EXPECT_EQ(delegate->answers[0].alert, raw);
  EXPECT_EQ(delegate->answers[0].index, 1);
  EXPECT_EQ(delegate->answers[0].context["url"].stringValue(), "https://apps.example/wallet");
  EXPECT_TRUE(weak.expired()) << "answered, the dialog is let go";
  EXPECT_EQ(window->subviews().size(), 1u) << "nothing but the game's view is left on the window";
  driver.tap("开始游戏");
  EXPECT_EQ(gameTaps, 1);

  platform::Application::sharedApplication().resignActive();
  driver.settle();
  EXPECT_EQ(delegate->answers.size(), 1u) << "an answered dialog no longer listens";
}

TEST_F(APayAlertViewTest, ResigningActiveClosesTheDialogAsCancelled) {
  auto alert = confirmDialog();
  alert->show();
  driver.settle();
  // The close is queued instead of done at once, so the delegate hears nothing until the loop
  // runs, and then gets the cancel index, 0.
  platform::Application::sharedApplication().resignActive();
  EXPECT_TRUE(delegate->answers.empty()) << "the close is posted";
  driver.settle();
  ASSERT_EQ(delegate->answers.size(), 1u);
  EXPECT_EQ(delegate->answers[0].index, alert->cancelButtonIndex());
  EXPECT_FALSE(driver.exists("提示"));
  EXPECT_EQ(alert->bottomContrller(), nullptr);
  EXPECT_EQ(window->subviews().size(), 1u);

  // The test still holds the alert, so both calls reach a live but spent object; neither may bring
  // a second answer or a new dialog.
  alert->dismissWithClickedButtonIndex(1, false);
  alert->show();
  driver.settle();
  EXPECT_EQ(delegate->answers.size(), 1u) << "a dialog answers once and is not shown again";
  EXPECT_FALSE(driver.exists("提示"));
}

TEST_F(APayAlertViewTest, DismissingInCodeAnswersWithTheGivenIndexEvenMidPresentation) {
  auto alert = confirmDialog();
  alert->show();
  // With no settle() in between, the dismissal meets a presentation still under way; it must not
  // get lost or leave the cover behind to swallow touches.
  alert->dismissWithClickedButtonIndex(1, true);  // before the presentation has finished
  driver.settle();
  ASSERT_EQ(delegate->answers.size(), 1u);
  EXPECT_EQ(delegate->answers[0].index, 1);
  EXPECT_FALSE(driver.exists("提示"));
  EXPECT_EQ(window->subviews().size(), 1u);
  driver.tap("开始游戏");
  EXPECT_EQ(gameTaps, 1);
}

TEST_F(APayAlertViewTest, ADialogWithoutAWindowIsNotShownAndNotKept) {
  window->setHidden(true);
  window.reset();
  root.reset();
  platform::LogCapture logs;
  auto alert = confirmDialog();
  std::weak_ptr<APayAlertView> weak = alert;
  alert->show();
  EXPECT_TRUE(logs.contains("no key window"));
  // Had show() kept the alert alive here, the weak pointer would still hold, with no dialog on
  // screen to tap and so let it go.
  alert.reset();
  EXPECT_TRUE(weak.expired());
}

}  // namespace
