/*
 * Scrolls by moving the origin of the view's bounds: the content offset is that origin, and
 * setContentOffset tells the delegate first and then the observers. handlePan turns a drag into
 * offsets and, at its end, picks a resting offset that is reached in one step after a delay.
 * Insets and content size set the range of resting offsets, while a drag may pass it when bounces
 * is on. Observers, such as the refresh header and footer, are held weakly and may come and go
 * during a notification.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Value.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/RefreshHeader.h"

namespace platform {

ScrollView::ScrollView() : ScrollView(Rect{}) {}

ScrollView::ScrollView(Rect frame) : View(frame) {
  setClipsToBounds(true);
  pan_ = std::make_shared<PanGestureRecognizer>([this](GestureRecognizer& r) { handlePan(r); });
  // A drag along an axis this view does not scroll is left to the views around it, as
  // a sideways swipe over a list in a pager turns the pager's page.
  pan_->beginsWith = [this](Point t) {
    // A tie between the axes counts as vertical.
    return std::abs(t.x) > std::abs(t.y) ? scrollsHorizontally() : scrollsVertically();
  };
  addGestureRecognizer(pan_);
}

// Stops only the drag; setContentOffset and scrollRectToVisible still move the content.
void ScrollView::setScrollEnabled(bool enabled) {
  CORV_ASSERT_MAIN_THREAD();
  scrollEnabled_ = enabled;
  pan_->setEnabled(enabled);
}

EdgeInsets ScrollView::adjustedContentInset() const {
  EdgeInsets e = contentInset_;
  if (contentInsetAdjustmentBehavior == ContentInsetAdjustmentBehavior::Always) {
    EdgeInsets s = safeAreaInsets();
    e.top += s.top;
    e.left += s.left;
    e.bottom += s.bottom;
    e.right += s.right;
  }
  return e;
}

Point ScrollView::minimumContentOffset() const {
  EdgeInsets e = adjustedContentInset();
  return {-e.left, -e.top};
}

// The furthest offset at rest. Content 1000 high with a bottom inset of 44 in a view of 600 gives
// 444. Content 200 high would give -356, so the minimum offset is used instead; the maximum is
// thus at least the minimum, as std::clamp requires.
Point ScrollView::maximumContentOffset() const {
  EdgeInsets e = adjustedContentInset();
  Size b = bounds().size;
  return {std::max(contentSize_.width + e.right - b.width, -e.left),
          std::max(contentSize_.height + e.bottom - b.height, -e.top)};
}

// The token is the only handle for removal. The weak pointer leaves the observer's lifetime to its
// owners.
ScrollView::ObserverToken ScrollView::addObserver(std::weak_ptr<ScrollViewObserver> observer) {
  CORV_ASSERT_MAIN_THREAD();
  ObserverToken token = nextToken_++;
  observers_.push_back({token, std::move(observer)});
  return token;
}

void ScrollView::removeObserver(ObserverToken token) {
  CORV_ASSERT_MAIN_THREAD();
  std::erase_if(observers_, [token](const Observer& o) { return o.token == token; });
}

// Each call looks its observer up again, so one that an earlier observer removed is
// skipped, and observers added during the round wait for the next one.
template <class Call>
void ScrollView::notifyObservers(Call call) {
  if (observers_.empty()) return;
  // An observer may release the last owner of this view, so it is held until the round ends.
  auto keep = weak_from_this().lock();
  std::vector<ObserverToken> tokens;
  for (auto& o : observers_) tokens.push_back(o.token);
  for (ObserverToken token : tokens) {
    auto it = std::find_if(observers_.begin(), observers_.end(), [token](const Observer& o) { return o.token == token; });
    if (it == observers_.end()) continue;
    // Locked for the length of the call, so the observer outlives it even if it removes itself. An
    // expired one is erased here.
    auto observer = it->observer.lock();
    if (!observer) {
      observers_.erase(it);
      continue;
    }
    call(*observer);
  }
}

// The old header leaves before the new one is inserted, so the inset it holds is given back first.
// Index 0 puts the header behind the other subviews.
void ScrollView::setRefreshHeader(std::shared_ptr<RefreshHeader> header) {
  CORV_ASSERT_MAIN_THREAD();
  if (header == refreshHeader_) return;
  if (refreshHeader_) refreshHeader_->removeFromSuperview();
  refreshHeader_ = std::move(header);
  if (refreshHeader_) insertSubview(refreshHeader_, 0);
}

void ScrollView::setRefreshFooter(std::shared_ptr<RefreshFooter> footer) {
  CORV_ASSERT_MAIN_THREAD();
  if (footer == refreshFooter_) return;
  if (refreshFooter_) refreshFooter_->removeFromSuperview();
  refreshFooter_ = std::move(footer);
  if (refreshFooter_) addSubview(refreshFooter_);
}

void ScrollView::setContentSize(Size size) {
  CORV_ASSERT_MAIN_THREAD();
  if (size == contentSize_) return;
  // Stored before the notification, because the footer reads contentSize to place itself under the
  // content.
  contentSize_ = size;
  notifyObservers([this](ScrollViewObserver& o) { o.scrollViewDidChangeContentSize(*this); });
  // Content that shrank under an offset past its new end comes back into view, as the
  // system does when no finger holds the view (a list reloaded with fewer rows).
  if (!dragging_ && !decelerating_) {
    // Only the far end is checked. With a view of 600 and a bottom inset of 44, content that
    // shrinks from 1000 to 700 moves an offset of 444 to 144.
    const Point most = maximumContentOffset();
    const Point at = contentOffset();
    if (at.y > most.y || at.x > most.x) setContentOffset({std::min(at.x, most.x), std::min(at.y, most.y)});
  }
}

// Takes the offset as given, without clamping, so that a drag can pull past the ends. An unchanged
// offset tells nobody, which also ends the round when a listener sets the same offset again.
void ScrollView::setContentOffset(Point offset) {
  CORV_ASSERT_MAIN_THREAD();
  if (offset == contentOffset()) return;
  Rect b = bounds();
  b.origin = offset;
  setBounds(b);
  if (auto d = scrollDelegate_.lock()) d->scrollViewDidScroll(*this);
  notifyObservers([this](ScrollViewObserver& o) { o.scrollViewDidChangeContentOffset(*this); });
}

void ScrollView::setContentOffset(Point offset, bool animated) {
  CORV_ASSERT_MAIN_THREAD();
  // The offset changes at once even when animated; only the delegate's end call waits for the
  // duration. It comes even if the offset was already there.
  setContentOffset(offset);
  if (!animated) return;
  std::weak_ptr<View> weak = weak_from_this();
  Animator::current().schedule(seconds(kScrollAnimationDuration), [weak] {
    auto self = std::static_pointer_cast<ScrollView>(weak.lock());
    if (!self) return;
    if (auto d = self->scrollDelegate_.lock()) d->scrollViewDidEndScrollingAnimation(*self);
  });
}

// Moves as little as needed. With 100 to 500 in view, a rect from 480 to 560 gives 160. A rect
// from 480 to 1000 is taller than the view: its end asks for 600, then the check of its start
// brings that back to 480, so the start wins.
void ScrollView::scrollRectToVisible(Rect rect, bool animated) {
  CORV_ASSERT_MAIN_THREAD();
  Rect b = bounds();
  Point o = b.origin;
  if (rect.maxX() > b.maxX()) o.x += rect.maxX() - b.maxX();
  if (rect.minX() < o.x) o.x = rect.minX();
  if (rect.maxY() > b.maxY()) o.y += rect.maxY() - b.maxY();
  if (rect.minY() < o.y) o.y = rect.minY();
  setContentOffset(restingOffset(o), animated);
}

// Content that exactly fits does not scroll. The safe area is not counted here, unlike in
// adjustedContentInset.
bool ScrollView::scrollsHorizontally() const {
  return alwaysBounceHorizontal || contentSize_.width + contentInset_.left + contentInset_.right > bounds().width();
}

bool ScrollView::scrollsVertically() const {
  return alwaysBounceVertical || contentSize_.height + contentInset_.top + contentInset_.bottom > bounds().height();
}

// Rounds to the nearest page first and clamps after, so a last page that is only partly filled
// stops at the content's end. With pages 320 wide, 500 becomes 640, and content 900 wide limits
// that to 580. A page size of zero is skipped to avoid dividing by it.
Point ScrollView::restingOffset(Point o) const {
  Point lo = minimumContentOffset(), hi = maximumContentOffset();
  if (pagingEnabled) {
    Size page = bounds().size;
    if (page.width > 0) o.x = std::round(o.x / page.width) * page.width;
    if (page.height > 0) o.y = std::round(o.y / page.height) * page.height;
  }
  return {std::clamp(o.x, lo.x, hi.x), std::clamp(o.y, lo.y, hi.y)};
}

void ScrollView::handlePan(GestureRecognizer& recognizer) {
  auto& pan = static_cast<PanGestureRecognizer&>(recognizer);
  auto delegate = scrollDelegate_.lock();
  auto state = pan.state();
  if (state == GestureRecognizer::State::Began) {
    dragging_ = true;
    dragStart_ = contentOffset();
    if (delegate) delegate->scrollViewWillBeginDragging(*this);
    notifyObservers([this](ScrollViewObserver& o) { o.scrollViewWillBeginDragging(*this); });
  }
  if (state == GestureRecognizer::State::Began || state == GestureRecognizer::State::Changed) {
    Point t = pan.translationInView(nullptr);
    // Each step starts from the offset at the start of the drag and the whole translation, so
    // nothing adds up between steps. A finger 30 points up gives a translation of -30 and an
    // offset 30 larger.
    Point o = dragStart_;
    if (scrollsHorizontally()) o.x -= t.x;
    if (scrollsVertically()) o.y -= t.y;
    if (!bounces) {
      Point lo = minimumContentOffset(), hi = maximumContentOffset();
      o = {std::clamp(o.x, lo.x, hi.x), std::clamp(o.y, lo.y, hi.y)};
    }
    setContentOffset(o);
    return;
  }
  if (state != GestureRecognizer::State::Ended && state != GestureRecognizer::State::Cancelled) return;
  dragging_ = false;
  // Observers hear of the release before the target is worked out, with dragging_ already false. A
  // refresh header let go at -70 adds its 54 points of inset here, so the content then rests at
  // -54 instead of 0.
  notifyObservers([this](ScrollViewObserver& o) { o.scrollViewDidEndDragging(*this); });
  Point velocity = pan.velocityInView(nullptr);
  Point target = restingOffset(contentOffset());
  // The delegate may change the target, which is used as it leaves it, with no further clamping.
  if (delegate) delegate->scrollViewWillEndDragging(*this, velocity, &target);
  // A drag released with no speed at a resting offset ends here, with no decelerating calls.
  bool decelerate = target != contentOffset() || velocity.x != 0 || velocity.y != 0;
  if (delegate) delegate->scrollViewDidEndDragging(*this, decelerate);
  if (!decelerate) return;
  decelerating_ = true;
  if (delegate) delegate->scrollViewWillBeginDecelerating(*this);
  std::weak_ptr<View> weak = weak_from_this();
  Animator::current().schedule(seconds(kDecelerationDuration), [weak, target] {
    auto self = std::static_pointer_cast<ScrollView>(weak.lock());
    if (!self) return;
    // decelerating_ is still true during this call, so a content size set by a listener does not
    // pull the offset back.
    self->setContentOffset(target);
    self->decelerating_ = false;
    if (auto d = self->scrollDelegate_.lock()) d->scrollViewDidEndDecelerating(*self);
  });
}

void ScrollView::describeState(std::vector<std::string>& words) const {
  View::describeState(words);
  Point o = contentOffset();
  // An offset of zero on both axes is left out of the description.
  if (o.x != 0 || o.y != 0) words.push_back("offset=(" + formatDouble(o.x) + " " + formatDouble(o.y) + ")");
}

}  // namespace platform
