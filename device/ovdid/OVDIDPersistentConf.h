// OVDIDPersistentConf: a named dictionary kept twice, as a keychain item (the XML
// property list in its service attribute) and as a property-list file in the app's
// Documents/.OVSystemConfig folder. Opening lets the copy that holds data repair the
// other: the keychain's wins, the file's stands in when the keychain's is missing,
// empty or unreadable. Changes stay in memory until commit. Reads, changes and commit
// hold one recursive lock shared by every store of the process: thread-safe.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "device/ovdid/OVDIDKeychainItemWrapper.h"
#include "device/ovdid/OVDIDPersistentFile.h"
#include "platform/foundation/Value.h"

namespace device {

class OVDIDPersistentConf {
 public:
  static constexpr std::string_view kDirectory = ".OVSystemConfig";

  // Null for an empty identifier.
  static std::shared_ptr<OVDIDPersistentConf> initWithIdentifier(std::string_view identifier);

  platform::Value objectForKey(std::string_view key) const;
  // Ignores an empty key or a none value.
  void setObject(const platform::Value& value, std::string_view key);
  void removeObjectForKey(std::string_view key);
  void clear();
  // Writes both copies when something changed (or always, when so set).
  void commit();
  void syncData();
  // Writes the keychain copy when its text changes.
  void syncToKC(const platform::Dictionary& dict);
  // Writes the file copy when it differs.
  void syncToPF(const platform::Dictionary& dict);
  // Clears the dictionary and deletes the keychain item.
  void reset();

  // When set, a commit writes even without a change (nothing sets it).
  bool mAlwaysSyncWhenCommit = false;

 private:
  void create(std::string_view identifier);
  void initData();

  std::unique_ptr<OVDIDKeychainItemWrapper> mKeyChainWrapper;
  std::shared_ptr<OVDIDPersistentFile> mPersistentFile;
  platform::Dictionary mDict;
  std::string mIdentifier;
  bool mIsModified = false;
};

}  // namespace device
