// OVDIDKeychainItemWrapper: one generic-password keychain item, found by its generic
// attribute (the identifier) and optional access group, mirrored in memory as a
// dictionary of its attributes (keyed by the Security framework's attribute names)
// and its password as text. A change writes through at once; keychain failures are
// not reported. Not thread-safe: its owner serialises access.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"
#include "platform/security/KeychainItem.h"

namespace device {

class OVDIDKeychainItemWrapper {
 public:
  static constexpr std::string_view kService = "svce";
  static constexpr std::string_view kAccount = "acct";
  static constexpr std::string_view kLabel = "labl";
  static constexpr std::string_view kDescription = "desc";
  static constexpr std::string_view kGeneric = "gena";
  static constexpr std::string_view kAccessGroup = "agrp";
  static constexpr std::string_view kValueData = "v_Data";  // the password, as UTF-8 text

  // Looks the item up; when there is none, starts from the defaults (nothing is written yet).
  OVDIDKeychainItemWrapper(std::string identifier, std::optional<std::string> accessGroup);

  // A text attribute, or none.
  platform::Value objectForKey(std::string_view key) const;
  // Ignores none; writes the item only when the value differs from the one held.
  void setObject(const platform::Value& value, std::string_view key);
  // Deletes the item and starts again from empty account, label, description and
  // password (the identifier kept, so a later write can be found again).
  void resetKeychainItem();

 private:
  void writeToKeychain();
  platform::KeychainItem toItem() const;

  std::string identifier_;
  std::optional<std::string> accessGroup_;
  platform::KeychainAttributes genericPasswordQuery;
  platform::Dictionary keychainItemData;
};

}  // namespace device
