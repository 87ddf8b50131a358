/*
 * Exercises the default FileManager on one app's directories below a TestProcess's device root.
 * Each test creates its TestProcess first and then asks for defaultManager(), since the paths
 * belong to that process. The later two tests build a small tree under documentsDirectory() and
 * read it back through the listing, reading and measuring calls. Outcomes come back as Result
 * values, so the checks look at ok(), the value or the error's domain and code.
 */
#include "platform/foundation/FileManager.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>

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
  // fm was obtained before the second launch, so the first app's path is compared with one from a
  // manager built for the other process.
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
  ASSERT_TRUE(fm.createDirectoryAtPath(dir / "a" / "b", true).ok());
  EXPECT_TRUE(fm.createDirectoryAtPath(dir / "a", false).ok()) << "an existing directory is success";

  ASSERT_TRUE(fm.createFileAtPath(dir / "Borin", toBytes("first")).ok());
  ASSERT_TRUE(fm.writeToFile(dir / "Borin", toBytes("second"), true).ok());
  ASSERT_TRUE(fm.writeToFile(dir / "a" / "log", toBytes("x"), false).ok());
  EXPECT_EQ(fm.contentsAtPath(dir / "Borin").value(), toBytes("second"));

  // Names come back in byte order, so the capital B sorts before a, and the listing does not go
  // into a.
  EXPECT_EQ(fm.contentsOfDirectoryAtPath(dir).value(), (std::vector<std::string>{"Borin", "a"}));
  EXPECT_EQ(fm.subpathsOfDirectoryAtPath(dir).value(), (std::vector<std::string>{"Borin", "a", "a/b", "a/log"}));

  auto attrs = fm.attributesOfItemAtPath(dir / "Borin");
  ASSERT_TRUE(attrs) << attrs.error();
  EXPECT_EQ(attrs->size, 6u);
  EXPECT_FALSE(attrs->isDirectory);
  // 1.6e9 seconds after 1970 falls in September 2020; a time counted from 2001 or left at zero
  // would be far below.
  EXPECT_GT(attrs->modificationDate.secondsSince1970, 1.6e9);

  // The directory still holds b and log here, so removal must take its contents along.
  EXPECT_TRUE(fm.removeItemAtPath(dir / "a").ok());
  EXPECT_FALSE(fm.fileExistsAtPath(dir / "a" / "log"));
}

// Each failure names its cause with the errno value, so a caller can tell a missing
// file from a directory in the way or a refused write.
TEST(FileManager, FailuresCarryTheirPOSIXCause) {
  corvtest::TestProcess tp;
  auto& fm = FileManager::defaultManager();
  auto dir = fm.documentsDirectory() / "files";
  ASSERT_TRUE(fm.createDirectoryAtPath(dir, true).ok());
  ASSERT_TRUE(fm.writeToFile(dir / "plain", toBytes("x"), true).ok());
  struct Case {
    const char* what;
    Result<void> result;
    int code;
  };
  const Case cases[] = {
      {"directory without its parent", fm.createDirectoryAtPath(dir / "a" / "b", false), ENOENT},
      {"directory where a file stands", fm.createDirectoryAtPath(dir / "plain", true), ENOTDIR},
      {"atomic file in a missing directory", fm.createFileAtPath(dir / "missing" / "f", toBytes("x")), ENOENT},
      {"file in place in a missing directory", fm.writeToFile(dir / "missing" / "f", toBytes("x"), false), ENOENT},
      {"removing what is not there", fm.removeItemAtPath(dir / "nothing"), ENOENT},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(c.result) << c.what;
    EXPECT_EQ(c.result.error().domain, ErrorDomain::kPOSIX) << c.what;
    EXPECT_EQ(c.result.error().code, c.code) << c.what << ": " << c.result.error();
    EXPECT_FALSE(c.result.error().description.empty()) << c.what;
  }
  // Generic because the reading calls return Results of different value types. ASSERT_FALSE leaves
  // just this lambda, so one unexpected success does not stop the calls after it, unlike the
  // ASSERT in the loop above.
  auto expectCause = [](const auto& result, int code, const char* what) {
    ASSERT_FALSE(result) << what;
    EXPECT_EQ(result.error().domain, ErrorDomain::kPOSIX) << what;
    EXPECT_EQ(result.error().code, code) << what << ": " << result.error();
  };
  expectCause(fm.contentsAtPath(dir / "nothing"), ENOENT, "reading a missing file");
  expectCause(fm.contentsAtPath(dir), EISDIR, "reading a directory");
  // The target is relative to the link's own directory, so loop names itself and following it can
  // never end.
  std::filesystem::create_symlink("loop", dir / "loop");
  expectCause(fm.contentsAtPath(dir / "loop"), ELOOP, "reading a link to itself");
  // A pipe at a file's place has no writer: the read must neither block nor take it as a file.
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  // Opening a pipe for reading normally waits for a writer, and a non-blocking read without one
  // returns end of file, which would pass for an empty file; hence an error of its own.
  expectCause(fm.contentsAtPath(dir / "pipe"), EINVAL, "reading a pipe");
  expectCause(fm.contentsOfDirectoryAtPath(dir / "nothing"), ENOENT, "listing a missing directory");
  expectCause(fm.contentsOfDirectoryAtPath(dir / "plain"), ENOTDIR, "listing a file");
  expectCause(fm.attributesOfItemAtPath(dir / "nothing"), ENOENT, "measuring a missing file");
}
