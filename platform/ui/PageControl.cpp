/*
 * Keeps the current page inside the page count and turns a finished tap into a step of one page.
 */
#include "platform/ui/PageControl.h"

#include "platform/dispatch/MainThread.h"

#include <algorithm>

namespace platform {

void PageControl::setNumberOfPages(int pages) {
  CORV_ASSERT_MAIN_THREAD();
  pages_ = std::max(0, pages);
  // Clamps again, as the count may have shrunk: index 4 with a new count of 3 becomes 2.
  setCurrentPage(current_);
  if (hidesForSinglePage_) setHidden(pages_ <= 1);
}

void PageControl::setHidesForSinglePage(bool hides) {
  CORV_ASSERT_MAIN_THREAD();
  hidesForSinglePage_ = hides;
  if (hides) setHidden(pages_ <= 1);
}

// With no pages the upper bound is 0, since clamp needs it not below the lower.
void PageControl::setCurrentPage(int page) { current_ = std::clamp(page, 0, std::max(0, pages_ - 1)); }

void PageControl::touchesEnded(const Touches& touches) {
  bool tracking = isTracking();
  Control::touchesEnded(touches);
  if (!tracking || !isEnabled()) return;
  Point p = touches.front().locationInView(this);
  int next = p.x >= bounds().midX() ? current_ + 1 : current_ - 1;
  // A tap past either end sends nothing.
  if (next < 0 || next >= pages_) return;
  current_ = next;
  sendActionsForControlEvents(ControlEvent::ValueChanged);
}

void PageControl::describeState(std::vector<std::string>& words) const {
  Control::describeState(words);
  words.push_back("page " + std::to_string(current_ + 1) + "/" + std::to_string(pages_));
}

}  // namespace platform
