// ASSSettingAccesser: applies the switches of a fingerprint-report reply to
// ASSSettingModel, and tells whether the reply names a newer app-list version.
// Stateless; thread-safe.
#pragma once

#include "platform/foundation/Value.h"

namespace device {

class ASSSettingAccesser {
 public:
  // "wkeyon" of at least 3 characters: characters 1, 2 and 3 set (when "1") or clear the
  // token-mode, data-mode and gid switches; "logon" of exactly 1 character sets (when
  // "1") or clears log upload. Other values change nothing. Saves once when a switch changed.
  static void updateSettingModel(const platform::Value& reply);
  // True when "appver" is text that differs from the stored app-scheme version and no
  // app-list request is in flight.
  static bool verifyVersionUpdated(const platform::Value& reply);
};

}  // namespace device
