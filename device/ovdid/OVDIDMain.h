// OVDIDMain: makes the device identifier and finds the one this device has.
//
// An OVDIDRecord is 18 bytes, big-endian: creation time (seconds since 1970, 4),
// random value (4, never 0xFFFFFFFF), version 3 (1), reserved 0 (1), hash of a fresh
// device-identifier string (4), hash of the Base64 HMAC-SHA1 of bytes 0-13 (4). Its
// text form is the 24-character Base64 of the record.
//
// value() looks for a packed record (OVDIDHelper) in the user defaults
// ("PK_455469921"), then in the "Borin" store under "c", then in the shared pasteboard
// "D_518825059"; a pasteboard find is copied to the store, and when nothing is found a
// new record is made and stored. The answer is cached for the process. value() is
// serialised process-wide by one recursive lock; the generation class methods are
// stateless. An instance is used from one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"
#include "platform/security/ByteView.h"

namespace platform {
class Pasteboard;
}

namespace device {

class OVDIDHelper;
class OVDIDPersistentConf;

using OVDIDRecord = platform::Bytes;

class OVDIDMain {
 public:
  static constexpr std::size_t kRecordSize = 18;
  static constexpr std::uint8_t kRecordVersion = 3;
  static constexpr std::string_view kUserDefaultsKey = "PK_455469921";
  static constexpr std::string_view kStoreIdentifier = "Borin";
  static constexpr std::string_view kStoreKey = "c";
  static constexpr std::string_view kPasteboardName = "D_518825059";
  static constexpr std::string_view kPasteboardType = "K_1427156438";
  // A found value that does not turn into text; a single store holding a value that does not unpack.
  static constexpr std::string_view kUnreadableText = "dddddddddddddddddddddddd";
  static constexpr std::string_view kInvalidStoreText = "eeeeeeeeee";

  OVDIDMain();
  ~OVDIDMain();

  static OVDIDRecord generateOvdid();
  // A new random UUID text; it only feeds a record's device hash and is kept nowhere.
  static std::string uniqueGlobalDeviceIdentifier();

  // The identifier text; none only when a new record could not be stored.
  std::optional<std::string> value();
  // Opens the store, the pasteboard (made persistent) and the helper, unless a pasteboard is
  // held. The other operations prepare what they need themselves.
  void preInit();
  // The same preparations, each only when it is still missing.
  void testInit();
  // A new record, stored packed when the packed value unpacks again; else nothing.
  std::optional<OVDIDRecord> generateOvdidAndSave();
  bool isOvdidValid(const std::optional<platform::Bytes>& packed) const;
  void saveOvdid(const platform::Bytes& packed);
  // Removes the stored identifier and forgets the process's cached text.
  void removeOvdid();

  // One store each: none when it holds nothing, kInvalidStoreText when its value does not unpack.
  std::optional<std::string> getOVDIDFromOldNSUserDefaults();
  std::optional<std::string> getOVDIDFromOldUIPasteboard();
  std::optional<std::string> getOVDIDFromOldKeyChain();
  std::string NSData2Str(platform::ByteView packed);

 private:
  std::optional<platform::Bytes> fromUserDefaults() const;
  std::optional<platform::Bytes> fromStore() const;
  std::optional<platform::Bytes> fromPasteboard() const;
  std::optional<std::string> textOfStoreValue(const std::optional<platform::Bytes>& packed) const;

  std::shared_ptr<platform::Pasteboard> mUIPasteBoard;
  std::unique_ptr<OVDIDHelper> mOvdidHelper;
  std::shared_ptr<OVDIDPersistentConf> mDevicePersistentConfig;
};

}  // namespace device
