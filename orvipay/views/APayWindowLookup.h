// APayWindowLookup: where the payment SDK draws: the current window (the window the
// host named for the SDK, else a visible full-screen first window, else the key
// window) and the controller on top of it. Main thread only.
#pragma once

#include <memory>

namespace platform {
class ViewController;
class Window;
}  // namespace platform

namespace orvipay {

class APayWindowLookup {
 public:
  // `targetWindow` is the window the host named (the facade's targetWindow), if any.
  static std::shared_ptr<platform::Window> apCurrentWindow(
      const std::shared_ptr<platform::Window>& targetWindow = nullptr);
  // The current window's root controller, its selected tab when it is a tab bar
  // controller, then what is presented on top, to the end of the chain.
  static std::shared_ptr<platform::ViewController> apCurrentTopViewController(
      const std::shared_ptr<platform::Window>& targetWindow = nullptr);
};

}  // namespace orvipay
