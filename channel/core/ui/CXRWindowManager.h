// CXRWindowManager: finds the window over which the channel SDK shows its screens,
// toasts and helper button; the SDK never owns the game's window. The front-most
// visible, opaque window that fills the main screen, the key window first. Main
// thread only.
#pragma once

#include <memory>

namespace platform {
class Window;
}

namespace channel {

class CXRWindowManager {
 public:
  // Null (with a log line) when no window qualifies; callers then show nothing.
  static std::shared_ptr<platform::Window> topWindow();
};

}  // namespace channel
