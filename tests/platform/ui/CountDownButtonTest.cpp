#include <gtest/gtest.h>

#include "platform/ui/CountDownButton.h"
#include "platform/ui/UIDriver.h"
#include "tests/platform/ui/UITestSupport.h"
#include "tests/support/TestProcess.h"

using namespace platform;

namespace {

std::string secondsTitle(int s) { return "剩余" + std::to_string(s) + "秒"; }

class CountDown : public uitest::UITest {
 protected:
  // A code button as the code forms make it: the owner's blocks note what they were asked.
  std::shared_ptr<CountDownButton> makeButton() {
    auto b = std::make_shared<CountDownButton>(Rect{20, 300, 120, 40});
    b->setTitle("获取验证码", ControlState::Normal);
    b->countDownChanging([this](CountDownButton&, int s) {
      asked.push_back(s);
      return secondsTitle(s);
    });
    b->countDownFinished([this](CountDownButton&, int s) {
      finals.push_back(s);
      return std::string("重新获取");
    });
    return b;
  }
  std::vector<int> asked;
  std::vector<int> finals;
};

TEST_F(CountDown, CountsDownOnTheClockAndIsReadyAgainAfterItsSeconds) {
  for (int total : {1, 3, 30}) {
    SCOPED_TRACE(total);
    asked.clear();
    finals.clear();
    auto button = makeButton();
    root->view()->addSubview(button);
    button->startWithSecond(total);
    UIDriver driver;
    for (int elapsed = 0; elapsed < total; ++elapsed) {
      EXPECT_EQ(button->currentTitle(), secondsTitle(total - elapsed));
      EXPECT_FALSE(button->isEnabled());
      EXPECT_THROW(driver.tap(button), UIDriverError) << "no second request while counting";
      advance(0.999);
      EXPECT_EQ(button->secondsLeft(), total - elapsed) << "a second changes on the second, not before";
      advance(0.001);
    }
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(button->isCounting());
    EXPECT_EQ(button->currentTitle(), "重新获取");
    std::vector<int> expected;
    for (int s = total; s >= 1; --s) expected.push_back(s);
    EXPECT_EQ(asked, expected) << "the owner is asked for every second, the first at the start";
    EXPECT_EQ(finals, std::vector<int>{0});
    advance(60);
    EXPECT_EQ(asked.size(), expected.size()) << "nothing ticks after the end";
    button->removeFromSuperview();
  }
}

TEST_F(CountDown, StopsWhenTold) {
  auto button = makeButton();
  root->view()->addSubview(button);
  button->startWithSecond(30);
  advance(5);
  ASSERT_EQ(button->secondsLeft(), 25);
  button->stop();
  EXPECT_FALSE(button->isCounting());
  EXPECT_TRUE(button->isEnabled());
  EXPECT_EQ(button->currentTitle(), "重新获取");
  EXPECT_EQ(finals, std::vector<int>{25}) << "the final title is asked once, with the seconds that were left";
  std::size_t askedSoFar = asked.size();
  advance(40);
  EXPECT_EQ(asked.size(), askedSoFar) << "no tick after the stop";
  EXPECT_EQ(finals.size(), 1u);
}

// The count belongs to the code that was sent, not to the button's time on screen: a
// form closed, a screen dismissed or a window gone leaves it running, and the button
// shows what is left when it is back; it ends on time, on screen or not.
TEST_F(CountDown, KeepsCountingWhileItsScreenIsAway) {
  enum class Host { RootView, PresentedScreen, OtherWindow };
  std::shared_ptr<Window> otherWindow;
  struct Case {
    const char* name;
    Host host;
    // Takes the button's screen away.
    std::function<void(View& form)> away;
  };
  const Case cases[] = {
      {"its form closed", Host::RootView, [](View& form) { form.removeFromSuperview(); }},
      {"its screen dismissed", Host::PresentedScreen,
       [this](View&) {
         root->dismissViewControllerAnimated(true, nullptr);
         UIDriver().settle();
       }},
      {"its window released under a screen that keeps it", Host::OtherWindow, [&](View&) { otherWindow.reset(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    asked.clear();
    finals.clear();
    auto form = std::make_shared<View>(Rect{0, 0, 300, 400});
    auto screen = std::make_shared<ViewController>();
    switch (c.host) {
      case Host::RootView:
        root->view()->addSubview(form);
        break;
      case Host::PresentedScreen:
        root->presentViewController(screen, true, nullptr);
        UIDriver().settle();
        screen->view()->addSubview(form);
        break;
      case Host::OtherWindow:
        otherWindow = std::make_shared<Window>();
        otherWindow->setRootViewController(screen);
        otherWindow->makeKeyAndVisible();
        screen->view()->addSubview(form);
        break;
    }
    auto button = makeButton();
    form->addSubview(button);
    button->startWithSecond(30);
    const TimePoint start = currentClock().now();
    advance(5);
    c.away(*form);
    advance(8 - toSeconds(currentClock().now() - start));
    EXPECT_TRUE(button->isCounting()) << "the count goes on off screen";
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->secondsLeft(), 22);
    root->view()->addSubview(button);
    EXPECT_EQ(button->currentTitle(), secondsTitle(22)) << "back on screen it shows what is left";
    EXPECT_THROW(UIDriver().tap(button), UIDriverError) << "and takes no second request";
    advance(21.999);
    EXPECT_FALSE(button->isEnabled());
    advance(0.001);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->currentTitle(), "重新获取");
    EXPECT_EQ(finals, std::vector<int>{0}) << "it ran out, 30 s after it started";
    button->removeFromSuperview();
    otherWindow.reset();
  }
}

// A count can run to a moment on the clock, as when a second button takes over the
// count of a code sent from another: its seconds are the whole seconds left, rounded up,
// and each changes when the count started elsewhere would change it.
TEST_F(CountDown, CountsToAMomentOnTheClock) {
  auto button = makeButton();
  root->view()->addSubview(button);
  button->startUntil(currentClock().now() + seconds(12.4));
  EXPECT_EQ(button->currentTitle(), secondsTitle(13));
  advance(0.399);
  EXPECT_EQ(button->secondsLeft(), 13);
  advance(0.001);
  EXPECT_EQ(button->currentTitle(), secondsTitle(12));
  advance(11.999);
  EXPECT_FALSE(button->isEnabled());
  advance(0.001);
  EXPECT_TRUE(button->isEnabled());
  EXPECT_EQ(finals, std::vector<int>{0});

  button->startUntil(currentClock().now() - seconds(1));
  EXPECT_TRUE(button->isEnabled()) << "a moment already past ends at once";
  EXPECT_EQ(finals, (std::vector<int>{0, 0}));
}

// A button still counting when its app ends (a form kept past it) ends its count with
// the app and goes later without touching what the app took with it.
TEST(CountDownProcess, ACountStillRunningWhenItsProcessEndsEndsWithIt) {
  std::shared_ptr<CountDownButton> button;
  {
    corvtest::TestProcess process;
    button = std::make_shared<CountDownButton>(Rect{20, 300, 120, 40});
    button->startWithSecond(30);
    mainLoop().advance(seconds(2));
    ASSERT_TRUE(button->isCounting());
  }
  button.reset();
}

TEST_F(CountDown, AReleasedButtonStopsWithoutCallingItsOwner) {
  auto button = makeButton();
  root->view()->addSubview(button);
  button->startWithSecond(30);
  advance(2);
  button->removeFromSuperview();
  finals.clear();
  button->startWithSecond(30);  // counting again off screen, then the screen lets it go
  button.reset();
  std::size_t askedSoFar = asked.size();
  advance(40);
  EXPECT_EQ(asked.size(), askedSoFar);
  EXPECT_TRUE(finals.empty());
}

TEST_F(CountDown, ARestartReplacesTheCountAndZeroEndsAtOnce) {
  auto button = makeButton();
  root->view()->addSubview(button);
  button->startWithSecond(30);
  advance(10.5);
  button->startWithSecond(3);
  EXPECT_EQ(button->currentTitle(), secondsTitle(3));
  advance(2.999);
  EXPECT_FALSE(button->isEnabled()) << "the new count runs from the restart, not on the old count's ticks";
  advance(0.001);
  EXPECT_TRUE(button->isEnabled());
  EXPECT_EQ(finals, std::vector<int>{0});

  button->startWithSecond(0);
  EXPECT_TRUE(button->isEnabled());
  EXPECT_EQ(finals, (std::vector<int>{0, 0}));
  EXPECT_EQ(button->currentTitle(), "重新获取");
}

}  // namespace
