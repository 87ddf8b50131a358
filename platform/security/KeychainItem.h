// The plain data of the keychain: item attributes, items, status codes (the values of
// the platform's Security framework, so code that compares or logs them reads alike).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform {

enum class KeychainStatus : int {
  Success = 0,
  IO = -36,                // the keychain file could not be read or written
  Param = -50,             // the call asks for nothing or something impossible
  DuplicateItem = -25299,
  ItemNotFound = -25300,
  Decode = -26275,         // the keychain file is damaged or of an unknown version
};

const char* describe(KeychainStatus status);

enum class KeychainAccessibility {
  WhenUnlocked,
  AfterFirstUnlock,
  Always,
  WhenPasscodeSetThisDeviceOnly,
  WhenUnlockedThisDeviceOnly,
  AfterFirstUnlockThisDeviceOnly,
  AlwaysThisDeviceOnly,
};

std::string_view accessibilityName(KeychainAccessibility a);
std::optional<KeychainAccessibility> accessibilityFromName(std::string_view name);

// On an item: the attributes it has. In a query: the attributes a match must have.
struct KeychainAttributes {
  std::optional<std::string> service;
  std::optional<std::string> account;
  std::optional<std::string> accessGroup;
  std::optional<std::string> generic;
  std::optional<std::string> label;
  std::optional<std::string> description;
  std::optional<KeychainAccessibility> accessible;

  bool empty() const;
  // Every text attribute is well-formed UTF-8, as the platform's strings always are.
  bool wellFormed() const;
  // Every attribute set here equals the other's (a missing one read as "").
  bool matches(const KeychainAttributes& item) const;
  // Copies the attributes set here onto target.
  void applyTo(KeychainAttributes& target) const;
  bool samePrimaryKey(const KeychainAttributes& other) const;
  bool operator==(const KeychainAttributes&) const = default;
};

struct KeychainItem {
  KeychainAttributes attributes;
  std::optional<Bytes> data;  // an item may have no data at all
  bool operator==(const KeychainItem&) const = default;
};

enum class KeychainMatchLimit { One, All };

struct KeychainMatch {
  KeychainStatus status = KeychainStatus::ItemNotFound;
  std::vector<KeychainItem> items;
  bool found() const { return status == KeychainStatus::Success; }
};

}  // namespace platform
