#include "platform/ui/Screen.h"

#include "platform/device/DeviceInfo.h"
#include "platform/foundation/Process.h"

namespace platform {

Screen::Screen(Process& process) : process_(process) {}

Screen& Screen::mainScreen() { return Process::current().singleton<Screen>(); }

Rect Screen::bounds() const {
  auto facts = process_.singleton<DeviceInfo>().screen();
  if (isLandscape(orientation_)) return {0, 0, facts.height, facts.width};
  return {0, 0, facts.width, facts.height};
}

double Screen::scale() const { return process_.singleton<DeviceInfo>().screen().scale; }

EdgeInsets Screen::safeAreaInsets() const {
  EdgeInsets p = process_.singleton<DeviceInfo>().safeAreaInsets();
  if (!isLandscape(orientation_)) return p;
  // A notched phone turned sideways keeps the notch's depth on both long sides and
  // a shorter home-indicator inset at the bottom; a phone without one has none.
  bool notched = p.bottom > 0;
  return {0, notched ? p.top : 0, notched ? 21.0 : 0, notched ? p.top : 0};
}

}  // namespace platform
