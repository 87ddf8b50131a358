// TabBar: the bar at the bottom of a tab bar controller, one button per item; the
// selected item's button is selected. Tapping a button asks the controller to select
// that tab. A bar starts from the look set on the appearance object when it is made;
// a standard appearance, once given, decides its background, shadow and item titles
// (an item's own title attributes still win). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/BarAppearance.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace platform {

class Button;
class TabBarItem;

class TabBar : public View {
 public:
  static constexpr double kHeight = 49;  // above the bottom safe area

  TabBar();
  ~TabBar() override { setItems({}); }

  // The process's appearance object for tab bars.
  static TabBarLook& appearance();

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

  const std::optional<TabBarAppearance>& standardAppearance() const { return standard_; }
  void setStandardAppearance(TabBarAppearance appearance);
  // Kept for a bar at the edge of scrolled content; this bar shows the standard one.
  const std::optional<TabBarAppearance>& scrollEdgeAppearance() const { return scrollEdge_; }
  void setScrollEdgeAppearance(TabBarAppearance appearance) { scrollEdge_ = std::move(appearance); }
  // What the bar shows now, from the standard appearance or the bar's own settings.
  std::shared_ptr<Image> shownShadowImage() const;
  std::shared_ptr<Image> shownBackgroundImage() const;

  void layoutSubviews() override;

 private:
  void refresh();
  std::vector<TabBarItem*> items_;
  std::vector<std::shared_ptr<Button>> buttons_;
  std::size_t selected_ = 0;
  std::optional<TabBarAppearance> standard_, scrollEdge_;
};

}  // namespace platform
