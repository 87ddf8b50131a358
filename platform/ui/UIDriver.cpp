/*
 * Simulates a finger and a keyboard against live windows, and turns whatever a player could not do
 * into an error that names the obstacle. Lookups walk the visible windows front to back and
 * collect matching views. Touch actions pick a point inside the visible part of a view, then send
 * a began, moved and ended sequence to its window; text actions go to the first responder that
 * accepts text. Windows are laid out before they are searched or hit, so positions are current.
 * Actions that deliver input end by draining the main loop, so the work they queued has run before
 * the caller looks again.
 */
#include "platform/ui/UIDriver.h"

#include <algorithm>

#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/MainThread.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextRange.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {

std::string describeView(const View& v) {
  std::string out = v.className();
  if (!v.accessibilityIdentifier().empty()) out += " #" + v.accessibilityIdentifier();
  std::string text = v.displayedText();
  if (!text.empty()) out += " \"" + text + "\"";
  return out;
}

// The part of the view a player can see, in its window's coordinates: its bounds cut
// by every clipping ancestor and by the window.
Rect visibleRect(const View& view) {
  // Converting to a null view gives the root's coordinates, which are the window's when the view
  // is in one.
  Rect r = view.convertRectToView(view.bounds(), nullptr);
  // The topmost ancestor cuts the rectangle even when it does not clip. A 100-wide view at x = 270
  // in a window 320 wide keeps a visible width of 50.
  for (const View* a = view.superview(); a; a = a->superview())
    if (a->clipsToBounds() || !a->superview()) r = r.intersection(a->convertRectToView(a->bounds(), nullptr));
  return r;
}

// Alpha is tested view by view and not multiplied down the chain, so a view at 0.05 inside another
// at 0.05 still counts as visible.
bool onScreen(const View& view) {
  for (const View* v = &view; v; v = v->superview())
    if (v->isHidden() || v->alpha() < 0.01) return false;
  return view.window() && !visibleRect(view).isEmpty();
}

// A view comes before its subviews in the result, and later siblings, which are in front, come
// before earlier ones. Parts are left out themselves but their subviews are still searched. Being
// off screen does not end the descent, because a subview may reach outside a parent that does not
// clip.
void collect(const std::shared_ptr<View>& view, const Query& query, std::vector<std::shared_ptr<View>>& out) {
  if (view->isHidden() || view->alpha() < 0.01) return;
  if (!view->isPart() && query.matches(*view) && onScreen(*view)) out.push_back(view);
  auto subs = view->subviews();
  for (auto it = subs.rbegin(); it != subs.rend(); ++it) collect(*it, query, out);
}

void drain() {
  if (isMainThread()) mainLoop().drain();
}

}  // namespace

bool Query::matches(const View& view) const {
  switch (kind) {
    case Kind::Text: {
      // The label and placeholder comparisons need a non-empty value, or a query for empty text
      // would match through every unset label. A placeholder counts just while its field is empty,
      // as that is when it shows.
      if (view.displayedText() == value || (!value.empty() && view.accessibilityLabel() == value)) return true;
      auto* field = dynamic_cast<const TextField*>(&view);
      return field && field->text().empty() && !value.empty() && field->placeholder() == value;
    }
    case Kind::Identifier: return view.accessibilityIdentifier() == value;
    case Kind::ClassName: return view.className() == value;
  }
  return false;
}

std::string Query::describe() const {
  switch (kind) {
    case Kind::Text: return "element with text \"" + value + "\"";
    case Kind::Identifier: return "element #" + value;
    case Kind::ClassName: return value;
  }
  return value;
}

// limited_ is kept apart from the weak pointer so that a driver whose window has been destroyed
// finds nothing, instead of widening to the whole application.
UIDriver::UIDriver(std::shared_ptr<Window> window) : only_(std::move(window)), limited_(true) {}

std::vector<std::shared_ptr<Window>> UIDriver::windows() const {
  std::vector<std::shared_ptr<Window>> out;
  if (limited_) {
    if (auto w = only_.lock(); w && !w->isHidden()) out.push_back(w);
  } else {
    for (auto& w : Application::sharedApplication().windows())
      if (!w->isHidden()) out.push_back(w);
    // The application lists its windows back to front, and the searches want the front-most first.
    std::reverse(out.begin(), out.end());
  }
  for (auto& w : out) w->layoutIfNeeded();
  return out;
}

std::vector<std::shared_ptr<View>> UIDriver::findAll(const Query& query) const {
  std::vector<std::shared_ptr<View>> out;
  for (auto& w : windows()) collect(w, query, out);
  return out;
}

std::shared_ptr<View> UIDriver::find(const Query& query) const {
  auto all = findAll(query);
  if (all.empty()) throw UIDriverError("no " + query.describe() + " is on screen");
  return all.front();
}

// The checks run from the most basic to the most specific, so the error names the underlying
// cause: a view in a hidden window is reported as that, not as covered.
Point UIDriver::reachablePoint(const View& view, bool mustBeHit) const {
  Window* window = view.window();
  if (!window) throw UIDriverError(describeView(view) + " is not in a window");
  if (window->isHidden()) throw UIDriverError(describeView(view) + " is in a hidden window");
  window->layoutIfNeeded();
  for (const View* v = &view; v; v = v->superview()) {
    if (v->isHidden())
      throw UIDriverError(describeView(view) + " is hidden" + (v == &view ? "" : " (inside hidden " + describeView(*v) + ")"));
    if (v->alpha() < 0.01)
      throw UIDriverError(describeView(view) + " is transparent" +
                          (v == &view ? "" : " (inside transparent " + describeView(*v) + ")"));
  }
  if (auto* control = dynamic_cast<const Control*>(&view); control && !control->isEnabled())
    throw UIDriverError(describeView(view) + " is disabled");
  Rect visible = visibleRect(view);
  if (visible.isEmpty()) throw UIDriverError(describeView(view) + " is off screen");
  // The centre of the visible part, not of the bounds: a button 100 wide with its right 40 clipped
  // is touched 30 from its left edge.
  Point p = visible.center();
  if (!mustBeHit) return p;
  // The touch goes to the front-most window that takes it there.
  View* hit = nullptr;
  // The application's windows are tried here even when the driver is limited to one, so a window
  // lying on top still counts as cover.
  auto all = Application::sharedApplication().windows();
  for (auto it = all.rbegin(); it != all.rend() && !hit; ++it) {
    if ((*it)->isHidden()) continue;
    (*it)->layoutIfNeeded();
    hit = (*it)->hitTest(window->convertPointToView(p, it->get()));
  }
  if (!hit) throw UIDriverError(describeView(view) + " takes no touches");
  // Either direction is accepted: the touch may land on a subview of the target, or on an ancestor
  // when the target itself takes no touches, such as a label inside a cell.
  if (!hit->isDescendantOfView(&view) && !view.isDescendantOfView(hit))
    throw UIDriverError(describeView(view) + " is covered by " + describeView(*hit));
  return p;
}

void UIDriver::sendTouches(Window& window, Point from, double dx, double dy, int steps) {
  // A touch handler may drop the last reference to the window, so it is held until the sequence
  // ends.
  auto keep = window.weak_from_this().lock();
  Touch t;
  t.windowLocation = t.previousWindowLocation = from;
  t.phase = TouchPhase::Began;
  window.sendEvent(t);
  // Any movement needs at least one moved event, even with steps = 0. A tap has no movement and
  // sends just began and ended.
  steps = std::max(steps, dx == 0 && dy == 0 ? 0 : 1);
  for (int i = 1; i <= steps; ++i) {
    t.previousWindowLocation = t.windowLocation;
    // Each position is computed from the start, so rounding does not build up: dy = -50 in 10
    // steps gives -5, -10 and so on, ending on -50.
    t.windowLocation = {from.x + dx * i / steps, from.y + dy * i / steps};
    t.phase = TouchPhase::Moved;
    window.sendEvent(t);
  }
  t.previousWindowLocation = t.windowLocation;
  t.phase = TouchPhase::Ended;
  window.sendEvent(t);
  drain();
}

void UIDriver::tap(const std::shared_ptr<View>& view) {
  CORV_ASSERT_MAIN_THREAD();
  if (!view) throw UIDriverError("tap on nothing");
  Point p = reachablePoint(*view, true);
  sendTouches(*view->window(), p, 0, 0, 0);
}

void UIDriver::drag(const std::shared_ptr<View>& view, double dx, double dy, int steps) {
  CORV_ASSERT_MAIN_THREAD();
  if (!view) throw UIDriverError("drag of nothing");
  Point p = reachablePoint(*view, true);
  sendTouches(*view->window(), p, dx, dy, steps);
}

void UIDriver::scroll(const std::shared_ptr<ScrollView>& scrollView, double dx, double dy) {
  CORV_ASSERT_MAIN_THREAD();
  if (!scrollView) throw UIDriverError("scroll of nothing");
  if (!scrollView->isScrollEnabled()) throw UIDriverError(describeView(*scrollView) + " does not scroll");
  // Here the point must be visible but is not hit tested.
  Point p = reachablePoint(*scrollView, false);
  sendTouches(*scrollView->window(), p, -dx, -dy, 10);
}

void UIDriver::scrollToEnd(const std::shared_ptr<ScrollView>& scrollView) {
  CORV_ASSERT_MAIN_THREAD();
  if (!scrollView) throw UIDriverError("scroll of nothing");
  constexpr double kPastTheEnd = 20;
  // With a maximum offset of 800 and a current one of 500 the drag is 300 + 20 = 320. Content
  // already past its end gives a negative rest, which counts as zero.
  double rest = scrollView->maximumContentOffset().y - scrollView->contentOffset().y;
  scroll(scrollView, 0, std::max(rest, 0.0) + kPastTheEnd);
}

void UIDriver::typeText(const std::string& text) {
  CORV_ASSERT_MAIN_THREAD();
  TextInput* input = nullptr;
  for (auto& w : windows())
    if (View* responder = w->firstResponderView()) {
      input = dynamic_cast<TextInput*>(responder);
      // A first responder that takes no text does not end the search; the next window is tried.
      if (input) break;
    }
  if (!input) throw UIDriverError("typing \"" + text + "\": no text input has the keyboard");
  for (std::size_t i = 0; i < text.size();) {
    std::size_t start = i;
    // Moves i past one whole encoded character, so a two-byte "é" reaches the input as one
    // insertion and is not split.
    decodeUTF8(text, i);
    // Checked at each newline, not once up front, because the characters typed before it may have
    // enabled the key.
    if (text[start] == '\n' && !input->isReturnKeyEnabled()) {
      // The characters before the newline have already gone in, so the work they queued runs
      // before the throw.
      drain();
      throw UIDriverError("typing \"" + text + "\": the return key is disabled");
    }
    input->insertText(text.substr(start, i - start));
  }
  drain();
}

void UIDriver::compose(const std::string& marked) {
  CORV_ASSERT_MAIN_THREAD();
  for (auto& w : windows())
    if (auto* input = dynamic_cast<TextInput*>(w->firstResponderView())) {
      // An empty selection at the end of the marked text, counted in UTF-16 units: an emoji
      // outside the basic plane counts as 2.
      input->setMarkedText(marked, {utf16Length(marked), 0});
      drain();
      return;
    }
  throw UIDriverError("composing \"" + marked + "\": no text input has the keyboard");
}

void UIDriver::confirmComposition(const std::string& candidate) {
  CORV_ASSERT_MAIN_THREAD();
  for (auto& w : windows())
    if (auto* input = dynamic_cast<TextInput*>(w->firstResponderView())) {
      // The candidate goes in as a single insertion, unlike typeText, which splits its text.
      input->insertText(candidate);
      drain();
      return;
    }
  throw UIDriverError("confirming \"" + candidate + "\": no text input has the keyboard");
}

void UIDriver::typeInto(const std::shared_ptr<View>& input, const std::string& text) {
  CORV_ASSERT_MAIN_THREAD();
  tap(input);
  // The tapped view itself must hold the keyboard; a subview that took it does not count.
  if (!input->isFirstResponder()) throw UIDriverError(describeView(*input) + " did not take the keyboard");
  typeText(text);
}

void UIDriver::deleteBackward(int times) {
  for (auto& w : windows())
    if (auto* input = dynamic_cast<TextInput*>(w->firstResponderView())) {
      for (int i = 0; i < times; ++i) input->deleteBackward();
      drain();
      return;
    }
  throw UIDriverError("delete: no text input has the keyboard");
}

void UIDriver::settle(double limitSeconds) {
  CORV_ASSERT_MAIN_THREAD();
  auto& animator = Animator::current();
  auto& dispatch = Dispatch::current();
  drain();
  if (!dispatch.virtualClock()) {
    // With a real clock the loop is pumped until the animations end by themselves.
    if (!mainLoop().runUntil([&] { return animator.inFlight() == 0; }, seconds(limitSeconds)))
      throw UIDriverError("the screen did not settle within " + formatDouble(limitSeconds) + " s");
    return;
  }
  TimePoint deadline = dispatch.clock().now() + seconds(limitSeconds);
  for (int rounds = 0; animator.inFlight() > 0; ++rounds) {
    // The virtual clock jumps straight to the next end, so a 0.3 s animation costs one advance.
    // The deadline is tested before moving: under a 10 s limit, an end 12 s away throws without
    // advancing. The round limit stops animations that keep starting others without time passing.
    TimePoint end = animator.nextEnd().value_or(dispatch.clock().now());
    if (end > deadline || rounds > 10000)
      throw UIDriverError("the screen did not settle within " + formatDouble(limitSeconds) + " s");
    mainLoop().advance(std::max(Duration::zero(), end - dispatch.clock().now()));
  }
}

std::string UIDriver::describe() const {
  std::string out;
  for (auto& w : windows()) out += w->describe();
  return out;
}

}  // namespace platform
