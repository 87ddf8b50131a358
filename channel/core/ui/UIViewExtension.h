// UIViewExtension: frame shorthands and the layer looks (borders, rounded corners,
// shadows) the channel SDK's screens set on views, views from the SDK's nibs, and the
// height a label needs. Each frame setter leaves the other frame values as they were.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

namespace platform {
class Label;
class View;
}  // namespace platform

namespace channel {

class UIViewExtension {
 public:
  static double x(const platform::View& v);
  static void setX(platform::View& v, double x);
  static double y(const platform::View& v);
  static void setY(platform::View& v, double y);
  static double width(const platform::View& v);
  static void setWidth(platform::View& v, double width);
  static double height(const platform::View& v);
  static void setHeight(platform::View& v, double height);
  static platform::Size size(const platform::View& v);
  static void setSize(platform::View& v, platform::Size size);
  static platform::Point origin(const platform::View& v);
  static void setOrigin(platform::View& v, platform::Point origin);
  static double left(const platform::View& v) { return x(v); }
  static void setLeft(platform::View& v, double left) { setX(v, left); }
  static double top(const platform::View& v) { return y(v); }
  static void setTop(platform::View& v, double top) { setY(v, top); }
  // x + width; setting it moves x.
  static double right(const platform::View& v);
  static void setRight(platform::View& v, double right);
  // y + height; setting it moves y.
  static double bottom(const platform::View& v);
  static void setBottom(platform::View& v, double bottom);
  static double centerX(const platform::View& v);
  static void setCenterX(platform::View& v, double centerX);
  static double centerY(const platform::View& v);
  static void setCenterY(platform::View& v, double centerY);

  static void setLayerBorderWidth(platform::View& v, double width, platform::Color color);
  // Rounds the corners and clips to them.
  static void setLayerCornerRadius(platform::View& v, double radius);
  // Masks the view's current bounds rounded at the corners (RectCorner bits); call it
  // once the view has its final size.
  static void setCornerRadius(platform::View& v, double radius, unsigned corners);
  // A light grey shadow of opacity 0.9 that the view does not clip: radius 3, corner
  // radius 5 and no offset, or the values given.
  static void setShadow(platform::View& v);
  static void setShadowWithCornerRadius(platform::View& v, double cornerRadius, double shadowRadius,
                                        platform::Size shadowOffset);
  static void setShadowWithRadius(platform::View& v, double cornerRadius);
  // The layer's border colour as a colour object, for nibs.
  static platform::Color borderUIColor(const platform::View& v);
  static void setBorderUIColor(platform::View& v, platform::Color color);

  // The last top-level object of the SDK nib named after the class; null (logged)
  // when there is no such nib.
  static std::shared_ptr<platform::View> ViewFromXib(const std::string& className);
  // The height a label of that width needs for the whole text in the font.
  static double getLabelHeightByWidth(double width, std::string_view title, const platform::Font& font);
  // A label in the system font of that size, found by `identifier` (none when empty):
  // how the SDK's cells make their texts.
  static std::shared_ptr<platform::Label> labelWithFontSize(platform::Rect frame, double fontSize,
                                                            std::string_view identifier = {});
};

}  // namespace channel
