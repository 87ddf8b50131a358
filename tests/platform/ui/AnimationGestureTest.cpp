/*
 * Checks animation timing, gesture recognition and scroll views against a virtual clock, so no
 * real time passes. Animated properties take their final values immediately, while completions
 * wait until advance() moves the clock or settle() runs the pending work out. Touches come from a
 * UIDriver, and recognizer callbacks or scroll delegates record what they receive for comparison
 * afterwards. Views that are touched are first added to the root view.
 */
#include <gtest/gtest.h>

#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/UIDriver.h"
#include "tests/platform/ui/UITestSupport.h"

using namespace platform;

namespace {

using UIAnimations = uitest::UITest;

TEST_F(UIAnimations, ValuesAreFinalAtOnceAndCompletionsFollowTheVirtualClock) {
  auto box = std::make_shared<View>(Rect{0, 0, 100, 100});
  root->view()->addSubview(box);
  std::vector<std::string> done;
  View::animateWithDuration(0.3, [&] { box->setAlpha(0); }, [&](bool finished) {
    done.push_back(finished ? "fade" : "fade cut");
  });
  // The second argument is the delay, so this ends at 0.1 + 0.5 = 0.6 s and the next one at 0.3 +
  // 2.0 = 2.3 s. The advances below add up to 0.29, 0.30, 0.60 and 2.30 s, reaching one end after
  // another.
  View::animateWithDuration(0.5, 0.1, 0.6, 0.8, 0, [&] { box->setTransform(Transform::identity()); },
                            [&](bool) { done.push_back("spring"); });
  View::animateWithDuration(2.0, 0.3, AnimationOptions::AllowUserInteraction, [&] { box->setCenter({50, 500}); },
                            [&](bool) { done.push_back("toast"); });
  EXPECT_EQ(box->alpha(), 0);
  EXPECT_EQ(box->center(), (Point{50, 500}));
  EXPECT_EQ(Animator::current().inFlight(), 3u);
  advance(0.29);
  EXPECT_TRUE(done.empty());
  advance(0.01);
  EXPECT_EQ(done, (std::vector<std::string>{"fade"}));
  advance(0.3);
  EXPECT_EQ(done, (std::vector<std::string>{"fade", "spring"}));
  advance(1.7);
  EXPECT_EQ(done, (std::vector<std::string>{"fade", "spring", "toast"}));
  EXPECT_EQ(Animator::current().inFlight(), 0u);
}

TEST_F(UIAnimations, ABlockThatChangesNothingCompletesOnTheNextTurn) {
  bool done = false;
  // The five seconds do not count because the block animates nothing, yet the completion is still
  // queued and not called inline, so callers see the same order as with a real animation.
  View::animateWithDuration(5, [] {}, [&](bool) { done = true; });
  EXPECT_FALSE(done);
  mainLoop().drain();
  EXPECT_TRUE(done);
  bool repeated = false;
  auto v = std::make_shared<View>();
  View::animateWithDuration(0.7, 0, AnimationOptions::Repeat, [&] { v->setAlpha(0.5); }, [&](bool) { repeated = true; });
  // settle() has to return although the repeating animation stays in flight; the ten seconds after
  // it cover more than fourteen rounds of 0.7 s.
  UIDriver().settle();
  advance(10);
  EXPECT_FALSE(repeated) << "a repeating animation never completes";
}

TEST_F(UIAnimations, SettleRunsChainedAnimationsToTheEnd) {
  auto v = std::make_shared<View>();
  int steps = 0;
  // The closure captures itself by reference to start the next round, so it must stay in scope
  // until settle() returns. The first animation and two chained ones, with alpha 0.1 and 0.2, give
  // three completions; the third starts nothing.
  std::function<void(bool)> next = [&](bool) {
    if (++steps < 3) View::animateWithDuration(0.3, [&] { v->setAlpha(steps / 10.0); }, next);
  };
  View::animateWithDuration(0.3, [&] { v->setAlpha(1); }, next);
  UIDriver().settle();
  EXPECT_EQ(steps, 3);
}

TEST_F(UIAnimations, TapAndPanRecognizersReportTheirGestures) {
  auto target = std::make_shared<View>(Rect{50, 200, 100, 100});
  root->view()->addSubview(target);
  int taps = 0;
  std::vector<std::pair<GestureRecognizer::State, Point>> pans;
  target->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++taps; }));
  // The callback gets the base type; the cast holds because this closure is handed to a pan
  // recognizer only. Translation is measured in the root view's coordinates.
  auto pan = std::make_shared<PanGestureRecognizer>([&](GestureRecognizer& r) {
    pans.emplace_back(r.state(), static_cast<PanGestureRecognizer&>(r).translationInView(root->view().get()));
  });
  target->addGestureRecognizer(pan);
  UIDriver driver;
  driver.tap(target);
  EXPECT_EQ(taps, 1);
  EXPECT_TRUE(pans.empty());
  driver.drag(target, 40, 0, 4);
  EXPECT_EQ(taps, 1) << "a drag is no tap";
  // An assertion that stops the test, since front() and back() below are undefined on an empty
  // vector.
  ASSERT_EQ(pans.size(), 5u) << "began at 10 pt, changed at 20, 30 and 40, then ended";
  EXPECT_EQ(pans.front().first, GestureRecognizer::State::Began);
  EXPECT_EQ(pans.back().first, GestureRecognizer::State::Ended);
  // Lifting the finger adds no distance: the end reports the same translation as the last move.
  EXPECT_EQ(pans.back().second, (Point{40, 0}));
  EXPECT_EQ(pan->state(), GestureRecognizer::State::Possible) << "reset for the next touch";
}

// Journals the drag and deceleration callbacks in the order they arrive. The resting offset is cut
// to an integer so that it prints as 300 and not 300.000000.
struct Pager : ScrollViewDelegate {
  std::vector<std::string> calls;
  void scrollViewWillBeginDragging(ScrollView&) override { calls.push_back("begin"); }
  void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
    calls.push_back(decelerate ? "end+decelerate" : "end");
  }
  void scrollViewDidEndDecelerating(ScrollView& s) override {
    calls.push_back("rest at " + std::to_string(static_cast<int>(s.contentOffset().x)));
  }
};

TEST_F(UIAnimations, APagingScrollViewComesToRestOnAPage) {
  auto pager = std::make_shared<ScrollView>(Rect{0, 100, 300, 270});
  // Content 900 wide in a 300 wide view gives pages at 0, 300 and 600; the zero height leaves
  // nothing to scroll vertically.
  pager->setContentSize({900, 0});
  pager->pagingEnabled = true;
  pager->bounces = false;
  auto delegate = std::make_shared<Pager>();
  pager->setDelegate(delegate);
  root->view()->addSubview(pager);
  UIDriver driver;
  // The drag leaves the offset at 200, between two pages, and the deceleration that settle() runs
  // carries it on to 300, the nearer one.
  driver.scroll(pager, 200, 0);
  EXPECT_EQ(pager->contentOffset().x, 200);
  EXPECT_TRUE(pager->isDecelerating());
  driver.settle();
  EXPECT_EQ(pager->contentOffset().x, 300);
  // From 300 this would reach 1300, but the largest offset is 900 - 300 = 600.
  driver.scroll(pager, 1000, 0);
  driver.settle();
  EXPECT_EQ(pager->contentOffset().x, 600) << "no bounce: the offset stops at the last page";
  EXPECT_EQ(delegate->calls,
            (std::vector<std::string>{"begin", "end+decelerate", "rest at 300", "begin", "end+decelerate", "rest at 600"}));
}

// A list in a pager: a drag along the list moves the list, a sideways one over it
// turns the pager's page, and each leaves the other where it was.
TEST_F(UIAnimations, ADragAlongAnAxisTheInnerViewDoesNotScrollMovesTheOuterOne) {
  auto pager = std::make_shared<ScrollView>(Rect{0, 100, 300, 270});
  // Each view can move along one axis only: the pager has 900 - 300 = 600 points of horizontal
  // travel and none vertically, the list 1000 - 270 = 730 vertically and none horizontally.
  pager->setContentSize({900, 270});
  pager->pagingEnabled = true;
  pager->bounces = false;
  auto list = std::make_shared<ScrollView>(Rect{0, 0, 300, 270});
  list->setContentSize({300, 1000});
  pager->addSubview(list);
  root->view()->addSubview(pager);
  UIDriver driver;
  driver.scroll(list, 0, 120);
  driver.settle();
  EXPECT_EQ(list->contentOffset(), (Point{0, 120}));
  EXPECT_EQ(pager->contentOffset(), (Point{0, 0}));
  // A mostly sideways drag with a slight vertical part: the pager takes it, and the 15 points must
  // not leak into the list, which stays at 120.
  driver.scroll(list, 200, 15);
  driver.settle();
  EXPECT_EQ(pager->contentOffset(), (Point{300, 0}));
  EXPECT_EQ(list->contentOffset(), (Point{0, 120}));
}

TEST_F(UIAnimations, ABouncingScrollViewCanBePulledPastItsTopAndSpringsBack) {
  auto list = std::make_shared<ScrollView>(Rect{0, 0, 375, 400});
  list->setContentSize({375, 1000});
  root->view()->addSubview(list);
  std::vector<double> seen;
  // Records every reported offset, because the overshoot shows only on the way and is gone once
  // the list has settled. The pointer must be set before the first scroll.
  struct Watch : ScrollViewDelegate {
    std::vector<double>* seen;
    void scrollViewDidScroll(ScrollView& s) override { seen->push_back(s.contentOffset().y); }
  };
  auto watch = std::make_shared<Watch>();
  watch->seen = &seen;
  list->setDelegate(watch);
  UIDriver driver;
  driver.scroll(list, 0, -80);
  // The pull is followed in full, 80 points beyond the top. Dereferencing the result needs at
  // least one recorded offset, so this also relies on the scroll having been reported.
  EXPECT_EQ(*std::min_element(seen.begin(), seen.end()), -80);
  driver.settle();
  EXPECT_EQ(list->contentOffset().y, 0);
}

}  // namespace
