/*
 * Checks what the storage layer writes to the keychain, how it reads damaged or foreign data, and
 * which source wins for the randomized id. Items are planted through helpers that write below
 * ASSStorageAccesser, then read through it; saved items are also read raw to confirm they are
 * sealed. The module's own items use standard Base64 over AES, while the store file and the shared
 * item use the web-safe alphabet. Relaunching between writing and reading shows that a value came
 * from storage and not from memory.
 */
#include <gtest/gtest.h>

#include <functional>

#include "device/VAZezUzedivarIRE/Sources/ASSCommonUtils.h"
#include "device/VAZezUzedivarIRE/Sources/ASSModuleAES.h"
#include "device/VAZezUzedivarIRE/Sources/ASSStorageAccesser.h"
#include "device/VAZezUzedivarIRE/Sources/DedAzaDLocalStorage.h"
#include "platform/foundation/Base64.h"
#include "tests/support/TextForms.h"
#include "platform/foundation/FileManager.h"
#include "platform/security/Keychain.h"
#include "tests/support/TestProcess.h"

using namespace device;

namespace {

using Accesser = ASSStorageAccesser;
using platform::Value;

// The form other installs leave behind: web-safe Base64 of the module's AES sealing.
std::string webSafeSealed(std::string_view text) {
  // Uses the same key as the module's own items; what sets this form apart is the Base64 alphabet,
  // with - and _ in place of + and /.
  return platform::base64Encode(*ASSModuleAESEncrypt(platform::toBytes(text), kASSModuleKeyString),
                                {platform::Base64Variant::WebSafe, true});
}

// Writes the text as it is, with no sealing, so a test can plant something that does not decode.
void plantItem(std::string_view item, std::string_view raw) { DedAzaDLocalStorage::saveStringToKeychain(item, raw); }
void plantSealed(std::string_view item, std::string_view text) {
  plantItem(item, *ASSCommonUtils::encryptWithAESandBASE64(text));
}
void plantStoreFile(std::string_view text) {
  auto path = platform::FileManager::defaultManager().documentsDirectory() / "SecureSdkPrivateStore.store";
  // ASSERT_TRUE returns from this helper alone, so after a failed write the calling test is marked
  // failed but carries on.
  ASSERT_TRUE(platform::FileManager::defaultManager().writeToFile(path, platform::toBytes(text), true));
}
void removeStoreFile() {
  // Removing a file that is not there is no error, so this also suits the cases that planted no
  // store file.
  std::filesystem::remove(platform::FileManager::defaultManager().documentsDirectory() / "SecureSdkPrivateStore.store");
}
std::optional<std::string> sealedItem(std::string_view item) { return Accesser::loadSealedItem(item); }


class ASSStorageAccesserTest : public ::testing::Test {
 protected:
  corvtest::TestProcess app;
};

// The four fields have to come back equal after a relaunch. The stored JSON holds just those, with
// the hash passed in beside the response under "statichash"; the response's "success" is not kept.
TEST_F(ASSStorageAccesserTest, StorageModelSurvivesARelaunchSealed) {
  ASSStorageModel model = ASSStorageModel::storageModelWithResponse(
      Value{{"sdid", "SDID-1"}, {"token", "TOKEN-1"}, {"time", "1733700000"}, {"success", 1}}, "HASH-1");
  Accesser::saveStorageModel(model);
  app.relaunch();
  EXPECT_EQ(Accesser::loadStorageModelFromKeychain(), model);

  auto raw = DedAzaDLocalStorage::loadStringFromKeychain("vud.ivazov.securesdk.storage");
  ASSERT_TRUE(raw);
  auto json = ASSCommonUtils::decryptStringWithBASE64andAES(*raw);
  ASSERT_TRUE(json);
  EXPECT_EQ(Value::fromJSON(*json),
            (Value{{"sdid", "SDID-1"}, {"statichash", "HASH-1"}, {"token", "TOKEN-1"}, {"time", "1733700000"}}));
}

// Keeps missing and empty apart. Saving a model with unset fields writes them as empty text, so
// they load as "" and not as nullopt. Loading JSON whose token is 5 or whose time is null leaves
// those fields missing but still returns the model. Text that cannot be decoded, opened or parsed
// as an object gives no model.
TEST_F(ASSStorageAccesserTest, StoredModelForms) {
  ASSStorageModel partial;
  partial.sdid = "S";
  ASSStorageModel empties;
  empties.sdid = "S";
  empties.staticInfoHash = empties.localToken = empties.timeStamp = "";
  ASSStorageModel numbersDropped;
  numbersDropped.sdid = "S";

  struct Case {
    const char* name;
    std::function<void()> plant;
    std::optional<ASSStorageModel> expected;
  } cases[] = {
      {"no item", [] {}, std::nullopt},
      {"missing fields are stored as empty text", [&] { Accesser::saveStorageModel(partial); }, empties},
      {"not Base64", [] { plantItem("vud.ivazov.securesdk.storage", "%%%"); }, std::nullopt},
      {"sealed under another key",
       [] {
         plantItem("vud.ivazov.securesdk.storage",
                   platform::base64Encode(*ASSModuleAESEncrypt(platform::toBytes(R"({"sdid":"S"})"), "other key")));
       },
       std::nullopt},
      {"JSON that does not parse", [] { plantSealed("vud.ivazov.securesdk.storage", "{\"sdid\":"); }, std::nullopt},
      {"JSON that is not an object", [] { plantSealed("vud.ivazov.securesdk.storage", "[\"S\"]"); }, std::nullopt},
      {"fields that are not text stay missing",
       [] { plantSealed("vud.ivazov.securesdk.storage", R"({"sdid":"S","token":5,"time":null})"); }, numbersDropped},
  };
  for (const auto& c : cases) {
    // Each case needs an empty keychain, above all "no item", which plants nothing.
    corvtest::TestProcess device;
    c.plant();
    EXPECT_EQ(Accesser::loadStorageModelFromKeychain(), c.expected) << c.name;
  }
}

// The first call makes a UUID and stores it under ranstr; later calls return the same one, also
// after a relaunch. The sdidc item stays absent, since it is filled when an id comes from the
// store file.
TEST_F(ASSStorageAccesserTest, RandomizedIdIsMadeOnceAndKept) {
  std::string id = Accesser::getRandomizedID();
  EXPECT_TRUE(corvtest::isUpperUUIDText(id)) << id;
  EXPECT_EQ(sealedItem("vud.ivazov.securesdk.ranstr"), id);
  EXPECT_EQ(Accesser::getRandomizedID(), id);
  app.relaunch();
  EXPECT_EQ(Accesser::getRandomizedID(), id);
  EXPECT_EQ(sealedItem("vud.ivazov.asssecuresdk.sdidc"), std::nullopt);
}

// The sources are tried in order: the sdidc item, the store file, the ranstr item, then a new
// UUID. A source that cannot be read, or whose id is empty or not text, is passed over. An id from
// the store file is copied to the sdidc item, while one from ranstr is not. The pinned case uses a
// fixed sealed text, so a change of key or cipher shows up even if sealing and opening still agree
// with each other.
TEST_F(ASSStorageAccesserTest, RandomizedIdSources) {
  struct Case {
    const char* name;
    std::function<void()> plant;
    std::string expected;  // "" : a new UUID
    std::optional<std::string> sdidcItemAfter;
  } cases[] = {
      {"store file", [] { plantStoreFile(webSafeSealed(R"({"sdidc":"FILE-ID"})")); }, "FILE-ID", "FILE-ID"},
      {"pinned store file", [] { plantStoreFile("qwb0QnJHGkWdQKbgcoS_ZL1fsgYrrACqvAYoa0VUYSY="); }, "ABC-123",
       "ABC-123"},
      {"sdidc item wins over the store file",
       [] {
         plantSealed("vud.ivazov.asssecuresdk.sdidc", "ITEM-ID");
         plantStoreFile(webSafeSealed(R"({"sdidc":"FILE-ID"})"));
       },
       "ITEM-ID", "ITEM-ID"},
      {"store file wins over ranstr",
       [] {
         plantSealed("vud.ivazov.securesdk.ranstr", "RAN-ID");
         plantStoreFile(webSafeSealed(R"({"sdidc":"FILE-ID"})"));
       },
       "FILE-ID", "FILE-ID"},
      {"unreadable sdidc item falls back to the store file",
       [] {
         plantItem("vud.ivazov.asssecuresdk.sdidc", "garbage");
         plantStoreFile(webSafeSealed(R"({"sdidc":"FILE-ID"})"));
       },
       "FILE-ID", "FILE-ID"},
      {"ranstr item", [] { plantSealed("vud.ivazov.securesdk.ranstr", "RAN-ID"); }, "RAN-ID", std::nullopt},
      {"empty sdidc in the store file counts as none",
       [] {
         plantSealed("vud.ivazov.securesdk.ranstr", "RAN-ID");
         plantStoreFile(webSafeSealed(R"({"sdidc":""})"));
       },
       "RAN-ID", std::nullopt},
      {"corrupt store file", [] { plantStoreFile("this is not a store"); }, "", std::nullopt},
      {"store file without sdidc", [] { plantStoreFile(webSafeSealed(R"({"other":"x"})")); }, "", std::nullopt},
      {"store file sdidc not text", [] { plantStoreFile(webSafeSealed(R"({"sdidc":12})")); }, "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    corvtest::TestProcess device;
    c.plant();
    std::string id = Accesser::getRandomizedID();
    if (c.expected.empty())
      EXPECT_TRUE(corvtest::isUpperUUIDText(id)) << id;
    else
      EXPECT_EQ(id, c.expected);
    EXPECT_EQ(sealedItem("vud.ivazov.asssecuresdk.sdidc"), c.sdidcItemAfter);
    // The id never changes once found, whatever happens to the store file.
    removeStoreFile();
    // With the store file gone and memory dropped, the id can come only from the keychain. For
    // "FILE-ID" that is the sdidc copy made by the first call.
    device.relaunch();
    EXPECT_EQ(Accesser::getRandomizedID(), id);
  }
}

// The id is the text at "value" inside the "sdid" object; a plain text "sdid", a number or an
// empty value all give nullopt. The last case appends "+/" so that the text is sure to hold
// characters outside the web-safe alphabet, whatever the sealing produced.
TEST_F(ASSStorageAccesserTest, PreviousSdidFromTheSharedItem) {
  struct Case {
    const char* name;
    std::optional<std::string> item;  // the raw text of "sec_sdk_shared"/"password"
    std::optional<std::string> expected;
  } cases[] = {
      {"no item", std::nullopt, std::nullopt},
      {"value present", webSafeSealed(R"({"sdid":{"value":"PREV-1","other":1}})"), "PREV-1"},
      {"empty value", webSafeSealed(R"({"sdid":{"value":""}})"), std::nullopt},
      {"value not text", webSafeSealed(R"({"sdid":{"value":3}})"), std::nullopt},
      {"sdid not an object", webSafeSealed(R"({"sdid":"PREV-1"})"), std::nullopt},
      {"not JSON", webSafeSealed("PREV-1"), std::nullopt},
      {"standard Base64 of the sealing", *ASSCommonUtils::encryptWithAESandBASE64(R"({"sdid":{"value":"P"}})") + "+/",
       std::nullopt},
  };
  for (const auto& c : cases) {
    corvtest::TestProcess device;
    // Set through the keychain directly, since this item has its own service and account names.
    if (c.item) platform::Keychain::shared().setPassword("sec_sdk_shared", "password", platform::toBytes(*c.item));
    EXPECT_EQ(Accesser::loadPreviousSdid(), c.expected) << c.name;
  }
}

TEST_F(ASSStorageAccesserTest, SmallSealedItemsRoundTrip) {
  Accesser::saveCurrentLoginTime("1733700000.123456");
  Accesser::saveTrustData("trust me");
  Accesser::saveGID("GID-9");
  // Saving nullopt is not a delete: the values saved just before must still be there after the
  // relaunch.
  Accesser::saveTrustData(std::nullopt);
  Accesser::saveGID(std::nullopt);
  app.relaunch();
  EXPECT_EQ(Accesser::loadLastLoginTime(), "1733700000.123456");
  EXPECT_EQ(Accesser::loadTrustData(), "trust me");
  EXPECT_EQ(Accesser::loadGID(), "GID-9");
  auto raw = DedAzaDLocalStorage::loadStringFromKeychain("vud.ivazov.asssecuresdk.trust");
  ASSERT_TRUE(raw);
  // The round trip alone would pass with plain text in the keychain, so the raw item is checked as
  // well.
  EXPECT_NE(*raw, "trust me");
  EXPECT_EQ(ASSCommonUtils::decryptStringWithBASE64andAES(*raw), "trust me");
}

TEST_F(ASSStorageAccesserTest, ClearStorageRemovesTheModulesItemsAndThePreviousSdid) {
  const std::vector<std::string> cleared = {"vud.ivazov.securesdk.storage", "vud.ivazov.asssecuritySDK.lastlogintime",
                                            "vud.ivazov.securesdk.ranstr",  "vud.ivazov.asssecuresdk.config",
                                            "vud.ivazov.asssecuresdk.list", "vud.ivazov.asssecuresdk.dfp",
                                            "vud.ivazov.asssecuresdk.gid",  "vud.ivazov.asssecuresdk.sdidc"};
  // Every listed item is planted first, so finding it absent later is the work of clearStorage.
  for (const auto& item : cleared) plantSealed(item, "x");
  plantSealed("vud.ivazov.asssecuresdk.trust", "kept");
  platform::Keychain::shared().setPassword("sec_sdk_shared", "password", platform::toBytes("x"));
  Accesser::clearStorage();
  for (const auto& item : cleared) EXPECT_EQ(DedAzaDLocalStorage::loadStringFromKeychain(item), std::nullopt) << item;
  EXPECT_EQ(platform::Keychain::shared().password("sec_sdk_shared", "password"), std::nullopt);
  // The trust data is the one planted item that outlives clearStorage.
  EXPECT_EQ(Accesser::loadTrustData(), "kept");
}

}  // namespace
