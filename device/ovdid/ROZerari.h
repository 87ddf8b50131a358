// ROZerari: the one entry of the device identity: the 24-character OVDID text for the
// payment SDK and the security module, the aid operations and the keychain
// access-group prefix. It never lets a failure reach its caller: no identifier gives
// kNoIdentifier, a failure while obtaining one gives kFailed. The first call of a
// process checks the shared value's form and starts afresh when it is not a record's
// text; later callers wait for that check, and a call whose lookup fails leaves it to
// the next. Class operations only; thread-safe.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace device {

class AidProtocolDelegate;
struct OVDIDSharedUDIDError;

class ROZerari {
 public:
  static constexpr std::string_view kNoIdentifier = "ffffffffffffffffffffffff";
  static constexpr std::string_view kFailed = "eeeeeeeeeeeeeeeeeeeeeeee";

  static std::string ovdid();
  // The aid of this app on this device; "" when any input is empty or the request fails.
  static std::string aid(const std::string& appName, const std::string& token);
  // The same, answered through the delegate.
  static void aidAsync(const std::string& appName, const std::string& token,
                       const std::shared_ptr<AidProtocolDelegate>& delegate);
  // The app's keychain access-group prefix (before the first "."); none without a group.
  static std::optional<std::string> bundleSeedID();

  // Where ovdid() asks for the shared value (OVDIDSharedUDID::valueWithError when unset),
  // so tests can see what a lookup that gives nothing or fails turns into. Per process.
  using Lookup = std::function<std::optional<std::string>(OVDIDSharedUDIDError* error)>;
  static void setLookupForTesting(Lookup lookup);
};

}  // namespace device
