// WalletApp: the Orvipay wallet app on the simulated device. Installed in the host
// process's URL registry under the wallet schemes, it takes launch URLs
// "<scheme>://orvipayclient/?<escaped JSON>" ({"dataString", "fromAppUrlScheme",
// "requestType"}), records what it decoded and later, on the main run loop (never
// inside the call that opened it), plays its scripted outcome: the host resigns active
// and goes to the background, comes back to the foreground, receives
// "<fromAppUrlScheme>://safepay/?<escaped result>" and becomes active. The result goes
// either as JSON whose "memo" object holds "ResultStatus", "memo" and "result", or as
// the text "resultStatus={..};memo={..};result={..}". Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/foundation/Value.h"

namespace platform {
class Process;
}  // namespace platform

namespace sim {

class WalletApp {
 public:
  static constexpr const char* kBundleId = "com.orvipay.wallet";

  enum class Outcome { Paid, Cancelled, NetworkError, Failed, NoReturn };  // 9000, 6001, 6002, 4000, none
  enum class ResultForm { Json, Text };
  enum class ResultModel { Quoted, Bare };  // values of the result text in double quotes, or bare

  struct Script {
    Outcome outcome = Outcome::Paid;
    ResultForm form = ResultForm::Json;
    ResultModel model = ResultModel::Quoted;
    std::string tradeToken = "2024wallettradetoken0001";
    platform::Duration delay = platform::Duration::zero();  // process clock, after the launch
  };

  struct Launch {
    std::string url;
    std::string scheme;
    bool decoded = false;  // the payload read as the JSON object the wallet expects
    std::string dataString;
    std::string fromAppUrlScheme;
    std::string requestType;
    std::string returnUrl;  // what the wallet opened back; "" when it returned nothing
  };

  // The mainland and Hong Kong wallet schemes.
  static std::vector<std::string> defaultSchemes();
  explicit WalletApp(platform::Process& host, std::vector<std::string> schemes = defaultSchemes());
  ~WalletApp();  // uninstalls; answers not yet played are dropped
  WalletApp(const WalletApp&) = delete;
  WalletApp& operator=(const WalletApp&) = delete;

  void setScript(Script script);
  const std::vector<Launch>& launches() const;

  static std::string resultStatus(Outcome outcome);
  // The escaped query of the return URL for an outcome, in the given form; the
  // result text echoes the order's out_trade_no, partner and total_fee.
  static std::string returnQuery(const Script& script, std::string_view order);

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace sim
