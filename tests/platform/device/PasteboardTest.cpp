/*
 * Exercises pasteboards through the handles a store gives out, then through the JSON file behind
 * them. What one handle writes is read back through another, often in a second process, so the
 * tests rely on contents being shared between handles. Lifetime is tested by ending or relaunching
 * a process and looking the name up again. The last two tests write the file directly, before the
 * lookup that has to cope with it.
 */
#include "platform/device/Pasteboard.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "platform/device/PasteboardStore.h"
#include "platform/foundation/Log.h"
#include "tests/support/BundleFiles.h"
#include "tests/support/TestProcess.h"

namespace {

using platform::Bytes;
using platform::Pasteboard;
using platform::PasteboardItem;
using platform::PasteboardStore;
using platform::Process;

// Goes through the given process's own store, so one test can act as two apps without switching
// the current process. With create false, an absent pasteboard gives null, which is how the tests
// check for absence.
std::shared_ptr<Pasteboard> named(Process& process, std::string_view name, bool create) {
  return process.singleton<PasteboardStore>().named(name, create);
}

std::filesystem::path storeFile(Process& process) {
  return process.deviceRoot() / "pasteboards" / "pasteboards.json";
}

TEST(PasteboardTest, TypedItemsRoundTrip) {
  corvtest::TestProcess app;
  // The static lookup below takes no process argument, so this scope makes the test's process the
  // current one.
  Process::Scope scope(app.process());
  auto board = Pasteboard::pasteboardWithName("D_518825059", true);
  ASSERT_TRUE(board);
  EXPECT_EQ(board->numberOfItems(), 0u);
  EXPECT_EQ(board->dataForPasteboardType("K_1427156438"), std::nullopt);

  const Bytes binary{0x00, 0xFF, 0x10, 0x00, 0x80};
  const std::vector<PasteboardItem> items{
      {{"K_1427156438", binary}, {"public.utf8-plain-text", platform::toBytes("first")}},
      {{"ziz.OVDID", platform::toBytes("second")}, {"K_1427156438", Bytes{0x01}}},
      {{"empty.type", Bytes{}}},
  };
  board->setItems(items);
  EXPECT_EQ(board->items(), items);
  EXPECT_EQ(board->numberOfItems(), 3u);
  EXPECT_EQ(board->dataForPasteboardType("K_1427156438"), binary);  // the first item that has it
  // The first item lacks this type, so the search goes on to the second. A type stored with no
  // bytes, checked next, gives an empty value, unlike the nullopt of a missing type.
  EXPECT_EQ(board->dataForPasteboardType("ziz.OVDID"), platform::toBytes("second"));
  EXPECT_EQ(board->dataForPasteboardType("empty.type"), Bytes{});
  // Only the first item's types are listed, while the containment check looks through later items
  // too.
  EXPECT_EQ(board->pasteboardTypes(), (std::vector<std::string>{"K_1427156438", "public.utf8-plain-text"}));
  EXPECT_TRUE(board->containsPasteboardTypes({"nope", "ziz.OVDID"}));
  EXPECT_FALSE(board->containsPasteboardTypes({"nope"}));
  EXPECT_EQ(board->string(), "first");

  board->addItems({{{"extra", Bytes{7}}}});
  EXPECT_EQ(board->numberOfItems(), 4u);
  // Setting data replaces the whole list, so four items become one. The change count then stands
  // at 3, one each for setItems, addItems and setData; creation and reads add nothing.
  board->setData(Bytes{1, 2, 3}, "ziz.OVDID");
  EXPECT_EQ(board->items(), (std::vector<PasteboardItem>{{{"ziz.OVDID", Bytes{1, 2, 3}}}}));
  EXPECT_EQ(board->changeCount(), 3);
}

TEST(PasteboardTest, NamedPasteboardsAreSharedAcrossProcessesAndKeptWhenPersistent) {
  corvtest::TestProcess app;
  auto other = app.launchOther("com.corv.other");

  EXPECT_FALSE(named(app.process(), "ziz.OVDID.0", false));
  EXPECT_FALSE(named(app.process(), "", true));
  auto slot = named(app.process(), "ziz.OVDID.0", true);
  ASSERT_TRUE(slot);
  EXPECT_FALSE(slot->isPersistent());
  // Persistence belongs to the pasteboard, not to this handle: the other process sees it below,
  // and the relaunch further down depends on it.
  slot->setPersistent(true);
  slot->setData(platform::toBytes("record"), "ziz.OVDID");

  // The other app sees the write at once, and its own writes come back.
  auto seen = named(*other, "ziz.OVDID.0", false);
  ASSERT_TRUE(seen);
  EXPECT_TRUE(seen->isPersistent());
  EXPECT_EQ(seen->dataForPasteboardType("ziz.OVDID"), platform::toBytes("record"));
  seen->setData(platform::toBytes("rewritten"), "ziz.OVDID");
  EXPECT_EQ(slot->dataForPasteboardType("ziz.OVDID"), platform::toBytes("rewritten"));

  // A pasteboard left non-persistent goes with the process that made it.
  named(*other, "scratch", true)->setData(Bytes{1}, "t");
  EXPECT_TRUE(named(app.process(), "scratch", false));
  other.reset();
  EXPECT_FALSE(named(app.process(), "scratch", false));

  auto& relaunched = app.relaunch();
  auto kept = named(relaunched, "ziz.OVDID.0", false);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->dataForPasteboardType("ziz.OVDID"), platform::toBytes("rewritten"));

  relaunched.singleton<PasteboardStore>().remove("ziz.OVDID.0");
  EXPECT_FALSE(named(relaunched, "ziz.OVDID.0", false));
  // The handle outlives the removal and reads as empty.
  EXPECT_EQ(kept->numberOfItems(), 0u);
  // A handle kept across the removal still writes; nothing it writes is lost.
  kept->setData(Bytes{9}, "ziz.OVDID");
  EXPECT_EQ(named(relaunched, "ziz.OVDID.0", false)->dataForPasteboardType("ziz.OVDID"), Bytes{9});

  // The mask leaves out the special mode bits; what remains must be exactly owner read and write,
  // mode 0600.
  auto perms = std::filesystem::status(storeFile(relaunched)).permissions();
  EXPECT_EQ(perms & std::filesystem::perms::all, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(PasteboardTest, GeneralPasteboardHoldsTextForEveryApp) {
  corvtest::TestProcess app;
  auto other = app.launchOther("com.corv.other");
  auto general = app.process().singleton<PasteboardStore>().general();
  EXPECT_TRUE(general->isPersistent());
  EXPECT_EQ(general->string(), std::nullopt);

  general->setString("账号：player\n小号");
  auto elsewhere = other->singleton<PasteboardStore>().general();
  EXPECT_EQ(elsewhere->string(), "账号：player\n小号");
  EXPECT_EQ(elsewhere->dataForPasteboardType(Pasteboard::kUTF8PlainTextType), platform::toBytes("账号：player\n小号"));

  elsewhere->setStrings({"a", "b"});
  EXPECT_EQ(general->strings(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(general->string(), "a");
  // The general pasteboard stays when the app that wrote it ends.
  other.reset();
  EXPECT_EQ(app.relaunch().singleton<PasteboardStore>().general()->strings(), (std::vector<std::string>{"a", "b"}));
}

TEST(PasteboardTest, ConcurrentWritersFromTwoProcessesLoseNothing) {
  corvtest::TestProcess app;
  auto other = app.launchOther("com.corv.other");
  auto mine = named(app.process(), "shared", true);
  auto theirs = named(*other, "shared", false);
  ASSERT_TRUE(theirs);
  constexpr int kPerThread = 25;
  auto writer = [](std::shared_ptr<Pasteboard> board, std::uint8_t tag) {
    for (int i = 0; i < kPerThread; ++i) board->addItems({{{"t", Bytes{tag, static_cast<std::uint8_t>(i)}}}});
  };
  // Two threads share one handle while the third writes from the other process, so both kinds of
  // contention are covered. If two addItems calls could each read the list before either wrote it
  // back, items would be lost and the total would fall short of 3 × 25 = 75.
  std::thread a(writer, mine, 1), b(writer, theirs, 2), c(writer, mine, 3);
  a.join();
  b.join();
  c.join();
  EXPECT_EQ(mine->numberOfItems(), 3u * kPerThread);
  EXPECT_EQ(mine->changeCount(), 3 * kPerThread);
}

TEST(PasteboardTest, UnreadableStoreIsSetAsideAndStartsEmpty) {
  corvtest::TestProcess app;
  auto board = named(app.process(), "D_518825059", true);
  board->setPersistent(true);
  board->setData(Bytes{1}, "K_1427156438");

  auto file = storeFile(app.process());
  // Cuts the JSON off in the middle of a name. The next lookup must notice what is on disk now,
  // not answer from what was written earlier.
  std::ofstream(file, std::ios::trunc) << "{\"pasteboards\": {\"D_5188";
  platform::LogCapture logs;
  EXPECT_FALSE(named(app.process(), "D_518825059", false));
  EXPECT_TRUE(logs.contains("pasteboards.json is unreadable"));
  EXPECT_EQ(corvtest::damagedCopiesOf(file).size(), 1u);

  auto fresh = named(app.process(), "D_518825059", true);
  ASSERT_TRUE(fresh);
  fresh->setData(Bytes{2}, "K_1427156438");
  EXPECT_EQ(named(app.process(), "D_518825059", false)->dataForPasteboardType("K_1427156438"), Bytes{2});
}

TEST(PasteboardTest, DamagedEntriesReadAsAbsentWithoutHidingTheRest) {
  corvtest::TestProcess app;
  auto file = storeFile(app.process());
  std::filesystem::create_directories(file.parent_path());
  // Values are base64: AQI= decodes to bytes 1 and 2, AQ== to byte 1. In bad-items the bare 7, the
  // undecodable %%% and the numeric value are each dropped, so one item holding only "good" is
  // left.
  std::ofstream(file) << R"({"pasteboards": {
      "not-an-object": 5,
      "bad-items": {"items": [7, {"good": "AQI=", "bad": "%%%", "number": 3}]},
      "fine": {"persistent": true, "items": [{"t": "AQ=="}]}}})";
  EXPECT_FALSE(named(app.process(), "not-an-object", false));
  auto bad = named(app.process(), "bad-items", false);
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->items(), (std::vector<PasteboardItem>{{{"good", Bytes{1, 2}}}}));
  EXPECT_EQ(named(app.process(), "fine", false)->dataForPasteboardType("t"), Bytes{1});
  // Writing repairs the damaged pasteboard.
  named(app.process(), "not-an-object", true)->setData(Bytes{3}, "t");
  EXPECT_EQ(named(app.process(), "not-an-object", false)->dataForPasteboardType("t"), Bytes{3});
}

}  // namespace
