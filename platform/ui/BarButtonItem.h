// BarButtonItem: an item of a navigation bar: a custom view, or a title or image
// that the bar shows as a button performing the item's action. An item starts from
// the look set on the appearance object when it is made (title text attributes per
// state, tint, background images); a custom view keeps its own look. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/BarAppearance.h"
#include "platform/ui/Image.h"

namespace platform {

class View;

enum class BarButtonItemStyle { Plain, Done };

class BarButtonItem : public std::enable_shared_from_this<BarButtonItem> {
 public:
  using Action = std::function<void(BarButtonItem&)>;

  explicit BarButtonItem(std::shared_ptr<View> customView);
  BarButtonItem(std::string title, BarButtonItemStyle style, Action action);
  BarButtonItem(std::shared_ptr<Image> image, BarButtonItemStyle style, Action action);

  std::shared_ptr<View> customView() const { return customView_; }
  const std::string& title() const { return title_; }
  std::shared_ptr<Image> image() const { return image_; }
  BarButtonItemStyle style() const { return style_; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  int tag = 0;
  std::string accessibilityLabel;

  // The process's appearance object for bar button items.
  static BarItemAppearance& appearance();
  const BarItemAppearance& look() const { return look_; }
  void setTitleTextAttributes(TitleTextAttributes attributes, unsigned state);
  TitleTextAttributes titleTextAttributesForState(unsigned state) const { return look_.titleTextAttributes(state); }
  void setTintColor(Color color);
  void setBackgroundImage(std::shared_ptr<Image> image, unsigned state);
  std::shared_ptr<Image> backgroundImageForState(unsigned state) const { return look_.backgroundImage(state); }

  // The view a bar shows for this item: the custom view, else a button (made once)
  // whose tap performs the action.
  std::shared_ptr<View> barView();

 private:
  std::shared_ptr<View> customView_;
  std::shared_ptr<View> button_;
  std::string title_;
  std::shared_ptr<Image> image_;
  BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
  Action action_;
  bool enabled_ = true;
  BarItemAppearance look_;
};

}  // namespace platform
