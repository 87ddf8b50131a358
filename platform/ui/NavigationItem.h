// NavigationItem: what a navigation bar shows while its controller is on top: a
// title or title view, left and right items, and whether the back button shows.
// A bar that shows the item follows its changes. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/BarButtonItem.h"

namespace platform {

class View;

class NavigationItem {
 public:
  const std::string& title() const { return title_; }
  void setTitle(std::string title);
  std::shared_ptr<View> titleView() const { return titleView_; }
  void setTitleView(std::shared_ptr<View> view);
  std::shared_ptr<BarButtonItem> leftBarButtonItem() const { return left_; }
  void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item);
  std::shared_ptr<BarButtonItem> rightBarButtonItem() const { return right_; }
  void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item);
  bool hidesBackButton() const { return hidesBackButton_; }
  void setHidesBackButton(bool hides);
  // The title of the back button shown when a controller is pushed above this one.
  std::string backButtonTitle;

  // Set by the bar that shows the item.
  void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

 private:
  void changed() {
    if (onChange_) onChange_();
  }
  std::string title_;
  std::shared_ptr<View> titleView_;
  std::shared_ptr<BarButtonItem> left_, right_;
  bool hidesBackButton_ = false;
  std::function<void()> onChange_;
};

}  // namespace platform
