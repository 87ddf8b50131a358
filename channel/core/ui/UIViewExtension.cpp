/*
 * Reads and changes view geometry, sets layer looks and builds views and labels. The frame setters
 * go through one helper that reads the frame, lets a small function change it and writes it back
 * whole, while the centre setters write the centre. The state is in the views and their layers;
 * only a constant colour is kept here.
 */
#include "channel/core/ui/UIViewExtension.h"

#include <functional>

#include "channel/core/VorlixLog.h"
#include "platform/dispatch/MainThread.h"
#include "platform/ui/Label.h"
#include "platform/ui/Nib.h"
#include "platform/ui/View.h"

namespace channel {

using platform::Rect;
using platform::View;

namespace {

// The function changes a copy, and the view gets one setFrame with the full result. Setting two
// values by two setters therefore passes through a frame in between.
void changeFrame(View& v, const std::function<void(Rect&)>& change) {
  CORV_ASSERT_MAIN_THREAD();
  Rect f = v.frame();
  change(f);
  v.setFrame(f);
}

const platform::Color kShadowColor = platform::Color::rgba(230.0 / 255, 230.0 / 255, 230.0 / 255, 1);

}  // namespace

double UIViewExtension::x(const View& v) { return v.frame().origin.x; }
void UIViewExtension::setX(View& v, double x) {
  changeFrame(v, [x](Rect& f) { f.origin.x = x; });
}
double UIViewExtension::y(const View& v) { return v.frame().origin.y; }
void UIViewExtension::setY(View& v, double y) {
  changeFrame(v, [y](Rect& f) { f.origin.y = y; });
}
double UIViewExtension::width(const View& v) { return v.frame().size.width; }
void UIViewExtension::setWidth(View& v, double width) {
  changeFrame(v, [width](Rect& f) { f.size.width = width; });
}
double UIViewExtension::height(const View& v) { return v.frame().size.height; }
void UIViewExtension::setHeight(View& v, double height) {
  changeFrame(v, [height](Rect& f) { f.size.height = height; });
}
platform::Size UIViewExtension::size(const View& v) { return v.frame().size; }
void UIViewExtension::setSize(View& v, platform::Size size) {
  changeFrame(v, [size](Rect& f) { f.size = size; });
}
platform::Point UIViewExtension::origin(const View& v) { return v.frame().origin; }
void UIViewExtension::setOrigin(View& v, platform::Point origin) {
  changeFrame(v, [origin](Rect& f) { f.origin = origin; });
}
double UIViewExtension::right(const View& v) { return x(v) + width(v); }
void UIViewExtension::setRight(View& v, double right) {
  // Moves the view and keeps its width: with x 10 and width 50, a right edge of 100 gives x 50.
  // When both change, set the width first, or the edge moves with it.
  changeFrame(v, [right](Rect& f) { f.origin.x = right - f.size.width; });
}
double UIViewExtension::bottom(const View& v) { return y(v) + height(v); }
void UIViewExtension::setBottom(View& v, double bottom) {
  changeFrame(v, [bottom](Rect& f) { f.origin.y = bottom - f.size.height; });
}
double UIViewExtension::centerX(const View& v) { return v.center().x; }
void UIViewExtension::setCenterX(View& v, double centerX) {
  CORV_ASSERT_MAIN_THREAD();
  v.setCenter(platform::Point{centerX, v.center().y});
}
double UIViewExtension::centerY(const View& v) { return v.center().y; }
void UIViewExtension::setCenterY(View& v, double centerY) {
  CORV_ASSERT_MAIN_THREAD();
  v.setCenter(platform::Point{v.center().x, centerY});
}

void UIViewExtension::setLayerBorderWidth(View& v, double width, platform::Color color) {
  v.layer().borderWidth = width;
  v.layer().borderColor = color;
}

void UIViewExtension::setLayerCornerRadius(View& v, double radius) {
  v.layer().cornerRadius = radius;
  // Without clipping, subviews could still be drawn square over the rounded corners.
  v.setClipsToBounds(true);
}

void UIViewExtension::setCornerRadius(View& v, double radius, unsigned corners) {
  CORV_ASSERT_MAIN_THREAD();
  v.maskCorners(corners, radius);
}

void UIViewExtension::setShadow(View& v) { setShadowWithCornerRadius(v, 5, 3, platform::Size{0, 0}); }

void UIViewExtension::setShadowWithCornerRadius(View& v, double cornerRadius, double shadowRadius,
                                                platform::Size shadowOffset) {
  auto& layer = v.layer();
  layer.shadowColor = kShadowColor;
  // A shadow lies outside the layer's bounds, where masking would cut it off. setLayerCornerRadius
  // asks for clipping, so using both on one view sets them against each other.
  layer.masksToBounds = false;
  layer.cornerRadius = cornerRadius;
  layer.shadowRadius = shadowRadius;
  layer.shadowOffset = shadowOffset;
  layer.shadowOpacity = 0.9;
}

void UIViewExtension::setShadowWithRadius(View& v, double cornerRadius) {
  setShadowWithCornerRadius(v, cornerRadius, 3, platform::Size{0, 0});
}

platform::Color UIViewExtension::borderUIColor(const View& v) { return v.layer().borderColor; }
void UIViewExtension::setBorderUIColor(View& v, platform::Color color) { v.layer().borderColor = color; }

std::shared_ptr<View> UIViewExtension::ViewFromXib(const std::string& className) {
  CORV_ASSERT_MAIN_THREAD();
  auto objects = platform::Nib::loadNibNamed(className);
  if (objects.empty()) {
    vorlixLog("ViewFromXib: no nib \"" + className + "\" in the SDK bundle");
    return nullptr;
  }
  // Takes the last object as the view, so a nib with several top-level objects must hold the
  // wanted one at the end.
  return objects.back();
}

// Measures with a throwaway label that never joins a view tree. It starts at the given width with
// no height, and text, font and line limit must be set before sizeToFit(), which works from them.
double UIViewExtension::getLabelHeightByWidth(double width, std::string_view title, const platform::Font& font) {
  CORV_ASSERT_MAIN_THREAD();
  platform::Label label(Rect{0, 0, width, 0});
  label.setText(std::string(title));
  label.setFont(font);
  // Zero lifts the line limit; with a limit, long text would be measured too short.
  label.setNumberOfLines(0);
  label.sizeToFit();
  return label.frame().size.height;
}

std::shared_ptr<platform::Label> UIViewExtension::labelWithFontSize(platform::Rect frame, double fontSize,
                                                                  std::string_view identifier) {
  auto label = std::make_shared<platform::Label>(frame);
  label->setFont(platform::Font::systemFontOfSize(fontSize));
  if (!identifier.empty()) label->setAccessibilityIdentifier(std::string(identifier));
  return label;
}

}  // namespace channel
