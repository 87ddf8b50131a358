/*
 * Keeps a stack of child controllers, shows the view of the last one beneath a navigation bar, and
 * sends the appearance and parent callbacks when the top changes. The push and pop paths and
 * setViewControllers() run finishTransition(), change the stack, then pass the old and new top to
 * transition(). That installs the new view and stores the closing half of the work in pending_,
 * which runs when the animation completes or when the next stack change arrives first. A
 * shared_ptr must own the controller by then, since finishTransition() calls shared_from_this().
 */
#include "platform/ui/NavigationController.h"

#include <algorithm>

#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Log.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/View.h"

namespace platform {

NavigationController::NavigationController() : bar_(std::make_shared<NavigationBar>()) {}

NavigationController::NavigationController(std::shared_ptr<ViewController> root) : NavigationController() {
  if (root) {
    addChildViewController(root);
    stack_.push_back(std::move(root));
  }
}

// The bar is shared and may live on, and it points at an item owned by a controller in the stack.
// This body runs before the members are destroyed, so the bar lets go while that item still
// exists.
NavigationController::~NavigationController() { bar_->showItem(nullptr, nullptr, {}); }

void NavigationController::loadView() {
  auto container = std::make_shared<View>(Screen::mainScreen().bounds());
  container->setBackgroundColor(Color::white());
  // The container has to be set before the steps below, which reach it through view() and
  // viewIfLoaded().
  setView(container);
  container->addSubview(bar_);
  if (!stack_.empty()) installView(*stack_.back());
  layoutChildViews();
  refreshBar();
}

void NavigationController::layoutChildViews() {
  auto v = viewIfLoaded();
  if (!v) return;
  Rect b = v->bounds();
  double top = Screen::mainScreen().safeAreaInsets().top;
  bar_->setFrame({0, top, b.width(), NavigationBar::kHeight});
  // Only views now in the container are resized; a covered controller's view gets its frame from
  // installView() when it comes back.
  for (auto& c : stack_)
    if (auto cv = c->viewIfLoaded(); cv && cv->superview() == v.get()) cv->setFrame(b);
}

void NavigationController::installView(ViewController& controller) {
  auto v = view();
  auto cv = controller.view();
  cv->setFrame(v->bounds());
  // Inserting below the bar keeps the bar on top, and a view already in the container keeps its
  // place.
  if (cv->superview() != v.get()) v->insertSubviewBelow(cv, bar_.get());
}

bool NavigationController::onScreen() const {
  return appearance() == Appearance::Appeared || appearance() == Appearance::Appearing;
}

std::vector<ViewController*> NavigationController::childrenForAppearance() const {
  if (stack_.empty()) return {};
  return {stack_.back().get()};
}

ViewController* NavigationController::visibleViewController() const {
  ViewController* top = topViewController();
  if (!top) return nullptr;
  if (auto presented = top->presentedViewController()) return presented.get();
  return top;
}

void NavigationController::setNavigationBarHidden(bool hidden, bool) { bar_->setHidden(hidden); }

void NavigationController::refreshBar() {
  if (stack_.empty()) {
    bar_->showItem(nullptr, nullptr, {});
    return;
  }
  // With a single controller there is no previous item, and so no back button.
  NavigationItem* previous = stack_.size() > 1 ? &stack_[stack_.size() - 2]->navigationItem() : nullptr;
  // The controller owns the bar and the bar keeps this closure, so a strong reference here would
  // form a cycle that keeps both alive.
  std::weak_ptr<ViewController> weak = weak_from_this();
  bar_->showItem(&stack_.back()->navigationItem(), previous, [weak] {
    if (auto self = std::static_pointer_cast<NavigationController>(weak.lock())) self->popViewControllerAnimated(true);
  });
  if (auto* tab = tabBarController()) tab->updateTabBarVisibility();
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool animated) {
  CORV_ASSERT_MAIN_THREAD();
  if (!controller) return;
  if (controller->parentViewController() || controller->presentingViewController()) {
    log("ui", "Pushing " + controller->className() + ", which is already in a stack, is not supported");
    return;
  }
  // The running transition is closed first, so its callbacks are complete before the current top
  // is read and a new change begins.
  finishTransition();
  ViewController* from = topViewController();
  addChildViewController(controller);
  stack_.push_back(controller);
  transition(from, controller.get(), animated, {});
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
  CORV_ASSERT_MAIN_THREAD();
  // The root cannot be popped: with fewer than two controllers nothing happens.
  if (stack_.size() < 2) return nullptr;
  auto popped = popToViewController(stack_[stack_.size() - 2].get(), animated);
  return popped.empty() ? nullptr : popped.back();
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(bool animated) {
  CORV_ASSERT_MAIN_THREAD();
  if (stack_.empty()) return {};
  return popToViewController(stack_.front().get(), animated);
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(ViewController* controller,
                                                                                       bool animated) {
  CORV_ASSERT_MAIN_THREAD();
  finishTransition();
  auto it = std::find_if(stack_.begin(), stack_.end(), [&](const auto& c) { return c.get() == controller; });
  // A controller that is not in the stack, or is already on top, changes nothing.
  if (it == stack_.end() || it + 1 == stack_.end()) return {};
  // Popping A, B, C to A leaves A in the stack and puts B and C in this list. The copy is made
  // before the erase and keeps the old top alive, which is needed because it is passed on as a raw
  // pointer.
  std::vector<std::shared_ptr<ViewController>> leaving(it + 1, stack_.end());
  ViewController* from = stack_.back().get();
  stack_.erase(it + 1, stack_.end());
  for (auto& c : leaving) c->willMoveToParentViewController(nullptr);
  transition(from, controller, animated, leaving);
  return leaving;
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers,
                                              bool animated) {
  CORV_ASSERT_MAIN_THREAD();
  finishTransition();
  ViewController* from = topViewController();
  std::vector<std::shared_ptr<ViewController>> leaving;
  // With A, B, C replaced by A, D, the controllers B and C leave, A stays a child, D is added, and
  // the transition runs from C to D. The old top survives the assignment below, being either in
  // this list or in the new stack.
  for (auto& c : stack_)
    if (std::find(controllers.begin(), controllers.end(), c) == controllers.end()) leaving.push_back(c);
  for (auto& c : leaving) c->willMoveToParentViewController(nullptr);
  for (auto& c : controllers)
    if (c->parentViewController() != this) addChildViewController(c);
  stack_ = std::move(controllers);
  transition(from, topViewController(), animated, leaving);
}

void NavigationController::transition(ViewController* from, ViewController* to, bool animated,
                                      std::vector<std::shared_ptr<ViewController>> leaving) {
  // With no view there is nothing to show or animate, so departing controllers are detached at
  // once; loadView() later installs whichever controller is then on top.
  if (!isViewLoaded()) {
    for (auto& c : leaving) c->removeFromParentViewController();
    return;
  }
  // Read once and captured below, so that each begin call gets its matching end call even if this
  // controller leaves the screen in between.
  bool shown = onScreen();
  if (to) installView(*to);
  refreshBar();
  auto delegate = delegate_.lock();
  if (delegate && to) delegate->willShowViewController(*this, *to, animated);
  if (shown && from != to) {
    if (from) from->beginAppearanceTransition(false, animated);
    if (to) to->beginAppearanceTransition(true, animated);
  }
  // pending_ may run after the stack has dropped these controllers, so it holds owning references
  // instead of the raw pointers.
  std::shared_ptr<ViewController> keepFrom = from ? from->shared_from_this() : nullptr;
  std::shared_ptr<ViewController> keepTo = to ? to->shared_from_this() : nullptr;
  pending_ = [this, keepFrom, keepTo, shown, animated, leaving] {
    // Both are the same when setViewControllers() keeps the top; its view then stays in place and
    // the appearance calls are skipped.
    if (keepFrom && keepFrom != keepTo) {
      if (auto fv = keepFrom->viewIfLoaded(); fv && fv->superview() == viewIfLoaded().get()) fv->removeFromSuperview();
    }
    for (auto& c : leaving)
      if (auto lv = c->viewIfLoaded(); lv && lv->superview() == viewIfLoaded().get()) lv->removeFromSuperview();
    if (shown && keepFrom != keepTo) {
      if (keepFrom) keepFrom->endAppearanceTransition();
      if (keepTo) keepTo->endAppearanceTransition();
    }
    // Detaching comes after the end calls, so a departing controller still has its parent while
    // its disappearance completes.
    for (auto& c : leaving) c->removeFromParentViewController();
    if (keepTo && std::find(leaving.begin(), leaving.end(), keepTo) == leaving.end())
      keepTo->didMoveToParentViewController(this);
    if (auto d = delegate_.lock(); d && keepTo) d->didShowViewController(*this, *keepTo, animated);
  };
  // The number ties a completion to its own transition. If a push gets 1 and a quick pop closes it
  // and gets 2, the push's late completion finds 2 and does nothing, where it would otherwise cut
  // the pop short.
  std::uint64_t id = ++transitionId_;
  std::weak_ptr<ViewController> weak = weak_from_this();
  runTransition(animated && shown, [weak, id] {
    auto self = std::static_pointer_cast<NavigationController>(weak.lock());
    if (self && self->transitionId_ == id) self->finishTransition();
  });
}

void NavigationController::finishTransition() {
  if (!pending_) return;
  // The work is taken out of the member before it runs, so a callback that changes the stack again
  // finds nothing pending and cannot run it twice. The explicit null is needed because a
  // moved-from std::function has an unspecified state.
  auto finish = std::move(pending_);
  pending_ = nullptr;
  // Callbacks may drop the last outside reference to this controller; this one keeps it alive
  // until they return.
  auto keep = shared_from_this();
  finish();
}

}  // namespace platform
