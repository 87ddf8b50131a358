/*
 * Puts packed identifiers into the places where a device keeps them, and reads or wipes those
 * places, so that tests can set up and inspect any mix of them. packedRecord makes the bytes that
 * the put functions take, and textOf turns such bytes into the text that tests compare. storeValue
 * goes through the store's own class, while keychainCopy and fileCopy read each copy directly, so
 * call those two first when the test is about what is on disk.
 */
#include "tests/device/ovdid/OVDIDTestStores.h"

#include "device/ovdid/OVDIDHelper.h"
#include "device/ovdid/OVDIDMain.h"
#include "device/ovdid/OVDIDPersistentConf.h"
#include "device/ovdid/OVDIDSharedUDID.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/Pasteboard.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/security/Keychain.h"

using namespace device;

namespace ovdidtest {

using platform::Bytes;
using platform::Value;

namespace {

// Matches on the generic attribute alone, so reading and wiping the keychain copy reach the same
// item.
platform::KeychainAttributes storeQuery() {
  platform::KeychainAttributes query;
  query.generic = std::string(OVDIDMain::kStoreIdentifier);
  return query;
}

}  // namespace

std::filesystem::path storeFile() {
  return platform::FileManager::defaultManager().documentsDirectory() / std::string(OVDIDPersistentConf::kDirectory) /
         std::string(OVDIDMain::kStoreIdentifier);
}

// The model is swapped in the shared device profile only while the record is generated and packed,
// because the rest of the test reads the same profile.
Bytes packedRecord(const std::string& model) {
  auto& device = platform::DeviceInfo::current();
  std::string own = device.profile().machine;
  if (!model.empty()) device.update([&](platform::DeviceProfile& p) { p.machine = model; });
  Bytes packed = *OVDIDHelper().pack(OVDIDMain::generateOvdid());
  device.update([&](platform::DeviceProfile& p) { p.machine = own; });
  return packed;
}

std::string textOf(const Bytes& packed) { return OVDIDMain().NSData2Str(packed); }

void putInUserDefaults(const Bytes& packed) {
  platform::UserDefaults::standardUserDefaults().setObject(Value(packed), OVDIDMain::kUserDefaultsKey);
}

void putInStore(const Bytes& packed) {
  auto store = OVDIDPersistentConf::initWithIdentifier(OVDIDMain::kStoreIdentifier);
  store->setObject(Value(packed), OVDIDMain::kStoreKey);
  store->commit();
}

void putOnPasteboard(const Bytes& packed) {
  auto board = platform::Pasteboard::pasteboardWithName(OVDIDMain::kPasteboardName, true);
  board->setPersistent(true);
  board->setData(packed, OVDIDMain::kPasteboardType);
}

std::optional<Bytes> storeValue() {
  Value v = OVDIDPersistentConf::initWithIdentifier(OVDIDMain::kStoreIdentifier)->objectForKey(OVDIDMain::kStoreKey);
  // A value of another type under the key counts as none.
  return v.isData() ? std::optional<Bytes>(*v.data()) : std::nullopt;
}

std::optional<Value> keychainCopy() {
  auto match = platform::Keychain::shared().query(storeQuery());
  // The property list is kept as text in the service attribute, so an item without one has no copy
  // to read.
  if (!match.found() || !match.items.front().attributes.service) return std::nullopt;
  return platform::PropertyList::read(*match.items.front().attributes.service).value();
}

std::optional<Value> fileCopy() { return platform::PropertyList::readFile(storeFile()).value(); }

void wipeKeychainCopy() { platform::Keychain::shared().remove(storeQuery()); }

void wipeFileCopy() {
  // With an error_code, remove reports through ec instead of throwing, so wiping a file that is
  // already gone is no error.
  std::error_code ec;
  std::filesystem::remove(storeFile(), ec);
}

void wipeSlots() {
  for (int i = 0; i < OVDIDSharedUDID::kSlotCount; ++i)
    platform::Pasteboard::removePasteboardWithName(OVDIDSharedUDID::slotName(i));
}

void wipeLocalRecord() {
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  defaults.removeObjectForKey(OVDIDSharedUDID::kRecordKey);
  defaults.synchronize();
}

}  // namespace ovdidtest
