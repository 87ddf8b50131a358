#include "platform/foundation/FileManager.h"

#include <gtest/gtest.h>

#include "tests/support/TestProcess.h"

using namespace platform;

TEST(FileManager, ContainerDirectoriesExistPerApp) {
  corvtest::TestProcess tp;
  auto& fm = FileManager::defaultManager();
  EXPECT_EQ(fm.homeDirectory(), tp.deviceRoot() / "device" / "apps" / "com.corv.test");
  for (const auto& dir : {fm.documentsDirectory(), fm.libraryDirectory(), fm.cachesDirectory(), fm.temporaryDirectory()}) {
    bool isDir = false;
    EXPECT_TRUE(fm.fileExistsAtPath(dir, &isDir)) << dir;
    EXPECT_TRUE(isDir);
  }
  auto other = tp.launchOther("com.corv.other");
  EXPECT_NE(FileManager(*other).documentsDirectory(), fm.documentsDirectory());
}

// Runs the app's durable path (every replacement flushed to disk), which the other
// tests skip.
TEST(FileManager, WritesListsMeasuresAndRemoves) {
  corvtest::TestProcessOptions durable;
  durable.durableWrites = true;
  corvtest::TestProcess tp(durable);
  ASSERT_TRUE(tp.process().options().durableWrites);
  auto& fm = FileManager::defaultManager();
  auto dir = fm.documentsDirectory() / ".OVSystemConfig";
  std::string error;
  EXPECT_FALSE(fm.createDirectoryAtPath(dir / "a" / "b", false, &error));  // parent missing
  ASSERT_TRUE(fm.createDirectoryAtPath(dir / "a" / "b", true, &error)) << error;
  EXPECT_TRUE(fm.createDirectoryAtPath(dir / "a", false, &error)) << "an existing directory is success";

  ASSERT_TRUE(fm.createFileAtPath(dir / "Borin", toBytes("first"), &error)) << error;
  ASSERT_TRUE(fm.writeToFile(dir / "Borin", toBytes("second"), true, &error)) << error;
  ASSERT_TRUE(fm.writeToFile(dir / "a" / "log", toBytes("x"), false, &error)) << error;
  EXPECT_FALSE(fm.createFileAtPath(dir / "missing" / "f", toBytes("x"), &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(fm.contentsAtPath(dir / "Borin"), toBytes("second"));
  EXPECT_EQ(fm.contentsAtPath(dir / "nothing"), std::nullopt);
  EXPECT_EQ(fm.contentsAtPath(dir), std::nullopt);

  EXPECT_EQ(fm.contentsOfDirectoryAtPath(dir), (std::vector<std::string>{"Borin", "a"}));
  EXPECT_EQ(fm.subpathsOfDirectoryAtPath(dir), (std::vector<std::string>{"Borin", "a", "a/b", "a/log"}));
  EXPECT_EQ(fm.contentsOfDirectoryAtPath(dir / "nothing", &error), std::nullopt);

  auto attrs = fm.attributesOfItemAtPath(dir / "Borin", &error);
  ASSERT_TRUE(attrs) << error;
  EXPECT_EQ(attrs->size, 6u);
  EXPECT_FALSE(attrs->isDirectory);
  EXPECT_GT(attrs->modificationDate.secondsSince1970, 1.6e9);
  EXPECT_EQ(fm.attributesOfItemAtPath(dir / "nothing", &error), std::nullopt);

  EXPECT_TRUE(fm.removeItemAtPath(dir / "a", &error)) << error;
  EXPECT_FALSE(fm.fileExistsAtPath(dir / "a" / "log"));
  EXPECT_FALSE(fm.removeItemAtPath(dir / "a", &error));
  EXPECT_NE(error.find("no such file"), std::string::npos);
}
