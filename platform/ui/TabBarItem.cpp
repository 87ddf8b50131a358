/*
 * Each setter stores its value and then runs the callback installed with setOnChange, which is how
 * a bar learns to redraw its buttons; with no callback the value is just kept. The constructor
 * copies the appearance object's look, so later changes there do not reach an existing item.
 */
#include "platform/ui/TabBarItem.h"

#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Process.h"

namespace platform {

TabBarItem::TabBarItem() {
  // Without a current process the item starts from a default look.
  if (Process* process = Process::currentOrNull()) look_ = process->singleton<Appearances>().tabBarItem;
}

BarItemAppearance& TabBarItem::appearance() { return Appearances::current().tabBarItem; }

void TabBarItem::setTitleTextAttributes(TitleTextAttributes attributes, unsigned state) {
  look_.setTitleTextAttributes(std::move(attributes), state);
  changed();
}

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
