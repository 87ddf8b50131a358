// RefreshFooter: the load-more control below a list's content. It sits right under
// the content (the content inset grows by its height, so it can be scrolled into
// view) and refreshes by itself, calling its block, when the list is scrolled down to
// show it whole; when the content is shorter than the list, letting go of an upward
// drag does it, and so does a tap on it while idle. In the no-more-data state it shows
// that state's title and loads nothing until resetNoMoreData (or endRefreshing).
// Main thread only.
#pragma once

#include "platform/ui/RefreshComponent.h"

namespace platform {

class RefreshFooter : public RefreshComponent {
 public:
  static constexpr double kHeight = 44;

  RefreshFooter();
  static std::shared_ptr<RefreshFooter> footerWithRefreshingBlock(std::function<void()> block);

  // Loads by itself when scrolled to the end; off, only a tap or beginRefreshing loads.
  bool automaticallyRefresh = true;
  // The share of its height that must be in view before it loads by itself.
  double triggerAutomaticallyRefreshPercent = 1.0;

  void endRefreshingWithNoMoreData();
  void resetNoMoreData();

  void setHidden(bool hidden) override;
  void scrollViewDidChangeContentOffset(ScrollView& scrollView) override;
  void scrollViewDidChangeContentSize(ScrollView& scrollView) override;
  void scrollViewDidEndDragging(ScrollView& scrollView) override;

 protected:
  void setState(RefreshState state) override;
  void attachTo(ScrollView& scrollView) override;
  void detachFrom(ScrollView& scrollView) override;

 private:
  void place(ScrollView& scrollView);
  bool contentFillsView(const ScrollView& scrollView) const;

  double lastOffsetY_ = 0;
};

}  // namespace platform
