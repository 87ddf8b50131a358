// BoxApp: the channel's box app on the simulated device, installed in the host
// process's URL registry under "pexaBox". It records every URL opened into it
// ("pexaBox://quickLogin&<game id>" from the quick-login panel, "pexaBox://fanliURL"
// from the pay result, the login reply's box address from the tasks page). A quick
// login is answered later on the main run loop (never inside the call that opened it)
// as the player picks an account in the box: the host goes to the background, comes
// back and receives "VorlixOrviPayScheme<game id>://VOR_QUICK&<user name>&<password>"
// (or the scripted host), when it handles that scheme. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Process;
}  // namespace platform

namespace sim {

class BoxApp {
 public:
  static constexpr const char* kScheme = "pexaBox";
  static constexpr const char* kBundleId = "com.vorlix.box";

  struct Script {
    std::string userName = "boxplayer01";
    std::string password = "boxpass01";
    bool answer = true;  // false: the player leaves the box without picking an account
    std::optional<std::string> host{};  // sent instead of "VOR_QUICK&<user>&<password>"
  };

  struct Launch {
    std::string url;
    std::string page;    // what follows "pexaBox://"
    std::string gameId;  // of a quick login; "" otherwise
    std::string returnUrl;  // what the box opened back; "" when nothing
  };

  explicit BoxApp(platform::Process& host);
  ~BoxApp();  // uninstalls; answers not yet played are dropped
  BoxApp(const BoxApp&) = delete;
  BoxApp& operator=(const BoxApp&) = delete;

  void setScript(Script script);
  const std::vector<Launch>& launches() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace sim
