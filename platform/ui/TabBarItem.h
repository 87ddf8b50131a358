// TabBarItem: what a tab bar shows for one of its controllers. A bar that shows the
// item follows its changes. An item starts from the title text attributes set on the
// appearance object when it is made. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/BarAppearance.h"
#include "platform/ui/Image.h"

namespace platform {

class TabBarItem {
 public:
  TabBarItem();

  // The process's appearance object for tab bar items.
  static BarItemAppearance& appearance();
  const BarItemAppearance& look() const { return look_; }
  void setTitleTextAttributes(TitleTextAttributes attributes, unsigned state);
  TitleTextAttributes titleTextAttributesForState(unsigned state) const { return look_.titleTextAttributes(state); }

  const std::string& title() const { return title_; }
  void setTitle(std::string title);
  std::shared_ptr<Image> image() const { return image_; }
  void setImage(std::shared_ptr<Image> image);
  std::shared_ptr<Image> selectedImage() const { return selectedImage_; }
  void setSelectedImage(std::shared_ptr<Image> image);
  const std::string& badgeValue() const { return badge_; }
  void setBadgeValue(std::string badge);
  int tag = 0;

  void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

 private:
  void changed() {
    if (onChange_) onChange_();
  }
  std::string title_;
  std::shared_ptr<Image> image_, selectedImage_;
  std::string badge_;
  BarItemAppearance look_;
  std::function<void()> onChange_;
};

}  // namespace platform
