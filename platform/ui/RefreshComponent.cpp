/*
 * Keeps the refresh state, the titles, the spinner and the tie to one scroll view for the header
 * and footer built on it. beginRefreshing and endRefreshing go through the virtual setState, where
 * a subclass adds its inset and callback work. Joining a scroll view subscribes the component as
 * an observer; leaving unsubscribes it and gives back the inset it added. A refresh asked for
 * before joining waits as WillRefresh.
 */
#include "platform/ui/RefreshComponent.h"

#include "platform/dispatch/MainThread.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"

namespace platform {

std::string describeRefreshState(RefreshState state) {
  switch (state) {
    case RefreshState::Idle: return "idle";
    case RefreshState::Pulling: return "pulling";
    case RefreshState::Refreshing: return "refreshing";
    case RefreshState::WillRefresh: return "will refresh";
    case RefreshState::NoMoreData: return "no more data";
  }
  return "idle";
}

RefreshComponent::RefreshComponent(double height) : View(Rect{0, 0, 0, height}) {
  setBackgroundColor(Color::clear());
  stateLabel_ = std::make_shared<Label>();
  stateLabel_->setFont(Font::boldSystemFontOfSize(14));
  stateLabel_->setTextColor(Color::rgba(90.0 / 255, 90.0 / 255, 90.0 / 255, 1));
  stateLabel_->setTextAlignment(TextAlignment::Center);
  addSubview(stateLabel_);
  loadingView_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::Gray);
  addSubview(loadingView_);
}

RefreshComponent::~RefreshComponent() = default;

// Null before joining and once the scroll view is gone. The static cast holds because
// willMoveToSuperview stores only a view that passed its dynamic_cast to ScrollView.
ScrollView* RefreshComponent::scrollView() const { return static_cast<ScrollView*>(scrollView_.lock().get()); }

void RefreshComponent::setTitle(std::string title, RefreshState state) {
  CORV_ASSERT_MAIN_THREAD();
  titles_[state] = std::move(title);
  if (state == state_) stateLabel_->setText(titles_[state]);
}

std::string RefreshComponent::title(RefreshState state) const {
  auto it = titles_.find(state);
  return it == titles_.end() ? std::string() : it->second;
}

// A state with no title set, such as WillRefresh here, clears the label.
void RefreshComponent::setState(RefreshState state) {
  state_ = state;
  stateLabel_->setText(title(state));
  if (isRefreshing())
    loadingView_->startAnimating();
  else
    loadingView_->stopAnimating();
  setNeedsLayout();
}

void RefreshComponent::beginRefreshing() {
  CORV_ASSERT_MAIN_THREAD();
  if (state_ == RefreshState::Refreshing) return;
  setState(scrollView() ? RefreshState::Refreshing : RefreshState::WillRefresh);
}

void RefreshComponent::endRefreshing() {
  CORV_ASSERT_MAIN_THREAD();
  if (state_ == RefreshState::Idle) return;
  setState(RefreshState::Idle);
}

void RefreshComponent::executeRefreshingCallback() {
  // The block may drop the last owner of the component, so it is held until the call returns. The
  // block is copied because it may replace refreshingBlock while it runs.
  auto keep = weak_from_this().lock();
  if (refreshingBlock) {
    auto block = refreshingBlock;
    block();
  }
}

// Negative amounts give room back. Without a scroll view neither the inset nor the remembered
// share changes, so the two stay in step.
void RefreshComponent::addInset(double top, double bottom) {
  auto* sv = scrollView();
  if (!sv) return;
  EdgeInsets inset = sv->contentInset();
  inset.top += top;
  inset.bottom += bottom;
  sv->setContentInset(inset);
  ownTop_ += top;
  ownBottom_ += bottom;
}

// A component belongs to one scroll view at a time: it observes the one it joins and
// gives back its inset to the one it leaves.
void RefreshComponent::willMoveToSuperview(View* newSuperview) {
  View::willMoveToSuperview(newSuperview);
  if (auto* old = scrollView()) {
    old->removeObserver(token_);
    // Both calls reach the old scroll view through scrollView(), so scrollView_ is reset only
    // after them.
    detachFrom(*old);
    addInset(-ownTop_, -ownBottom_);
    scrollView_.reset();
  }
  auto* sv = dynamic_cast<ScrollView*>(newSuperview);
  if (!sv) return;
  // Set before attachTo, whose addInset would otherwise find no scroll view and do nothing.
  scrollView_ = sv->weak_from_this();
  token_ = sv->addObserver(std::static_pointer_cast<RefreshComponent>(shared_from_this()));
  attachTo(*sv);
  if (state_ == RefreshState::WillRefresh) {
    state_ = RefreshState::Idle;
    beginRefreshing();
  }
}

void RefreshComponent::layoutSubviews() {
  Rect b = bounds();
  stateLabel_->setFrame(b);
  double spinner = 20;
  // For a 320 wide, 54 high header the spinner lands at x 60, y 17.
  loadingView_->setFrame({b.width() / 2 - 100, (b.height() - spinner) / 2, spinner, spinner});
}

void RefreshComponent::describeState(std::vector<std::string>& words) const {
  View::describeState(words);
  words.push_back(describeRefreshState(state_));
}

}  // namespace platform
