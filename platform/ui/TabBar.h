// TabBar: the bar at the bottom of a tab bar controller, one button per item; the
// selected item's button is selected. Tapping a button asks the controller to select
// that tab. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace platform {

class Button;
class TabBarItem;

class TabBar : public View {
 public:
  static constexpr double kHeight = 49;  // above the bottom safe area

  ~TabBar() override { setItems({}); }

  void setItems(std::vector<TabBarItem*> items);
  void setSelectedIndex(std::size_t index);
  std::size_t selectedIndex() const { return selected_; }
  const std::vector<std::shared_ptr<Button>>& buttons() const { return buttons_; }
  // Set by the controller: a player tapped the tab at that index.
  std::function<void(std::size_t)> onTap;

  Color barTintColor = Color::white();
  Color selectedTitleColor = Color::rgba(0, 122.0 / 255, 1);
  Color unselectedItemTintColor = Color::gray();
  std::shared_ptr<Image> backgroundImage;
  std::shared_ptr<Image> shadowImage;

  void layoutSubviews() override;

 private:
  void refresh();
  std::vector<TabBarItem*> items_;
  std::vector<std::shared_ptr<Button>> buttons_;
  std::size_t selected_ = 0;
};

}  // namespace platform
