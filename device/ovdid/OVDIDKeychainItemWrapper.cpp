/*
 * Mirrors one keychain item in a dictionary and writes changes back. The constructor fills the
 * dictionary from the item found, or from defaults; later reads are answered from memory alone,
 * and setObject() pushes the whole item out when a value changes. Each lookup uses the identifier
 * and access group fixed at construction, so the generic attribute in the dictionary has to stay
 * equal to the identifier for the item to be found again.
 */
#include "device/ovdid/OVDIDKeychainItemWrapper.h"

#include "platform/security/Keychain.h"

namespace device {

namespace {

using platform::Dictionary;
using platform::KeychainAttributes;
using platform::Value;

// The text attributes of the item and where each lives in the attribute record.
struct Field {
  std::string_view key;
  std::optional<std::string> KeychainAttributes::*member;
};
// One table drives both directions, loading in the constructor and saving in toItem(), so an
// attribute added here is handled in both.
constexpr Field kFields[] = {
    {OVDIDKeychainItemWrapper::kService, &KeychainAttributes::service},
    {OVDIDKeychainItemWrapper::kAccount, &KeychainAttributes::account},
    {OVDIDKeychainItemWrapper::kLabel, &KeychainAttributes::label},
    {OVDIDKeychainItemWrapper::kDescription, &KeychainAttributes::description},
    {OVDIDKeychainItemWrapper::kGeneric, &KeychainAttributes::generic},
    {OVDIDKeychainItemWrapper::kAccessGroup, &KeychainAttributes::accessGroup},
};

}  // namespace

OVDIDKeychainItemWrapper::OVDIDKeychainItemWrapper(std::string identifier, std::optional<std::string> accessGroup)
    : identifier_(std::move(identifier)), accessGroup_(std::move(accessGroup)) {
  genericPasswordQuery.generic = identifier_;
  genericPasswordQuery.accessGroup = accessGroup_;
  auto match = platform::Keychain::shared().query(genericPasswordQuery);
  if (!match.found()) {
    // The dictionary is still empty at this point, so the reset only fills in defaults and removes
    // nothing from the keychain.
    resetKeychainItem();
    return;
  }
  const auto& item = match.items.front();
  for (const auto& field : kFields) {
    // An attribute the item lacks gets no entry, and objectForKey() then returns none for it.
    if (const auto& text = item.attributes.*field.member) keychainItemData[std::string(field.key)] = *text;
  }
  keychainItemData[std::string(kValueData)] = item.data ? platform::toString(*item.data) : std::string();
}

Value OVDIDKeychainItemWrapper::objectForKey(std::string_view key) const {
  auto it = keychainItemData.find(key);
  return it == keychainItemData.end() ? Value() : it->second;
}

void OVDIDKeychainItemWrapper::setObject(const Value& value, std::string_view key) {
  if (value.isNone()) return;
  auto it = keychainItemData.find(key);
  // Skips the keychain round trip when nothing would change.
  if (it != keychainItemData.end() && it->second == value) return;
  keychainItemData[std::string(key)] = value;
  writeToKeychain();
}

void OVDIDKeychainItemWrapper::resetKeychainItem() {
  // Must run before the dictionary is refilled, since its being non-empty is what tells a later
  // reset from the constructor's first one.
  if (!keychainItemData.empty()) platform::Keychain::shared().remove(genericPasswordQuery);
  keychainItemData = Dictionary{{std::string(kAccount), Value("")},
                                 {std::string(kLabel), Value("")},
                                 {std::string(kDescription), Value("")},
                                 {std::string(kValueData), Value("")},
                                 {std::string(kGeneric), Value(identifier_)}};
  if (accessGroup_) keychainItemData[std::string(kAccessGroup)] = *accessGroup_;
}

platform::KeychainItem OVDIDKeychainItemWrapper::toItem() const {
  platform::KeychainItem item;
  for (const auto& field : kFields) {
    // objectForKey() returns a temporary; binding it to a const reference keeps it alive for the
    // loop body.
    const Value& v = objectForKey(field.key);
    // Values that are not text leave the attribute unset.
    if (v.isString()) item.attributes.*field.member = *v.string();
  }
  item.data = platform::toBytes(objectForKey(kValueData).stringValue());
  return item;
}

void OVDIDKeychainItemWrapper::writeToKeychain() {
  auto& keychain = platform::Keychain::shared();
  // Looked up on each write, because the item may not exist yet after construction or a reset: the
  // first write adds it and later ones update it.
  if (keychain.query(genericPasswordQuery).found())
    keychain.update(genericPasswordQuery, toItem());
  else
    keychain.add(toItem());
}

}  // namespace device
