/*
 * Checks how server replies and stored JSON turn into four on/off switches, and how the app scheme
 * version and list are kept. A reply goes through ASSSettingAccesser, which updates the switches
 * in memory and stores them as sealed JSON when they changed; initializeSettings reads that JSON
 * back. The models are reached through static methods, so each test builds a TestProcess before
 * touching them. Calling relaunch drops what is in memory and keeps what was stored, which is how
 * the tests tell the two apart.
 */
#include <gtest/gtest.h>

#include <functional>

#include "device/VAZezUzedivarIRE/Sources/ASSApplistModel.h"
#include "device/VAZezUzedivarIRE/Sources/ASSSettingAccesser.h"
#include "device/VAZezUzedivarIRE/Sources/ASSSettingModel.h"
#include "device/VAZezUzedivarIRE/Sources/ASSStorageAccesser.h"
#include "tests/support/TestProcess.h"

using namespace device;

namespace {

using platform::Value;
using Settings = ASSSettingModel;

// The tables fill this by position: token, data, log, gid. The log switch sits between data and
// gid here, although a wkeyon text carries token, data and gid as its first three characters.
struct Switches {
  bool tokenMode, dataMode, logUpload, gid;
  bool operator==(const Switches&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Switches& s) {
  return out << "{token " << s.tokenMode << ", data " << s.dataMode << ", log " << s.logUpload << ", gid " << s.gid
             << "}";
}

Switches current() {
  return {Settings::getWkeySwitchInTokenMode(), Settings::getWkeySwitchInDataMode(), Settings::getLogUploadSwitch(),
          Settings::getGidSwitch()};
}

constexpr Switches kDefaults{true, false, true, false};

// Reads the item below the settings model, so a test sees what was really written. An absent item
// gives nullopt, which the tests take as proof that nothing was saved.
std::optional<Value> storedConfig() {
  auto text = ASSStorageAccesser::loadSealedItem("vud.ivazov.asssecuresdk.config");
  return text ? Value::fromJSON(*text).value() : std::nullopt;
}

TEST(ASSSettingModel, DefaultsUntilTheServerSpeaks) {
  corvtest::TestProcess app;
  Settings::initializeSettings();
  EXPECT_EQ(current(), kDefaults);
  EXPECT_EQ(storedConfig(), std::nullopt);
}

// A wkeyon needs at least three UTF-16 units; "1" turns its switch on, anything else turns it off,
// and further units are ignored. In the emoji case the emoji fills units one and two, so the "1"
// is the third and sets gid; counted in bytes, the third would be part of the emoji and gid would
// stay off. A logon counts only when it is a single character.
TEST(ASSSettingModel, ReplySwitches) {
  struct Case {
    const char* name;
    Value reply;
    Switches after;
    bool saved;
  } cases[] = {
      {"wkeyon 101", Value{{"wkeyon", "101"}}, {true, false, true, true}, true},
      {"wkeyon 010 and more", Value{{"wkeyon", "0101"}}, {false, true, true, false}, true},
      {"wkeyon any other character clears", Value{{"wkeyon", "x1y"}}, {false, true, true, false}, true},
      {"wkeyon too short", Value{{"wkeyon", "1"}}, kDefaults, false},
      {"wkeyon counted in UTF-16 units",
       Value{{"wkeyon",
              "\xF0\x9F\x98\x80"
              "1"}},
       {false, false, true, true},
       true},
      {"wkeyon not text", Value{{"wkeyon", 101}}, kDefaults, false},
      {"logon 0", Value{{"logon", "0"}}, {true, false, false, false}, true},
      {"logon 00", Value{{"logon", "00"}}, kDefaults, false},
      {"logon 1 is no change", Value{{"logon", "1"}}, kDefaults, false},
      {"wkeyon equal to the defaults is no change", Value{{"wkeyon", "100"}}, kDefaults, false},
      {"both", Value{{"wkeyon", "011"}, {"logon", "x"}}, {false, true, false, true}, true},
      {"neither", Value{{"sdid", "S"}}, kDefaults, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Storage starts empty for each case; otherwise an item saved by an earlier case would break
    // the cases that expect none.
    corvtest::TestProcess app;
    ASSSettingAccesser::updateSettingModel(c.reply);
    EXPECT_EQ(current(), c.after);
    auto stored = storedConfig();
    EXPECT_EQ(stored.has_value(), c.saved);
    if (!c.saved) continue;
    // The switches are stored as the numbers 1 and 0, not as booleans or text. All four are
    // written, even when the reply named just one.
    EXPECT_EQ(*stored, (Value{{"wkeytokenon", c.after.tokenMode ? 1 : 0},
                              {"wkeydataon", c.after.dataMode ? 1 : 0},
                              {"loguploadon", c.after.logUpload ? 1 : 0},
                              {"gidon", c.after.gid ? 1 : 0}}));
    // After the relaunch the defaults are back until initializeSettings runs, so the last check
    // can pass only by reading the stored item.
    app.relaunch();
    EXPECT_EQ(current(), kDefaults);
    Settings::initializeSettings();
    EXPECT_EQ(current(), c.after);
  }
}

// A key that is present but not equal to the number 1 turns its switch off, while a missing key
// keeps its default. So {"wkeydataon":1} leaves token and log on, but a token value of 2 turns
// token off. Text that does not parse leaves all four at their defaults.
TEST(ASSSettingModel, StoredSwitchesReadOnlyTheNumberOneAsOn) {
  struct Case {
    const char* name;
    const char* json;
    Switches after;
  } cases[] = {
      {"all present", R"({"wkeytokenon":0,"wkeydataon":1,"loguploadon":0,"gidon":1})", {false, true, false, true}},
      {"missing keys keep the defaults", R"({"wkeydataon":1})", {true, true, true, false}},
      {"text \"1\" is not the number 1", R"({"wkeytokenon":"1","gidon":"1"})", {false, false, true, false}},
      {"true is the number 1, 2 is not", R"({"gidon":true,"wkeytokenon":2})", {false, false, true, true}},
      {"not JSON", R"({"gidon":)", kDefaults},
  };
  for (const auto& c : cases) {
    corvtest::TestProcess app;
    ASSStorageAccesser::saveSealedItem("vud.ivazov.asssecuresdk.config", c.json);
    Settings::initializeSettings();
    EXPECT_EQ(current(), c.after) << c.name;
  }
}

TEST(ASSSettingModel, ClearingIsInMemoryOnly) {
  corvtest::TestProcess app;
  ASSSettingAccesser::updateSettingModel(Value{{"wkeyon", "011"}, {"logon", "0"}});
  Settings::clearSetting();
  EXPECT_EQ(current(), kDefaults);
  app.relaunch();
  Settings::initializeSettings();
  // These are the values from the reply, not the defaults, so clearSetting left the stored item
  // alone.
  EXPECT_EQ(current(), (Switches{false, true, false, true}));
}

TEST(ASSApplistModel, SettingPersistsAndClearsInMemory) {
  corvtest::TestProcess app;
  ASSApplistModel::initializeSettings();
  EXPECT_EQ(ASSApplistModel::getAppSchemeVersion(), "");
  EXPECT_EQ(ASSApplistModel::getAppSchemeList(), "");
  EXPECT_FALSE(ASSApplistModel::isInRequest());

  ASSApplistModel::setAppSchemeVersion("7");
  ASSApplistModel::setAppSchemeList("corvchat,vorlixbox");
  ASSApplistModel::setInRequest(true);
  // Saving has to come before clearing, because clearSetting empties the values that saveSetting
  // writes. The request flag is true at this point, yet it reads false after the relaunch: it is
  // not restored with the version and list.
  ASSApplistModel::saveSetting();
  ASSApplistModel::clearSetting();
  EXPECT_EQ(ASSApplistModel::getAppSchemeVersion(), "");
  EXPECT_FALSE(ASSApplistModel::isInRequest());

  app.relaunch();
  ASSApplistModel::initializeSettings();
  EXPECT_EQ(ASSApplistModel::getAppSchemeVersion(), "7");
  EXPECT_EQ(ASSApplistModel::getAppSchemeList(), "corvchat,vorlixbox");
  EXPECT_FALSE(ASSApplistModel::isInRequest());
}

// All cases share one process and the version "7" set at the start. The check does not store the
// version it sees: had the first case stored "8", the second case's "7" would count as new.
TEST(ASSApplistModel, VersionUpdatedOnlyForANewVersionWhileNoRequestRuns) {
  struct Case {
    const char* name;
    Value reply;
    bool inRequest;
    bool updated;
  } cases[] = {
      {"new version", Value{{"appver", "8"}}, false, true},     {"same version", Value{{"appver", "7"}}, false, false},
      {"request running", Value{{"appver", "8"}}, true, false}, {"no version", Value{{"sdid", "S"}}, false, false},
      {"version not text", Value{{"appver", 8}}, false, false},
  };
  corvtest::TestProcess app;
  ASSApplistModel::setAppSchemeVersion("7");
  for (const auto& c : cases) {
    ASSApplistModel::setInRequest(c.inRequest);
    EXPECT_EQ(ASSSettingAccesser::verifyVersionUpdated(c.reply), c.updated) << c.name;
  }
}

}  // namespace
