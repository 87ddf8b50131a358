/*
 * Sets the bar's colours once the view has loaded, then steps into each push to prepare the
 * incoming controller before the base class takes it. A tap on a back button comes back here
 * through a weak reference and pops the top of the stack.
 */
#include "channel/core/ui/WCNavigationController.h"

#include "channel/core/ui/UIColorXTExtention.h"
#include "channel/core/ui/UIImageWCColor.h"
#include "platform/dispatch/MainThread.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"

namespace channel {

WCNavigationController::WCNavigationController() = default;
WCNavigationController::WCNavigationController(std::shared_ptr<platform::ViewController> root)
    : NavigationController(std::move(root)) {}

void WCNavigationController::viewDidLoad() {
  NavigationController::viewDidLoad();
  _initUI();
}

void WCNavigationController::_initUI() {
  auto& bar = navigationBar();
  // Starting from the present attributes changes the colour alone.
  auto attributes = bar.titleTextAttributes();
  attributes.foregroundColor = platform::Color::black();
  bar.setTitleTextAttributes(attributes);
  bar.shadowImage = UIImageWCColor::imageWithColor(UIColorXTExtention::colorWithHexString(kShadowColor));
  bar.barTintColor = platform::Color::white();
}

void WCNavigationController::pushViewController(std::shared_ptr<platform::ViewController> controller, bool animated) {
  CORV_ASSERT_MAIN_THREAD();
  // On an empty stack the controller becomes the root, which has nothing to go back to. The
  // changes come before the base call because std::move gives the pointer away there.
  if (controller && !viewControllers().empty()) {
    addbackBtn(*controller);
    controller->setHidesBottomBarWhenPushed(true);
  }
  NavigationController::pushViewController(std::move(controller), animated);
}

void WCNavigationController::addbackBtn(platform::ViewController& controller) {
  auto back = std::make_shared<platform::Button>();
  back->setFrame(platform::Rect{0, 0, 25, 25});
  back->setImage(UIImageWCColor::sdkImageNamed("WC_nav_back.png"), platform::ControlState::Normal);
  back->setAccessibilityLabel("返回");
  // The button ends up held by a controller on this stack, so a strong capture would form a cycle.
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  back->addTarget(
      [weak](platform::Control&) {
        if (auto self = std::static_pointer_cast<WCNavigationController>(weak.lock())) self->backBtnClick();
      },
      platform::ControlEvent::TouchUpInside);
  controller.navigationItem().setLeftBarButtonItem(std::make_shared<platform::BarButtonItem>(back));
}

void WCNavigationController::backBtnClick() {
  CORV_ASSERT_MAIN_THREAD();
  popViewControllerAnimated(true);
}

}  // namespace channel
