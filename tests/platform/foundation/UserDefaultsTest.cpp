/*
 * Checks that preferences kept by UserDefaults survive a relaunch, a failed save and a damaged
 * file. Each test makes a TestProcess, which plays the running app; relaunch() ends it and starts
 * the next, so the defaults object is fetched again afterwards and its answers have to come from
 * the file. FileSizeLimit makes a save fail on demand, fileBytes shows whether the file changed,
 * and LogCapture picks up what the store reports.
 */
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <fstream>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "tests/support/BundleFiles.h"
#include "tests/support/TestProcess.h"

using namespace platform;

namespace {

// Makes writes past a file size fail the way a full disk does (EFBIG instead of a signal).
class FileSizeLimit {
 public:
  // The signal has to be ignored before the limit drops: by default SIGXFSZ ends the program, but
  // when ignored it lets write() return EFBIG. The limit binds the whole program, so keep the
  // object's scope short.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved_;
    // Only the soft limit is lowered. The hard one stays as it was, so the destructor can raise
    // the soft limit again without special rights.
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  // The limit is lifted before the handler comes back, so no write can meet the low limit with the
  // default action in place.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, savedHandler_);
  }

 private:
  rlimit saved_{};
  void (*savedHandler_)(int) = nullptr;
};

// Reads the raw bytes, zeros included. A path that cannot be opened gives an empty result, not an
// error.
Bytes fileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(UserDefaults, SurvivesARelaunchInAPrivateFile) {
  corvtest::TestProcess tp;
  auto& defaults = UserDefaults::standardUserDefaults();
  EXPECT_EQ(defaults.filePath(),
            tp.process().containerDir() / "Library" / "Preferences" / "com.corv.test.plist");
  defaults.setObject("player1", "WC_username");
  defaults.setObject(1u, "WC_LoginStyle");
  defaults.setObject(Value(Bytes{0, 1, 2, 255}), "PK_455469921");
  defaults.setObject(Value{{"OVDID", "abc"}, {"OVDID_createdTS", Value(Date{1700000000.5})}}, "OVDID");
  EXPECT_TRUE(defaults.synchronize());
  struct stat st {};
  ASSERT_EQ(::stat(defaults.filePath().c_str(), &st), 0);
  // The mask drops the file-type bits, and 0600 leaves reading and writing to the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600);
  // Set without synchronize: the process flushes it when it ends.
  defaults.setObject(true, "WC_isNotAutoLogin");

  tp.relaunch();
  auto& again = UserDefaults::standardUserDefaults();
  EXPECT_EQ(again.stringForKey("WC_username"), "player1");
  EXPECT_EQ(again.integerForKey("WC_LoginStyle"), 1);
  EXPECT_EQ(again.dataForKey("PK_455469921"), (Bytes{0, 1, 2, 255}));
  EXPECT_EQ(again.dictionaryForKey("OVDID")["OVDID_createdTS"], Value(Date{1700000000.5}));
  EXPECT_TRUE(again.boolForKey("WC_isNotAutoLogin"));

  // Another app on the same device has its own defaults.
  auto other = tp.launchOther("com.corv.other");
  {
    // standardUserDefaults() answers for the process in scope, so the same call reaches the other
    // app's store until this block ends.
    Process::Scope scope(*other);
    EXPECT_EQ(UserDefaults::standardUserDefaults().objectForKey("WC_username"), Value());
  }
}

TEST(UserDefaults, AFailedWriteLeavesTheOldFileWhole) {
  corvtest::TestProcess tp;
  auto& defaults = UserDefaults::standardUserDefaults();
  defaults.setObject("kept", "old");
  ASSERT_TRUE(defaults.synchronize());
  // Taken after a good save: these are the bytes the failed save must leave in place.
  const Bytes before = fileBytes(defaults.filePath());

  defaults.setObject(std::string(64 * 1024, 'x'), "big");
  {
    LogCapture capture;
    // The old content fits with 512 bytes to spare, while the 65536 characters of "big" cannot.
    // The limit ends with the block, so the later save can succeed.
    FileSizeLimit limit(before.size() + 512);
    EXPECT_FALSE(defaults.synchronize());
    EXPECT_TRUE(capture.contains("cannot save preferences"));
  }
  EXPECT_EQ(fileBytes(defaults.filePath()), before);
  // The whole directory is listed, so a leftover under any name would show.
  auto names = FileManager::defaultManager().contentsOfDirectoryAtPath(defaults.filePath().parent_path());
  ASSERT_TRUE(names);
  EXPECT_EQ(*names, std::vector<std::string>{"com.corv.test.plist"});  // no temporary file left behind

  // The change is still pending and goes out with the next successful write.
  EXPECT_TRUE(defaults.synchronize());
  // Without the relaunch the getters could answer from memory and prove nothing about the file.
  tp.relaunch();
  EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey("big")->size(), 64u * 1024);
  EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey("old"), "kept");
}

// A lookup takes the app's own value first and falls back to the registered one: "count" reads 5
// while set and 2 again once removed.
TEST(UserDefaults, RegistrationDomainAnswersOnlyWhatTheAppHasNotSet) {
  corvtest::TestProcess tp;
  auto& defaults = UserDefaults::standardUserDefaults();
  defaults.registerDefaults({{"UserAgent", "Mozilla VuvazuZOD(3.5.7)"}, {"count", 2}});
  defaults.setObject(5, "count");
  EXPECT_EQ(defaults.integerForKey("count"), 5);
  EXPECT_EQ(defaults.stringForKey("UserAgent"), "Mozilla VuvazuZOD(3.5.7)");
  defaults.removeObjectForKey("count");
  EXPECT_EQ(defaults.integerForKey("count"), 2);
  defaults.setObject(9, "count");
  defaults.setObject(Value(), "count");  // setting nothing removes the key
  EXPECT_EQ(defaults.integerForKey("count"), 2);
  // By now the app has no value of its own under either key, so whatever turned up after the
  // relaunch would have come from the registered set.
  EXPECT_TRUE(defaults.synchronize());

  tp.relaunch();  // registration is never stored
  EXPECT_EQ(UserDefaults::standardUserDefaults().objectForKey("UserAgent"), Value());
  EXPECT_EQ(UserDefaults::standardUserDefaults().objectForKey("count"), Value());
}

TEST(UserDefaults, TypedGettersReadStoredValuesLoosely) {
  corvtest::TestProcess tp;
  auto& d = UserDefaults::standardUserDefaults();
  d.setObject("12", "numeric text");
  d.setObject(3.9, "real");
  d.setObject(true, "flag");
  d.setObject("YES", "yes text");
  d.setObject(Value::array({1, 2}), "list");
  d.setObject(Value{{"realname", 1}}, "dict");
  struct Case {
    const char* key;
    std::optional<std::string> string;
    std::int64_t integer;
    bool boolean;
    double real;
  };
  // Numbers are cut toward zero, so 3.9 reads as integer 3. "YES" has no leading number and reads
  // as 0, yet still counts as true. A list behaves here like a key that was never set.
  const Case cases[] = {
      {"numeric text", "12", 12, true, 12},
      {"real", "3.9", 3, true, 3.9},
      {"flag", "1", 1, true, 1},
      {"yes text", "YES", 0, true, 0},
      {"list", std::nullopt, 0, false, 0},
      {"missing", std::nullopt, 0, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(d.stringForKey(c.key), c.string);
    EXPECT_EQ(d.integerForKey(c.key), c.integer);
    EXPECT_EQ(d.boolForKey(c.key), c.boolean);
    EXPECT_DOUBLE_EQ(d.doubleForKey(c.key), c.real);
  }
  // The container getters do not convert: a dictionary asked for as an array gives an empty Value,
  // and so does a list asked for as a dictionary.
  EXPECT_EQ(d.arrayForKey("list"), Value::array({1, 2}));
  EXPECT_EQ(d.arrayForKey("dict"), Value());
  EXPECT_EQ(d.dictionaryForKey("dict")["realname"], Value(1));
  EXPECT_EQ(d.dictionaryForKey("list"), Value());
  EXPECT_EQ(d.dataForKey("numeric text"), std::nullopt);
}

TEST(UserDefaults, RefusesWhatCannotBeStoredAndDropsNulls) {
  corvtest::TestProcess tp;
  auto& d = UserDefaults::standardUserDefaults();
  d.setObject("before", "k");
  LogCapture capture;
  // A lone 0xFF byte is never valid UTF-8. The call reports the refusal by its return value and in
  // the log, and the earlier value stays.
  EXPECT_FALSE(d.setObject(std::string("\xff"), "k"));
  EXPECT_TRUE(capture.contains("refused to store \"k\""));
  EXPECT_EQ(d.stringForKey("k"), "before");
  // A server reply with nulls is kept without them, so the file stays writable.
  EXPECT_TRUE(d.setObject(Value{{"realname", 1}, {"checkPayTime", Value::null()},
                                {"list", Value::array({Value::null(), 2})}},
                          "KEY_AntiIndulge_KEY"));
  // Nulls go at both depths: the key "checkPayTime" disappears, and the inner array closes up from
  // two elements to one.
  EXPECT_EQ(d.dictionaryForKey("KEY_AntiIndulge_KEY"), (Value{{"realname", 1}, {"list", Value::array({2})}}));
  EXPECT_TRUE(d.synchronize());
}

TEST(UserDefaults, AFileThatCannotBeUsedIsKeptAsideAndTheAppStartsEmpty) {
  // A well-formed property list that is still of no use here, because its root is an array and not
  // a dictionary.
  const Bytes array = *PropertyList::write(Value::array({1}), PropertyListFormat::Binary);
  // The second member is the text to write. The last two rows are built as a directory and a link
  // instead, so their text is not used.
  const std::pair<const char*, std::string> damaged[] = {
      {"garbage", "not a property list"},
      {"truncated", "bplist00\xd1\x01\x02"},
      {"empty", ""},
      {"not a dictionary", toString(array)},
      {"a directory", ""},
      {"unreadable", ""},  // a link to itself: no open can succeed, whatever the user's rights
  };
  for (const auto& [name, content] : damaged) {
    SCOPED_TRACE(name);
    // A new process for each row keeps the copy set aside by one case out of the next case's
    // count.
    corvtest::TestProcess tp;
    auto path = UserDefaults::standardUserDefaults().filePath();
    if (std::string_view(name) == "a directory")
      std::filesystem::create_directories(path / "inside");
    else if (std::string_view(name) == "unreadable")
      std::filesystem::create_symlink(path.filename(), path);
    else
      std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    LogCapture capture;
    // The first process has set nothing, so it has no pending change to flush over the damage as
    // it ends.
    tp.relaunch();
    auto& d = UserDefaults::standardUserDefaults();
    EXPECT_EQ(d.objectForKey("anything"), Value());
    EXPECT_TRUE(capture.contains("damaged preferences"));
    EXPECT_TRUE(capture.contains(path.string()));
    // What stood there is kept whole for whoever can still read it.
    auto copies = corvtest::damagedCopiesOf(path);
    ASSERT_EQ(copies.size(), 1u);
    if (std::filesystem::is_regular_file(copies[0])) {
      auto kept = platform::readWholeFile(copies[0]);
      ASSERT_TRUE(kept.ok());
      EXPECT_EQ(toString(*kept), content);
    }
    // The original path must be usable again, and the new file holds the fresh key alone.
    d.setObject("fresh", "k");
    EXPECT_TRUE(d.synchronize());
    EXPECT_EQ(PropertyList::readFile(path), (Value{{"k", "fresh"}}));
  }
}
