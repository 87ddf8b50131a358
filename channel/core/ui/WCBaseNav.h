// WCBaseNav: the navigation controller the pay screen is presented in: black bar
// button titles (for the whole application, through the appearance) on a white bar,
// and rotation answers taken from the top controller. The full-screen back gesture
// is not offered: no screen installs it. Main thread only.
#pragma once

#include <memory>

#include "platform/ui/NavigationController.h"

namespace channel {

class WCBaseNav : public platform::NavigationController {
 public:
  WCBaseNav();
  explicit WCBaseNav(std::shared_ptr<platform::ViewController> root);

  void viewDidLoad() override;
  void initView();

  bool shouldAutorotate() const override;
  unsigned supportedInterfaceOrientations() const override;
  platform::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override;
};

}  // namespace channel
