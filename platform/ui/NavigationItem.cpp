/*
 * Each setter stores its value and then runs the change callback within the same call, so the bar
 * showing the item hears of it at once; setting an equal value notifies as well, and with no
 * callback set the value is just kept.
 */
#include "platform/ui/NavigationItem.h"

#include "platform/dispatch/MainThread.h"

namespace platform {

void NavigationItem::setTitle(std::string title) {
  CORV_ASSERT_MAIN_THREAD();
  title_ = std::move(title);
  changed();
}

void NavigationItem::setTitleView(std::shared_ptr<View> view) {
  CORV_ASSERT_MAIN_THREAD();
  titleView_ = std::move(view);
  changed();
}

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item) {
  CORV_ASSERT_MAIN_THREAD();
  left_ = std::move(item);
  changed();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item) {
  CORV_ASSERT_MAIN_THREAD();
  right_ = std::move(item);
  changed();
}

void NavigationItem::setHidesBackButton(bool hides) {
  CORV_ASSERT_MAIN_THREAD();
  hidesBackButton_ = hides;
  changed();
}

}  // namespace platform
