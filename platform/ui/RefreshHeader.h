// RefreshHeader: the pull-down refresh control above a list's content. Pulled down by
// more than its height while dragging it turns from idle to pulling (and back when
// pushed up again); let go while pulling, it refreshes: it stays in view (the content
// inset grows by its height) and calls its block. endRefreshing gives the inset back
// and scrolls the content home over kSlowAnimationDuration, then runs the completion
// block. Its arrow turns while pulling and gives way to the spinner while refreshing.
// Main thread only.
#pragma once

#include "platform/ui/RefreshComponent.h"

namespace platform {

class RefreshHeader : public RefreshComponent {
 public:
  static constexpr double kHeight = 54;

  RefreshHeader();
  static std::shared_ptr<RefreshHeader> headerWithRefreshingBlock(std::function<void()> block);

  std::shared_ptr<View> arrowView() const { return arrow_; }

  void scrollViewDidChangeContentOffset(ScrollView& scrollView) override;
  void scrollViewDidChangeContentSize(ScrollView& scrollView) override;
  void scrollViewDidEndDragging(ScrollView& scrollView) override;
  void layoutSubviews() override;

 protected:
  void setState(RefreshState state) override;
  void attachTo(ScrollView& scrollView) override;
  void detachFrom(ScrollView& scrollView) override;

 private:
  void place(ScrollView& scrollView);

  std::shared_ptr<View> arrow_;
};

}  // namespace platform
