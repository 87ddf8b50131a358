/*
 * Resolves the window and the controller to draw on, starting afresh at each call. The controller
 * search builds on the window search, then steps from the root or selected tab to whatever is
 * presented until nothing more is. Both assert the main thread.
 */
#include "orvipay/views/APayWindowLookup.h"
#include "platform/dispatch/MainThread.h"

#include "orvipay/tools/MMPTools.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace orvipay {

namespace {

// What the controller has presented; a child presents through its parents, as the
// system's answer for a child shows.
std::shared_ptr<platform::ViewController> presentedBy(const platform::ViewController& controller) {
  // The controller itself is asked first, so its own presentation wins over one made by a parent.
  for (const platform::ViewController* c = &controller; c; c = c->parentViewController())
    if (auto presented = c->presentedViewController()) return presented;
  return nullptr;
}

}  // namespace

std::shared_ptr<platform::Window> APayWindowLookup::apCurrentWindow(
    const std::shared_ptr<platform::Window>& targetWindow) {
  CORV_ASSERT_MAIN_THREAD();
  if (targetWindow) return targetWindow;
  return MMPTools::keyWindow();
}

std::shared_ptr<platform::ViewController> APayWindowLookup::apCurrentTopViewController(
    const std::shared_ptr<platform::Window>& targetWindow) {
  CORV_ASSERT_MAIN_THREAD();
  auto window = apCurrentWindow(targetWindow);
  if (!window) return nullptr;
  auto top = window->rootViewController();
  if (auto tabs = std::dynamic_pointer_cast<platform::TabBarController>(top)) {
    // With no selected tab, the tab bar controller itself stays the starting point.
    if (platform::ViewController* selected = tabs->selectedViewController()) top = selected->shared_from_this();
  }
  // If the root presents A and A presents B, B is returned; a window without a root controller
  // gives null.
  while (top) {
    auto presented = presentedBy(*top);
    if (!presented) break;
    top = presented;
  }
  return top;
}

}  // namespace orvipay
