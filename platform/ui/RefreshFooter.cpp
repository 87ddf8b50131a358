/*
 * Starts a load from a tap, from scrolling towards the end, or from letting go of a drag; these
 * triggers test for the idle state, so no-more-data and a running load hold them off. Each of them
 * goes through beginRefreshing to setState, which runs the block. The footer's place follows the
 * content size, and its bottom inset follows whether it is hidden.
 */
#include "platform/ui/RefreshFooter.h"

#include "platform/dispatch/MainThread.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace platform {

RefreshFooter::RefreshFooter() : RefreshComponent(kHeight) {
  setTitle("上拉加载更多", RefreshState::Idle);
  setTitle("正在加载", RefreshState::Refreshing);
  setTitle("没有更多了", RefreshState::NoMoreData);
  addGestureRecognizer(std::make_shared<TapGestureRecognizer>([this](GestureRecognizer&) {
    if (state() == RefreshState::Idle) beginRefreshing();
  }));
}

std::shared_ptr<RefreshFooter> RefreshFooter::footerWithRefreshingBlock(std::function<void()> block) {
  auto footer = std::make_shared<RefreshFooter>();
  footer->refreshingBlock = std::move(block);
  return footer;
}

void RefreshFooter::place(ScrollView& sv) { setFrame({0, sv.contentSize().height, sv.bounds().width(), kHeight}); }

// A footer hidden before it joins adds no inset; setHidden adds it when the footer is shown. The
// offset is recorded so that the first move is compared with where the list already stands.
void RefreshFooter::attachTo(ScrollView& sv) {
  if (!isHidden()) addInset(0, kHeight);
  place(sv);
  lastOffsetY_ = sv.contentOffset().y;
}

// Nothing to do: RefreshComponent gives back the inset after this call.
void RefreshFooter::detachFrom(ScrollView&) {}

// A hidden footer takes no room below the content.
void RefreshFooter::setHidden(bool hidden) {
  CORV_ASSERT_MAIN_THREAD();
  if (hidden == isHidden()) return;
  RefreshComponent::setHidden(hidden);
  if (!scrollView()) return;
  if (hidden) {
    // A load cannot stay under way in a hidden footer; the block is not told that it ended.
    if (state() == RefreshState::Refreshing) endRefreshing();
    addInset(0, -ownInsetBottom());
  } else {
    addInset(0, kHeight);
  }
}

void RefreshFooter::scrollViewDidChangeContentSize(ScrollView& sv) { place(sv); }

// The bottom inset is left out, so the footer's own 44 points do not make short content count as
// filling the view.
bool RefreshFooter::contentFillsView(const ScrollView& sv) const {
  return sv.adjustedContentInset().top + sv.contentSize().height > sv.bounds().height();
}

// Only a move towards the end loads, so content that grows under a resting list
// does not load page after page by itself.
void RefreshFooter::scrollViewDidChangeContentOffset(ScrollView& sv) {
  double y = sv.contentOffset().y;
  double last = lastOffsetY_;
  // Updated before the early return, so the direction test stays right after a load or a hidden
  // spell.
  lastOffsetY_ = y;
  if (state() != RefreshState::Idle || !automaticallyRefresh || isHidden() || !contentFillsView(sv)) return;
  // With content 1000 high, a view of 600, a bottom inset of 44 and a percent of 1, loadAt is 444,
  // the furthest resting offset; a percent of 0.5 gives 422.
  double loadAt = sv.contentSize().height - sv.bounds().height() + kHeight * triggerAutomaticallyRefreshPercent +
                  sv.adjustedContentInset().bottom - kHeight;
  if (y >= loadAt && y > last) beginRefreshing();
}

void RefreshFooter::scrollViewDidEndDragging(ScrollView& sv) {
  if (state() != RefreshState::Idle || !automaticallyRefresh || isHidden()) return;
  double y = sv.contentOffset().y;
  if (!contentFillsView(sv)) {
    // Short content rests at minus the top inset, so a larger offset means it was dragged up.
    if (y > -sv.adjustedContentInset().top) beginRefreshing();
  } else if (y >= sv.contentSize().height + sv.adjustedContentInset().bottom - sv.bounds().height()) {
    beginRefreshing();
  }
}

void RefreshFooter::setState(RefreshState newState) {
  // Stops a repeated Refreshing from running the block twice.
  if (newState == state()) return;
  RefreshComponent::setState(newState);
  if (newState == RefreshState::Refreshing) executeRefreshingCallback();
}

void RefreshFooter::endRefreshingWithNoMoreData() {
  CORV_ASSERT_MAIN_THREAD();
  setState(RefreshState::NoMoreData);
}

void RefreshFooter::resetNoMoreData() {
  CORV_ASSERT_MAIN_THREAD();
  setState(RefreshState::Idle);
}

}  // namespace platform
