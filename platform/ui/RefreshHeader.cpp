/*
 * Turns the offset and drag reports of the scroll view into the pull-to-refresh states. A drag
 * past the header's height sets Pulling, and letting go there calls beginRefreshing. setState then
 * takes top inset for the header and runs the block; leaving Refreshing gives the inset back and
 * animates the content home. The header takes no inset while idle, so it lies out of sight above
 * the content.
 */
#include "platform/ui/RefreshHeader.h"

#include <numbers>

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"

namespace platform {

RefreshHeader::RefreshHeader() : RefreshComponent(kHeight) {
  setTitle("下拉刷新", RefreshState::Idle);
  setTitle("松开刷新", RefreshState::Pulling);
  setTitle("正在刷新", RefreshState::Refreshing);
  arrow_ = std::make_shared<View>(Rect{0, 0, 15, 40});
  addSubview(arrow_);
}

std::shared_ptr<RefreshHeader> RefreshHeader::headerWithRefreshingBlock(std::function<void()> block) {
  auto header = std::make_shared<RefreshHeader>();
  header->refreshingBlock = std::move(block);
  return header;
}

void RefreshHeader::place(ScrollView& sv) {
  setFrame({0, -kHeight, sv.bounds().width(), kHeight});
}

void RefreshHeader::attachTo(ScrollView& sv) {
  // Lets a list too short to scroll be pulled down as well, since scrollsVertically is then true.
  sv.alwaysBounceVertical = true;
  place(sv);
}

// An inset still held by a running refresh is given back by RefreshComponent.
void RefreshHeader::detachFrom(ScrollView&) {}

void RefreshHeader::scrollViewDidChangeContentSize(ScrollView& sv) { place(sv); }

// Only a finger moves the header between idle and pulling; once refreshing it keeps
// its place until endRefreshing.
void RefreshHeader::scrollViewDidChangeContentOffset(ScrollView& sv) {
  if (isRefreshing() || !sv.isDragging()) return;
  double happensAt = -sv.adjustedContentInset().top;
  // With a top inset of 88 the content rests at -88 and pulling starts below -142; at exactly -142
  // the header is idle.
  double pullingAt = happensAt - kHeight;
  double y = sv.contentOffset().y;
  if (state() == RefreshState::Idle && y < pullingAt)
    setState(RefreshState::Pulling);
  else if (state() == RefreshState::Pulling && y >= pullingAt)
    setState(RefreshState::Idle);
}

void RefreshHeader::scrollViewDidEndDragging(ScrollView&) {
  if (state() == RefreshState::Pulling) beginRefreshing();
}

void RefreshHeader::setState(RefreshState newState) {
  RefreshState old = state();
  if (old == newState) return;
  RefreshComponent::setState(newState);
  auto* sv = scrollView();
  // Read after the base call, so it reflects the new state.
  arrow_->setHidden(isRefreshing());
  arrow_->setTransform(newState == RefreshState::Pulling ? Transform::rotation(std::numbers::pi) : Transform::identity());
  if (!sv) return;
  if (newState == RefreshState::Refreshing) {
    // Stays in view while it refreshes: the inset makes room and the content moves
    // down to show it.
    addInset(kHeight, 0);
    // With no other inset the new top is -54, which brings the whole header into view.
    sv->setContentOffset({sv->contentOffset().x, -sv->adjustedContentInset().top});
    // Runs last, so the block finds the inset in place and may call endRefreshing at once.
    executeRefreshingCallback();
    return;
  }
  if (old != RefreshState::Refreshing) return;
  addInset(-ownInsetTop(), 0);
  std::weak_ptr<View> weakSelf = weak_from_this();
  View::animateWithDuration(
      kSlowAnimationDuration,
      [&] {
        double top = sv->minimumContentOffset().y;
        // Only content left above its new top moves: -54 goes to 0, while a list the user has
        // scrolled down stays where it is.
        if (sv->contentOffset().y < top) sv->setContentOffset({sv->contentOffset().x, top});
      },
      [weakSelf](bool) {
        // The header may be gone when the animation ends; then the completion block is not run.
        auto self = std::static_pointer_cast<RefreshHeader>(weakSelf.lock());
        if (self && self->endRefreshingCompletionBlock) {
          auto block = self->endRefreshingCompletionBlock;
          block();
        }
      });
}

void RefreshHeader::layoutSubviews() {
  RefreshComponent::layoutSubviews();
  Rect b = bounds();
  // The same centre as the spinner, which is 20 wide and starts at half the width minus 100, so
  // one replaces the other in place.
  arrow_->setCenter({b.width() / 2 - 90, b.height() / 2});
}

}  // namespace platform
