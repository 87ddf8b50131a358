/*
 * Ties a record to the hardware model and encrypts it, and reverses this on reading. pack() puts
 * the model's hash in front of the record; dePack() decrypts, checks the length and the hash, and
 * hands back what follows. Both use the key text made in the constructor, so changing the key
 * material makes stored values unreadable.
 */
#include "device/ovdid/OVDIDHelper.h"

#include <algorithm>

#include "device/ovdid/OVDIDAES.h"
#include "device/ovdid/OVDIDBaseUtils.h"
#include "device/ovdid/OVDIDIntUtils.h"
#include "device/ovdid/OVDIDMain.h"
#include "device/ovdid/OVDIDStringUtils.h"
#include "device/ovdid/OVDIDTypeConvert.h"

namespace device {

namespace {

// Built into every copy of the client: packed identifiers already on devices decrypt
// only with the key text made from these 256 characters (see OVDIDAES::keyBytes).
constexpr std::string_view kKeyMaterial =
    "p3zpdVFI8OT0MaOWABjRDcW5iWmysIXbZNgPeXoBjfPnPvuUMVs1JdbIpYuK9uS5cpq79eZh2vRGjPAL3VGoBq40C9HZm6EP6iws5Itk"
    "PD4sfUefQ146TFgenERNRGaeYumPqQljs0AxbsHPmaGDV49u9dJA4nKNxI8R98PReb1QfJaXHI2IKzxrVPDXGZ4oSe48l91FnGDJG3Vm"
    "06vsY3fubhDT1IVBJYlNOP7A9nPLGldp1I0gyAdtXKsnN2wV";

constexpr std::size_t kHashSize = 4;
// 4 + 18 = 22 bytes, which block padding brings to the 32 of kPackedSize.
constexpr std::size_t kPlainSize = kHashSize + OVDIDMain::kRecordSize;

platform::Bytes modelHash() {
  // A device that reports no model is hashed as the empty text, so packing still works there.
  auto model = OVDIDBaseUtils::platform();
  return OVDIDIntUtils::bytes(static_cast<std::uint32_t>(OVDIDStringUtils::hashCode(model.value_or(""))));
}

}  // namespace

OVDIDHelper::OVDIDHelper() : mAESKey(*OVDIDTypeConvert::NSData2Base64(kKeyMaterial)) {}

std::optional<platform::Bytes> OVDIDHelper::pack(platform::ByteView record) const {
  platform::Bytes plain = modelHash();
  plain.insert(plain.end(), record.begin(), record.end());
  return OVDIDAES::AES256EncryptWithKey(plain, mAESKey);
}

std::optional<platform::Bytes> OVDIDHelper::dePack(platform::ByteView packed) const {
  auto plain = OVDIDAES::AES256DecryptWithKey(packed, mAESKey);
  // The length check also makes the reads of the first four bytes below valid.
  if (!plain || plain->size() != kPlainSize) return std::nullopt;
  auto head = plain->begin();
  // Four zero bytes in front stand for no particular model, and such a record is accepted on each.
  bool anyModel = std::all_of(head, head + kHashSize, [](std::uint8_t b) { return b == 0; });
  // Without a reported model there is nothing to compare with, so the record is accepted whatever
  // its hash.
  if (!anyModel && OVDIDBaseUtils::platform()) {
    platform::Bytes expected = modelHash();
    if (!std::equal(expected.begin(), expected.end(), head)) return std::nullopt;
  }
  return platform::Bytes(head + kHashSize, plain->end());
}

}  // namespace device
