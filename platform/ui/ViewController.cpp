/*
 * Runs a controller's life: it loads the view on first use, keeps the parent and child tree, and
 * drives appearance hooks and modal presentation. Owning pointers run downward (children_,
 * presented_, view_), and the links back up are raw, so whichever side goes first must clear them.
 * Appearance is a state machine: begin moves it to Appearing or Disappearing and calls the will
 * hook, end settles it and calls the did hook, and both pass on to children whose views are in
 * this view's tree. Presenting and dismissing begin both sides, run the slide, then end both sides
 * in one finishing closure.
 */
#include "platform/ui/ViewController.h"

#include <algorithm>

#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Application.h"
#include "platform/ui/ClassName.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform {

ViewController::ViewController() = default;

ViewController::ViewController(std::string nibName) : nibName_(std::move(nibName)) {}

// Children, the presented controller and the view may have other owners and outlive this object,
// so their raw links back are cleared here. The view's link is cleared only if it still names this
// controller.
ViewController::~ViewController() {
  for (auto& child : children_) child->parent_ = nullptr;
  if (presented_) presented_->presenting_ = nullptr;
  if (view_ && view_->controller_ == this) view_->controller_ = nullptr;
}

std::string ViewController::className() const { return classNameOf(typeid(*this)); }

// The view ------------------------------------------------------------------------

std::shared_ptr<View> ViewController::view() {
  if (!view_) {
    // Keeps the controller alive while the loading hooks run. Using weak_from_this gives null, not
    // an exception, when no shared_ptr owns the object.
    auto keep = weak_from_this().lock();
    loadView();
    // loadView left no view, so a plain one of the screen's size stands in. An override of
    // loadView must call setView before it asks for view(), or loading starts over.
    if (!view_) setView(std::make_shared<View>(Screen::mainScreen().bounds()));
    viewDidLoad();
  }
  return view_;
}

// Setting null is allowed: the next view() then loads again and repeats viewDidLoad.
void ViewController::setView(std::shared_ptr<View> view) {
  CORV_ASSERT_MAIN_THREAD();
  if (view_ && view_->controller_ == this) view_->controller_ = nullptr;
  view_ = std::move(view);
  if (view_) view_->controller_ = this;
}

void ViewController::loadViewIfNeeded() { view(); }

// Takes the first object of the nib as the view and ignores the rest. With no nib name, or a nib
// without objects, view_ stays null and view() supplies the fallback.
void ViewController::loadView() {
  if (nibName_.empty()) return;
  for (auto& object : Nib::loadNibNamed(nibName_, this)) {
    setView(object);
    return;
  }
}

void ViewController::setTitle(std::string title) {
  CORV_ASSERT_MAIN_THREAD();
  title_ = title;
  navigationItem_.setTitle(title);
  tabBarItem_.setTitle(std::move(title));
}

// Children --------------------------------------------------------------------------

void ViewController::addChildViewController(std::shared_ptr<ViewController> child) {
  CORV_ASSERT_MAIN_THREAD();
  if (!child || child.get() == this) return;
  if (child->parent_ == this) return;
  // Leaves the old parent first, so a child is never in two lists. The shared_ptr argument keeps
  // it alive in between.
  child->removeFromParentViewController();
  child->willMoveToParentViewController(this);
  child->parent_ = this;
  children_.push_back(std::move(child));
}

void ViewController::removeFromParentViewController() {
  CORV_ASSERT_MAIN_THREAD();
  ViewController* parent = parent_;
  if (!parent) return;
  // The parent's list may hold the last reference; without this one the erase would destroy the
  // object before parent_ is cleared and the hook runs.
  auto keep = shared_from_this();
  auto& list = parent->children_;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == this; }), list.end());
  parent_ = nullptr;
  didMoveToParentViewController(nullptr);
}

// The search starts at the parent, so a navigation controller does not find itself; with nested
// ones the nearest wins.
NavigationController* ViewController::navigationController() const {
  for (ViewController* p = parent_; p; p = p->parent_)
    if (auto* nav = dynamic_cast<NavigationController*>(p)) return nav;
  return nullptr;
}

TabBarController* ViewController::tabBarController() const {
  for (ViewController* p = parent_; p; p = p->parent_)
    if (auto* tab = dynamic_cast<TabBarController*>(p)) return tab;
  return nullptr;
}

// Appearance --------------------------------------------------------------------------

std::vector<ViewController*> ViewController::childrenForAppearance() const {
  // Reads view_ rather than view(), so asking does not load a child's view. The test is on the
  // view tree, not the window, so it still holds after a covered view has been taken out.
  std::vector<ViewController*> out;
  for (const auto& c : children_)
    if (c->view_ && view_ && c->view_->isDescendantOfView(view_.get())) out.push_back(c.get());
  return out;
}

// Repeating the current direction does nothing. Reversing is allowed: appearing, then disappearing
// before the end, goes from Appearing to Disappearing, and the single end call then reports
// viewDidDisappear without a viewDidAppear.
void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
  CORV_ASSERT_MAIN_THREAD();
  auto keep = weak_from_this().lock();
  if (appearing) {
    if (appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing) return;
    loadViewIfNeeded();
    // Set after loading, so viewDidLoad precedes viewWillAppear, and before the hook, so a nested
    // call in the same direction returns early.
    appearance_ = Appearance::Appearing;
    appearanceAnimated_ = animated;
    viewWillAppear(animated);
  } else {
    if (appearance_ == Appearance::Disappeared || appearance_ == Appearance::Disappearing) return;
    appearance_ = Appearance::Disappearing;
    appearanceAnimated_ = animated;
    viewWillDisappear(animated);
  }
  for (auto* child : childrenForAppearance()) child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition() {
  CORV_ASSERT_MAIN_THREAD();
  auto keep = weak_from_this().lock();
  if (appearance_ == Appearance::Appearing) {
    appearance_ = Appearance::Appeared;
    viewDidAppear(appearanceAnimated_);
  } else if (appearance_ == Appearance::Disappearing) {
    appearance_ = Appearance::Disappeared;
    viewDidDisappear(appearanceAnimated_);
  } else {
    // No transition is open, so an unmatched end call is harmless and does not reach the children.
    return;
  }
  for (auto* child : childrenForAppearance()) child->endAppearanceTransition();
}

// Gives a child its appearance calls when its view enters or leaves the window while the parent is
// already shown. If the parent is itself in transition the child's state has usually been set by
// the parent's begin call, and the state tests here avoid a second round.
void ViewController::viewWillMoveToWindow(Window* newWindow) {
  if (!parent_ || parent_->managesChildAppearance()) return;
  bool parentShown = parent_->appearance_ == Appearance::Appeared || parent_->appearance_ == Appearance::Appearing;
  bool shown = appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing;
  if (newWindow && parentShown && !shown) {
    autoAppearance_ = true;
    beginAppearanceTransition(true, false);
  } else if (!newWindow && appearance_ == Appearance::Appeared) {
    autoAppearance_ = true;
    beginAppearanceTransition(false, false);
  }
}

void ViewController::viewDidMoveToWindow(Window*) {
  // Ends just the transitions that viewWillMoveToWindow began; the others are ended by whoever
  // started them.
  if (!autoAppearance_) return;
  autoAppearance_ = false;
  endAppearanceTransition();
}

// Lists the presentation chain from the bottom up, leaving out controllers covered by a later one.
// If A presents B full screen and B presents C in a style that does not cover, the result is B, C.
void ViewController::collectVisibleControllers(std::vector<ViewController*>& out) {
  std::vector<ViewController*> chain;
  for (ViewController* c = this; c; c = c->presented_.get()) chain.push_back(c);
  for (std::size_t i = 0; i < chain.size(); ++i) {
    bool covered = false;
    for (std::size_t j = i + 1; j < chain.size(); ++j) covered |= chain[j]->coversPresenter();
    if (!covered) out.push_back(chain[i]);
  }
}

// Presentation --------------------------------------------------------------------------

ViewController* ViewController::presentationContext() {
  // Presentation is held by the topmost parent, so a request from a nested child hides and later
  // restores the whole container.
  ViewController* c = this;
  while (c->parent_) c = c->parent_;
  return c;
}

ViewController* ViewController::presentingViewController() const {
  for (const ViewController* c = this; c; c = c->parent_)
    if (c->presenting_) return c->presenting_;
  return nullptr;
}

bool ViewController::coversPresenter() const {
  return style_ == ModalPresentationStyle::FullScreen || style_ == ModalPresentationStyle::CurrentContext;
}

void ViewController::runTransition(bool animated, std::function<void()> finish) {
  // Without animation finish runs before this returns, so a caller must have its state complete
  // before calling.
  if (!animated) {
    finish();
    return;
  }
  // A tap on a screen on its way in or out would act on one that is neither shown nor
  // gone: the phone takes no touch until the slide ends.
  Application::sharedApplication().beginIgnoringInteractionEvents();
  Animator::current().schedule(kTransitionDuration, [finish = std::move(finish)] {
    Application::sharedApplication().endIgnoringInteractionEvents();
    finish();
  });
}

void ViewController::presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                                           std::function<void()> completion) {
  if (!controller) return;
  // All refusals come before any state changes, and a refused request does not call completion.
  ViewController* context = presentationContext();
  if (context->presented_) {
    log("ui", "Attempt to present " + controller->className() + " on " + context->className() +
                  " which is already presenting " + context->presented_->className());
    return;
  }
  if (controller->presenting_ || controller->parent_ || controller.get() == context) {
    log("ui", "Application tried to present modally " + controller->className() +
                  ", which is already presented or has a parent");
    return;
  }
  Window* window = context->view_ ? context->view_->window() : nullptr;
  if (!window) {
    log("ui", "Attempt to present " + controller->className() + " on " + context->className() +
                  " whose view is not in the window hierarchy");
    return;
  }
  // Both links are set before the view is first loaded, so viewDidLoad can already find its
  // presenter.
  context->presented_ = controller;
  controller->presenting_ = context;
  controller->beingPresented_ = true;
  auto view = controller->view();
  view->setFrame(window->bounds());
  // The view goes into the window, not into the presenter's view, so it stays when the presenter's
  // view is removed. Its children get their appearance calls from the begin call below.
  window->addSubview(view);
  bool covers = controller->coversPresenter();
  if (covers) context->beginAppearanceTransition(false, animated);
  controller->beginAppearanceTransition(true, animated);
  context->transitioning_ = true;
  std::weak_ptr<ViewController> weakContext = context->weak_from_this(), weakPresented = controller;
  runTransition(animated, [weakContext, weakPresented, covers, completion = std::move(completion)] {
    auto context = weakContext.lock();
    auto presented = weakPresented.lock();
    if (!context || !presented) return;
    // The flags are cleared before the did hooks, so viewDidAppear may already dismiss this
    // screen.
    context->transitioning_ = false;
    presented->beingPresented_ = false;
    if (covers && context->view_ && context->view_->superview()) {
      View* parent = context->view_->superview();
      auto& siblings = parent->subviews();
      auto it = std::find(siblings.begin(), siblings.end(), context->view_);
      // Remembers the place for dismissPresented. With window subviews [presenter, presented] the
      // index is 0, and inserting there later puts the presenter back underneath.
      context->coveredIndex_ = static_cast<std::size_t>(it - siblings.begin());
      context->coveredSuperview_ = parent->weak_from_this();
      context->view_->removeFromSuperview();
    }
    presented->endAppearanceTransition();
    if (covers) context->endAppearanceTransition();
    if (completion) completion();
  });
}

// Closes what this controller presented, or else asks its presenter to. If A presents B and B
// presents C, a call on B or C closes C, and a call on A closes both.
bool ViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
  if (presented_) return dismissPresented(animated, std::move(completion));
  if (ViewController* presenter = presentingViewController())
    return presenter->dismissViewControllerAnimated(animated, std::move(completion));
  return false;
}

bool ViewController::dismissPresented(bool animated, std::function<void()> completion) {
  std::vector<std::shared_ptr<ViewController>> stack;
  // Ordered bottom to top. The closure copies these owning pointers, so the closing controllers
  // live until their last hooks have run.
  for (auto p = presented_; p; p = p->presented_) stack.push_back(p);
  // A screen above that is still coming in would end its slide on one already gone.
  const bool sliding = transitioning_ || std::any_of(stack.begin(), stack.end(), [](const auto& p) {
                         return p->transitioning_ || p->beingPresented_ || p->beingDismissed_;
                       });
  if (sliding) {
    log("ui", "Attempt to dismiss from " + className() + " while a presentation or dismiss is in progress");
    return false;
  }
  bool reveal = presented_->coversPresenter();
  for (auto& p : stack) p->beingDismissed_ = true;
  // Top screen first. One already covered by a screen above is Disappeared, so its begin and end
  // calls do nothing.
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) (*it)->beginAppearanceTransition(false, animated);
  if (reveal) {
    // Back in the tree before the slide, so it shows beneath the leaving screen. If the old
    // superview is gone, nothing is inserted.
    if (auto parent = coveredSuperview_.lock(); parent && view_ && !view_->superview())
      parent->insertSubview(view_, coveredIndex_);
    coveredSuperview_.reset();
    beginAppearanceTransition(true, animated);
  }
  transitioning_ = true;
  std::weak_ptr<ViewController> weakSelf = weak_from_this();
  runTransition(animated, [weakSelf, stack, reveal, completion = std::move(completion)] {
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
      if ((*it)->view_) (*it)->view_->removeFromSuperview();
    // The presenter may have gone during the slide; the closed screens are still finished and
    // completion still runs.
    auto self = weakSelf.lock();
    if (self) {
      self->transitioning_ = false;
      if (reveal) self->endAppearanceTransition();
    }
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
      (*it)->beingDismissed_ = false;
      (*it)->endAppearanceTransition();
    }
    // Unlinked after the did hooks, so viewDidDisappear can still find the presenter. Once
    // cleared, the controllers can be presented again, and completion may present a new one at
    // once.
    for (auto& p : stack) {
      p->presenting_ = nullptr;
      p->presented_.reset();
    }
    if (self) self->presented_.reset();
    if (completion) completion();
  });
  return true;
}

// Takes the views out of the tree but leaves the presentation links and appearance states as they
// are.
void ViewController::removePresentedViews() {
  for (auto p = presented_; p; p = p->presented_)
    if (p->view_) p->view_->removeFromSuperview();
}

// Continues above this controller's own view; the chain ends here when the view is not loaded or
// has no superview.
Responder* ViewController::nextResponder() const { return view_ ? view_->superview() : nullptr; }

}  // namespace platform
