/*
 * Keeps text values as keychain passwords. The bundle identifier is read once at construction and
 * serves as the service name for reading, writing and removing, so the three address the same item
 * for a key. Nothing is cached here, so each read asks the keychain.
 */
#include "orvipay/support/PDKeychainBindings.h"

#include "platform/foundation/Process.h"
#include "platform/foundation/Strings.h"
#include "platform/security/Keychain.h"

namespace orvipay {

PDKeychainBindings::PDKeychainBindings(platform::Process& process)
    : keychain_(process.singleton<platform::Keychain>()), service_(process.bundleId()) {}

PDKeychainBindings& PDKeychainBindings::sharedKeychainBindings() {
  return platform::Process::current().singleton<PDKeychainBindings>();
}

std::optional<std::string> PDKeychainBindings::objectForKey(std::string_view key) const {
  std::optional<platform::Bytes> data = keychain_.password(service_, key);
  if (!data) return std::nullopt;
  std::string text = platform::toString(*data);
  if (!platform::isValidUTF8(text)) return std::nullopt;
  return text;
}

bool PDKeychainBindings::setObject(std::string_view value, std::string_view forKey) {
  // Every status but Success becomes false, so the caller learns that the write failed but not
  // why.
  return keychain_.setPassword(service_, forKey, value) == platform::KeychainStatus::Success;
}

void PDKeychainBindings::removeObjectForKey(std::string_view key) {
  platform::KeychainAttributes query;
  query.service = service_;
  query.account = std::string(key);
  keychain_.remove(query);
}

}  // namespace orvipay
