/*
 * Checks where OVDIDMain gets the device identifier, in what order it looks, and what it leaves
 * behind. Packed records are planted in user defaults, the store or the pasteboard, value() is
 * asked, and the answer is compared with the text of the record that should have won. The store is
 * then read back, because a lookup may fill or replace it. The process-wide cache outlives a
 * single OVDIDMain object, so records have to be planted before the first value() call of a
 * process.
 */
#include <gtest/gtest.h>

#include "device/ovdid/OVDIDMain.h"
#include "platform/device/Pasteboard.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/device/ovdid/OVDIDTestStores.h"
#include "tests/support/TestProcess.h"

using namespace device;

namespace {

using platform::Bytes;

// What one store holds before the lookup.
enum class Held { Nothing, Valid, OtherModel };
// Generated means the answer must match none of the planted records.
enum class Winner { Generated, UserDefaults, Store, Pasteboard };
// What "c" of the store holds afterwards.
enum class StoreAfter { Missing, Unchanged, Winner };

// No value means the place is not written at all. OtherModel is a well-formed record, but packed
// for a model that is not this device's, so it does not unpack here.
std::optional<Bytes> make(Held held) {
  switch (held) {
    case Held::Nothing: return std::nullopt;
    case Held::Valid: return ovdidtest::packedRecord();
    case Held::OtherModel: return ovdidtest::packedRecord("iPad13,1");
  }
  return std::nullopt;
}

TEST(OVDIDMain, LooksInUserDefaultsThenStoreThenPasteboard) {
  struct Case {
    const char* name;
    Held defaults, store, pasteboard;
    Winner winner;
    StoreAfter storeAfter;
  } cases[] = {
      {"clean device: a new identifier is stored", Held::Nothing, Held::Nothing, Held::Nothing, Winner::Generated,
       StoreAfter::Winner},
      {"user defaults only: read, never copied", Held::Valid, Held::Nothing, Held::Nothing, Winner::UserDefaults,
       StoreAfter::Missing},
      {"store only", Held::Nothing, Held::Valid, Held::Nothing, Winner::Store, StoreAfter::Unchanged},
      {"pasteboard only: copied to the store", Held::Nothing, Held::Nothing, Held::Valid, Winner::Pasteboard,
       StoreAfter::Winner},
      {"all three: user defaults first", Held::Valid, Held::Valid, Held::Valid, Winner::UserDefaults,
       StoreAfter::Unchanged},
      {"other model in user defaults is skipped", Held::OtherModel, Held::Valid, Held::Valid, Winner::Store,
       StoreAfter::Unchanged},
      {"only the pasteboard's unpacks: it replaces the store's", Held::OtherModel, Held::OtherModel, Held::Valid,
       Winner::Pasteboard, StoreAfter::Winner},
      {"none unpacks: a new identifier replaces the store's", Held::OtherModel, Held::OtherModel, Held::OtherModel,
       Winner::Generated, StoreAfter::Winner},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new process for each case: the cache would otherwise let the first case answer for those
    // after it.
    corvtest::TestProcess app;
    auto defaults = make(c.defaults), store = make(c.store), pasteboard = make(c.pasteboard);
    if (defaults) ovdidtest::putInUserDefaults(*defaults);
    if (store) ovdidtest::putInStore(*store);
    if (pasteboard) ovdidtest::putOnPasteboard(*pasteboard);

    auto value = OVDIDMain().value();
    ASSERT_TRUE(value);
    // The text is Base64 of an 18-byte record: 18 / 3 * 4 = 24 characters, with no padding.
    ASSERT_EQ(value->size(), 24u);
    EXPECT_EQ(platform::base64Decode(*value)->size(), 18u);
    switch (c.winner) {
      case Winner::Generated:
        // A new identifier cannot be predicted, so the check is that it differs from each record
        // that was planted and passed over.
        for (const auto& held : {defaults, store, pasteboard}) {
          if (held) {
            EXPECT_NE(*value, ovdidtest::textOf(*held));
          }
        }
        break;
      case Winner::UserDefaults: EXPECT_EQ(*value, ovdidtest::textOf(*defaults)); break;
      case Winner::Store: EXPECT_EQ(*value, ovdidtest::textOf(*store)); break;
      case Winner::Pasteboard: EXPECT_EQ(*value, ovdidtest::textOf(*pasteboard)); break;
    }
    auto after = ovdidtest::storeValue();
    switch (c.storeAfter) {
      case StoreAfter::Missing: EXPECT_FALSE(after); break;
      // Compares the packed bytes, so even repacking the same record would fail here.
      case StoreAfter::Unchanged: EXPECT_EQ(after, store); break;
      case StoreAfter::Winner:
        ASSERT_TRUE(after);
        // Compared as text, because the packed bytes of a generated record are not known
        // beforehand.
        EXPECT_EQ(ovdidtest::textOf(*after), *value);
        break;
    }
    // Both copies of the store agree; user defaults and pasteboard are never written.
    if (after) {
      EXPECT_EQ((*ovdidtest::keychainCopy())["c"], platform::Value(*after));
      EXPECT_EQ((*ovdidtest::fileCopy())["c"], platform::Value(*after));
    }
    EXPECT_EQ(platform::UserDefaults::standardUserDefaults().dataForKey(OVDIDMain::kUserDefaultsKey), defaults);
    // Passing true creates the pasteboard if needed, so cases that planted nothing still get an
    // object to ask, and it must hold no data.
    EXPECT_EQ(platform::Pasteboard::pasteboardWithName(OVDIDMain::kPasteboardName, true)
                  ->dataForPasteboardType(OVDIDMain::kPasteboardType),
              pasteboard);
  }
}

TEST(OVDIDMain, CachesForTheProcessUntilRemoved) {
  corvtest::TestProcess app;
  auto first = OVDIDMain().value();
  ASSERT_TRUE(first);
  // With every store emptied, another object in the same process still answers from the cache.
  ovdidtest::wipeKeychainCopy();
  ovdidtest::wipeFileCopy();
  EXPECT_EQ(OVDIDMain().value(), first);

  OVDIDMain main;
  // Has to drop the cache as well as the store's value: with the cache left, value() below would
  // return the first identifier again.
  main.removeOvdid();
  EXPECT_FALSE(ovdidtest::storeValue());
  auto second = main.value();  // reads the stores again: nothing there, so a new one
  ASSERT_TRUE(second);
  EXPECT_NE(second, first);

  // A relaunch starts without the cache and finds the stored value; the pasteboard stays.
  app.relaunch();
  EXPECT_EQ(OVDIDMain().value(), second);
  // Passing false only looks the pasteboard up. This test plants none, so OVDIDMain itself must
  // have made it.
  EXPECT_TRUE(platform::Pasteboard::pasteboardWithName(OVDIDMain::kPasteboardName, false));
}

TEST(OVDIDMain, SingleStoreReaders) {
  corvtest::TestProcess app;
  OVDIDMain main;
  // An empty place gives no value, unlike a record that does not unpack, which gives a marker text
  // further down.
  EXPECT_FALSE(main.getOVDIDFromOldNSUserDefaults());
  EXPECT_FALSE(main.getOVDIDFromOldKeyChain());
  EXPECT_FALSE(main.getOVDIDFromOldUIPasteboard());

  Bytes good = ovdidtest::packedRecord();
  ovdidtest::putInUserDefaults(good);
  ovdidtest::putInStore(ovdidtest::packedRecord("iPad13,1"));
  ovdidtest::putOnPasteboard(good);
  EXPECT_EQ(main.getOVDIDFromOldNSUserDefaults(), ovdidtest::textOf(good));
  OVDIDMain reopened;  // the store is read when it opens
  // The other-model record is present but does not unpack, and the reader reports that with this
  // fixed text instead of no value.
  EXPECT_EQ(reopened.getOVDIDFromOldKeyChain(), "eeeeeeeeee");
  EXPECT_EQ(main.getOVDIDFromOldUIPasteboard(), ovdidtest::textOf(good));
  // 32 bytes is the right packed size, so it is the content that fails to unpack, and the
  // conversion has its own marker text for that.
  EXPECT_EQ(main.NSData2Str(Bytes(32, 1)), "dddddddddddddddddddddddd");
}

}  // namespace
