/*
 * Scrolls through any number of pages with at most three views, placed at offsets 0, w and 2w, w
 * being the view's width. Bounds changes and layout passes both run updateForBounds() and then
 * updateFocus(). When an outer page is reached, the three views change roles, the delegate
 * supplies the new neighbour, and the offset jumps back by one width so that the middle page is in
 * view again. displayView() starts the cycle, and dropped pages wait in reusableViewSets_ for the
 * delegate to take them.
 */
#include "channel/center/comment/PPQueuingScrollView.h"

namespace channel {

namespace {
// A null view or one that is not a PPReusablePage gives null; such a view is still shown, but gets
// no focus calls and is not kept for reuse.
PPReusablePage* asPage(const std::shared_ptr<platform::View>& view) {
  return dynamic_cast<PPReusablePage*>(view.get());
}
}  // namespace

PPQueuingScrollView::PPQueuingScrollView() {
  showsHorizontalScrollIndicator = false;
  showsVerticalScrollIndicator = false;
  pagingEnabled = true;
}

void PPQueuingScrollView::setBounds(platform::Rect bounds) {
  ScrollView::setBounds(bounds);
  // updating_ is set while this class itself changes frames, insets or the offset. Without this
  // return, those changes would start a second pass while the views are only half exchanged.
  if (updating_) return;
  updateForBounds();
  updateFocus();
}

void PPQueuingScrollView::layoutSubviews() {
  ScrollView::layoutSubviews();
  double w = bounds().size.width;
  if (contentSize() != platform::Size{3 * w, bounds().size.height}) setContentSize({3 * w, bounds().size.height});
  if (w != laidOutWidth_ && location_ != kNotSetUp && !updating_) {
    // Set up before it had its width (a keyboard made before its frame): the insets
    // and the offset that keep the middle page in view follow the width.
    updating_ = true;
    applyFrames();
    updateInsets(true, 0);
    updating_ = false;
  }
  laidOutWidth_ = w;
  updateForBounds();
  updateFocus();
}

void PPQueuingScrollView::updateForBounds() {
  // A pass turns at most one page. The location is still kNotSetUp on the first pass after
  // displayView(), and that is when the neighbours are asked for; without a delegate the page
  // stands alone.
  if (!centerView_ || updating_) return;
  updating_ = true;
  double w = bounds().size.width;
  double x = contentOffset().x;
  auto delegate = delegate_.lock();
  bool moved = false;
  bool initial = false;
  double shift = 0;
  if (location_ == kNotSetUp) {
    if (delegate) {
      leftView_ = delegate->queuingScrollViewViewBeforeView(*this, *centerView_);
      rightView_ = delegate->queuingScrollViewViewAfterView(*this, *centerView_);
    }
    if (leftView_) addSubview(leftView_);
    if (rightView_) addSubview(rightView_);
    initial = true;
  } else if (x >= 2 * w && rightView_) {
    // The far page is recycled first: the next line overwrites its pointer, and the delegate can
    // then reuse that very view for the new neighbour.
    recycle(leftView_);
    leftView_ = centerView_;
    centerView_ = rightView_;
    rightView_ = delegate ? delegate->queuingScrollViewViewAfterView(*this, *centerView_) : nullptr;
    if (rightView_) addSubview(rightView_);
    moved = true;
    // At width 320 and offset 640 the right page becomes the middle one, its frame moves from 640
    // to 320, and the shift of -320 moves the offset with it, so the picture stands still.
    shift = -w;
  } else if (x <= 0 && leftView_) {
    recycle(rightView_);
    rightView_ = centerView_;
    centerView_ = leftView_;
    leftView_ = delegate ? delegate->queuingScrollViewViewBeforeView(*this, *centerView_) : nullptr;
    if (leftView_) addSubview(leftView_);
    moved = true;
    shift = w;
  }
  applyFrames();
  if (moved || initial) updateInsets(initial, shift);
  updating_ = false;
}

void PPQueuingScrollView::updateInsets(bool initial, double shift) {
  double w = bounds().size.width;
  platform::EdgeInsets insets = contentInset();
  if (!leftView_ && rightView_) {
    // An inset of -w closes a side that has no page. At width 320 the content is 960 wide: a left
    // inset of -320 makes 320 the smallest offset, and a right inset of -320 makes it the largest.
    // The 10 * w on the open sides lets the offset run on past the content.
    insets.left = -w, insets.right = 10 * w, location_ = kFirst;
  } else if (leftView_ && !rightView_) {
    insets.left = 10 * w, insets.right = -w, location_ = kLast;
  } else if (!leftView_ && !rightView_) {
    insets.left = -w, insets.right = -w, location_ = kSingle;
  } else {
    insets.left = 10 * w, insets.right = 10 * w, location_ = kMiddle;
  }
  setContentInset(insets);
  platform::Point offset = contentOffset();
  // A turn keeps the distance scrolled beyond the page: 650 with a shift of -320 becomes 330. The
  // first set-up and a new width go straight to the middle page.
  offset.x = initial ? w : offset.x + shift;
  ScrollView::setContentOffset(offset);
}

void PPQueuingScrollView::applyFrames() {
  double w = bounds().size.width;
  // With width 320 and padding 10 the pages are 300 wide and start at 10, 330 and 650; the step
  // between them is the full width, as paging needs.
  platform::Rect center{{w + pagePadding_, 0}, {w - 2 * pagePadding_, bounds().size.height}};
  if (centerView_) centerView_->setFrame(center);
  if (leftView_) leftView_->setFrame({{center.origin.x - w, 0}, center.size});
  if (rightView_) rightView_->setFrame({{center.origin.x + w, 0}, center.size});
}

void PPQueuingScrollView::updateFocus() {
  double w = bounds().size.width;
  double x = contentOffset().x;
  // Focus changes halfway: at width 320 the left page has it below 160 and the right page above
  // 480. A missing neighbour leaves it with the middle page.
  auto focus = x < 0.5 * w ? leftView_ : x > 1.5 * w ? rightView_ : centerView_;
  if (!focus) focus = centerView_;
  // The comparison is by view, not by place, so a page that took focus while still on the right is
  // not reported again once it becomes the middle one.
  if (focus == focusView_) return;
  auto previous = focusView_;
  if (auto* page = asPage(previous)) {
    page->setFocused(false);
    page->didResignFocusPage();
  }
  // The old page has resigned before the new one is told, and the delegate hears last. Either
  // pointer it receives can be null.
  focusView_ = focus;
  if (auto* page = asPage(focus)) {
    page->setFocused(true);
    page->didBecomeFocusPage();
  }
  if (auto delegate = delegate_.lock()) {
    delegate->queuingScrollViewChangedFocusView(*this, focus.get(), previous.get());
  }
}

void PPQueuingScrollView::recycle(std::shared_ptr<platform::View>& view) {
  if (!view) return;
  view->removeFromSuperview();
  auto* page = asPage(view);
  // Pages are pooled by identifier; a nonreusable one is just let go. The reference parameter lets
  // the reset clear the caller's member.
  if (page && !page->nonreusable()) reusableViewSets_[page->reuseIdentifier()].push_back(view);
  view.reset();
}

void PPQueuingScrollView::displayView(std::shared_ptr<platform::View> view) {
  recycle(leftView_);
  recycle(rightView_);
  recycle(centerView_);
  location_ = kNotSetUp;
  centerView_ = view;
  // With the focus recorded here, the layout below finds it unchanged and reports no change for
  // this page.
  focusView_ = view;
  if (auto* page = asPage(view)) page->setFocused(true);
  if (view) addSubview(view);
  // The offset is set to the middle place under the guard, since the neighbours are not there yet.
  // layoutIfNeeded() then does the set-up before this method returns, so the delegate should be
  // set beforehand.
  updating_ = true;
  ScrollView::setContentOffset({bounds().size.width, contentOffset().y});
  updating_ = false;
  setNeedsLayout();
  layoutIfNeeded();
}

std::shared_ptr<platform::View> PPQueuingScrollView::reusableViewWithIdentifer(const std::string& identifier) {
  auto found = reusableViewSets_.find(identifier);
  if (found == reusableViewSets_.end() || found->second.empty()) return nullptr;
  auto view = found->second.back();
  found->second.pop_back();
  // A page is prepared when it leaves the pool, not when it enters. On null the caller has to make
  // a new page.
  if (auto* page = asPage(view)) page->prepareForReuse();
  return view;
}

void PPQueuingScrollView::scrollToNextPageAnimated(bool animated) {
  double w = bounds().size.width;
  double x = contentOffset().x;
  // A step starts only from a page's resting offset; at width 320 a call at offset 410, in
  // mid-scroll, is ignored, so quick repeated calls do not add up.
  if (x != 0 && x != w && x != 2 * w) return;
  setContentOffset({x + w, contentOffset().y}, animated);
}

void PPQueuingScrollView::scrollToPreviousPageAnimated(bool animated) {
  double w = bounds().size.width;
  double x = contentOffset().x;
  if (x != 0 && x != w && x != 2 * w) return;
  setContentOffset({x - w, contentOffset().y}, animated);
}

std::vector<std::shared_ptr<platform::View>> PPQueuingScrollView::allViews() const {
  std::vector<std::shared_ptr<platform::View>> views;
  for (const auto& v : {leftView_, centerView_, rightView_}) {
    if (v) views.push_back(v);
  }
  return views;
}

platform::Rect PPQueuingScrollView::contentBounds() const {
  return {{0, 0}, {bounds().size.width - 2 * pagePadding_, bounds().size.height}};
}

}  // namespace channel
