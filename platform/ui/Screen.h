// Screen: the main screen in points, from the device facts. Its bounds follow the
// interface orientation the application reports (landscape swaps width and height),
// as the system's do. One per Process; main thread.
#pragma once

#include "platform/ui/Geometry.h"

namespace platform {

class Process;

// Raw values as the system's, which callers compare against.
enum class InterfaceOrientation { Unknown = 0, Portrait = 1, PortraitUpsideDown = 2, LandscapeRight = 3, LandscapeLeft = 4 };

namespace InterfaceOrientationMask {
constexpr unsigned Portrait = 1u << 1;
constexpr unsigned PortraitUpsideDown = 1u << 2;
constexpr unsigned LandscapeRight = 1u << 3;
constexpr unsigned LandscapeLeft = 1u << 4;
constexpr unsigned Landscape = LandscapeLeft | LandscapeRight;
constexpr unsigned AllButUpsideDown = Portrait | Landscape;
constexpr unsigned All = AllButUpsideDown | PortraitUpsideDown;
}  // namespace InterfaceOrientationMask

inline bool isLandscape(InterfaceOrientation o) {
  return o == InterfaceOrientation::LandscapeLeft || o == InterfaceOrientation::LandscapeRight;
}

class Screen {
 public:
  explicit Screen(Process& process);
  static Screen& mainScreen();

  Rect bounds() const;
  double scale() const;
  // The insets of a full-screen window in the current orientation.
  EdgeInsets safeAreaInsets() const;
  InterfaceOrientation orientation() const { return orientation_; }
  void setOrientation(InterfaceOrientation o) { orientation_ = o; }

 private:
  Process& process_;
  InterfaceOrientation orientation_ = InterfaceOrientation::Portrait;
};

}  // namespace platform
