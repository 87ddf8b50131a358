/*
 * Keeps a root controller's view in step with the window's visibility, lays the tree out on the
 * main queue and routes a touch from its start to its end. Showing installs the root view before
 * the controllers appear; hiding lets them disappear before the window is marked hidden. A touch
 * that begins fixes its hit view and recognizers in tracking_, and later phases go to that same
 * set wherever the finger moves. Recognizers see a phase before the view, so one that recognizes
 * can turn the view's touch into a cancel.
 */
#include "platform/ui/Window.h"

#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/MainThread.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

namespace platform {

namespace {

// A tap recognizer above a control leaves the tap to the control.
bool controlBetween(View* hit, View* recognizerView) {
  // The recognizer's own view is left out of the walk: a recognizer attached to the control itself
  // still gets the tap.
  for (View* v = hit; v && v != recognizerView; v = v->superview())
    if (dynamic_cast<Control*>(v)) return true;
  return false;
}

bool simultaneous(GestureRecognizer& a, GestureRecognizer& b) {
  // One delegate saying yes is enough; with no delegate on either side the two exclude each other.
  auto da = a.delegate(), db = b.delegate();
  return (da && da->shouldRecognizeSimultaneouslyWithGestureRecognizer(a, b)) ||
         (db && db->shouldRecognizeSimultaneouslyWithGestureRecognizer(b, a));
}

bool hasRecognized(const GestureRecognizer& r) {
  auto s = r.state();
  return s == GestureRecognizer::State::Began || s == GestureRecognizer::State::Changed ||
         s == GestureRecognizer::State::Ended;
}

}  // namespace

Window::Window() : Window(Screen::mainScreen().bounds()) {}

Window::Window(Rect frame) : View(frame) {
  // The base setter is enough here, as there is no root to install and no application to tell yet.
  View::setHidden(true);
  app_ = &Application::sharedApplication();
  app_->registerWindow(this);
}

Window::~Window() {
  if (app_) app_->unregisterWindow(this);
  // The root controller goes while the window is whole: its teardown may still walk
  // up to the window.
  root_.reset();
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
  CORV_ASSERT_MAIN_THREAD();
  if (controller == root_) return;
  bool visible = !isHidden();
  if (root_) {
    // Disappearance runs while the old view is still in the window; a view that was never loaded
    // is not loaded just to be removed.
    if (visible) setRootAppearance(false);
    root_->removePresentedViews();
    if (root_->isViewLoaded() && root_->view()->superview() == this) root_->view()->removeFromSuperview();
  }
  root_ = std::move(controller);
  if (root_ && visible) {
    installRootView();
    setRootAppearance(true);
  }
}

void Window::installRootView() {
  auto view = root_->view();
  if (view->superview() == this) return;
  view->setFrame(bounds());
  // Index 0 puts the root view beneath subviews that were added to the window directly.
  insertSubview(view, 0);
}

void Window::setRootAppearance(bool appearing) {
  // The list is collected before any callback runs, and all the controllers begin the transition
  // before the first one ends it.
  std::vector<ViewController*> visible;
  root_->collectVisibleControllers(visible);
  for (auto* vc : visible) vc->beginAppearanceTransition(appearing, false);
  for (auto* vc : visible) vc->endAppearanceTransition();
}

void Window::setHidden(bool hidden) {
  CORV_ASSERT_MAIN_THREAD();
  if (hidden == isHidden()) return;
  if (!hidden) {
    View::setHidden(false);
    if (app_) app_->windowBecameVisible(this);
    if (root_) {
      installRootView();
      setRootAppearance(true);
    }
    scheduleLayout();
  } else {
    if (root_) setRootAppearance(false);
    View::setHidden(true);
    if (app_) app_->windowBecameHidden(this);
  }
}

bool Window::isKeyWindow() const { return app_ && app_->keyWindowPointer() == this; }

void Window::makeKeyWindow() {
  CORV_ASSERT_MAIN_THREAD();
  if (app_) app_->makeKey(this);
}

void Window::makeKeyAndVisible() {
  CORV_ASSERT_MAIN_THREAD();
  setHidden(false);
  makeKeyWindow();
}

View* Window::firstResponderView() const {
  auto v = firstResponder_.lock();
  // A view that has died or moved to another window no longer counts, so the weak pointer needs no
  // clearing when that happens.
  return v && v->window() == this ? v.get() : nullptr;
}

bool Window::makeFirstResponder(View* view) {
  View* current = firstResponderView();
  if (current == view) return true;
  if (current) {
    // The flag is up just during the resign call, so code reached from it can tell a handover from
    // a plain resignation.
    handingOver_ = true;
    bool resigned = current->resignFirstResponder();
    handingOver_ = false;
    if (!resigned) return false;
  }
  firstResponder_ = view->weak_from_this();
  return true;
}

void Window::clearFirstResponder(View* view) {
  if (firstResponderView() == view) firstResponder_.reset();
}

void Window::scheduleLayout() {
  if (layoutScheduled_) return;
  std::weak_ptr<View> weak = weak_from_this();
  // A window not yet held by a shared pointer cannot be posted; the flag stays down so that a
  // later call can still schedule.
  if (weak.expired()) return;
  layoutScheduled_ = true;
  mainQueue()->async([weak] {
    if (auto strong = weak.lock()) {
      auto* w = static_cast<Window*>(strong.get());
      // Lowered before the layout, so a request made during it gets a turn of its own instead of
      // being lost.
      w->layoutScheduled_ = false;
      w->layoutIfNeeded();
    }
  });
}

void Window::sendEvent(const Touch& touch) {
  Touch t = touch;
  t.window = this;
  if (t.timestamp == TimePoint{}) t.timestamp = currentClock().now();
  if (app_ && app_->isIgnoringInteractionEvents()) {
    // A screen is sliding: no touch begins, and one that began before ends cancelled.
    if (!tracking_) return;
    t.phase = TouchPhase::Cancelled;
  }
  if (t.phase == TouchPhase::Began) {
    // A second touch cancels the first through a nested call, which clears tracking_ before the
    // new touch is set up.
    if (tracking_) {
      Touch cancel = t;
      cancel.phase = TouchPhase::Cancelled;
      sendEvent(cancel);
    }
    // Pending layout is settled first, so the hit test sees current frames.
    layoutIfNeeded();
    View* hit = hitTest(t.windowLocation);
    if (!hit) return;
    Tracking tracking;
    tracking.view = hit->shared_from_this();
    for (View* v = hit; v; v = v->superview()) {
      for (const auto& r : v->gestureRecognizers()) {
        if (!r->isEnabled() || (r->yieldsToControls() && controlBetween(hit, v))) continue;
        if (auto d = r->delegate(); d && !d->shouldReceiveTouch(*r, t)) continue;
        tracking.recognizers.push_back(r);
      }
    }
    tracking_ = std::move(tracking);
  }
  if (!tracking_) return;
  // Delivery works on a copy whose shared pointers keep the view and recognizers alive, even if a
  // handler sends another event and clears tracking_.
  Tracking tracking = *tracking_;
  deliver(tracking, t);
  if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled) {
    for (auto& r : tracking.recognizers) r->reset();
    tracking_.reset();
  } else if (tracking_) {
    tracking_->viewCancelled = tracking.viewCancelled;
  }
}

void Window::deliver(Tracking& tracking, const Touch& touch) {
  Touch t = touch;
  t.view = tracking.view.get();
  Touches touches{t};
  using State = GestureRecognizer::State;
  for (auto& r : tracking.recognizers) {
    State before = r->state();
    if (before == State::Failed || before == State::Cancelled || before == State::Ended) continue;
    switch (t.phase) {
      case TouchPhase::Began: r->touchesBegan(touches); break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary: r->touchesMoved(touches); break;
      case TouchPhase::Ended: r->touchesEnded(touches); break;
      case TouchPhase::Cancelled: r->touchesCancelled(touches); break;
    }
    // The list runs from the hit view outwards, so when two could recognize on the same phase the
    // inner one wins and the outer one is failed.
    if (before == State::Possible && hasRecognized(*r)) {
      for (auto& other : tracking.recognizers)
        if (other != r && other->state() == State::Possible && !simultaneous(*r, *other)) other->fail();
    }
  }
  if (tracking.viewCancelled) return;
  bool cancelView = false;
  for (auto& r : tracking.recognizers) cancelView |= r->cancelsTouchesInView() && hasRecognized(*r);
  View& view = *tracking.view;
  // On Began the view still gets its touchesBegan, so a cancel has a start to match. With a tap,
  // the view sees Began, then the recognizer reaches Ended and the view gets touchesCancelled in
  // place of touchesEnded.
  if (cancelView && t.phase != TouchPhase::Began) {
    tracking.viewCancelled = true;
    touches.front().phase = TouchPhase::Cancelled;
    view.touchesCancelled(touches);
    return;
  }
  switch (t.phase) {
    case TouchPhase::Began: view.touchesBegan(touches); break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary: view.touchesMoved(touches); break;
    case TouchPhase::Ended: view.touchesEnded(touches); break;
    case TouchPhase::Cancelled: view.touchesCancelled(touches); break;
  }
}

}  // namespace platform
