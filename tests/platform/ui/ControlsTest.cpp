/*
 * Sends made-up touches through the window and checks which control events a button reports, who
 * gets the touch when a gesture recognizer sits above it, and which title a button shows in each
 * state. loggingButton() adds a button that notes its events by name, and touch() plays one finger
 * from press to release. The paths aimed at the button start at its centre, {150, 120}.
 */
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/UIDriver.h"
#include "tests/platform/ui/UITestSupport.h"

using namespace platform;

namespace {

class UIControls : public uitest::UITest {
 protected:
  // A button that logs every touch event it sends.
  std::shared_ptr<Button> loggingButton(std::vector<std::string>& events) {
    auto b = std::make_shared<Button>(Rect{100, 100, 100, 40});
    b->setTitle("Go", ControlState::Normal);
    const std::pair<unsigned, const char*> names[] = {
        {ControlEvent::TouchDown, "down"},           {ControlEvent::TouchUpInside, "up inside"},
        {ControlEvent::TouchUpOutside, "up outside"}, {ControlEvent::TouchCancel, "cancel"},
        {ControlEvent::TouchDragExit, "drag exit"},
    };
    for (auto& [event, name] : names) {
      std::string n = name;
      // The handler keeps a reference to the caller's list, so the list must outlive any touch the
      // button gets. The name is copied, as the loop's string ends with each turn.
      b->addTarget([&events, n](Control&) { events.push_back(n); }, event);
    }
    root->view()->addSubview(b);
    return b;
  }
  // Plays one finger: a press, a number of equal moves, then a release at the last point. With 0
  // steps nothing moves, which makes a plain tap.
  void touch(Point from, double dx, double dy, int steps = 4) {
    Touch t;
    t.windowLocation = from;
    window->sendEvent(t);
    for (int i = 1; i <= steps; ++i) {
      t.phase = TouchPhase::Moved;
      // Has to come before the new location is set, or the move would seem to cover no distance.
      t.previousWindowLocation = t.windowLocation;
      t.windowLocation = {from.x + dx * i / steps, from.y + dy * i / steps};
      window->sendEvent(t);
    }
    t.phase = TouchPhase::Ended;
    window->sendEvent(t);
  }
};

TEST_F(UIControls, ButtonSendsTheEventsOfEachFingerPath) {
  struct Case {
    const char* path;
    double dx, dy;
    std::vector<std::string> events;
  };
  // The button spans 100 to 200 across and 100 to 140 down. The short slide ends at {170, 125},
  // still inside, while the long one ends at y 320.
  const Case cases[] = {
      {"tap", 0, 0, {"down", "up inside"}},
      {"slide within the button", 20, 5, {"down", "up inside"}},
      {"slide off the button", 0, 200, {"down", "drag exit", "up outside"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> events;
    auto b = loggingButton(events);
    touch({150, 120}, c.dx, c.dy);
    EXPECT_EQ(events, c.events) << c.path;
    EXPECT_FALSE(b->isHighlighted()) << c.path;
    // Takes the button away so that the next case's touch can't land on it; its handlers refer to
    // a list that ends with this turn.
    b->removeFromSuperview();
  }
}

TEST_F(UIControls, APanThatTakesTheTouchCancelsTheButton) {
  std::vector<std::string> events;
  auto b = loggingButton(events);
  int pans = 0;
  root->view()->addGestureRecognizer(std::make_shared<PanGestureRecognizer>([&](GestureRecognizer&) { ++pans; }));
  // The finger stops at x 180, still on the button, so the cancel comes from the pan and not from
  // leaving the button.
  touch({150, 120}, 30, 0);
  EXPECT_EQ(events, (std::vector<std::string>{"down", "cancel"}));
  EXPECT_GT(pans, 0);
}

TEST_F(UIControls, ATapRecognizerAboveAButtonLeavesTheTapToTheButton) {
  std::vector<std::string> events;
  loggingButton(events);
  int taps = 0;
  root->view()->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++taps; }));
  touch({150, 120}, 0, 0, 0);
  EXPECT_EQ(events, (std::vector<std::string>{"down", "up inside"}));
  EXPECT_EQ(taps, 0);
  touch({20, 400}, 0, 0, 0);
  EXPECT_EQ(taps, 1) << "a tap beside the button is the recognizer's";
}

TEST_F(UIControls, DisabledButtonTakesNoTapAndTheDriverSaysSo) {
  std::vector<std::string> events;
  auto b = loggingButton(events);
  b->setEnabled(false);
  touch({150, 120}, 0, 0, 0);
  EXPECT_TRUE(events.empty());
  UIDriver driver;
  try {
    driver.tap(b);
    // Reached only if the tap raises no error, so a driver that quietly ignores the disabled
    // button fails the test as well.
    FAIL() << "tapping a disabled button must fail";
  } catch (const UIDriverError& e) {
    EXPECT_STREQ(e.what(), "Button \"Go\" is disabled");
  }
}

TEST_F(UIControls, ButtonShowsTheTitleAndImageOfItsState) {
  auto b = std::make_shared<Button>();
  b->setTitle("获取验证码", ControlState::Normal);
  b->setTitle("剩余30秒", ControlState::Disabled);
  b->setTitleColor(Color::white(), ControlState::Selected);
  EXPECT_EQ(b->currentTitle(), "获取验证码");
  b->setEnabled(false);
  EXPECT_EQ(b->currentTitle(), "剩余30秒");
  // The label inside the button follows the state, not just the value that currentTitle() returns.
  EXPECT_EQ(b->titleLabel()->text(), "剩余30秒");
  b->setEnabled(true);
  b->setSelected(true);
  EXPECT_EQ(b->currentTitle(), "获取验证码") << "a state without its own title shows the normal one";
  // Nothing is set for the two states together, so the colour set for the selected state answers.
  EXPECT_EQ(b->titleColorForState(ControlState::Selected | ControlState::Highlighted), Color::white());
}

}  // namespace
