#include <gtest/gtest.h>

#include "device/ovdid/OVDIDAES.h"
#include "device/ovdid/OVDIDHelper.h"
#include "device/ovdid/OVDIDIntUtils.h"
#include "device/ovdid/OVDIDMain.h"
#include "device/ovdid/OVDIDStringUtils.h"
#include "platform/device/DeviceInfo.h"
#include "platform/security/crypto.h"
#include "tests/device/ovdid/OVDIDTestStores.h"
#include "tests/support/TestProcess.h"

using namespace device;

namespace {

using platform::Bytes;
using platform::Crypto::Cipher;

// The AES key is the first 16 characters of the 354-character key text (what a bounded
// copy into the 33-byte buffer keeps). Values already on devices need exactly these.
constexpr std::string_view kPinnedKey = "cDN6cGRWRkk4T1Qw";

Bytes encryptPlain(const Bytes& plain) {
  return *platform::Crypto::encrypt(Cipher::AES, platform::toBytes(kPinnedKey), plain);
}

Bytes withModelHash(std::int32_t hash, const Bytes& record) {
  Bytes plain = OVDIDIntUtils::bytes(static_cast<std::uint32_t>(hash));
  plain.insert(plain.end(), record.begin(), record.end());
  return plain;
}

class OVDIDPacking : public ::testing::Test {
 protected:
  corvtest::TestProcess app;
  OVDIDHelper helper;
  std::int32_t modelHash = OVDIDStringUtils::hashCode(platform::DeviceInfo::current().profile().machine);
};

TEST_F(OVDIDPacking, KeyTextAndPinnedKeyBytes) {
  EXPECT_EQ(helper.mAESKey.size(), 354u);
  EXPECT_EQ(helper.mAESKey.substr(64, 2), "\r\n");
  EXPECT_EQ(OVDIDAES::keyBytes(helper.mAESKey), platform::toBytes(kPinnedKey));
  EXPECT_EQ(helper.mAESKey.substr(0, 16), kPinnedKey);
  // A short key text is zero-filled up to 16 bytes.
  EXPECT_EQ(OVDIDAES::keyBytes("ab"), (Bytes{'a', 'b', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(OVDIDPacking, PacksModelHashAndRecordUnderThePinnedKey) {
  Bytes record = OVDIDMain::generateOvdid();
  auto packed = helper.pack(record);
  ASSERT_TRUE(packed);
  EXPECT_EQ(packed->size(), OVDIDHelper::kPackedSize);
  EXPECT_EQ(*packed, encryptPlain(withModelHash(modelHash, record)));
  EXPECT_EQ(helper.dePack(*packed), record);
  // A fresh helper (another launch) reads it as well.
  EXPECT_EQ(OVDIDHelper().dePack(*packed), record);
}

TEST_F(OVDIDPacking, UnpackingRejectsWhatIsNotThisDevicesRecord) {
  Bytes record = OVDIDMain::generateOvdid();
  Bytes good = *helper.pack(record);
  Bytes flipped = good;
  flipped[3] ^= 0x01;  // garbles the first block: model hash and record start
  struct Case {
    const char* name;
    Bytes packed;
    bool accepted;
  } cases[] = {
      {"this device", good, true},
      {"any device (zero model hash)", encryptPlain(withModelHash(0, record)), true},
      {"another model", ovdidtest::packedRecord("iPad13,1"), false},
      {"damaged", flipped, false},
      {"cut to 31 bytes", Bytes(good.begin(), good.end() - 1), false},
      {"one byte more", [&] { Bytes b = good; b.push_back(0); return b; }(), false},
      {"one block", Bytes(good.begin(), good.begin() + 16), false},
      {"38-byte plaintext", encryptPlain(withModelHash(modelHash, Bytes(34, 7))), false},
      {"10-byte plaintext", encryptPlain(withModelHash(modelHash, Bytes(6, 7))), false},
      {"empty", Bytes{}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(helper.dePack(c.packed).has_value(), c.accepted) << c.name;

  // The zero-hash value is accepted on another model too; a normal one is not.
  platform::DeviceInfo::current().update([](platform::DeviceProfile& p) { p.machine = "iPad13,1"; });
  EXPECT_EQ(helper.dePack(cases[1].packed), record);
  EXPECT_FALSE(helper.dePack(good));
}

}  // namespace
