// WCNavigationController: the navigation controller of the login window and of each
// user-center tab: a white bar with a black title and a light grey hairline, and for
// every controller pushed above the root a back button from the SDK bundle and a
// hidden tab bar. Main thread only.
#pragma once

#include <memory>

#include "platform/ui/NavigationController.h"

namespace channel {

class WCNavigationController : public platform::NavigationController {
 public:
  static constexpr const char* kShadowColor = "#f0f0f0";

  WCNavigationController();
  explicit WCNavigationController(std::shared_ptr<platform::ViewController> root);

  void viewDidLoad() override;
  void _initUI();
  void pushViewController(std::shared_ptr<platform::ViewController> controller, bool animated) override;
  void addbackBtn(platform::ViewController& controller);
  void backBtnClick();
};

}  // namespace channel
