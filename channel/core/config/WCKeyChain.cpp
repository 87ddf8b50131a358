/*
 * Stores one archived value per name in the keychain. save, load and deleteKeyData all build their
 * attributes with getKeychainQuery, so they agree on which item a name means; changing that method
 * would orphan items already stored.
 */
#include "channel/core/config/WCKeyChain.h"

#include <string>

#include "channel/core/VorlixLog.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Process.h"
#include "platform/security/Keychain.h"

namespace channel {

// The name serves as both service and account, and the bundle id as access group, so one name
// identifies one item within the application.
platform::KeychainAttributes WCKeyChain::getKeychainQuery(std::string_view name) {
  platform::KeychainAttributes query;
  query.service = std::string(name);
  query.account = std::string(name);
  query.accessGroup = platform::Process::current().bundleId();
  query.accessible = platform::KeychainAccessibility::AfterFirstUnlock;
  return query;
}

void WCKeyChain::save(std::string_view name, const platform::Value& object) {
  auto& keychain = platform::Keychain::shared();
  // The old item goes first, so that add does not meet a duplicate. If archiving then fails,
  // nothing remains under the name.
  deleteKeyData(name);
  platform::Result<platform::Bytes> archived = platform::KeyedArchive::archive(object);
  if (!archived) {
    vorlixLog("Archive of " + std::string(name) + " failed: " + archived.error().description);
    return;
  }
  keychain.add(platform::KeychainItem{getKeychainQuery(name), std::move(*archived)});
}

// An item not found, one without data and one that cannot be unarchived all give an empty value;
// only the last is logged.
platform::Value WCKeyChain::load(std::string_view name) {
  platform::KeychainAttributes query = getKeychainQuery(name);
  // Accessibility is how an item is kept, not part of which item it is.
  query.accessible.reset();
  platform::KeychainMatch match = platform::Keychain::shared().query(query);
  if (!match.found() || !match.items.front().data) return {};
  platform::Result<platform::Value> object = platform::KeyedArchive::unarchive(*match.items.front().data);
  if (!object) {
    vorlixLog("Unarchive of " + std::string(name) + " failed: " + object.error().description);
    return {};
  }
  return std::move(*object);
}

void WCKeyChain::deleteKeyData(std::string_view name) {
  platform::KeychainAttributes query = getKeychainQuery(name);
  // With accessibility left in, an item kept under another setting would not match and would
  // survive the removal.
  query.accessible.reset();
  platform::Keychain::shared().remove(query);
}

}  // namespace channel
