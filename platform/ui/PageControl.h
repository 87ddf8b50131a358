// PageControl: the dots that tell which page of a pager shows. A tap on its right
// half moves one page on, on its left half one page back, and sends value changed.
// When it hides for a single page, it hides itself while it has one page or none.
// Main thread only.
#pragma once

#include "platform/ui/Control.h"

namespace platform {

class PageControl : public Control {
 public:
  using Control::Control;

  int numberOfPages() const { return pages_; }
  void setNumberOfPages(int pages);
  int currentPage() const { return current_; }
  void setCurrentPage(int page);
  bool hidesForSinglePage() const { return hidesForSinglePage_; }
  void setHidesForSinglePage(bool hides);
  Color pageIndicatorTintColor = Color::white(1, 0.3);
  Color currentPageIndicatorTintColor = Color::white();

  void touchesEnded(const Touches& touches) override;
  void describeState(std::vector<std::string>& words) const override;

 private:
  bool hidesForSinglePage_ = false;
  int pages_ = 0;
  int current_ = 0;
};

}  // namespace platform
