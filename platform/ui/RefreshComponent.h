// RefreshComponent: what the pull-down header and the load-more footer share. It is a
// view that a scroll view takes (setRefreshHeader / setRefreshFooter) and an observer
// of that scroll view, so it follows the offset, the content size and the drag on its
// own while the screen stays the scroll view's delegate. Entering the refreshing state
// calls refreshingBlock once; endRefreshing returns to idle from any state. The label
// shows the title set for the current state. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/ui/ScrollView.h"

namespace platform {

class ActivityIndicatorView;
class Label;

enum class RefreshState { Idle = 1, Pulling = 2, Refreshing = 3, WillRefresh = 4, NoMoreData = 5 };

class RefreshComponent : public View, public ScrollViewObserver {
 public:
  static constexpr double kFastAnimationDuration = 0.25;
  static constexpr double kSlowAnimationDuration = 0.4;

  ~RefreshComponent() override;

  // Runs when refreshing begins (a pull released, the end reached, or beginRefreshing).
  // A block that reaches its screen should hold it weakly.
  std::function<void()> refreshingBlock;
  // Runs once the closing animation after endRefreshing is over.
  std::function<void()> endRefreshingCompletionBlock;

  RefreshState state() const { return state_; }
  bool isRefreshing() const { return state_ == RefreshState::Refreshing || state_ == RefreshState::WillRefresh; }
  // Refreshing now (calling refreshingBlock), or as soon as the component is in a
  // scroll view; nothing while it already refreshes.
  void beginRefreshing();
  // Back to idle from whatever state; nothing when idle already.
  void endRefreshing();

  ScrollView* scrollView() const;
  std::shared_ptr<Label> stateLabel() const { return stateLabel_; }
  std::shared_ptr<ActivityIndicatorView> loadingView() const { return loadingView_; }
  void setTitle(std::string title, RefreshState state);
  std::string title(RefreshState state) const;

  void willMoveToSuperview(View* newSuperview) override;
  void layoutSubviews() override;
  void describeState(std::vector<std::string>& words) const override;

 protected:
  explicit RefreshComponent(double height);
  // Moves to the state and shows it; subclasses add their inset and offset work.
  virtual void setState(RefreshState state);
  // The component joined (or left) the scroll view: place it, take (or give back) its inset.
  virtual void attachTo(ScrollView& scrollView) = 0;
  virtual void detachFrom(ScrollView& scrollView) = 0;
  // Adds to the scroll view's content inset and remembers it, so that header and
  // footer each give back only their own share when they leave.
  void addInset(double top, double bottom);
  double ownInsetTop() const { return ownTop_; }
  double ownInsetBottom() const { return ownBottom_; }
  void executeRefreshingCallback();

 private:
  RefreshState state_ = RefreshState::Idle;
  std::weak_ptr<View> scrollView_;
  ScrollView::ObserverToken token_ = 0;
  double ownTop_ = 0, ownBottom_ = 0;
  std::map<RefreshState, std::string> titles_;
  std::shared_ptr<Label> stateLabel_;
  std::shared_ptr<ActivityIndicatorView> loadingView_;
};

std::string describeRefreshState(RefreshState state);

}  // namespace platform
