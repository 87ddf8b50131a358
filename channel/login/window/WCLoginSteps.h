// WCLoginSteps: the steps of the after-login sequence that other parts of the SDK
// draw: the real-name form, the server notice and the sub-account chooser. The login
// window calls them through these slots, which the SDK fills in once per process; an
// empty slot is logged and its step skipped (the chooser's skip delivers nothing, so a
// login never completes without one). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "channel/core/model/LoginResult.h"
#include "channel/login/subaccount/WCSubAccountLogin.h"
#include "platform/foundation/Value.h"

namespace platform {
class Process;
class View;
}  // namespace platform

namespace channel {

class WCLoginVC;

class WCLoginSteps {
 public:
  using Done = std::function<void()>;
  using Chosen = std::function<void(const WCSubAccountLogin& choice)>;

  // Makes the real-name form for the login (300 × 310); the window lays it on its card.
  // The form calls `done` when the player is through and `showRules` for the rules page.
  std::function<std::shared_ptr<platform::View>(WCLoginVC& window, const LoginResult& login, Done done,
                                                Done showRules)>
      realNameForm;
  // Makes the in-card web page that shows the title and URL (more button hidden).
  std::function<std::shared_ptr<platform::View>(const std::string& title, const std::string& url)> rulesPage;
  // Shows the notice's content over the window (as its child screen) and calls `closed`
  // once the player has closed it and it has left.
  std::function<void(WCLoginVC& window, const std::string& content, Done closed)> notice;
  // Makes the chooser: it loads the account's sub-accounts and calls `chosen` with the
  // pick; it presents its alerts on `window`.
  std::function<std::shared_ptr<platform::View>(WCLoginVC& window, Chosen chosen)> subAccountChooser;

  // Filled with the SDK's own steps; tests may put stand-ins in their place.
  explicit WCLoginSteps(platform::Process&);
  static WCLoginSteps& current();  // the current process's
};

}  // namespace channel
