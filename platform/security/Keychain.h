// Keychain: the device's generic-password items (service, account, access group,
// generic attribute, label, description, accessibility, data), with the add / query /
// update / delete calls and status codes of the platform's keychain.
//
// Items live in one file under the device root, so every Process on that root (other
// apps, a relaunch) sees the same items; each call re-reads the file under a lock and
// writes it back atomically, mode 0600. An item's primary key is (service, account,
// access group), a missing attribute counting as "". A query names the attributes an
// item must have; an attribute the query leaves out matches anything. Thread-safe, and
// safe across processes sharing the device root.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/security/ByteView.h"
#include "platform/security/KeychainFile.h"

namespace platform {

class Process;

class Keychain {
 public:
  // The current process's device keychain.
  static Keychain& shared();
  explicit Keychain(Process& process);             // <device root>/keychain/keychain.json
  explicit Keychain(std::filesystem::path file);

  // DuplicateItem when an item with the same primary key exists. An item added
  // without accessibility gets WhenUnlocked, as on the device.
  KeychainStatus add(const KeychainItem& item);
  // ItemNotFound (and no items) when nothing matches; One gives the earliest added match.
  KeychainMatch query(const KeychainAttributes& query, KeychainMatchLimit limit = KeychainMatchLimit::One) const;
  // Sets the attributes and the data that `changes` holds on every match. Param when
  // `changes` holds nothing; DuplicateItem (and nothing changed) when the result would
  // give two items one primary key.
  KeychainStatus update(const KeychainAttributes& query, const KeychainItem& changes);
  // Deletes every match; ItemNotFound when there is none.
  KeychainStatus remove(const KeychainAttributes& query);

  // The password-item shorthand of keychain wrapper libraries: the data of the item
  // (service, account), and setting it by updating the item or adding it.
  std::optional<Bytes> password(std::string_view service, std::string_view account) const;
  KeychainStatus setPassword(std::string_view service, std::string_view account, ByteView data);

  const std::filesystem::path& file() const { return file_.path(); }

 private:
  mutable KeychainFile file_;
};

}  // namespace platform
