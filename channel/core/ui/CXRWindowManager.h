// CXRWindowManager: finds the window over which the channel SDK shows its screens,
// toasts and helper button; the SDK never owns the game's window. The front-most
// visible, opaque window that fills the main screen, the key window first. Main
// thread only.
#pragma once

#include <functional>
#include <memory>

namespace platform {
class View;
class ViewController;
class Window;
}  // namespace platform

namespace channel {

class CXRWindowManager {
 public:
  // Null (with a log line) when no window qualifies; callers then show nothing. The key
  // window is no last resort: it may be hidden, small or see-through (the login window's
  // own is), and what is laid on it would be lost or shown half.
  static std::shared_ptr<platform::Window> topWindow();
  // Presents the controller from the top window's root controller: true when the
  // presentation began. With no top window or no root controller it logs and does
  // nothing (false); a presentation the root controller refuses (it already presents
  // one, or the controller is already presented) is logged and answers false too.
  static bool presentFromTopWindow(std::shared_ptr<platform::ViewController> controller, bool animated,
                                   std::function<void()> completion = {});
  // Lays the view on the top window, above what is there; with none it logs and does
  // nothing (false).
  static bool addToTopWindow(const std::shared_ptr<platform::View>& view);
};

}  // namespace channel
