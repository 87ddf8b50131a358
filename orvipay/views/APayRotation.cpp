/*
 * Gives views what they need to turn with the status bar on systems that leave windows upright. A
 * caller holds the observation and, on a change, reads the orientation and passes it to the
 * transform and rectangle functions. Nothing is cached: version, orientation and key window are
 * read when asked for. The transform does not look at the system version, so callers check
 * systemTurnsWindows first, or a view would turn twice.
 */
#include "orvipay/views/APayRotation.h"

#include <algorithm>
#include <numbers>

#include "platform/device/DeviceInfo.h"
#include "platform/ui/Application.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace orvipay {

namespace {

// Compared only with 7.0 and 8.0 here, so the major number decides.
double systemVersion() { return platform::parseLeadingDouble(platform::DeviceInfo::current().systemVersion()); }

}  // namespace

platform::NotificationObservation APayRotation::observeOrientationChanges(
    std::function<void(const platform::Notification&)> changed) {
  auto& center = platform::NotificationCenter::defaultCenter();
  return platform::NotificationObservation(
      center, center.addObserver("UIApplicationDidChangeStatusBarOrientationNotification", std::move(changed)));
}

bool APayRotation::systemTurnsWindows() { return systemVersion() >= 8.0; }

platform::Transform APayRotation::transformForOrientation(platform::InterfaceOrientation orientation) {
  using platform::InterfaceOrientation;
  switch (orientation) {
    case InterfaceOrientation::PortraitUpsideDown:
      return platform::Transform::rotation(std::numbers::pi);
    case InterfaceOrientation::LandscapeLeft:
      return platform::Transform::rotation(std::numbers::pi / 2);
    case InterfaceOrientation::LandscapeRight:
      return platform::Transform::rotation(3 * std::numbers::pi / 2);
    default:
      return platform::Transform::identity();
  }
}

platform::InterfaceOrientation APayRotation::statusBarOrientation() {
  return platform::Application::sharedApplication().statusBarOrientation();
}

void APayRotation::centreOnKeyWindow(platform::View& view) {
  auto window = platform::Application::sharedApplication().keyWindow();
  if (!window) return;
  platform::Point centre = window->bounds().center();
  // The centre is meant in the window's own coordinates, wherever the view hangs.
  if (view.superview()) centre = view.superview()->convertPointFromView(centre, window.get());
  view.setCenter(centre);
}

platform::Rect APayRotation::mainViewRect(const platform::View& view, platform::InterfaceOrientation orientation) {
  const platform::View* superview = view.superview();
  if (!superview) return {};
  platform::Rect frame = superview->frame();
  // Ordering the sides first makes the size the same whichever way the superview's frame currently
  // lies. A 480 by 320 frame gives 320 by 480 for portrait and 480 by 320 for landscape; before
  // 7.0 the widths become 384 and 544.
  double shorter = std::min(frame.width(), frame.height());
  double longer = std::max(frame.width(), frame.height());
  bool sideways = platform::isLandscape(orientation);
  double width = sideways ? longer : shorter;
  double height = sideways ? shorter : longer;
  if (systemVersion() < 7.0) width += 64;
  return {frame.origin, {width, height}};
}

}  // namespace orvipay
