/*
 * Holds one dictionary in memory and mirrors it to a keychain item and a file. create() builds
 * both backends before initData() picks the starting contents, so the other methods need create()
 * to have run. Edits touch mDict and raise mIsModified; commit() tests that flag, then syncData()
 * hands the dictionary to syncToKC() and syncToPF().
 */
#include "device/ovdid/OVDIDPersistentConf.h"

#include <mutex>

#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/PropertyList.h"

namespace device {

namespace {

using platform::Dictionary;
using platform::Value;

constexpr std::string_view kOVDIDPersistentConfTag = "OVDID";

// "S_READ_WRITE_LOCK": one per process, shared by every store.
struct ReadWriteLock {
  // Recursive because commit() still holds it when syncData() and then syncToPF() take it again; a
  // plain mutex would deadlock there.
  std::recursive_mutex mutex;
};

std::recursive_mutex& readWriteLock() { return platform::Process::current().singleton<ReadWriteLock>().mutex; }

// The keychain copy as a dictionary with data in it; none when it is missing, empty,
// or does not parse (a damaged copy must not wipe a good file).
std::optional<Dictionary> keychainDictionary(const Value& service) {
  if (!service.isString()) return std::nullopt;
  auto parsed = platform::PropertyList::read(*service.string());
  if (!parsed || !parsed->isDictionary()) {
    platform::log(kOVDIDPersistentConfTag, "keychain copy unreadable; the file copy stands in");
    return std::nullopt;
  }
  // An empty dictionary counts as no copy, so initData() goes on to the file instead of
  // overwriting it with nothing.
  if (parsed->asDictionary().empty()) return std::nullopt;
  return parsed->asDictionary();
}

}  // namespace

std::shared_ptr<OVDIDPersistentConf> OVDIDPersistentConf::initWithIdentifier(std::string_view identifier) {
  // createWithFile() returns null for an empty name, and initData() dereferences mPersistentFile
  // without a check, so an empty identifier has to stop here.
  if (identifier.empty()) return nullptr;
  auto made = std::make_shared<OVDIDPersistentConf>();
  made->create(identifier);
  return made;
}

void OVDIDPersistentConf::create(std::string_view identifier) {
  mIdentifier = identifier;
  mKeyChainWrapper = std::make_unique<OVDIDKeychainItemWrapper>(mIdentifier, std::nullopt);
  mPersistentFile = OVDIDPersistentFile::createWithFile(kDirectory, mIdentifier);
  initData();
}

void OVDIDPersistentConf::initData() {
  if (auto fromKeychain = keychainDictionary(mKeyChainWrapper->objectForKey(OVDIDKeychainItemWrapper::kService))) {
    mDict = std::move(*fromKeychain);
    syncToPF(mDict);
    return;
  }
  Dictionary fromFile = mPersistentFile->dataDict();
  // With no data on either side nothing is pushed, so a first run leaves the keychain item
  // unwritten.
  if (!fromFile.empty()) syncToKC(fromFile);
  mDict = std::move(fromFile);
}

Value OVDIDPersistentConf::objectForKey(std::string_view key) const {
  std::lock_guard lock(readWriteLock());
  auto it = mDict.find(key);
  return it == mDict.end() ? Value() : it->second;
}

void OVDIDPersistentConf::setObject(const Value& value, std::string_view key) {
  std::lock_guard lock(readWriteLock());
  if (key.empty() || value.isNone()) return;
  mDict[std::string(key)] = value;
  mIsModified = true;
}

void OVDIDPersistentConf::removeObjectForKey(std::string_view key) {
  std::lock_guard lock(readWriteLock());
  if (auto it = mDict.find(key); it != mDict.end()) mDict.erase(it);
  // Raised even when the key was absent: the next commit() then runs, though syncToPF() still
  // skips an equal dictionary.
  mIsModified = true;
}

void OVDIDPersistentConf::clear() {
  std::lock_guard lock(readWriteLock());
  mDict.clear();
  mIsModified = true;
}

void OVDIDPersistentConf::commit() {
  std::lock_guard lock(readWriteLock());
  if (!mIsModified && !mAlwaysSyncWhenCommit) return;
  syncData();
  mIsModified = false;
}

void OVDIDPersistentConf::syncData() {
  std::lock_guard lock(readWriteLock());
  syncToKC(mDict);
  syncToPF(mDict);
}

void OVDIDPersistentConf::syncToKC(const Dictionary& dict) {
  auto xml = platform::PropertyList::write(Value(dict), platform::PropertyListFormat::XML);
  // Returning here leaves the previous keychain text in place.
  if (!xml) {
    platform::log(kOVDIDPersistentConfTag, "cannot serialise the store: " + xml.error().description);
    return;
  }
  mKeyChainWrapper->setObject(Value(platform::toString(*xml)), OVDIDKeychainItemWrapper::kService);
}

void OVDIDPersistentConf::syncToPF(const Dictionary& dict) {
  std::lock_guard lock(readWriteLock());
  // Compares with the dictionary the file object holds in memory, not with the disk. If both
  // copies open as {a: 1}, initData() causes no file write.
  if (mPersistentFile->dataDict() == dict) return;
  mPersistentFile->setDataDict(Value(dict));
  mPersistentFile->save();
}

void OVDIDPersistentConf::reset() {
  clear();
  mKeyChainWrapper->resetKeychainItem();
}

}  // namespace device
