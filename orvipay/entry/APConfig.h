// APConfig: keeps the settings the cashier gateway sends after every transaction in
// user defaults: the default return page, the settings-fetch interval and the wallet
// schemes for dynamic launch. Thread-safe (user defaults are).
#pragma once

#include "platform/foundation/Value.h"

namespace orvipay {

class APConfig {
 public:
  static constexpr const char* kDefaultFetchInterval = "10";

  // Writes the settings object's "tbreturl", "configQueryInterval" and
  // "launchAppSwitch". Anything but a dictionary, and an answer that carries "error"
  // (a failed fetch), leaves the stored settings as they were.
  static void updateConfig(const platform::Value& config);
};

}  // namespace orvipay
