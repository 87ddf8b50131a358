// WCKeyChain: the channel SDK's keychain items, one object each, kept as a keyed
// archive in a generic-password item whose service and account are both the item's
// name, readable after the first unlock. Items stay in the app's own keychain group
// (its bundle id), as items saved without a group do on the phone, so another app on
// the device has items of its own. Keychain status codes are not reported: a failed
// save leaves no item. Class operations only; thread-safe.
#pragma once

#include <string_view>

#include "platform/foundation/Value.h"
#include "platform/security/KeychainItem.h"

namespace channel {

class WCKeyChain {
 public:
  // Class generic password, service = account = name, after-first-unlock, the app's group.
  static platform::KeychainAttributes getKeychainQuery(std::string_view name);
  // Replaces the item of that name with the archive of `object`.
  static void save(std::string_view name, const platform::Value& object);
  // The object of that name; none when there is no item or its data does not unarchive
  // (logged as "Unarchive of <name> failed: <reason>").
  static platform::Value load(std::string_view name);
  static void deleteKeyData(std::string_view name);
};

}  // namespace channel
