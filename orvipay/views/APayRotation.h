// APayRotation: what the payment SDK's rotation-following views share: watching the
// status bar turn, the transform that turns a view with it on systems before 8.0
// (which do not turn windows themselves), centring on the key window, and the
// upright or sideways rectangle of a superview. Main thread only.
#pragma once

#include <functional>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Screen.h"

namespace platform {
class View;
}  // namespace platform

namespace orvipay {

class APayRotation {
 public:
  // Calls `changed` after each status-bar orientation change, while the observation lives.
  static platform::NotificationObservation observeOrientationChanges(
      std::function<void(const platform::Notification&)> changed);
  // True from system version 8.0 on, where windows turn with the interface.
  static bool systemTurnsWindows();
  // Upside down π, landscape left π/2, landscape right 3π/2, otherwise none.
  static platform::Transform transformForOrientation(platform::InterfaceOrientation orientation);
  static platform::InterfaceOrientation statusBarOrientation();
  // Puts the view's centre on the key window's centre (nothing without a key window).
  static void centreOnKeyWindow(platform::View& view);
  // The superview's frame, upright for portrait orientations and sideways for the
  // landscape ones; 64 points wider before system version 7.0. Empty without a superview.
  static platform::Rect mainViewRect(const platform::View& view, platform::InterfaceOrientation orientation);
};

}  // namespace orvipay
