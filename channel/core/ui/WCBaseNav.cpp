/*
 * Colours the bar once the view has loaded and answers the rotation questions by passing them to
 * the controller on top of the stack. The answers can therefore change with each push or pop.
 */
#include "channel/core/ui/WCBaseNav.h"

#include "platform/ui/BarAppearance.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Control.h"

namespace channel {

WCBaseNav::WCBaseNav() = default;
WCBaseNav::WCBaseNav(std::shared_ptr<platform::ViewController> root) : NavigationController(std::move(root)) {}

void WCBaseNav::viewDidLoad() {
  NavigationController::viewDidLoad();
  initView();
}

void WCBaseNav::initView() {
  auto& appearance = platform::BarButtonItem::appearance();
  // Starts from the attributes already set, so that only the colour changes; a fresh set would
  // wipe a font chosen elsewhere.
  auto attributes = appearance.titleTextAttributes(platform::ControlState::Normal);
  attributes.foregroundColor = platform::Color::black();
  appearance.setTitleTextAttributes(attributes, platform::ControlState::Normal);
  // Unlike the appearance above, this touches only this controller's own bar.
  navigationBar().barTintColor = platform::Color::white();
}

// With an empty stack the answers are the system's defaults.
bool WCBaseNav::shouldAutorotate() const {
  auto* top = topViewController();
  return top ? top->shouldAutorotate() : NavigationController::shouldAutorotate();
}

unsigned WCBaseNav::supportedInterfaceOrientations() const {
  auto* top = topViewController();
  return top ? top->supportedInterfaceOrientations() : NavigationController::supportedInterfaceOrientations();
}

platform::InterfaceOrientation WCBaseNav::preferredInterfaceOrientationForPresentation() const {
  auto* top = topViewController();
  return top ? top->preferredInterfaceOrientationForPresentation()
             : NavigationController::preferredInterfaceOrientationForPresentation();
}

}  // namespace channel
