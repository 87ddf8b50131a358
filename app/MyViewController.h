// MyViewController: the window's root. It runs the login loop and shows the game once a
// login has produced a game page URL: the game view waits hidden behind the background
// image, the facade's login runs 3 s after the view loaded, a failed login is tried
// again 3 s later, and a logout hides the game and logs in again 1 s later. It is the
// facade's delegate (held weakly). Main thread only.
#pragma once

#include <memory>

#include "app/CorvInDelegate.h"
#include "platform/dispatch/Clock.h"
#include "platform/ui/ViewController.h"

namespace platform {
class ImageView;
}  // namespace platform

namespace app {

class CorvGameView;

class MyViewController : public platform::ViewController, public CorvInDelegate {
 public:
  static constexpr platform::Duration kLoginDelay = platform::seconds(3);
  static constexpr platform::Duration kLoginAfterLogoutDelay = platform::seconds(1);

  std::shared_ptr<platform::ImageView> backgroundImage;
  std::shared_ptr<CorvGameView> gameView;

  void viewDidLoad() override;
  // A login through the facade 3 s from now.
  void loginSDK();
  void loginResult(bool success, const platform::Value& info) override;
  void logoutResult() override;
};

}  // namespace app
