// What `corv run` plays where neither a screen of the SDKs nor the game page has a
// button: the game's own code (its logout, its device identity and its payments
// through the payment SDK, which the page cannot ask for: it posts only an order or a
// role event to the shell) and the phone's system (the home button and the way back).
#include <memory>

#include "app/CorvSuperSDK.h"
#include "device/VAZezUzedivarIRE/Sources/ASSSecureSdk.h"
#include "device/ovdid/ROZerari.h"
#include "orvipay/entry/VuvazuZOD.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Application.h"
#include "sim/wallet/WalletApp.h"
#include "tools/corv/DemoSteps.h"
#include "tools/corv/PaymentRoads.h"
#include "tools/corv/RunConsole.h"

namespace corv {

namespace {

// How long the simulated wallet app takes before it pays and comes back: long enough
// for the player to read that it opened.
constexpr double kWalletSeconds = 1;

}  // namespace

void RunConsole::installWallet(bool installed) {
  if (!installed) {
    wallet_.reset();
    return;
  }
  if (wallet_) return;
  wallet_ = std::make_unique<sim::WalletApp>(platform::Process::current());
  wallet_->setScript({.outcome = sim::WalletApp::Outcome::Paid, .delay = platform::seconds(kWalletSeconds)});
  walletLaunches_ = 0;
}

bool RunConsole::inBackground() const {
  return platform::Application::sharedApplication().applicationState() == platform::ApplicationState::Background;
}

void RunConsole::logoutCommand() {
  if (!shownGamePage())
    return narrate("cannot log out: nobody plays (the game's code logs out from the game, once someone is logged in)");
  act("the game's own code logs out (CorvSuperSDK logout), as the game's logout button would");
  app::CorvSuperSDK::shareCorvSuperSDK().logout();
}

void RunConsole::homeCommand() {
  if (inBackground()) return narrate("the game is in the background already: return brings it back");
  act("the player presses the home button: the phone shows its home screen");
  platform::Application::sharedApplication().enterBackground();
  narrate("the game is in the background: return brings it back");
}

void RunConsole::returnCommand() {
  if (!inBackground()) return narrate("the game is in front already (home leaves it for the home screen)");
  act("the player taps the game's icon on the home screen");
  platform::Application::sharedApplication().moveToForeground();
  narrate("the game is in front again (" + stateName(platform::Application::sharedApplication().applicationState()) +
          ")");
}

void RunConsole::identityCommand() {
  act("the game's own code asks the device identity for its payments, and a security token");
  const std::string id = device::ROZerari::ovdid();
  if (id == device::ROZerari::kNoIdentifier || id == device::ROZerari::kFailed)
    narrate("the device has no identifier for the payment and security SDKs (" + id + ")");
  else
    narrate("the device's identifier for the payment and security SDKs: " + id);
  std::weak_ptr<bool> alive = alive_;
  device::ASSSecureSdk::initToken(0, platform::Value{{"tid", ""}, {"userid", ""}},
                                  [this, alive](const device::ASSTokenResult& result) {
                                    const bool obtained = !result.wkeyidToken.value_or("").empty();
                                    // The module answers on its own queue; the story is told on the main one.
                                    platform::mainQueue()->async([this, alive, obtained] {
                                      if (auto live = alive.lock(); !live || !*live) return;
                                      tell(tokenStory(obtained));
                                    });
                                  });
}

void RunConsole::orvipayCommand(const std::string& way) {
  if (way != "wallet" && way != "cashier")
    return narrate("orvipay takes the way the game pays: orvipay wallet, or orvipay cashier");
  if (!walletApp_)
    return narrate("cannot pay: the game's own payments go to the simulators' wallet app and cashier, which this "
                   "bundle's device does not have (corv run without a bundle, or with one that corv sim wrote, has them)");
  if (gamePaying_) return narrate("cannot pay: the game's last payment has not ended yet");
  if (orvipay::VuvazuZOD::defaultService().stopPayIn2S())
    return narrate("cannot pay yet: the payment SDK takes a new order only two seconds after the last one");
  const std::string number = gameOrderNumber(++gameOrders_);
  if (way == "wallet") {
    installWallet(true);
    act("the game's own code pays its order " + number +
        " (60 gems for 6.00 yuan) through the payment SDK, which opens the wallet app");
  } else {
    // With no wallet app on the device the SDK asks the cashier gateway, which opens its H5 cashier.
    installWallet(false);
    act("the game's own code pays its order " + number +
        " (60 gems for 6.00 yuan) through the payment SDK; the wallet app is off the device for this payment, so "
        "the SDK asks the cashier gateway, which opens its H5 cashier: press 确认付款 pays there, press 取消付款 gives "
        "up");
  }
  gamePaying_ = true;
  std::weak_ptr<bool> alive = alive_;
  orvipay::VuvazuZOD::defaultService().payOrder(gameOrder(number), kDemoScheme,
                                                [this, alive, number](const platform::Value& result) {
                                                  if (auto live = alive.lock(); !live || !*live) return;
                                                  gamePaying_ = false;
                                                  installWallet(true);
                                                  tell("the game's payment " + number + " ends: " +
                                                       paymentOutcome(result));
                                                });
}

}  // namespace corv
