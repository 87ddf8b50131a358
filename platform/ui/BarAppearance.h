// BarAppearance: how bar items and bars look. BarItemAppearance holds title text
// attributes per control state, a tint colour and background images per state: an
// item keeps its own, and the process keeps one per item class as the appearance
// object, whose settings every item made afterwards starts from. TabBarAppearance is
// a tab bar's look as one value (background, shadow image, item titles per state),
// given to a bar as its standard and scroll-edge appearance. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"

namespace platform {

class Button;

struct TitleTextAttributes {
  std::optional<Color> foregroundColor;
  std::optional<Font> font;
  bool operator==(const TitleTextAttributes&) const = default;
};

class BarItemAppearance {
 public:
  // What is set for the state itself (empty when nothing is).
  TitleTextAttributes titleTextAttributes(unsigned state) const;
  void setTitleTextAttributes(TitleTextAttributes attributes, unsigned state);
  // What a title shows in the state: the state's own attributes over the normal state's.
  TitleTextAttributes effectiveTitleTextAttributes(unsigned state) const;
  std::shared_ptr<Image> backgroundImage(unsigned state) const;
  void setBackgroundImage(std::shared_ptr<Image> image, unsigned state);
  std::optional<Color> tintColor;

  // Gives the button the title colours, font, tint and background images set here,
  // leaving what is not set as it is.
  void applyTo(Button& button) const;

 private:
  std::map<unsigned, TitleTextAttributes> titles_;
  std::map<unsigned, std::shared_ptr<Image>> backgrounds_;
};

struct TabBarAppearance {
  std::optional<Color> backgroundColor;
  std::shared_ptr<Image> backgroundImage;
  std::shared_ptr<Image> shadowImage;
  // The items' title attributes (normal and selected states).
  BarItemAppearance items;

  // The configuration of a bar with an opaque system background.
  static TabBarAppearance withOpaqueBackground() { return {Color::white(), nullptr, nullptr, {}}; }
};

// The settings a tab bar made afterwards starts from (unset: the bar's own defaults).
struct TabBarLook {
  std::optional<Color> tintColor;  // the selected item's colour
  std::optional<Color> barTintColor;
  std::optional<Color> unselectedItemTintColor;
  std::shared_ptr<Image> backgroundImage;
  std::shared_ptr<Image> shadowImage;
};

// The process's appearance objects.
struct Appearances {
  BarItemAppearance barButtonItem;
  BarItemAppearance tabBarItem;
  TabBarLook tabBar;

  static Appearances& current();
};

}  // namespace platform
