/*
 * Follows the alert from construction through show() to the tap that dismisses it. The delegate
 * and the blocks write into one event list, so the tests can check the order across both.
 * Ownership is the recurring theme: callers forget an alert once it is shown, the window keeps it
 * alive, and it must be gone after a button is tapped. That is why tests hold it weakly and drop
 * any locked reference before the tap. Layout tests skip show() and call needsDisplay() directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/views/CorvSuperSDKAlertView.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestProcess.h"

namespace {

using app::CorvSuperSDKAlertView;
using namespace platform;

// Records what the alert tells it, in order.
class RecordingDelegate : public app::CorvSuperSDKAlertViewDelegate {
 public:
  void alertView(CorvSuperSDKAlertView&, int index) override {
    events->push_back("delegate click " + std::to_string(index));
  }
  void alertViewCancel(CorvSuperSDKAlertView&) override { events->push_back("delegate cancel"); }
  // Not owned: it points at the fixture's list and is set in SetUp, before an alert can call the
  // delegate.
  std::vector<std::string>* events = nullptr;
};

class AlertViewTest : public ::testing::Test {
 protected:
  // The window has to be key and visible before an alert is shown, since that is where the alert
  // goes.
  void SetUp() override {
    window = std::make_shared<Window>(Screen::mainScreen().bounds());
    window->setRootViewController(std::make_shared<ViewController>());
    window->makeKeyAndVisible();
    delegate->events = &events;
  }

  // Connects the delegate and both blocks at once, so each tap shows whether both were told and in
  // what order. The blocks capture the fixture, which outlives the alerts its tests make.
  std::shared_ptr<CorvSuperSDKAlertView> make(std::string message, std::optional<std::string> cancel,
                                              std::vector<std::string> others) {
    auto alert = std::make_shared<CorvSuperSDKAlertView>("温馨提示", std::move(message), delegate, std::move(cancel),
                                                         std::move(others));
    alert->setClickBlock(
        [this](CorvSuperSDKAlertView&, int index) { events.push_back("block click " + std::to_string(index)); });
    alert->setCancelBlock([this](CorvSuperSDKAlertView&) { events.push_back("block cancel"); });
    return alert;
  }

  // Shows and forgets the alert, as its callers do; returns a weak link to check on it.
  std::weak_ptr<CorvSuperSDKAlertView> showAndForget(std::shared_ptr<CorvSuperSDKAlertView> alert) {
    std::weak_ptr<CorvSuperSDKAlertView> weak = alert;
    alert->show();
    EXPECT_EQ(alert->superview(), nullptr) << "shown on the next turn of the main queue";
    // With this reference gone before the loop turns, the pending show must keep the alert alive
    // by itself. A caller that still holds its own copy has to drop it too, or the alert will not
    // expire after the tap.
    alert.reset();
    mainLoop().pumpUntilIdle();
    return weak;
  }

  corvtest::TestProcess process;
  std::shared_ptr<Window> window;
  std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
  std::vector<std::string> events;
};

TEST_F(AlertViewTest, TheCloseNoticeShowsItsTextsAndItsOneButtonCancelsClicksAndDismisses) {
  auto weak = showAndForget(make("本服已关服维护", "确定", {}));
  auto alert = weak.lock();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->superview(), window.get());
  EXPECT_EQ(alert->frame(), Screen::mainScreen().bounds());
  EXPECT_EQ(alert->backgroundColor(), Color::black().withAlpha(0.3));
  EXPECT_EQ(alert->titleLabel()->text(), "      温馨提示");
  EXPECT_EQ(alert->titleLabel()->textColor(), Color::rgba(1.0, 127.0 / 255, 70.0 / 255));
  EXPECT_EQ(alert->argsArray(), std::vector<std::string>{"确定"});
  EXPECT_TRUE(alert->hasCancelBtn());
  ASSERT_NE(CorvSuperSDKAlertView::getiImage(), nullptr);
  // Two calls give the same object, so the image is made once and reused.
  EXPECT_EQ(CorvSuperSDKAlertView::getiImage(), CorvSuperSDKAlertView::getiImage());

  UIDriver driver;
  EXPECT_TRUE(driver.exists("本服已关服维护"));
  // The locked reference would keep the alert alive past its dismissal and make the expired()
  // check below fail.
  alert.reset();
  driver.tap("确定");
  // Cancel is reported before the click, and for each of them the delegate before the block. The
  // cancel button reports a click as well, with index 0.
  EXPECT_EQ(events, (std::vector<std::string>{"delegate cancel", "block cancel", "delegate click 0", "block click 0"}));
  EXPECT_FALSE(driver.exists("本服已关服维护"));
  EXPECT_TRUE(weak.expired()) << "nothing holds a dismissed alert";
}

// The cancel button takes index 0 if there is one and the others follow in order: with 取消, 甲 and
// 乙, a tap on 乙 reports 2. Without a cancel button the first other button is 0, so an index means
// nothing until one knows whether the alert has a cancel button. Two buttons share a row; three
// are stacked.
TEST_F(AlertViewTest, ButtonsAreNumberedFromTheCancelButtonAndLaidOutByTheirCount) {
  struct Case {
    std::optional<std::string> cancel;
    std::vector<std::string> others;
    const char* tapped;
    // Not looked at when there is a single button.
    bool sameRow;
    std::vector<std::string> heard;
  } cases[] = {
      {std::nullopt, {"重试"}, "重试", true, {"delegate click 0", "block click 0"}},
      {"取消", {"重试"}, "重试", true, {"delegate click 1", "block click 1"}},
      {std::nullopt, {"甲", "乙"}, "甲", true, {"delegate click 0", "block click 0"}},
      {"取消", {"甲", "乙"}, "乙", false, {"delegate click 2", "block click 2"}},
      {"取消", {"甲", "乙"}, "取消", false, {"delegate cancel", "block cancel", "delegate click 0", "block click 0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tapped);
    // The list belongs to the fixture, so events of the previous case would otherwise be counted
    // here.
    events.clear();
    auto weak = showAndForget(make("message", c.cancel, c.others));
    auto alert = weak.lock();
    ASSERT_TRUE(alert);
    // A reference into the alert, not to be used once the alert is gone.
    const auto& buttons = alert->buttons();
    ASSERT_EQ(buttons.size(), c.others.size() + (c.cancel ? 1 : 0));
    for (std::size_t i = 0; i < buttons.size(); ++i) EXPECT_EQ(buttons[i]->tag(), static_cast<int>(i));
    if (buttons.size() > 1) {
      EXPECT_EQ(buttons[0]->frame().origin.y == buttons[1]->frame().origin.y, c.sameRow);
    }
    alert.reset();
    UIDriver().tap(c.tapped);
    EXPECT_EQ(events, c.heard);
    EXPECT_TRUE(weak.expired());
  }
}

TEST_F(AlertViewTest, ALongMessageWidensTheBoxAndTheMessageKeepsItsStyle) {
  const double screenWidth = Screen::mainScreen().bounds().size.width;
  // The limit is counted in characters, not bytes: 100 characters still give a 280 pt box and the
  // 101st widens it to the screen less 40 pt. The character used takes three bytes in UTF-8, so a
  // count of bytes would already widen the box at 34 of them.
  struct Case {
    std::size_t characters;
    double width;
  } cases[] = {{1, 280}, {100, 280}, {101, screenWidth - 40}, {300, screenWidth - 40}};
  for (const auto& c : cases) {
    std::string message;
    for (std::size_t i = 0; i < c.characters; ++i) message += "维";
    auto alert = make(message, "确定", {});
    // Builds the layout without showing the alert, so it needs no window and no turn of the loop.
    alert->needsDisplay();
    EXPECT_EQ(alert->alertView()->bounds().size.width, c.width) << c.characters;
  }

  auto alert = make("第一行\n第二行", "确定", {});
  // The style is set before needsDisplay(), which builds the message view from it. Alignment 0
  // means left.
  alert->setFont(Font::systemFontOfSize(16));
  alert->setContentAlignment(0);
  alert->setLineSpacing(4);
  alert->setParagraphSpacing(6);
  alert->needsDisplay();
  const auto& view = alert->messageView();
  EXPECT_FALSE(view->isEditable());
  EXPECT_FALSE(view->isSelectable());
  EXPECT_FALSE(view->isScrollEnabled());
  const auto* style = view->attributedText().attributeAt(AttributeName::kParagraphStyle, 0);
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->paragraphStyle()->alignment, TextAlignment::Left);
  EXPECT_EQ(style->paragraphStyle()->lineSpacing, 4);
  EXPECT_EQ(style->paragraphStyle()->paragraphSpacing, 6);
  EXPECT_EQ(*view->attributedText().attributeAt(AttributeName::kFont, 0)->font(), Font::systemFontOfSize(16));
  // Two lines of 16 pt type need at least 32 pt. Line spacing and font leading come on top, so
  // this is a lower bound.
  EXPECT_GE(view->frame().size.height, 2 * 16.0) << "two lines tall";
}

// Style 0 has no field, 1 has a single secure one, 2 a single plain one, and 3 a plain field
// followed by a secure one. The fields exist as soon as the style is set, before any layout.
TEST_F(AlertViewTest, FieldsFollowTheStyleAndTheBoxMovesAboveTheKeyboard) {
  auto plain = make("m", "确定", {});
  plain->setAlertStyle(0);
  EXPECT_EQ(plain->textField(), nullptr);
  EXPECT_EQ(plain->passwordTextField(), nullptr);
  plain->needsDisplay();
  const Rect resting = plain->alertView()->frame();
  // There is no field to tap in style 0, so the keyboard is raised by hand.
  Keyboard::current().show(*plain->alertView());
  EXPECT_EQ(plain->alertView()->frame(), resting) << "style 0 does not follow the keyboard";
  // The keyboard is shared by the whole process, so it must be down again before the next alert is
  // tried.
  Keyboard::current().hide();

  struct Case {
    int style;
    bool secureFirst;
    bool second;
  } cases[] = {{1, true, false}, {2, false, false}, {3, false, true}};
  for (const auto& c : cases) {
    auto alert = make("m", "确定", {});
    alert->setAlertStyle(c.style);
    ASSERT_NE(alert->textField(), nullptr) << c.style;
    EXPECT_EQ(alert->textField()->isSecureTextEntry(), c.secureFirst) << c.style;
    EXPECT_EQ(alert->passwordTextField() != nullptr, c.second) << c.style;
    if (c.second) {
      EXPECT_TRUE(alert->passwordTextField()->isSecureTextEntry());
    }
  }

  auto alert = make("请输入", "取消", {"登录"});
  alert->setAlertStyle(3);
  std::weak_ptr<CorvSuperSDKAlertView> weak = showAndForget(alert);
  // showAndForget() dropped just its own copy. After this reset the window alone keeps the alert,
  // and lock() shows that it does.
  alert.reset();
  alert = weak.lock();
  ASSERT_TRUE(alert);
  // The alert has several base classes, whose addresses can differ within one object, so it is
  // converted to the delegate type before the pointers are compared.
  EXPECT_EQ(alert->textField()->delegate().get(), static_cast<TextFieldDelegate*>(alert.get()));
  UIDriver driver;
  driver.tap(alert->passwordTextField());
  ASSERT_TRUE(Keyboard::current().isVisible());
  const double screenHeight = Screen::mainScreen().bounds().size.height;
  // The lower edge of the box rests on the top of the keyboard: on a screen 800 pt high with a 300
  // pt keyboard it would lie at 500.
  EXPECT_DOUBLE_EQ(alert->alertView()->frame().origin.y + alert->alertView()->frame().size.height,
                   screenHeight - Keyboard::current().frame().size.height);
  driver.typeText("secret");
  EXPECT_EQ(alert->passwordTextField()->text(), "secret");

  // Touching the alert outside its fields ends the editing, which hides the keyboard and brings
  // the box back to the centre.
  alert->touchesEnded({});
  EXPECT_FALSE(Keyboard::current().isVisible());
  EXPECT_EQ(alert->alertView()->center(), alert->center());
}

TEST_F(AlertViewTest, RotationRebuildsTheLayoutForTheNewScreen) {
  auto weak = showAndForget(make("m", "确定", {}));
  auto alert = weak.lock();
  ASSERT_TRUE(alert);
  // Holding the old box keeps it from being freed, so its address cannot be reused by the new one
  // and its superview can still be read.
  auto before = alert->alertView();
  Application::sharedApplication().setStatusBarOrientation(InterfaceOrientation::LandscapeLeft);
  EXPECT_NE(alert->alertView(), before);
  EXPECT_EQ(before->superview(), nullptr);
  EXPECT_EQ(alert->frame(), Screen::mainScreen().bounds());
  // Shows that the screen did turn; otherwise the frame check above could pass with nothing
  // changed.
  EXPECT_GT(alert->frame().size.width, alert->frame().size.height);
  EXPECT_EQ(alert->alertView()->center(), (Point{alert->frame().size.width / 2, alert->frame().size.height / 2}));
  alert.reset();
  UIDriver().tap("确定");
  // Expiry after a rebuild shows that neither the old box, still held here, nor the new one keeps
  // the alert alive.
  EXPECT_TRUE(weak.expired());
}

}  // namespace
