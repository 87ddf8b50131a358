// WCSuTabBarVC: the user center the helper button presents full screen: five tabs,
// each a navigation stack; the tasks and customer-service tabs are web pages under
// the SDK API base, the tasks page opened with a query signed at load. The mine tab
// starts the logout, which reports through logoutBlock and closes the center; nothing
// else sent to the tab bar itself closes it. Scenes come from the storyboard
// "WCSuTabBarVC" (registered at process start). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/TabBarController.h"

namespace channel {

// A page that starts the user center's logout (the mine page, the sub-account page).
class WCSuLogoutStarter {
 public:
  static constexpr const char* kLogoutTitle = "退出登录";
  virtual ~WCSuLogoutStarter() = default;
  virtual void setLogoutBlock(std::function<void()> block) = 0;
};

class WCSuTabBarVC : public platform::TabBarController {
 public:
  static constexpr const char* kStoryboard = "WCSuTabBarVC";
  // The key the tasks page's query is signed with.
  static constexpr const char* kTasksKey = "tovelpa@!qrn";

  using platform::TabBarController::addChildViewController;

  const std::function<void()>& logoutBlock() const { return logoutBlock_; }
  void setLogoutBlock(std::function<void()> block) { logoutBlock_ = std::move(block); }
  bool isShouldDismiss() const { return isShouldDismiss_; }

  void viewDidLoad() override;
  void addChildVcs();
  void addChildViewController(std::shared_ptr<platform::ViewController> child, const std::string& title,
                              const std::string& image, const std::string& selectedImage);
  // Passed on only while the tab bar presents another screen or a logout runs.
  bool dismissViewControllerAnimated(bool animated, std::function<void()> completion = {}) override;
  bool shouldAutorotate() const override { return false; }
  platform::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override {
    return platform::InterfaceOrientation::Portrait;
  }

  // The tasks page for the logged-in player at Unix time `logintime`, signed over the
  // raw values; each query value is percent-encoded.
  static std::string tasksURL(std::string_view logintime);
  static std::string customerServiceURL();
  // The tasks address the tab bar loaded with.
  const std::string& tasksUrl() const { return tasksUrl_; }

 private:
  void startLogout();

  std::function<void()> logoutBlock_;
  bool isShouldDismiss_ = false;
  std::string tasksUrl_;
};

}  // namespace channel
