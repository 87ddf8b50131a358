/*
 * Loads a property-list dictionary into memory, serves reads and edits from there, and writes it
 * back on request. create() fixes the paths, makes the directory and loads the file, in that
 * order, because the later steps use the paths. Edits stay in mData until save() or clear() writes
 * them. The lock is recursive since create(), save() and clear() call other methods that take it
 * again.
 */
#include "device/ovdid/OVDIDPersistentFile.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace device {

namespace {

constexpr std::string_view kOVDIDPersistentFileTag = "OVDID";

}  // namespace

std::shared_ptr<OVDIDPersistentFile> OVDIDPersistentFile::createWithFile(std::string_view directory,
                                                                         std::string_view file) {
  // An empty file name would make mFilePath point at the directory itself, and an empty directory
  // name would put the file straight into Documents.
  if (directory.empty() || file.empty()) return nullptr;
  auto made = std::make_shared<OVDIDPersistentFile>();
  made->create(directory, file);
  return made;
}

void OVDIDPersistentFile::create(std::string_view directory, std::string_view file) {
  std::lock_guard lock(mutex_);
  mOurDocumentPath = platform::FileManager::defaultManager().documentsDirectory() / std::string(directory);
  mFilePath = mOurDocumentPath / std::string(file);
  checkPath();
  initData();
}

void OVDIDPersistentFile::checkPath() {
  std::lock_guard lock(mutex_);
  // A failure is logged and not returned; callers carry on, and save() reports through its own
  // write whether the data reached the file.
  if (auto made = platform::FileManager::defaultManager().createDirectoryAtPath(mOurDocumentPath, true); !made)
    platform::log(kOVDIDPersistentFileTag, made.error().description);
}

void OVDIDPersistentFile::initData() {
  std::lock_guard lock(mutex_);
  // Emptied first, so a reload of a file that has vanished or no longer parses does not keep the
  // old entries.
  mData.clear();
  auto read = platform::PropertyList::readFile(mFilePath);
  // A missing file is the normal first run: nothing is logged and nothing is set aside.
  if (!read && platform::isMissingFile(read.error())) return;
  // A file that parses to something else, such as an array, falls through and is treated like one
  // that does not parse.
  if (read && read->isDictionary()) {
    mData = read->asDictionary();
    return;
  }
  // The next save would replace it: what it holds is kept beside it.
  platform::log(kOVDIDPersistentFileTag, "unreadable " + mFilePath.string() +
                                             (read ? "" : ": " + read.error().description) + "; " +
                                             platform::keepDamagedFileAside(mFilePath));
}

platform::Dictionary OVDIDPersistentFile::dataDict() const {
  std::lock_guard lock(mutex_);
  // Returns a copy, so the caller can use it after the lock is released.
  return mData;
}

void OVDIDPersistentFile::setDataDict(const platform::Value& dict) {
  std::lock_guard lock(mutex_);
  if (dict.isDictionary()) mData = dict.asDictionary();
}

platform::Value OVDIDPersistentFile::objectForKey(std::string_view key) const {
  std::lock_guard lock(mutex_);
  auto it = mData.find(key);
  return it == mData.end() ? platform::Value() : it->second;
}

void OVDIDPersistentFile::setObject(const platform::Value& value, std::string_view key) {
  std::lock_guard lock(mutex_);
  // A none value is dropped and leaves the old entry; unlike OVDIDPersistentConf::setObject(), an
  // empty key is accepted here.
  if (value.isNone()) return;
  mData[std::string(key)] = value;
}

void OVDIDPersistentFile::removeObjectForKey(std::string_view key) {
  std::lock_guard lock(mutex_);
  if (auto it = mData.find(key); it != mData.end()) mData.erase(it);
}

std::vector<std::string> OVDIDPersistentFile::allKeys() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> keys;
  for (const auto& entry : mData) keys.push_back(entry.first);
  return keys;
}

bool OVDIDPersistentFile::save() {
  std::lock_guard lock(mutex_);
  checkPath();  // the directory may have been removed since the file was opened
  // Serialised in full before the file is touched, so data that cannot be written as a property
  // list leaves the old file as it was.
  auto bytes = platform::PropertyList::write(platform::Value(mData), platform::PropertyListFormat::XML);
  if (!bytes) {
    platform::log(kOVDIDPersistentFileTag, "cannot write " + mFilePath.string() + ": " + bytes.error().description);
    return false;
  }
  auto written = platform::FileManager::defaultManager().writeToFile(mFilePath, *bytes, true);
  if (!written) platform::log(kOVDIDPersistentFileTag, written.error().description);
  return written.ok();
}

// Unsaved edits are lost: the dictionary is rebuilt from the disk.
void OVDIDPersistentFile::reload() { initData(); }

void OVDIDPersistentFile::clear() {
  std::lock_guard lock(mutex_);
  mData.clear();
  // Saved under the same hold of the lock, so no other thread can add an entry between the
  // emptying and the write.
  save();
}

}  // namespace device
