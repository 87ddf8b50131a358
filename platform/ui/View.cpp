/*
 * Implements the view tree: geometry, ownership of subviews, layout, coordinate conversion, focus
 * and a text dump. A parent owns its subviews, and they point back with plain pointers, so each
 * change to the tree must update both sides. Marking a view for layout queues it in its parent and
 * so on up to the root, and a layout pass follows those queues down instead of visiting the whole
 * tree. The subview list runs back to front; hit testing reads it in reverse. Callbacks into
 * subclasses and controllers may alter the tree, which is why lists are copied and views are held
 * around them.
 */
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Log.h"
#include "platform/ui/ClassName.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewEntry.h"
#include "platform/ui/Window.h"

namespace platform {

View::View() = default;

// Named explicitly because a virtual call in a constructor does not reach a subclass's override
// anyway.
View::View(Rect frame) { View::setFrame(frame); }

View::~View() {
  // Subviews may outlive this view through other owners. Their back pointers must be cleared, and
  // so must the queued flag: left set, it would stop them from queueing for layout under their
  // next parent.
  for (auto& sub : subviews_) {
    sub->superview_ = nullptr;
    sub->queuedInSuperview_ = false;
  }
  for (auto& r : recognizers_) r->attach(nullptr);
  for (auto& c : constraints_) c->attach(nullptr);
}

std::string View::className() const { return classNameOf(typeid(*this)); }

// Geometry ------------------------------------------------------------------

Rect View::frame() const {
  double w = bounds_.size.width, h = bounds_.size.height;
  if (transform_.isIdentity()) return {center_.x - w / 2, center_.y - h / 2, w, h};
  // The frame is the box around the four transformed corners, turned about the centre. A 100 x 40
  // view centred at (50, 20) and rotated a quarter turn has corners at ±20 and ±50, so its frame
  // is (30, -30, 40, 100).
  double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (Point corner : {Point{-w / 2, -h / 2}, Point{w / 2, -h / 2}, Point{-w / 2, h / 2}, Point{w / 2, h / 2}}) {
    Point p = transform_.apply(corner);
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  return {center_.x + minX, center_.y + minY, maxX - minX, maxY - minY};
}

void View::setFrame(Rect frame) {
  CORV_ASSERT_MAIN_THREAD();
  Animator::noteChange();
  // Subviews are placed in bounds coordinates, so a plain move needs no new layout. The bounds
  // origin is left alone, which keeps a scrolled position through a resize.
  bool resized = frame.size != bounds_.size;
  center_ = frame.center();
  bounds_.size = frame.size;
  if (resized) setNeedsLayout();
}

void View::setBounds(Rect bounds) {
  CORV_ASSERT_MAIN_THREAD();
  Animator::noteChange();
  // The centre stays put, so a new size grows or shrinks the view about it: 100 x 100 centred at
  // (50, 50) set to 60 x 60 has the frame (20, 20, 60, 60). Changing just the origin shifts the
  // content without a layout.
  bool resized = bounds.size != bounds_.size;
  bounds_ = bounds;
  if (resized) setNeedsLayout();
}

void View::setCenter(Point center) {
  CORV_ASSERT_MAIN_THREAD();
  Animator::noteChange();
  center_ = center;
}

void View::setTransform(Transform t) {
  CORV_ASSERT_MAIN_THREAD();
  Animator::noteChange();
  transform_ = t;
}

void View::setHidden(bool hidden) { hidden_ = hidden; }

void View::setAlpha(double alpha) {
  CORV_ASSERT_MAIN_THREAD();
  Animator::noteChange();
  alpha_ = std::clamp(alpha, 0.0, 1.0);
}

void View::setBackgroundColor(Color color) {
  CORV_ASSERT_MAIN_THREAD();
  Animator::noteChange();
  backgroundColor_ = color;
}

void View::maskCorners(unsigned corners, double radius) {
  CORV_ASSERT_MAIN_THREAD();
  // The mask copies the bounds as they are now and does not follow later resizes, so callers must
  // set it again after one. Bits outside the four corners are dropped.
  layer_.mask = RoundedRect{bounds_, corners & RectCorner::kAllCorners, radius};
}

// The point is in this view's own coordinates and must lie inside both shapes when both apply.
// Unlike the mask, the layer's own rounding follows the current bounds.
bool View::showsContentAt(Point point) const {
  if (layer_.mask && !layer_.mask->contains(point)) return false;
  if (layer_.masksToBounds && !RoundedRect{bounds_, layer_.maskedCorners, layer_.cornerRadius}.contains(point))
    return false;
  return true;
}

// The tree --------------------------------------------------------------------

Window* View::window() const {
  // Found by walking to the root on each call, so there is no cached pointer to keep right when a
  // subtree moves. The result is null when the root is not a window, and a window returns itself.
  const View* v = this;
  while (v->superview_) v = v->superview_;
  return dynamic_cast<Window*>(const_cast<View*>(v));
}

void View::addSubview(std::shared_ptr<View> view) { insertAt(std::move(view), subviews_.size()); }

void View::insertSubview(std::shared_ptr<View> view, std::size_t index) { insertAt(std::move(view), index); }

void View::insertSubviewBelow(std::shared_ptr<View> view, const View* sibling) {
  CORV_ASSERT_MAIN_THREAD();
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& s) { return s.get() == sibling; });
  // A sibling that is not found gives the index past the last subview, so the view goes in front.
  insertAt(std::move(view), static_cast<std::size_t>(it - subviews_.begin()));
}

void View::insertSubviewAbove(std::shared_ptr<View> view, const View* sibling) {
  CORV_ASSERT_MAIN_THREAD();
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& s) { return s.get() == sibling; });
  std::size_t index = it == subviews_.end() ? subviews_.size() : static_cast<std::size_t>(it - subviews_.begin()) + 1;
  insertAt(std::move(view), index);
}

void View::insertAt(std::shared_ptr<View> view, std::size_t index) {
  CORV_ASSERT_MAIN_THREAD();
  if (!view) return;
  // A view counts as its own descendant, so adding a view to itself is refused here too.
  if (isDescendantOfView(view.get())) {
    log("ui", "refused to add " + view->className() + " to " + className() + ": it would contain itself");
    return;
  }
  // Within the same parent this is just a reorder: no hooks run and no layout is asked for.
  if (view->superview_ == this) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    std::size_t from = static_cast<std::size_t>(it - subviews_.begin());
    subviews_.erase(it);
    // Erasing shifted the later entries down by one. Moving A to index 2 in [A, B, C] leaves [B,
    // C], the index becomes 1 and the result is [B, A, C].
    if (index > from) --index;
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(std::min(index, subviews_.size())), view);
    return;
  }
  // Both windows are read before the tree changes, since window() follows the superview pointers.
  Window* oldWindow = view->window();
  Window* newWindow = window();
  view->willMoveToSuperview(this);
  if (oldWindow != newWindow) view->notifyWillMoveToWindow(newWindow);
  // The superview is read again after the hooks above, so a move made by one of them is taken into
  // account.
  if (View* old = view->superview_) {
    old->willRemoveSubview(view.get());
    // Must come while superview_ still names the old parent, whose queue holds a plain pointer to
    // this view.
    view->leaveSuperviewQueue();
    old->subviews_.erase(std::find(old->subviews_.begin(), old->subviews_.end(), view));
  }
  subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(std::min(index, subviews_.size())), view);
  view->superview_ = this;
  // Layout that was pending in the subtree was queued no higher than its old root, so it has to be
  // linked into the new ancestors or a pass from above would miss it.
  if (view->needsLayout_ || !view->dirtySubviews_.empty()) view->queueLayoutAbove();
  if (oldWindow != newWindow) view->notifyDidMoveToWindow(oldWindow);
  view->didMoveToSuperview();
  didAddSubview(view.get());
  setNeedsLayout();
  // Runs last, once the hooks have been told and the view is in place, and not for a move within
  // one window.
  if (newWindow && oldWindow != newWindow) viewDidEnterWindow(*view);
}

void View::bringSubviewToFront(const View* view) {
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& s) { return s.get() == view; });
  if (it == subviews_.end()) return;
  // The copy keeps the view alive between the erase and the insertion.
  auto keep = *it;
  subviews_.erase(it);
  subviews_.push_back(std::move(keep));
}

void View::sendSubviewToBack(const View* view) {
  CORV_ASSERT_MAIN_THREAD();
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& s) { return s.get() == view; });
  if (it == subviews_.end()) return;
  auto keep = *it;
  subviews_.erase(it);
  subviews_.insert(subviews_.begin(), std::move(keep));
}

void View::removeFromSuperview() {
  CORV_ASSERT_MAIN_THREAD();
  View* parent = superview_;
  if (!parent) return;
  // The parent's list may hold the last reference, and members are still used after the erase.
  // Going through the weak pointer gives null, not an exception, for a view that no shared pointer
  // owns.
  auto keep = weak_from_this().lock();
  Window* oldWindow = window();
  willMoveToSuperview(nullptr);
  if (oldWindow) notifyWillMoveToWindow(nullptr);
  parent = superview_;  // a hook may have moved the view already
  if (!parent) return;
  parent->willRemoveSubview(this);
  auto it = std::find_if(parent->subviews_.begin(), parent->subviews_.end(),
                         [&](const auto& s) { return s.get() == this; });
  // Needs superview_ to find the queue, so it comes before that pointer is cleared.
  leaveSuperviewQueue();
  if (it != parent->subviews_.end()) parent->subviews_.erase(it);
  superview_ = nullptr;
  if (oldWindow) notifyDidMoveToWindow(oldWindow);
  didMoveToSuperview();
}

bool View::isDescendantOfView(const View* view) const {
  for (const View* v = this; v; v = v->superview_)
    if (v == view) return true;
  return false;
}

std::shared_ptr<View> View::viewWithTag(int tag) {
  // Searches depth first, this view before its subviews and back before front. A match must be
  // owned by a shared pointer, or shared_from_this throws.
  if (tag_ == tag) return shared_from_this();
  for (const auto& sub : subviews_)
    if (auto found = sub->viewWithTag(tag)) return found;
  return nullptr;
}

void View::willMoveToSuperview(View*) {}
void View::willMoveToWindow(Window*) {}
void View::didAddSubview(View*) {}
void View::willRemoveSubview(View*) {}

void View::notifyWillMoveToWindow(Window* newWindow) {
  if (Window* old = window()) {
    View* responder = old->firstResponderView();
    // Focus is given up while the view is still in its old window, where the responder can reach
    // it. A refusal is overridden, or the window would go on pointing to a view that has left it.
    if (responder && responder->isDescendantOfView(this) && !responder->resignFirstResponder())
      responder->forceResignFirstResponder();
  }
  auto keep = weak_from_this().lock();
  willMoveToWindow(newWindow);
  if (controller_) controller_->viewWillMoveToWindow(newWindow);
  // Hooks may add or remove subviews, so the walk runs over a copy that also keeps them alive.
  auto subs = subviews_;
  for (auto& sub : subs) sub->notifyWillMoveToWindow(newWindow);
}

void View::notifyDidMoveToWindow(Window* oldWindow) {
  auto keep = weak_from_this().lock();
  didMoveToWindow();
  if (controller_) controller_->viewDidMoveToWindow(oldWindow);
  auto subs = subviews_;
  for (auto& sub : subs) sub->notifyDidMoveToWindow(oldWindow);
  // A view marked while outside a window had nothing to schedule its layout with, so that is made
  // up for here. Each view in the subtree checks its own flag as the notification reaches it.
  if (Window* w = window(); w && needsLayout_) w->scheduleLayout();
}

// Layout ------------------------------------------------------------------------

void View::setNeedsLayout() {
  CORV_ASSERT_MAIN_THREAD();
  // Nothing is laid out here. The flag is set even when the view has no parent or window yet, and
  // repeated calls before a pass are cheap because the queue already holds the view.
  needsLayout_ = true;
  queueLayoutAbove();
  if (Window* w = window()) w->scheduleLayout();
}

void View::queueLayoutAbove() {
  View* child = this;
  // Stops at the first view already queued, since the path above it was linked when it was queued.
  // If B under A is marked, B joins A's queue and A its parent's; marking B's sibling C then adds
  // just C to A's queue.
  for (View* parent = superview_; parent && !child->queuedInSuperview_; child = parent, parent = parent->superview_) {
    child->queuedInSuperview_ = true;
    parent->dirtySubviews_.push_back(child);
  }
}

void View::leaveSuperviewQueue() {
  if (!queuedInSuperview_ || !superview_) return;
  auto& list = superview_->dirtySubviews_;
  // The queue holds plain pointers, so a view that leaves must be taken out or the next pass would
  // read a pointer that may be dead.
  list.erase(std::find(list.begin(), list.end(), this));
  queuedInSuperview_ = false;
}

// Starts at this view: pending layout in its ancestors or siblings is not carried out.
void View::layoutIfNeeded() { layoutTree(); }

void View::layoutTree() {
  auto keep = weak_from_this().lock();
  if (needsLayout_) {
    // Cleared before the callbacks, so that a request made during them is not lost when they
    // return.
    needsLayout_ = false;
    if (controller_) {
      controller_->layoutChildViews();
      controller_->viewWillLayoutSubviews();
    }
    // Sizes are settled before layoutSubviews, so overrides place things using the constrained
    // sizes.
    applySizeConstraints();
    layoutSubviews();
    if (controller_) controller_->viewDidLayoutSubviews();
  }
  // A child's layout may mark a sibling, one already passed included, so the list is
  // taken again until it is empty (a view that marks itself on every layout waits for
  // the next pass). The strong references keep the children alive while their layout
  // moves views around.
  for (int round = 0; round < 4 && !dirtySubviews_.empty(); ++round) {
    std::vector<std::shared_ptr<View>> pending;
    pending.reserve(dirtySubviews_.size());
    for (View* sub : dirtySubviews_) {
      // The flags and the list are both reset before any child is laid out, so a child marked
      // again meanwhile can rejoin the queue for the next round.
      sub->queuedInSuperview_ = false;
      if (auto strong = sub->weak_from_this().lock()) pending.push_back(std::move(strong));
    }
    dirtySubviews_.clear();
    for (auto& sub : pending) sub->layoutTree();
  }
}

void View::addConstraint(std::shared_ptr<LayoutConstraint> constraint) {
  CORV_ASSERT_MAIN_THREAD();
  if (!constraint || constraint->holder() == this) return;
  // A constraint has one holder at a time. The by-value parameter keeps it alive while the old
  // holder drops it.
  if (View* old = constraint->holder()) old->removeConstraint(constraint.get());
  constraint->attach(this);
  constraints_.push_back(std::move(constraint));
  setNeedsLayout();
}

void View::removeConstraint(const LayoutConstraint* constraint) {
  CORV_ASSERT_MAIN_THREAD();
  auto it = std::find_if(constraints_.begin(), constraints_.end(), [&](const auto& c) { return c.get() == constraint; });
  if (it == constraints_.end()) return;
  auto keep = *it;  // the caller may hold it only through this list
  constraints_.erase(it);
  keep->attach(nullptr);
  setNeedsLayout();
}

std::shared_ptr<LayoutConstraint> View::constraintWithIdentifier(std::string_view identifier) const {
  // This view's own constraints win over those of its subviews, which are searched depth first.
  for (const auto& c : constraints_)
    if (c->identifier == identifier) return c;
  for (const auto& sub : subviews_)
    if (auto found = sub->constraintWithIdentifier(identifier)) return found;
  return nullptr;
}

void View::applySizeConstraints() {
  // Setting a frame may run overrides that change the constraint list, so a copy is walked.
  auto held = constraints_;
  for (const auto& c : held) {
    auto item = c->firstItem();
    if (!item || !c->setsSize()) continue;
    bool width = c->firstAttribute() == LayoutAttribute::Width;
    // Read afresh for each constraint, so later ones build on earlier ones, and of two conflicting
    // equalities the last in the list wins. The origin is kept, so the item grows to the right or
    // downwards.
    Rect f = item->frame();
    double now = width ? f.width() : f.height();
    double wanted = c->requestedSize();
    // An inequality that already holds changes nothing: at most 100 leaves a width of 80 alone but
    // cuts 120 to 100.
    if ((c->relation() == LayoutRelation::LessThanOrEqual && now <= wanted) ||
        (c->relation() == LayoutRelation::GreaterThanOrEqual && now >= wanted))
      continue;
    (width ? f.size.width : f.size.height) = wanted;
    if (f != item->frame()) item->setFrame(f);
  }
}

// The default ignores the offered size, so sizeToFit has no effect on the size until a subclass
// overrides this.
Size View::sizeThatFits(Size) const { return bounds_.size; }

void View::sizeToFit() {
  Rect f = frame();
  Size s = sizeThatFits(f.size);
  setFrame({f.origin, s});
}

EdgeInsets View::safeAreaInsets() const {
  Window* w = window();
  if (!w) return {};
  Rect screen = Screen::mainScreen().bounds();
  EdgeInsets s = Screen::mainScreen().safeAreaInsets();
  // The converted rectangle is in window coordinates; adding the window's origin makes it
  // comparable with the screen.
  Rect r = convertRectToView(bounds_, nullptr).offsetBy(w->frame().minX(), w->frame().minY());
  // Each inset is just the overlap with the unsafe edge, never negative. With a top inset of 44, a
  // view starting at y = 20 gets 24 and one starting at 100 gets 0. On a screen 800 high with a
  // bottom inset of 34, a view ending at 780 gets 780 - 766 = 14.
  return {std::max(0.0, s.top - r.minY()), std::max(0.0, s.left - r.minX()),
          std::max(0.0, r.maxY() - (screen.height() - s.bottom)), std::max(0.0, r.maxX() - (screen.width() - s.right))};
}

// Hit testing and coordinates ----------------------------------------------------

View* View::hitTest(Point point) {
  // The point is in this view's coordinates. A point outside it ends the search, so a subview
  // sticking out of its parent takes no touches there, even though it may be drawn.
  if (hidden_ || !userInteractionEnabled_ || alpha_ < 0.01 || !pointInside(point)) return nullptr;
  auto subs = subviews_;
  for (auto it = subs.rbegin(); it != subs.rend(); ++it)
    if (View* hit = hitTestSubview(**it, point)) return hit;
  return this;
}

View* View::hitTestSubview(View& subview, Point point) {
  return subview.hitTest(subview.toSuperview().inverted().apply(point));
}

bool View::pointInside(Point point) const { return bounds_.contains(point); }

Transform View::toSuperview() const {
  Point bc = bounds_.center();
  // Moves the bounds' centre to the origin, applies the transform about it, then moves it to
  // center_. With bounds (0, 100, 100, 100) and centre (50, 50), the point (10, 120) becomes (-40,
  // -30) and then (10, 20): this is how a bounds origin scrolls content.
  return Transform::translation(-bc.x, -bc.y).concat(transform_).concat(Transform::translation(center_.x, center_.y));
}

Point View::toRoot(Point p, const View** root) const {
  const View* v = this;
  // The root's own step is left out, so the result is in the root's bounds coordinates, not in
  // those of the screen.
  while (v->superview_) {
    p = v->toSuperview().apply(p);
    v = v->superview_;
  }
  *root = v;
  return p;
}

Point View::fromRoot(Point p, const View** root) const {
  std::vector<const View*> chain;
  const View* v = this;
  while (v->superview_) {
    chain.push_back(v);
    v = v->superview_;
  }
  *root = v;
  // The chain was gathered from the bottom up but has to be undone from the root down, hence the
  // reverse walk.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = (*it)->toSuperview().inverted().apply(p);
  return p;
}

Point View::convertPointToView(Point point, const View* other) const {
  const View* rootA;
  Point p = toRoot(point, &rootA);
  if (!other) return p;
  const View* rootB = other;
  while (rootB->superview_) rootB = rootB->superview_;
  // Different trees (two windows) meet in screen coordinates.
  if (rootA != rootB) p = rootB->toSuperview().inverted().apply(rootA->toSuperview().apply(p));
  const View* ignored;
  return other->fromRoot(p, &ignored);
}

Point View::convertPointFromView(Point point, const View* other) const {
  // Without another view the point is taken to be in root coordinates.
  if (other) return other->convertPointToView(point, this);
  const View* root;
  return fromRoot(point, &root);
}

Rect View::convertRectToView(Rect rect, const View* other) const {
  Point a = convertPointToView(rect.origin, other);
  Point b = convertPointToView({rect.maxX(), rect.maxY()}, other);
  // A transform can swap the corners, so they are put back in order: x values of 30 and 10 give an
  // origin of 10 and a width of 20.
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

Rect View::convertRectFromView(Rect rect, const View* other) const {
  Point a = convertPointFromView(rect.origin, other);
  Point b = convertPointFromView({rect.maxX(), rect.maxY()}, other);
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// Gestures --------------------------------------------------------------------

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer) {
  CORV_ASSERT_MAIN_THREAD();
  if (!recognizer) return;
  // A recognizer belongs to one view at a time. Adding it again to the same view moves it to the
  // end of the list.
  if (View* old = recognizer->view()) old->removeGestureRecognizer(recognizer.get());
  recognizer->attach(this);
  recognizers_.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer) {
  CORV_ASSERT_MAIN_THREAD();
  auto it = std::find_if(recognizers_.begin(), recognizers_.end(), [&](const auto& r) { return r.get() == recognizer; });
  if (it == recognizers_.end()) return;
  (*it)->attach(nullptr);
  // Detached first, because the list may hold the last reference to the recognizer.
  recognizers_.erase(it);
}

// Responder -----------------------------------------------------------------------

Responder* View::nextResponder() const {
  // A controller stands between its own view and that view's superview in the responder chain.
  if (controller_) return controller_;
  return superview_;
}

bool View::becomeFirstResponder() {
  CORV_ASSERT_MAIN_THREAD();
  // The keyboard is updated once the window has accepted the new responder; a view outside a
  // window fails here.
  if (!takeFirstResponder()) return false;
  Keyboard::current().update(window());
  return true;
}

bool View::resignFirstResponder() {
  CORV_ASSERT_MAIN_THREAD();
  Window* w = window();
  giveUpFirstResponder();
  Keyboard::current().update(w);
  return true;
}

bool View::takeFirstResponder() {
  Window* w = window();
  if (!w || !canBecomeFirstResponder()) return false;
  return w->makeFirstResponder(this);
}

void View::giveUpFirstResponder() {
  // A view that does not hold the focus must not clear another's.
  if (Window* w = window(); w && w->firstResponderView() == this) w->clearFirstResponder(this);
}

bool View::isFirstResponder() const {
  Window* w = window();
  return w && w->firstResponderView() == this;
}

bool View::endEditing(bool force) {
  CORV_ASSERT_MAIN_THREAD();
  Window* w = window();
  if (!w) return true;
  View* responder = w->firstResponderView();
  // True means that nothing under this view is being edited any more, which also covers a
  // responder elsewhere in the window. A refusal gives false unless force is set.
  if (!responder || !responder->isDescendantOfView(this)) return true;
  if (responder->resignFirstResponder()) return true;
  if (!force) return false;
  responder->forceResignFirstResponder();
  return true;
}

void View::forceResignFirstResponder() {
  Window* w = window();
  giveUpFirstResponder();
  Keyboard::current().update(w);
}

void View::reloadInputViews() {
  CORV_ASSERT_MAIN_THREAD();
  if (isFirstResponder() && showsKeyboard()) Keyboard::current().show(*this);
}

// Description ----------------------------------------------------------------------

void View::describeState(std::vector<std::string>& words) const {
  if (hidden_) words.push_back("hidden");
  // Uses the same 0.01 limit as hit testing. Other values are rounded to two places, so 0.456
  // reads as 0.46.
  if (alpha_ < 0.01)
    words.push_back("transparent");
  else if (alpha_ < 1)
    words.push_back("alpha=" + formatDouble(std::round(alpha_ * 100) / 100));
  if (tag_ != 0) words.push_back("tag=" + std::to_string(tag_));
  if (layer_.mask)
    words.push_back("mask=" + describeCorners(layer_.mask->corners) + "/" + formatDouble(layer_.mask->radius));
}

void View::describeInto(std::string& out, int depth) const {
  out.append(static_cast<std::size_t>(depth) * 2, ' ');
  out += className();
  if (!accessibilityIdentifier_.empty()) out += " #" + accessibilityIdentifier_;
  std::string text = displayedText();
  if (!text.empty()) out += " \"" + text + "\"";
  out += " " + describeRect(frame());
  std::vector<std::string> words;
  describeState(words);
  for (const auto& w : words) out += " " + w;
  out += "\n";
  // A hidden view gets its own line but its subviews are left out. Parts are skipped below
  // together with everything inside them.
  if (hidden_) return;
  for (const auto& sub : subviews_)
    if (!sub->part_) sub->describeInto(out, depth + 1);
}

std::string View::describe() const {
  std::string out;
  describeInto(out, 0);
  return out;
}

// Animations -------------------------------------------------------------------------

void View::animateWithDuration(double duration, const std::function<void()>& animations,
                               std::function<void(bool)> completion) {
  Animator::current().animate(seconds(duration), Duration::zero(), 0, animations, std::move(completion));
}

void View::animateWithDuration(double duration, double delay, unsigned options,
                               const std::function<void()>& animations, std::function<void(bool)> completion) {
  Animator::current().animate(seconds(duration), seconds(delay), options, animations, std::move(completion));
}

void View::animateWithDuration(double duration, double delay, double, double, unsigned options,
                               const std::function<void()>& animations, std::function<void(bool)> completion) {
  // The two unnamed numbers are ignored, so this overload runs the same animation as the one
  // above.
  Animator::current().animate(seconds(duration), seconds(delay), options, animations, std::move(completion));
}

}  // namespace platform
