/*
 * Runs the login loop around the game view. A delayed login goes out through the facade and its
 * result returns to loginResult: success loads and shows the page, failure schedules another login
 * without limit. A logout hides the page and schedules the next login.
 */
#include "app/MyViewController.h"

#include "app/CorvLog.h"
#include "app/CorvGameView.h"
#include "app/CorvSuperSDK.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/MainThread.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

namespace app {

namespace {

// The callback captures nothing, so a pending login does not depend on the controller and still
// fires after it is gone.
void loginLater(platform::Duration delay) {
  platform::after(delay, [] { CorvSuperSDK::shareCorvSuperSDK().login(); });
}

}  // namespace

void MyViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  CORV_ASSERT_MAIN_THREAD();
  view()->setBackgroundColor(platform::Color::white());
  backgroundImage = std::make_shared<platform::ImageView>(platform::Image::imageNamed("background"));
  backgroundImage->setFrame(view()->bounds());
  view()->addSubview(backgroundImage);
  // The first access makes the facade, and with it the channel bridge that reports logins here.
  CorvSuperSDK::shareCorvSuperSDK().delegate = std::dynamic_pointer_cast<MyViewController>(shared_from_this());
  // Must exist before loginSDK starts the first login, because both result handlers use it without
  // a null check.
  gameView = CorvGameView::create();
  view()->addSubview(gameView);
  gameView->setHidden(true);
  loginSDK();
}

void MyViewController::loginSDK() { loginLater(kLoginDelay); }

void MyViewController::loginResult(bool success, const platform::Value& info) {
  CORV_ASSERT_MAIN_THREAD();
  if (success) {
    corvLog("login success");
    gameView->setGameUrl(info["loginUrl"].stringValue());
    gameView->setHidden(false);
  } else {
    corvLog("login failed");
    loginSDK();
  }
}

void MyViewController::logoutResult() {
  CORV_ASSERT_MAIN_THREAD();
  corvLog("logout success");
  // Hidden at once, not after the delay: the game view drops page messages only while hidden.
  gameView->setHidden(true);
  loginLater(kLoginAfterLogoutDelay);
}

}  // namespace app
