/*
 * Checks the order in which view controllers hear that their views load, appear and disappear, and
 * what the system does with touches, refused requests and new views around those moments. Recorder
 * controllers write each hook to a shared journal, and take returns the entries and empties it, so
 * each expectation covers what happened since the last take. Animated transitions run in two
 * halves: the "will" hooks come at once, the "did" hooks after the test advances the clock. The
 * fixture's root records as "A" and sits in the fixture's window. The last tests follow a
 * process-wide listener for views entering windows.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewEntry.h"
#include "tests/platform/ui/UITestSupport.h"

using namespace platform;
using uitest::take;
using Calls = std::vector<std::string>;

namespace {

TEST(UILifecycle, ShowingAWindowLoadsAndShowsItsRootOnce) {
  corvtest::TestProcess process;
  auto journal = uitest::makeJournal();
  auto window = std::make_shared<Window>();
  auto root = std::make_shared<uitest::Recorder>("A", journal);
  window->setRootViewController(root);
  // Calling view() before this check would load the view itself, so the test asks isViewLoaded
  // instead.
  EXPECT_FALSE(root->isViewLoaded()) << "the view loads when the window shows it";
  window->makeKeyAndVisible();
  EXPECT_EQ(take(journal), (Calls{"A viewDidLoad", "A viewWillAppear", "A viewDidAppear"}));
  EXPECT_EQ(Application::sharedApplication().keyWindow(), window);
  EXPECT_EQ(root->view()->superview(), window.get());
  // Hiding counts as leaving the screen: the root gets its disappear hooks and the application no
  // longer has a key window.
  window->setHidden(true);
  EXPECT_EQ(take(journal), (Calls{"A viewWillDisappear", "A viewDidDisappear"}));
  EXPECT_EQ(Application::sharedApplication().keyWindow(), nullptr);
}

// One case per transition: what runs at once, and what runs when the transition ends.
struct TransitionCase {
  const char* name;
  bool animated;
  Calls atOnce;
  Calls atEnd;
};

class PresentDismiss : public uitest::UITest, public ::testing::WithParamInterface<TransitionCase> {};

// Both cases expect the same hooks in the same order. An animated run hears them in two parts,
// split by the clock, and an immediate run hears them as one list before the call returns.
TEST_P(PresentDismiss, FullScreenCallsHooksInOrder) {
  const auto& c = GetParam();
  auto b = recorder("B");
  // Full screen is what makes the presenter disappear too; the automatic style would leave A
  // without any hooks.
  b->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
  bool presented = false;
  root->presentViewController(b, c.animated, [&] { presented = true; });
  Calls expectedPresent{"B viewDidLoad", "A viewWillDisappear", "B viewWillAppear"};
  // The newcomer's "did" hook comes before that of the screen it covers, and the dismissal below
  // keeps the same pattern with A as the one arriving.
  Calls endPresent{"B viewDidAppear", "A viewDidDisappear"};
  if (c.animated) {
    EXPECT_EQ(take(journal), expectedPresent);
    // The completion belongs to the end of the slide, not to the call that starts it.
    EXPECT_FALSE(presented);
    advance(0.35);
    EXPECT_EQ(take(journal), endPresent);
  } else {
    expectedPresent.insert(expectedPresent.end(), endPresent.begin(), endPresent.end());
    EXPECT_EQ(take(journal), expectedPresent);
  }
  EXPECT_TRUE(presented);
  EXPECT_EQ(root->presentedViewController(), b);
  EXPECT_EQ(b->presentingViewController(), root.get());
  EXPECT_EQ(root->view()->window(), nullptr) << "a full-screen presentation takes the presenter off screen";

  bool dismissed = false;
  b->dismissViewControllerAnimated(c.animated, [&] { dismissed = true; });
  Calls expectedDismiss{"B viewWillDisappear", "A viewWillAppear"};
  Calls endDismiss{"A viewDidAppear", "B viewDidDisappear"};
  if (c.animated) {
    EXPECT_EQ(take(journal), expectedDismiss);
    advance(0.35);
    EXPECT_EQ(take(journal), endDismiss);
  } else {
    expectedDismiss.insert(expectedDismiss.end(), endDismiss.begin(), endDismiss.end());
    EXPECT_EQ(take(journal), expectedDismiss);
  }
  EXPECT_TRUE(dismissed);
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_EQ(b->presentingViewController(), nullptr);
  // The presenter's view is put back in the window by the dismissal, and B's view leaves it.
  EXPECT_EQ(root->view()->window(), window.get());
  EXPECT_EQ(b->view()->window(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(UILifecycle, PresentDismiss,
                         ::testing::Values(TransitionCase{"animated", true, {}, {}},
                                           TransitionCase{"immediate", false, {}, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

using UILifecycleFixture = uitest::UITest;

TEST_F(UILifecycleFixture, SheetsAndOverFullScreenLeaveThePresenterAlone) {
  for (auto style : {ModalPresentationStyle::Automatic, ModalPresentationStyle::OverFullScreen}) {
    auto b = recorder("B");
    b->setModalPresentationStyle(style);
    root->presentViewController(b, false);
    EXPECT_EQ(take(journal), (Calls{"B viewDidLoad", "B viewWillAppear", "B viewDidAppear"}));
    // A stays in the window under B, which is why the journal has no entry for it on the way in or
    // out.
    EXPECT_EQ(root->view()->window(), window.get());
    // The dismissal is asked of the presenter here, while other tests ask the presented screen;
    // both take B away.
    root->dismissViewControllerAnimated(false);
    EXPECT_EQ(take(journal), (Calls{"B viewWillDisappear", "B viewDidDisappear"}));
  }
}

TEST_F(UILifecycleFixture, PresentationsTheSystemRefusesAreLoggedAndIgnored) {
  LogCapture logs;
  auto b = recorder("B");
  // The slide is left unfinished on purpose, so B is already presented but still in transition for
  // the next two requests.
  root->presentViewController(b, true);
  auto c = recorder("C");
  bool completed = false;
  root->presentViewController(c, false, [&] { completed = true; });
  EXPECT_TRUE(logs.contains("which is already presenting"));
  // A refused presentation never runs its completion, so a caller cannot use it as a sign that the
  // request was handled.
  EXPECT_FALSE(completed);
  EXPECT_EQ(c->presentingViewController(), nullptr);

  b->dismissViewControllerAnimated(false);
  EXPECT_TRUE(logs.contains("while a presentation or dismiss is in progress"));
  // The refused dismissal did not disturb the slide: B arrives and stays.
  advance(0.35);
  EXPECT_EQ(root->presentedViewController(), b);

  auto offscreen = recorder("D");
  // D was never put in a window, so it has no place to present from.
  offscreen->presentViewController(recorder("E"), false);
  EXPECT_TRUE(logs.contains("whose view is not in the window hierarchy"));
}

// A dismissal says whether it began, so that a screen counts itself gone only when it
// is: not while it, or a screen above it, is still on its way in or out.
TEST_F(UILifecycleFixture, ADismissalAnswersWhetherItBegan) {
  struct Case {
    const char* name;
    // Brings the screens into the state under test; b is full screen by then but not yet
    // presented.
    std::function<void(const std::shared_ptr<ViewController>& b)> before;
    bool began;
  };
  const Case cases[] = {
      {"nothing presented", [this](const std::shared_ptr<ViewController>&) { root->dismissViewControllerAnimated(false); },
       false},
      {"on screen", [this](const std::shared_ptr<ViewController>& b) { root->presentViewController(b, false); }, true},
      {"still sliding in", [this](const std::shared_ptr<ViewController>& b) { root->presentViewController(b, true); },
       false},
      {"under a screen sliding in over it",
       [this](const std::shared_ptr<ViewController>& b) {
         root->presentViewController(b, false);
         b->presentViewController(recorder("C"), true);
       },
       false},
      {"under a screen on screen over it",
       [this](const std::shared_ptr<ViewController>& b) {
         // Nothing is moving in this case, so one dismissal from the root takes both C and B, in
         // contrast to the case above where C is still sliding.
         root->presentViewController(b, false);
         b->presentViewController(recorder("C"), false);
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto b = recorder("B");
    b->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    c.before(b);
    // Capturing starts after the set-up step, so the log checks concern the dismissal below and
    // not what the set-up caused.
    LogCapture logs;
    EXPECT_EQ(root->dismissViewControllerAnimated(true), c.began);
    advance(0.35);
    // Nothing may be presented in two situations: the dismissal began, or B was never presented.
    // In the two sliding cases B has a presenter, both sides are false and B must remain.
    EXPECT_EQ(root->presentedViewController() == nullptr, c.began || !b->presentingViewController());
    if (!c.began && b->presentingViewController()) {
      EXPECT_TRUE(logs.contains("while a presentation or dismiss is in progress"));
      EXPECT_EQ(b->view()->window(), window.get()) << "what could not go stays on screen";
      EXPECT_TRUE(root->dismissViewControllerAnimated(false)) << "once it has settled it goes";
    }
    EXPECT_EQ(root->presentedViewController(), nullptr);
    // Empties the journal so that hooks of this case do not run into the next one.
    take(journal);
  }
}

TEST_F(UILifecycleFixture, DismissingTheRootOfAStackDismissesEverythingAboveThePresenter) {
  auto b = recorder("B");
  b->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
  root->presentViewController(b, false);
  auto c = recorder("C");
  b->presentViewController(c, false);
  take(journal);
  root->dismissViewControllerAnimated(true);
  // The screens leave from the top down, C before B, and A is told that it will appear only after
  // both.
  EXPECT_EQ(take(journal), (Calls{"C viewWillDisappear", "B viewWillDisappear", "A viewWillAppear"}));
  advance(0.35);
  EXPECT_EQ(take(journal), (Calls{"A viewDidAppear", "C viewDidDisappear", "B viewDidDisappear"}));
  // Just the root's view remains, so neither dismissed screen left its view behind in the window.
  EXPECT_EQ(window->subviews().size(), 1u);
}

TEST_F(UILifecycleFixture, PushAndPopCallHooksInNavigationOrder) {
  auto nav = std::make_shared<NavigationController>(recorder("N1"));
  nav->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
  root->presentViewController(nav, false);
  EXPECT_EQ(take(journal), (Calls{"N1 viewDidLoad", "A viewWillDisappear", "N1 viewWillAppear", "N1 viewDidAppear",
                                  "A viewDidDisappear"}));
  auto n2 = recorder("N2");
  nav->pushViewController(n2, true);
  EXPECT_EQ(take(journal), (Calls{"N2 viewDidLoad", "N1 viewWillDisappear", "N2 viewWillAppear"}));
  advance(0.35);
  // Navigation ends with the outgoing page first, the reverse of a modal presentation, where the
  // arriving screen is told first.
  EXPECT_EQ(take(journal), (Calls{"N1 viewDidDisappear", "N2 viewDidAppear"}));
  EXPECT_EQ(nav->topViewController(), n2.get());
  EXPECT_EQ(n2->navigationController(), nav.get());

  auto n3 = recorder("N3");
  nav->pushViewController(n3, false);
  take(journal);
  // The popped page is returned at once, although its last hook waits for the end of the slide.
  EXPECT_EQ(nav->popViewControllerAnimated(true), n3);
  EXPECT_EQ(take(journal), (Calls{"N3 viewWillDisappear", "N2 viewWillAppear"}));
  advance(0.35);
  EXPECT_EQ(take(journal), (Calls{"N3 viewDidDisappear", "N2 viewDidAppear"}));
  EXPECT_EQ(n3->parentViewController(), nullptr);

  nav->pushViewController(recorder("N4"), false);
  auto popped = nav->popToRootViewControllerAnimated(false);
  // The stack was N1, N2, N4, so two pages go. N2 was covered at that moment and therefore has no
  // hooks in the list below, which also includes N4's push.
  EXPECT_EQ(popped.size(), 2u);
  EXPECT_EQ(take(journal), (Calls{"N4 viewDidLoad", "N2 viewWillDisappear", "N4 viewWillAppear",
                                  "N2 viewDidDisappear", "N4 viewDidAppear", "N4 viewWillDisappear",
                                  "N1 viewWillAppear", "N4 viewDidDisappear", "N1 viewDidAppear"}));
  EXPECT_EQ(nav->popViewControllerAnimated(false), nullptr) << "the root stays";
}

TEST_F(UILifecycleFixture, APushWhileAnotherRunsFinishesTheFirstOne) {
  auto nav = std::make_shared<NavigationController>(recorder("N1"));
  window->setRootViewController(nav);
  take(journal);
  nav->pushViewController(recorder("N2"), true);
  nav->pushViewController(recorder("N3"), true);
  // The second push first brings the running one to its end: N2 gets its viewDidAppear before N3
  // even loads. No page is left with half of its hooks.
  EXPECT_EQ(take(journal), (Calls{"N2 viewDidLoad", "N1 viewWillDisappear", "N2 viewWillAppear", "N1 viewDidDisappear",
                                  "N2 viewDidAppear", "N3 viewDidLoad", "N2 viewWillDisappear",
                                  "N3 viewWillAppear"}));
  advance(0.35);
  EXPECT_EQ(take(journal), (Calls{"N2 viewDidDisappear", "N3 viewDidAppear"}));
}

TEST_F(UILifecycleFixture, PushingOffScreenWaitsForTheStackToAppear) {
  auto nav = std::make_shared<NavigationController>(recorder("N1"));
  nav->pushViewController(recorder("N2"), true);
  // Off screen, even an animated push only changes the stack. N1 is covered before the stack is
  // ever shown, so its view is never loaded in this test.
  EXPECT_TRUE(take(journal).empty());
  window->setRootViewController(nav);
  EXPECT_EQ(take(journal), (Calls{"A viewWillDisappear", "A viewDidDisappear", "N2 viewDidLoad",
                                  "N2 viewWillAppear", "N2 viewDidAppear"}));
}

TEST_F(UILifecycleFixture, SwitchingTabsCallsHooksOnTheTwoTabs) {
  auto tabs = std::make_shared<TabBarController>();
  auto t1 = recorder("T1"), t2 = recorder("T2");
  t1->setTitle("one");
  t2->setTitle("two");
  tabs->setViewControllers({t1, t2});
  window->setRootViewController(tabs);
  EXPECT_EQ(take(journal), (Calls{"A viewWillDisappear", "A viewDidDisappear", "T1 viewDidLoad",
                                  "T1 viewWillAppear", "T1 viewDidAppear"}));
  tabs->setSelectedIndex(1);
  // T2 loads when it is first selected, not when the tabs are set, and its load falls between the
  // old tab's "will" hook and its own.
  EXPECT_EQ(take(journal), (Calls{"T1 viewWillDisappear", "T2 viewDidLoad", "T2 viewWillAppear",
                                  "T1 viewDidDisappear", "T2 viewDidAppear"}));
  EXPECT_EQ(tabs->selectedViewController(), t2.get());
  EXPECT_TRUE(tabs->tabBar().buttons()[1]->isSelected());
  EXPECT_EQ(t2->tabBarController(), tabs.get());
}

TEST_F(UILifecycleFixture, ChildrenFollowTheirParentAndTheirViewsComingAndGoing) {
  auto child = recorder("C");
  root->addChildViewController(child);
  // Asking for the child's view loads it; since the parent is already on screen, adding it brings
  // both appear hooks straight away.
  root->view()->addSubview(child->view());
  EXPECT_EQ(take(journal), (Calls{"C viewDidLoad", "C viewWillAppear", "C viewDidAppear"}));
  auto b = recorder("B");
  b->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
  root->presentViewController(b, false);
  // Each hook reaches the parent before its child, in the "will" half and in the "did" half alike.
  EXPECT_EQ(take(journal), (Calls{"B viewDidLoad", "A viewWillDisappear", "C viewWillDisappear",
                                  "B viewWillAppear", "B viewDidAppear", "A viewDidDisappear",
                                  "C viewDidDisappear"}));
  root->dismissViewControllerAnimated(false);
  take(journal);
  child->view()->removeFromSuperview();
  // Taking the view away already caused the disappear hooks; ending the parent relation adds no
  // second pair.
  child->removeFromParentViewController();
  EXPECT_EQ(take(journal), (Calls{"C viewWillDisappear", "C viewDidDisappear"}));
}

// As on the phone, no touch reaches any screen while one slides in or out: a tap on a
// button of the screen coming in, of the one going, or of another window does nothing,
// and a touch that began before the slide ends cancelled. Once the slide ends, taps work.
TEST_F(UILifecycleFixture, NoTouchReachesAnyScreenWhileOneSlidesInOrOut) {
  struct Case {
    const char* name;
    // Starts the slide; answers the controller whose button the finger is on.
    std::function<std::shared_ptr<ViewController>(const std::shared_ptr<NavigationController>& nav)> slide;
    // Puts the button in a separate window above, so that the finger is not on a sliding screen at
    // all.
    bool otherWindow;
  };
  auto presentNav = [this](const std::shared_ptr<NavigationController>& nav, bool animated) {
    nav->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    // Without animation the stack is settled on return, so that the next call can start the one
    // slide being tested.
    root->presentViewController(nav, animated);
  };
  const Case cases[] = {
      {"a screen presented",
       [&](const std::shared_ptr<NavigationController>& nav) {
         presentNav(nav, true);
         // The presented container is sliding, but the finger rests on the page inside it, so the
         // block must reach below the controller that moves.
         return nav->viewControllers().front();
       },
       false},
      {"a screen dismissed",
       [&](const std::shared_ptr<NavigationController>& nav) {
         presentNav(nav, false);
         nav->dismissViewControllerAnimated(true);
         return nav->viewControllers().front();
       },
       false},
      {"a page pushed",
       [&](const std::shared_ptr<NavigationController>& nav) {
         presentNav(nav, false);
         auto page = recorder("P2");
         nav->pushViewController(page, true);
         return std::static_pointer_cast<ViewController>(page);
       },
       false},
      {"a page popped",
       [&](const std::shared_ptr<NavigationController>& nav) {
         presentNav(nav, false);
         nav->pushViewController(recorder("P2"), false);
         // The pop returns the page on its way out, which puts the button on the departing screen.
         return nav->popViewControllerAnimated(true);
       },
       false},
      {"a screen presented, the finger on another window",
       [&](const std::shared_ptr<NavigationController>& nav) {
         presentNav(nav, true);
         return nav->viewControllers().front();
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto nav = std::make_shared<NavigationController>(recorder("P1"));
    int taps = 0;
    // The slide is under way before the button is added, so the first tap falls wholly inside it.
    auto target = c.slide(nav);
    std::shared_ptr<Window> other;
    auto button = std::make_shared<Button>(Rect{20, 200, 100, 40});
    button->addTarget([&](Control&) { ++taps; }, ControlEvent::TouchUpInside);
    if (c.otherWindow) {
      other = std::make_shared<Window>(Rect{0, 0, 200, 300});
      other->setWindowLevel(WindowLevelAlert);
      other->setHidden(false);
      other->addSubview(button);
    } else {
      target->view()->addSubview(button);
    }
    // Taken while the button is certainly in a window: a dismissed or popped page leaves it later,
    // and further events still need somewhere to go.
    Window& touched = *button->window();
    Touch t;
    // The button's middle, (50, 20) in its own coordinates; a null target view converts to the
    // window's coordinates.
    t.windowLocation = t.previousWindowLocation = button->convertPointToView({50, 20}, nullptr);
    t.phase = TouchPhase::Began;
    touched.sendEvent(t);
    t.phase = TouchPhase::Ended;
    touched.sendEvent(t);
    EXPECT_EQ(taps, 0) << "a tap while the screen slides does nothing";

    // The touch begins 0.2 into the slide and is lifted at 0.4. Other tests here see slides
    // complete after 0.35, so the lift comes when touches work again and must still not count.
    advance(0.2);
    t.phase = TouchPhase::Began;
    touched.sendEvent(t);
    advance(0.2);
    // In the dismissed and popped cases the button has gone with its screen by now, so there is
    // nothing left to lift from or tap.
    if (button->window()) {
      t.phase = TouchPhase::Ended;
      touched.sendEvent(t);
    }
    EXPECT_EQ(taps, 0) << "nor does a touch lifted after the slide that began during it";

    if (button->window()) {
      t.phase = TouchPhase::Began;
      touched.sendEvent(t);
      t.phase = TouchPhase::Ended;
      touched.sendEvent(t);
      // A count of exactly one also shows that none of the earlier touches was kept and delivered
      // late.
      EXPECT_EQ(taps, 1) << "once the slide has ended, a tap works";
    }
    // The dismissal case has nothing presented any more; the others need the root cleared for the
    // next case.
    if (root->presentedViewController()) root->dismissViewControllerAnimated(false);
    take(journal);
  }
}

// A touch that began on a screen before another slides over it ends cancelled.
TEST_F(UILifecycleFixture, ATouchUnderWayWhenAScreenStartsToSlideEndsCancelled) {
  int taps = 0;
  auto button = std::make_shared<Button>(Rect{20, 200, 100, 40});
  button->addTarget([&](Control&) { ++taps; }, ControlEvent::TouchUpInside);
  root->view()->addSubview(button);
  Touch t;
  t.windowLocation = t.previousWindowLocation = button->convertPointToView({50, 20}, nullptr);
  t.phase = TouchPhase::Began;
  window->sendEvent(t);
  auto b = recorder("B");
  // This style leaves the root's view in the window, so the button stays on screen and the
  // cancelled touch is due to the slide, not to the view's removal.
  b->setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
  root->presentViewController(b, true);
  t.phase = TouchPhase::Ended;
  window->sendEvent(t);
  EXPECT_EQ(taps, 0);
  // Cancelling has to undo the pressed look as well, since the button sees no ordinary end of the
  // touch.
  EXPECT_FALSE(button->isHighlighted());
}

// A tab bar that only lets itself be dismissed while logging out, as the user center does:
// its pages close it through their navigation controllers, which ask the presenter.
class GuardedTabs : public TabBarController {
 public:
  bool allow = false;
  bool dismissViewControllerAnimated(bool animated, std::function<void()> completion = {}) override {
    // A screen presented by the tabs can always be dismissed through them; otherwise allow
    // decides. When the guard refuses, the base class is not called and the answer is false, the
    // same as for a dismissal that did not begin.
    return (presentedViewController() || allow) && TabBarController::dismissViewControllerAnimated(animated, completion);
  }
};

TEST_F(UILifecycleFixture, DismissFromAPageInsideAPresentedContainerAsksThePresenter) {
  auto tabs = std::make_shared<GuardedTabs>();
  auto page = recorder("P");
  auto nav = std::make_shared<NavigationController>(page);
  tabs->setViewControllers({nav});
  tabs->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
  root->presentViewController(tabs, false);
  tabs->dismissViewControllerAnimated(false);
  EXPECT_EQ(root->presentedViewController(), tabs) << "the guard keeps the tab bar";
  // The page's container was not presented itself; its presenter is found through the tab bar that
  // holds it.
  EXPECT_EQ(nav->presentingViewController(), root.get());
  // The request goes to the root, whose own dismissal takes the tab bar away, so the guard that
  // refused a moment ago is not consulted.
  nav->dismissViewControllerAnimated(false);
  EXPECT_EQ(root->presentedViewController(), nullptr);
}

}  // namespace

namespace {

using UIViewEntry = uitest::UITest;

// What a process-wide listener hears as views come into windows: the top of each
// subtree that moved in, once, and nothing for moves that stay outside or inside one.
TEST_F(UIViewEntry, ListenerHearsTheTopOfEachSubtreeThatEntersAWindow) {
  std::vector<std::string> heard;
  // The setter answers whether it replaced a listener: false here for the first one, true further
  // down when one is removed.
  EXPECT_FALSE(setViewEntryListener([&](View& v) { heard.push_back(v.accessibilityIdentifier()); }));
  auto named = [](const char* id) {
    auto v = std::make_shared<View>();
    v->setAccessibilityIdentifier(id);
    return v;
  };
  auto box = named("box");
  box->addSubview(named("inner"));  // outside any window: nothing
  EXPECT_TRUE(heard.empty());
  root->view()->addSubview(box);
  box->addSubview(named("late"));  // into a view that is in the window now
  auto other = std::make_shared<View>();
  root->view()->addSubview(other);
  // Drops the entries for box, late and the unnamed view, so the final list covers only the moves
  // that follow.
  heard.clear();
  other->addSubview(box);  // a move inside the window: nothing
  EXPECT_TRUE(heard.empty());
  box->removeFromSuperview();
  // The box brings inner and late back with it, but the listener hears only "box", the top of what
  // entered.
  root->view()->addSubview(box);
  auto hidden = named("hidden");
  hidden->setHidden(true);
  root->view()->addSubview(hidden);  // told all the same: whether it shows is the listener's call
  EXPECT_EQ(heard, (std::vector<std::string>{"box", "hidden"}));

  // A listener that replaces itself is still called to its end, and the next add goes to the new one.
  int second = 0;
  setViewEntryListener([&](View&) {
    // This replaces the function that is still running, and the next statement uses one of its
    // captures, so the running listener must be kept alive until it returns.
    setViewEntryListener([&](View&) { ++second; });
    heard.push_back("replaced");
  });
  root->view()->addSubview(named("a"));
  root->view()->addSubview(named("b"));
  EXPECT_EQ(heard.back(), "replaced");
  // Adding "a" runs the first listener, which installs the second; only "b" reaches the new one,
  // so its count is 1.
  EXPECT_EQ(second, 1);
  EXPECT_TRUE(setViewEntryListener({}));
  root->view()->addSubview(named("c"));
  EXPECT_EQ(second, 1);
}

// The listener is process-wide state that refers to a local counter. The end of the first process
// must clear it, or the relaunched one would call it and raise the count to 2.
TEST(UIViewEntryProcess, AListenerEndsWithItsProcess) {
  int heard = 0;
  {
    corvtest::TestProcess first;
    setViewEntryListener([&](View&) { ++heard; });
    auto window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    window->addSubview(std::make_shared<View>());
    // Proves that the listener worked in its own process, so the unchanged count after the
    // relaunch means that it was removed.
    EXPECT_EQ(heard, 1);
  }
  corvtest::TestProcess relaunch;
  auto window = std::make_shared<Window>();
  window->makeKeyAndVisible();
  window->addSubview(std::make_shared<View>());
  EXPECT_EQ(heard, 1) << "the relaunched app has no listener";
}

}  // namespace
