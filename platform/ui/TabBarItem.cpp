#include "platform/ui/TabBarItem.h"

#include "platform/dispatch/MainThread.h"

namespace platform {

void TabBarItem::setTitle(std::string title) {
  CORV_ASSERT_MAIN_THREAD();
  title_ = std::move(title);
  changed();
}

void TabBarItem::setImage(std::shared_ptr<Image> image) {
  CORV_ASSERT_MAIN_THREAD();
  image_ = std::move(image);
  changed();
}

void TabBarItem::setSelectedImage(std::shared_ptr<Image> image) {
  CORV_ASSERT_MAIN_THREAD();
  selectedImage_ = std::move(image);
  changed();
}

void TabBarItem::setBadgeValue(std::string badge) {
  CORV_ASSERT_MAIN_THREAD();
  badge_ = std::move(badge);
  changed();
}

}  // namespace platform
