/*
 * Checks that ROZerari::ovdid() gives one lasting identifier per device, and what it answers when
 * stores are wiped, hold malformed values or cannot be looked up. Each test first makes a
 * corvtest::TestProcess, and the calls then work on that process's stores, which relaunch() keeps.
 * The first successful lookup in a process also checks the form of the value and later ones do
 * not, so it matters whether a call is the first since the launch. Some tests put their own
 * function in place of the lookup to make it fail.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "device/ovdid/OVDIDSharedUDID.h"
#include "device/ovdid/ROZerari.h"
#include "platform/device/Pasteboard.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/security/Keychain.h"
#include "tests/device/ovdid/OVDIDTestStores.h"
#include "tests/support/TestProcess.h"

using namespace device;

namespace {

using platform::Value;

// 18 bytes are 144 bits, which Base64 writes as 144 / 6 = 24 characters without padding. Checking
// both sizes also refuses 24 characters that end in "=" and decode to fewer bytes. The fixed
// results of 24 e or f have this form too, so failures are told apart by comparing the exact text.
bool isRecordText(const std::string& text) {
  auto decoded = platform::base64Decode(text);
  return text.size() == 24 && decoded && decoded->size() == 18;
}

TEST(ROZerari, OneIdentifierPerDeviceAcrossCallsRelaunchesAndApps) {
  corvtest::TestProcess app;
  std::string first = ROZerari::ovdid();
  EXPECT_TRUE(isRecordText(first)) << first;
  EXPECT_EQ(ROZerari::ovdid(), first);
  // Kept in the app's store and offered to other apps in a slot.
  EXPECT_EQ(ovdidtest::textOf(*ovdidtest::storeValue()), first);

  app.relaunch();
  EXPECT_EQ(ROZerari::ovdid(), first);

  auto other = app.launchOther("com.corv.other");
  // Until the end of the test the other app is the current process, so both the lookup and the
  // user defaults read below are the other app's.
  platform::Process::Scope scope(*other);
  EXPECT_EQ(ROZerari::ovdid(), first);
  EXPECT_EQ(platform::UserDefaults::standardUserDefaults().dictionaryForKey("OVDID")["OVDID"], Value(first));
}

TEST(ROZerari, ComesBackAfterStoresAreWiped) {
  // One bit per store, so that a case can name a set: LocalRecord | Slots is 1 + 2 = 3. Each bit
  // is tested by itself when the stores are wiped.
  enum Store { LocalRecord = 1, Slots = 2, Keychain = 4, File = 8 };
  struct Case {
    const char* name;
    int wiped;
    // Whether the identifier after the relaunch equals the one before it. This is false only when
    // all four bits are set, 1 + 2 + 4 + 8 = 15, as one surviving place is enough to bring it
    // back.
    bool same;
    bool storeHolds;  // the identifier is in the store (both copies) afterwards
  } cases[] = {
      {"nothing", 0, true, true},
      {"local record: from the slots", LocalRecord, true, true},
      {"local record and slots: from the store", LocalRecord | Slots, true, true},
      {"and the keychain copy: the file restores it", LocalRecord | Slots | Keychain, true, true},
      {"and the file copy: the keychain restores it", LocalRecord | Slots | File, true, true},
      {"everything but the local record: it answers alone", Slots | Keychain | File, true, false},
      {"everything: a new identifier", LocalRecord | Slots | Keychain | File, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    corvtest::TestProcess app;
    std::string first = ROZerari::ovdid();
    if (c.wiped & LocalRecord) ovdidtest::wipeLocalRecord();
    if (c.wiped & Slots) ovdidtest::wipeSlots();
    if (c.wiped & Keychain) ovdidtest::wipeKeychainCopy();
    if (c.wiped & File) ovdidtest::wipeFileCopy();

    // The next call is then a first call again and has to find the identifier in what is left of
    // the stores.
    app.relaunch();
    std::string again = ROZerari::ovdid();
    EXPECT_TRUE(isRecordText(again));
    EXPECT_EQ(again == first, c.same);
    // Read before anything here opens the store: ovdid() itself made both copies whole again.
    auto keychain = ovdidtest::keychainCopy();
    auto file = ovdidtest::fileCopy();
    // With the local record intact the lookup ends there and does not rebuild the store, so both
    // copies stay missing in that case. In the others both must exist, even if only one was wiped.
    ASSERT_EQ(keychain.has_value(), c.storeHolds);
    ASSERT_EQ(file.has_value(), c.storeHolds);
    if (!c.storeHolds) continue;
    EXPECT_EQ((*keychain)["c"], (*file)["c"]);
    ASSERT_TRUE((*keychain)["c"].isData());
    EXPECT_EQ(ovdidtest::textOf(*(*keychain)["c"].data()), again);
  }
}

// What a crash or another tool can leave where the store's file should be: the other
// stores answer, as when the file is missing.
TEST(ROZerari, SomethingOtherThanAFileAtTheStoresPlaceLetsTheOtherStoresAnswer) {
  // Each function puts something at the path that cannot be read as a file. The link's target is
  // its own bare file name, which is resolved in the link's directory and so leads back to the
  // link.
  const std::pair<const char*, std::function<void(const std::filesystem::path&)>> cases[] = {
      {"a directory", [](const auto& file) { std::filesystem::create_directories(file / "inside"); }},
      {"a link to itself", [](const auto& file) { std::filesystem::create_symlink(file.filename(), file); }},
  };
  for (const auto& [name, plant] : cases) {
    SCOPED_TRACE(name);
    corvtest::TestProcess app;
    std::string first = ROZerari::ovdid();
    ASSERT_TRUE(isRecordText(first));
    app.relaunch();
    // The real file has to go first, since neither a directory nor a link can be created over it.
    std::filesystem::remove(ovdidtest::storeFile());
    plant(ovdidtest::storeFile());
    platform::LogCapture log;
    EXPECT_EQ(ROZerari::ovdid(), first);
    // The obstacle must not be passed over silently: the log has to name the path.
    EXPECT_TRUE(log.contains(ovdidtest::storeFile().string()));
  }
}

TEST(ROZerari, TheFirstCallReplacesAValueOfTheWrongForm) {
  struct Case {
    const char* name;
    Value localRecord;
  } cases[] = {
      {"another length", Value{{"OVDID", "too-short"}}},
      {"24 characters that are not Base64", Value{{"OVDID", "????????????????????????"}}},
      {"opted out: forty zeros", Value{{"OVDID_optOutTS", platform::Date{1.7e9}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    corvtest::TestProcess app;
    // A well-formed record in the store, which a lookup could return once the bad local record is
    // gone. Getting a different value below shows that it was discarded and not reused.
    auto oldStored = ovdidtest::packedRecord();
    ovdidtest::putInStore(oldStored);
    platform::UserDefaults::standardUserDefaults().setObject(c.localRecord, "OVDID");
    // The bad value in a slot shows that the reset reaches the slots too.
    auto slot = platform::Pasteboard::pasteboardWithName(OVDIDSharedUDID::slotName(7), true);
    slot->setPersistent(true);
    OVDIDSharedUDID::_setDict(Value{{"OVDID", "too-short"}}, *slot);

    std::string value = ROZerari::ovdid();
    EXPECT_TRUE(isRecordText(value)) << value;
    // The reset cleared the slots and the stored identifier, so this one is new.
    EXPECT_NE(value, ovdidtest::textOf(oldStored));
    EXPECT_FALSE(platform::Pasteboard::pasteboardWithName(OVDIDSharedUDID::slotName(7), false));
    EXPECT_EQ(ovdidtest::textOf(*ovdidtest::storeValue()), value);
    EXPECT_EQ(ROZerari::ovdid(), value);
  }
}

TEST(ROZerari, OnlyTheFirstCallIsChecked) {
  corvtest::TestProcess app;
  std::string first = ROZerari::ovdid();
  ASSERT_TRUE(isRecordText(first));
  // Replaces the good value with a malformed one within the same process. The next call returns it
  // as it is, because the check was already spent on the first call.
  OVDIDSharedUDID::reset();
  platform::UserDefaults::standardUserDefaults().setObject(Value{{"OVDID", "too-short"}}, "OVDID");
  EXPECT_EQ(ROZerari::ovdid(), "too-short");
}

// A lookup that fails as the shared value reports it: no value, and the failure code.
std::optional<std::string> reportedFailure(OVDIDSharedUDIDError* error) {
  error->code = OVDIDSharedUDIDError::kNoRecordCode;
  return std::nullopt;
}

// Throws instead of filling in the error, and ovdid() has to turn both kinds of failure into the
// same result.
std::optional<std::string> raisedFailure(OVDIDSharedUDIDError*) { throw std::runtime_error("keychain gone"); }

TEST(ROZerari, AFailedFirstLookupLeavesTheCheckToTheNextCall) {
  for (auto failure : {reportedFailure, raisedFailure}) {
    SCOPED_TRACE(failure == reportedFailure ? "reported" : "raised");
    corvtest::TestProcess app;
    platform::UserDefaults::standardUserDefaults().setObject(Value{{"OVDID", "too-short"}}, "OVDID");
    // Held by a shared pointer, so the count stays one count even if the lookup function is
    // copied.
    auto asks = std::make_shared<int>(0);
    ROZerari::setLookupForTesting([asks, failure](OVDIDSharedUDIDError* error) {
      // The count is 0 only on the first ask, which fails. Every later ask goes to the real
      // lookup.
      return (*asks)++ == 0 ? failure(error) : OVDIDSharedUDID::valueWithError(error);
    });
    EXPECT_EQ(ROZerari::ovdid(), ROZerari::kFailed);
    // The check runs on this call instead, and replaces the value of the wrong form.
    std::string value = ROZerari::ovdid();
    EXPECT_TRUE(isRecordText(value)) << value;
    EXPECT_EQ(ROZerari::ovdid(), value);
  }
}

TEST(ROZerari, FixedResultsWhenTheLookupGivesNothingOrFails) {
  struct Case {
    const char* name;
    ROZerari::Lookup lookup;
    std::string expected;
  } cases[] = {
      {"nothing obtained", [](OVDIDSharedUDIDError*) { return std::optional<std::string>(); },
       "ffffffffffffffffffffffff"},
      {"failure reported", reportedFailure, "eeeeeeeeeeeeeeeeeeeeeeee"},
      {"failure raised", raisedFailure, "eeeeeeeeeeeeeeeeeeeeeeee"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    corvtest::TestProcess app;
    ROZerari::setLookupForTesting(c.lookup);
    EXPECT_EQ(ROZerari::ovdid(), c.expected);
    EXPECT_EQ(ROZerari::ovdid(), c.expected);  // after the first-call check too
    EXPECT_EQ(ROZerari::aid("game", "token"), "");
  }
}

TEST(ROZerari, ConcurrentFirstCallsAgree) {
  corvtest::TestProcess app;
  // Sized before the threads start, so each thread writes only its own element and the vector
  // never moves. No lock is needed, and the results are read only after the joins.
  std::vector<std::string> seen(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&, i] {
      // Each thread enters the test's process itself, so that all eight calls compete for the same
      // first lookup.
      platform::Process::Scope scope(app.process());
      seen[i] = ROZerari::ovdid();
    });
  for (auto& t : threads) t.join();
  EXPECT_TRUE(isRecordText(seen[0]));
  for (const auto& s : seen) EXPECT_EQ(s, seen[0]);
}

TEST(ROZerari, BundleSeedIDIsTheAccessGroupPrefix) {
  corvtest::TestProcess app;
  // This platform's items carry no access group unless given one.
  EXPECT_FALSE(ROZerari::bundleSeedID());

  corvtest::TestProcess grouped;
  platform::KeychainItem item;
  item.attributes.account = "bundleSeedID";
  item.attributes.service = "";
  // The expected result is the part before the first dot, A1B2C3D4E5.
  item.attributes.accessGroup = "A1B2C3D4E5.com.corv.shared";
  ASSERT_EQ(platform::Keychain::shared().add(item), platform::KeychainStatus::Success);
  EXPECT_EQ(ROZerari::bundleSeedID(), "A1B2C3D4E5");
}

}  // namespace
