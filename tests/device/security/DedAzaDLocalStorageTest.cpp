/*
 * Checks a storage class with two halves: keychain items found by service and account, and files
 * found by folder number, subfolder and name. Results are read back through the class and, in
 * places, directly from the platform keychain or the file system, so a save and a load that share
 * a mistake do not hide it. The two halves differ on missing things: deleting an absent keychain
 * item fails, while removing an absent file succeeds.
 */
#include <gtest/gtest.h>

#include "device/VAZezUzedivarIRE/Sources/DedAzaDFileOp.h"
#include "device/VAZezUzedivarIRE/Sources/DedAzaDLocalStorage.h"
#include "platform/foundation/FileManager.h"
#include "platform/security/Keychain.h"
#include "tests/support/TestProcess.h"

using namespace device;

namespace {

namespace fs = std::filesystem;
using platform::Bytes;
using platform::KeychainStatus;
using Storage = DedAzaDLocalStorage;

class DedAzaDLocalStorageTest : public ::testing::Test {
 protected:
  // gtest builds the fixture anew for each test, so no test shares this object with another.
  corvtest::TestProcess app;
  fs::path documents() { return platform::FileManager::defaultManager().documentsDirectory(); }
  fs::path library() { return platform::FileManager::defaultManager().libraryDirectory(); }
  // Goes past Storage to the platform keychain, to show under which service an item really lies.
  std::optional<Bytes> rawItem(std::string_view service, std::string_view account) {
    return platform::Keychain::shared().password(service, account);
  }
};

TEST_F(DedAzaDLocalStorageTest, KeychainTextRoundTripsUnderTheModuleService) {
  KeychainStatus status = KeychainStatus::Success;
  // The status starts as Success, so finding ItemNotFound proves the load wrote it.
  EXPECT_EQ(Storage::loadStringFromKeychain("k", &status), std::nullopt);
  EXPECT_EQ(status, KeychainStatus::ItemNotFound);

  EXPECT_TRUE(Storage::saveStringToKeychain("k", "v1", &status));
  EXPECT_EQ(status, KeychainStatus::Success);
  EXPECT_EQ(rawItem("hxg.gdbayi.ejzyksa.miulscvksvwg.S3rqos-szmpnkhew", "k"), platform::toBytes("v1"));
  // The result is a length, not a flag: "v2" gives 2, and a refused save gives 0.
  EXPECT_EQ(Storage::saveStringToKeychain("k", "v2"), 2u);  // replaces
  EXPECT_EQ(Storage::loadStringFromKeychain("k"), "v2");
  EXPECT_EQ(Storage::loadDataFromKeychain("k"), platform::toBytes("v2"));
  EXPECT_EQ(Storage::loadStringFromKeychain("k", "another.service"), std::nullopt);

  app.relaunch();
  EXPECT_EQ(Storage::loadStringFromKeychain("k"), "v2");
  EXPECT_TRUE(Storage::deleteItemFromKeychain("k", &status));
  // The item is already gone, and a second delete reports that as false.
  EXPECT_FALSE(Storage::deleteItemFromKeychain("k"));
  EXPECT_EQ(Storage::loadStringFromKeychain("k"), std::nullopt);
}

TEST_F(DedAzaDLocalStorageTest, KeychainSaveResults) {
  struct Case {
    const char* name;
    Bytes value;
    // The count is neither bytes nor characters. In the third row the first character takes one
    // UTF-16 unit and the second, beyond U+FFFF, a surrogate pair: 1 + 2 = 3, from 3 + 4 = 7
    // bytes. In the last row 0xC3 opens a two-byte sequence that 0x28 cannot continue, so the
    // value is refused.
    std::size_t written;  // 0: nothing stored
  } cases[] = {
      {"empty", {}, 0},
      {"ASCII", platform::toBytes("abc"), 3},
      {"counted in UTF-16 units", platform::toBytes("中\xF0\x9F\x98\x80"), 3},
      {"not UTF-8", {0xC3, 0x28}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Storage::saveDataToKeychain("item", c.value), c.written);
    EXPECT_EQ(Storage::loadDataFromKeychain("item"), c.written ? std::optional<Bytes>(c.value) : std::nullopt);
    // Clears the item so that the next row cannot read this row's value where it expects nothing.
    Storage::deleteItemFromKeychain("item");
  }
  // IO serves as a marker: an empty value returns before the status is written, so a caller must
  // not read a status it did not set itself.
  KeychainStatus status = KeychainStatus::IO;
  EXPECT_FALSE(Storage::saveStringToKeychain("item", "", &status));
  EXPECT_EQ(status, KeychainStatus::IO);  // nothing was attempted
}

TEST_F(DedAzaDLocalStorageTest, ItemsOfOtherServicesAreReadAndDeletedByName) {
  platform::Keychain::shared().setPassword("sec_sdk_shared", "password", platform::toBytes("old"));
  EXPECT_EQ(Storage::loadStringFromKeychain("password", "sec_sdk_shared"), "old");
  // The default service is the module's own; a load does not fall back to other services.
  EXPECT_EQ(Storage::loadStringFromKeychain("password"), std::nullopt);
  EXPECT_TRUE(Storage::deleteItemFromKeychain("password", "sec_sdk_shared"));
  EXPECT_EQ(rawItem("sec_sdk_shared", "password"), std::nullopt);

  // Bytes that are not UTF-8 are no text.
  platform::Keychain::shared().setPassword(Storage::kKeychainService, "bad", Bytes{0xFF, 0xFE});
  // The item was put there through the platform keychain because the class's own save refuses such
  // bytes.
  EXPECT_EQ(Storage::loadStringFromKeychain("bad"), std::nullopt);
}

TEST_F(DedAzaDLocalStorageTest, FolderTypes) {
  // Of the numbers tried, 1 selects Library, while 0 and 2 both lead to Documents.
  EXPECT_EQ(Storage::getFirstLevelFolderPath(1), library());
  EXPECT_EQ(Storage::getFirstLevelFolderPath(0), documents());
  EXPECT_EQ(Storage::getFirstLevelFolderPath(2), documents());
  // The subfolder's leading slash must not count as a root: joined with the path operator /,
  // "/errorlog" would replace "/f" altogether.
  EXPECT_EQ(DedAzaDFileOp::getFullPathWithFolderPath("/f", "/errorlog", "a.log"), fs::path("/f/errorlog/a.log"));
  EXPECT_EQ(DedAzaDFileOp::getFullPathWithFolderPath("/f", "", "a.log"), fs::path("/f/a.log"));
  EXPECT_EQ(DedAzaDFileOp::getFullPathWithFolderPath("/f", "sub/", ""), fs::path("/f/sub"));
}

TEST_F(DedAzaDLocalStorageTest, SavingIntoAMissingSubFolderCreatesItThenReplacesTheContents) {
  EXPECT_EQ(Storage::loadDataFromFile("a.log", 1, "/errorlog"), std::nullopt);
  // Here 1 means success and is no byte count: the text is 10 bytes long.
  EXPECT_EQ(Storage::saveDataToFile("a.log", platform::toBytes("first line"), 1, "/errorlog"), 1);
  EXPECT_TRUE(fs::exists(library() / "errorlog" / "a.log"));
  // The second text is shorter on purpose: a size of 1 below shows that nothing of the first 10
  // bytes remains.
  EXPECT_EQ(Storage::saveDataToFile("a.log", platform::toBytes("x"), 1, "/errorlog"), 1);
  EXPECT_EQ(Storage::loadDataFromFile("a.log", 1, "/errorlog"), platform::toBytes("x"));
  std::string error;
  EXPECT_EQ(Storage::getFileSize("a.log", 1, "/errorlog", &error), 1u);

  // Empty data is not saved and leaves no file behind; createFile below is the way to get an empty
  // one.
  EXPECT_EQ(Storage::saveDataToFile("empty.log", {}, 1, "/errorlog"), 0);
  EXPECT_FALSE(Storage::isFileExist("empty.log", 1, "/errorlog"));
  // An empty name would resolve to the folder itself, which exists, yet the answer is still no.
  EXPECT_FALSE(Storage::isFileExist("", 1, "/errorlog"));
  EXPECT_TRUE(Storage::isFileExist("a.log", 1, "errorlog"));

  EXPECT_TRUE(Storage::createFile("b.log", 1, "/errorlog", &error));
  EXPECT_EQ(Storage::getFileSize("b.log", 1, "/errorlog", &error), 0u);
  EXPECT_FALSE(Storage::createFile("", 1, "/errorlog", &error));
  EXPECT_EQ(Storage::getDocumentsFolderFileListFromFolder(1, "/errorlog", &error),
            (std::vector<std::string>{"a.log", "b.log"}));
  EXPECT_EQ(Storage::getDocumentsFolderFileListFromFolder(0, "/nowhere", &error), std::nullopt);
  EXPECT_FALSE(error.empty());
}

TEST_F(DedAzaDLocalStorageTest, RemovingAMissingFileSucceedsAndAFolderIsNeverRemovedWhole) {
  std::string error;
  ASSERT_EQ(Storage::saveDataToFile("a.log", platform::toBytes("x"), 1, "/errorlog"), 1);
  EXPECT_TRUE(Storage::removeFile("a.log", 1, "/errorlog", &error));
  EXPECT_FALSE(Storage::isFileExist("a.log", 1, "/errorlog"));
  // Removal promises only that the file is absent afterwards, so repeating it succeeds.
  EXPECT_TRUE(Storage::removeFile("a.log", 1, "/errorlog", &error));
  // A size of 0 also fits an empty file; the error text is what marks the file as missing.
  EXPECT_EQ(Storage::getFileSize("a.log", 1, "/errorlog", &error), 0u);
  EXPECT_FALSE(error.empty());

  // With an empty name the path is the folder itself, so removing it would take everything inside;
  // both overloads refuse.
  EXPECT_FALSE(Storage::removeFile("", 1, "/errorlog", &error));
  EXPECT_FALSE(Storage::removeFile("", &error));
  EXPECT_TRUE(fs::is_directory(library() / "errorlog"));
  EXPECT_TRUE(fs::is_directory(documents()));
}

// The overloads without a folder number work directly in Documents and keep the same rules for
// empty names and repeated removal.
TEST_F(DedAzaDLocalStorageTest, NamesDirectlyUnderDocuments) {
  std::string error;
  EXPECT_FALSE(Storage::isFileExist("n.txt"));
  EXPECT_FALSE(Storage::createFile(""));
  EXPECT_TRUE(Storage::createFile("n.txt"));
  EXPECT_TRUE(fs::exists(documents() / "n.txt"));
  EXPECT_TRUE(Storage::isFileExist("n.txt"));
  EXPECT_EQ(Storage::getFileSize("n.txt", &error), 0u);
  EXPECT_TRUE(Storage::removeFile("n.txt", &error));
  EXPECT_TRUE(Storage::removeFile("n.txt", &error));
  EXPECT_FALSE(Storage::isFileExist("n.txt"));
}

}  // namespace
