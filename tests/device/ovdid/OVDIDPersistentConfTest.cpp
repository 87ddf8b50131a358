/*
 * Checks that OVDIDPersistentConf keeps one dictionary in two copies, a keychain item and a file
 * in the documents directory, and that either can restore the other. The helpers plant a copy
 * directly, without the store, so a test can start from copies that differ, are empty or do not
 * parse. Opening the store settles which copy counts; after that, changes stay in memory until
 * commit() writes them to both places.
 */
#include <gtest/gtest.h>

#include "device/ovdid/OVDIDPersistentConf.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/security/Keychain.h"
#include "tests/device/ovdid/OVDIDTestStores.h"
#include "tests/support/TestProcess.h"

using namespace device;

namespace {

using platform::Bytes;
using platform::Value;

// kA and kB share "c" with different values and each has a key of its own, so a store that merged
// the copies instead of choosing one would show both "x" and "y".
const Value kA{{"c", Bytes{1, 2, 3}}, {"x", "a"}};
const Value kB{{"c", Bytes{9}}, {"y", "b"}};
const Value kEmpty = Value::dictionary();

std::string xml(const Value& v) {
  return platform::toString(*platform::PropertyList::write(v, platform::PropertyListFormat::XML));
}

// What the keychain or the file holds before the store opens.
enum class Copy { None, A, B, Empty, Garbage };

// No text means the copy is not planted. Garbage is a property list cut off in the middle, so it
// exists but does not parse.
std::optional<std::string> textFor(Copy copy) {
  switch (copy) {
    case Copy::None: return std::nullopt;
    case Copy::A: return xml(kA);
    case Copy::B: return xml(kB);
    case Copy::Empty: return xml(kEmpty);
    case Copy::Garbage: return "<plist><dict><key>c</key>";
  }
  return std::nullopt;
}

// A void function because ASSERT_EQ needs one; a failure leaves only this helper, and the calling
// test carries on.
void putKeychainCopy(Copy copy) {
  auto text = textFor(copy);
  if (!text) return;
  platform::KeychainItem item;
  item.attributes.generic = "Borin";
  // The whole dictionary travels as XML text in the service attribute, while the item's data stays
  // empty. The generic attribute is what the item is looked up by.
  item.attributes.service = *text;
  item.attributes.account = item.attributes.label = item.attributes.description = "";
  item.data = Bytes{};
  ASSERT_EQ(platform::Keychain::shared().add(item), platform::KeychainStatus::Success);
}

std::filesystem::path storeFile() {
  return platform::FileManager::defaultManager().documentsDirectory() / ".OVSystemConfig" / "Borin";
}

void putFileCopy(Copy copy) {
  auto text = textFor(copy);
  if (!text) return;
  auto& files = platform::FileManager::defaultManager();
  // The folder comes first, since no store has been opened yet that could have made it.
  ASSERT_TRUE(files.createDirectoryAtPath(storeFile().parent_path(), true));
  ASSERT_TRUE(files.writeToFile(storeFile(), platform::toBytes(*text), true));
}

// The store's view of the keys the fixtures use.
Value viewOf(const OVDIDPersistentConf& store) {
  Value view = Value::dictionary();
  for (const char* key : {"c", "x", "y"})
    if (Value v = store.objectForKey(key); !v.isNone()) view.set(key, v);
  // Keys the store lacks are left out, so an empty store compares equal to kEmpty.
  return view;
}

std::string keychainText() {
  platform::KeychainAttributes query;
  query.generic = "Borin";
  auto match = platform::Keychain::shared().query(query);
  // "(none)" tells a missing item from one whose service text is empty.
  return match.found() ? match.items.front().attributes.service.value_or("") : "(none)";
}

// A keychain copy that parses and has entries wins; otherwise the file's is used, and the winner
// ends up in both places. When neither has entries, no empty dictionary is written, not even over
// an unreadable copy, which is why those rows expect no parsed copy afterwards.
TEST(OVDIDPersistentConf, OpeningLetsTheCopyWithDataRepairTheOther) {
  struct Case {
    const char* name;
    Copy keychain, file;
    Value expected;
    std::optional<Value> keychainAfter, fileAfter;  // parsed; none: missing or unreadable
  } cases[] = {
      {"nothing anywhere", Copy::None, Copy::None, kEmpty, std::nullopt, std::nullopt},
      {"file only: restores the keychain", Copy::None, Copy::A, kA, kA, kA},
      {"keychain only: restores the file", Copy::A, Copy::None, kA, kA, kA},
      {"both differ: the keychain wins", Copy::A, Copy::B, kA, kA, kA},
      {"both agree", Copy::B, Copy::B, kB, kB, kB},
      {"unreadable keychain: the file stands in and repairs it", Copy::Garbage, Copy::A, kA, kA, kA},
      {"unreadable keychain, no file", Copy::Garbage, Copy::None, kEmpty, std::nullopt, std::nullopt},
      {"empty keychain copy never empties a good file", Copy::Empty, Copy::A, kA, kA, kA},
      {"unreadable file: the keychain rewrites it", Copy::A, Copy::Garbage, kA, kA, kA},
      {"unreadable file, no keychain", Copy::None, Copy::Garbage, kEmpty, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    corvtest::TestProcess app;
    putKeychainCopy(c.keychain);
    putFileCopy(c.file);
    // Opening does the reading and the repair, so both copies must be planted before this call and
    // no commit() is needed after it.
    auto store = OVDIDPersistentConf::initWithIdentifier("Borin");
    ASSERT_TRUE(store);
    EXPECT_EQ(viewOf(*store), c.expected);
    EXPECT_EQ(ovdidtest::keychainCopy(), c.keychainAfter);
    EXPECT_EQ(ovdidtest::fileCopy(), c.fileAfter);
  }
}

TEST(OVDIDPersistentConf, CommitWritesBothCopiesOnlyAfterAChange) {
  corvtest::TestProcess app;
  EXPECT_FALSE(OVDIDPersistentConf::initWithIdentifier(""));
  auto store = OVDIDPersistentConf::initWithIdentifier("Borin");
  store->setObject(Value(), "c");          // no value: ignored
  store->setObject(Value(Bytes{5}), "");   // no key: ignored
  // The two ignored calls do not count as changes, so this writes nothing, not even an empty
  // dictionary.
  store->commit();
  EXPECT_FALSE(ovdidtest::keychainCopy());
  EXPECT_FALSE(ovdidtest::fileCopy());

  store->setObject(Value(Bytes{5}), "c");
  store->commit();
  const Value stored{{"c", Bytes{5}}};
  EXPECT_EQ(ovdidtest::keychainCopy(), stored);
  EXPECT_EQ(ovdidtest::fileCopy(), stored);

  // Nothing changed since: a commit touches neither copy.
  ovdidtest::wipeFileCopy();
  ovdidtest::wipeKeychainCopy();
  store->commit();
  EXPECT_FALSE(ovdidtest::fileCopy());
  EXPECT_FALSE(ovdidtest::keychainCopy());

  store->removeObjectForKey("c");
  store->commit();
  // Removing the last key is a change too: the file is written with an empty dictionary, not
  // deleted.
  EXPECT_EQ(ovdidtest::fileCopy(), kEmpty);
  // Reopening covers the keychain as well: a copy there that still held "c" would win over the
  // empty file.
  EXPECT_TRUE(OVDIDPersistentConf::initWithIdentifier("Borin")->objectForKey("c").isNone());
}

TEST(OVDIDPersistentConf, TheKeychainIsWrittenOnlyWhenItsTextChanges) {
  corvtest::TestProcess app;
  putKeychainCopy(Copy::A);
  auto store = OVDIDPersistentConf::initWithIdentifier("Borin");
  // Taken away behind the store's back: re-syncing the same text does not write it again.
  ovdidtest::wipeKeychainCopy();
  // Called directly, without setObject() and commit(), to test the text comparison apart from the
  // change tracking.
  store->syncToKC(kA.asDictionary());
  EXPECT_EQ(keychainText(), "(none)");
  store->syncToKC(kB.asDictionary());
  EXPECT_EQ(ovdidtest::keychainCopy(), kB);
}

TEST(OVDIDPersistentConf, ResetDeletesTheKeychainItem) {
  corvtest::TestProcess app;
  auto store = OVDIDPersistentConf::initWithIdentifier("Borin");
  store->setObject(Value("v"), "x");
  store->commit();
  store->reset();
  EXPECT_EQ(keychainText(), "(none)");
  // The entries in memory go too, so the next commit cannot bring the old "x" back.
  EXPECT_TRUE(store->objectForKey("x").isNone());
  // A later commit writes the item again where the store finds it.
  store->setObject(Value("w"), "x");
  store->commit();
  EXPECT_EQ(OVDIDPersistentConf::initWithIdentifier("Borin")->objectForKey("x"), Value("w"));
}

}  // namespace
