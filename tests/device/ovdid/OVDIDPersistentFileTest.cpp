/*
 * Checks that OVDIDPersistentFile keeps a dictionary in a file and survives a missing folder or an
 * unreadable file. Most results are read through a second object opened on the same path, which
 * shows what reached the disk and not just what the first object holds in memory.
 */
#include <gtest/gtest.h>

#include "device/ovdid/OVDIDPersistentFile.h"
#include "platform/foundation/FileManager.h"
#include "tests/support/TestProcess.h"

using namespace device;

namespace {

using platform::Value;

TEST(OVDIDPersistentFile, KeepsItsDictionaryInDocuments) {
  corvtest::TestProcess app;
  // Both the folder and the file name are required; without either, no object is made.
  EXPECT_FALSE(OVDIDPersistentFile::createWithFile("", "f"));
  EXPECT_FALSE(OVDIDPersistentFile::createWithFile("d", ""));

  auto file = OVDIDPersistentFile::createWithFile(".dir", "f");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->filePath(), platform::FileManager::defaultManager().documentsDirectory() / ".dir" / "f");
  file->setObject(Value("v"), "k");
  file->setObject(Value(), "ignored");
  EXPECT_TRUE(file->save());
  EXPECT_EQ(OVDIDPersistentFile::createWithFile(".dir", "f")->allKeys(), std::vector<std::string>{"k"});

  // The folder taken away: the next save makes it again.
  std::filesystem::remove_all(file->filePath().parent_path());
  file->setObject(Value("w"), "k");
  EXPECT_TRUE(file->commit());
  EXPECT_EQ(OVDIDPersistentFile::createWithFile(".dir", "f")->objectForKey("k"), Value("w"));

  // A file that does not parse reads as empty, and is replaced by the next save.
  ASSERT_TRUE(platform::FileManager::defaultManager().writeToFile(file->filePath(), platform::toBytes("{"), true));
  file->reload();
  EXPECT_TRUE(file->dataDict().empty());
  file->setDataDict(Value{{"a", 1}});
  // A value that is not a dictionary is ignored, so {"a", 1} is still what gets saved.
  file->setDataDict(Value("not a dictionary"));
  EXPECT_TRUE(file->save());
  EXPECT_EQ(OVDIDPersistentFile::createWithFile(".dir", "f")->objectForKey("a"), Value(1));
  file->clear();
  // No save() in between: clear() itself empties the file.
  EXPECT_TRUE(OVDIDPersistentFile::createWithFile(".dir", "f")->dataDict().empty());
}

}  // namespace
