/*
 * Holds the rules by which attributes are compared, merged and named, on which the keychain's
 * calls and its file format rest. An attribute left unset means "anything" in a query and "leave
 * as it is" in a change, but on a stored item it reads as a default value. The functions work on
 * their arguments alone and share just a constant name table.
 */
#include "platform/security/KeychainItem.h"

#include <array>
#include <utility>

#include "platform/foundation/Strings.h"

namespace platform {

namespace {

// Used in both directions, for writing and for reading. An enumerator without a row here would be
// written as "WhenUnlocked" by the fallback in accessibilityName.
constexpr std::array<std::pair<KeychainAccessibility, std::string_view>, 7> kAccessibilityNames{{
    {KeychainAccessibility::WhenUnlocked, "WhenUnlocked"},
    {KeychainAccessibility::AfterFirstUnlock, "AfterFirstUnlock"},
    {KeychainAccessibility::Always, "Always"},
    {KeychainAccessibility::WhenPasscodeSetThisDeviceOnly, "WhenPasscodeSetThisDeviceOnly"},
    {KeychainAccessibility::WhenUnlockedThisDeviceOnly, "WhenUnlockedThisDeviceOnly"},
    {KeychainAccessibility::AfterFirstUnlockThisDeviceOnly, "AfterFirstUnlockThisDeviceOnly"},
    {KeychainAccessibility::AlwaysThisDeviceOnly, "AlwaysThisDeviceOnly"},
}};

template <class T>
bool fieldMatches(const std::optional<T>& wanted, const std::optional<T>& have, const T& missing) {
  // Only the item's side gets the default: a query for label "" matches an item without a label,
  // while a query without a label matches any item.
  return !wanted || *wanted == have.value_or(missing);
}

template <class T>
void applyField(const std::optional<T>& from, std::optional<T>& to) {
  // An unset source is skipped, so a change can set an attribute to "" but cannot remove it.
  if (from) to = from;
}

}  // namespace

const char* describe(KeychainStatus status) {
  switch (status) {
    case KeychainStatus::Success: return "success";
    case KeychainStatus::IO: return "keychain file could not be read or written";
    case KeychainStatus::Param: return "invalid parameters";
    case KeychainStatus::DuplicateItem: return "the item already exists";
    case KeychainStatus::ItemNotFound: return "the item could not be found";
    case KeychainStatus::Decode: return "the keychain file is damaged";
  }
  // Reached only by a number cast to the enum that has no enumerator.
  return "unknown status";
}

std::string_view accessibilityName(KeychainAccessibility a) {
  for (auto& [value, name] : kAccessibilityNames)
    if (value == a) return name;
  return "WhenUnlocked";
}

std::optional<KeychainAccessibility> accessibilityFromName(std::string_view name) {
  for (auto& [value, n] : kAccessibilityNames)
    if (n == name) return value;
  return std::nullopt;
}

bool KeychainAttributes::empty() const {
  return !service && !account && !accessGroup && !generic && !label && !description && !accessible;
}

bool KeychainAttributes::wellFormed() const {
  for (const auto* text : {&service, &account, &accessGroup, &generic, &label, &description})
    if (*text && !isValidUTF8(**text)) return false;
  return true;
}

bool KeychainAttributes::matches(const KeychainAttributes& item) const {
  // A std::string and not a literal, because fieldMatches deduces T from all three arguments and
  // they must agree.
  const std::string none;
  return fieldMatches(service, item.service, none) && fieldMatches(account, item.account, none) &&
         fieldMatches(accessGroup, item.accessGroup, none) && fieldMatches(generic, item.generic, none) &&
         fieldMatches(label, item.label, none) && fieldMatches(description, item.description, none) &&
         fieldMatches(accessible, item.accessible, KeychainAccessibility::WhenUnlocked);
}

void KeychainAttributes::applyTo(KeychainAttributes& target) const {
  applyField(service, target.service);
  applyField(account, target.account);
  applyField(accessGroup, target.accessGroup);
  applyField(generic, target.generic);
  applyField(label, target.label);
  applyField(description, target.description);
  applyField(accessible, target.accessible);
}

// Label, description, generic and accessibility do not count: two items that differ only in label
// have the same key, as do one without an account and one with account "".
bool KeychainAttributes::samePrimaryKey(const KeychainAttributes& other) const {
  return service.value_or("") == other.service.value_or("") && account.value_or("") == other.account.value_or("") &&
         accessGroup.value_or("") == other.accessGroup.value_or("");
}

}  // namespace platform
