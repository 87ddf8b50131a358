/*
 * Checks how OVDIDSharedUDID settles on one identifier shared through numbered pasteboard slots. A
 * cached value answers first, then a local record in user defaults that has an identifier; only
 * without these are the slots counted, with OVDIDMain's value as the last resort. The outcome is
 * written to the local record and to the first free slot. Opting out turns the answer into zeros,
 * and reset() clears the slots, the local data and OVDIDMain's store. Each test plants slots and
 * defaults before the first value() call, since the cache hides later changes.
 */
#include <gtest/gtest.h>

#include <map>

#include "device/ovdid/OVDIDMain.h"
#include "device/ovdid/OVDIDSharedUDID.h"
#include "platform/device/Pasteboard.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/device/ovdid/OVDIDTestStores.h"
#include "tests/support/TestProcess.h"

using namespace device;

namespace {

using platform::Bytes;
using platform::Pasteboard;
using platform::Value;

const std::string kUdidA = "AAAAAAAAAAAAAAAAAAAAAAAA";
const std::string kUdidB = "BBBBBBBBBBBBBBBBBBBBBBBB";

// Writes through the class's own _setDict, so the slot has the form the lookup reads back, and
// makes it persistent like the slots the class writes.
void putSlot(int index, const Value& record) {
  auto slot = Pasteboard::pasteboardWithName(OVDIDSharedUDID::slotName(index), true);
  slot->setPersistent(true);
  OVDIDSharedUDID::_setDict(record, *slot);
}

// Goes around _setDict to plant bytes that are not an archived record.
void putSlotBytes(int index, const Bytes& bytes) {
  auto slot = Pasteboard::pasteboardWithName(OVDIDSharedUDID::slotName(index), true);
  slot->setPersistent(true);
  slot->setData(bytes, OVDIDSharedUDID::kSlotType);
}

// The record in a slot; none when the slot does not exist.
Value slotRecord(int index) {
  // Passing false keeps the look-up from creating the slot, which would spoil checks that a slot
  // does not exist.
  auto slot = Pasteboard::pasteboardWithName(OVDIDSharedUDID::slotName(index), false);
  return slot ? OVDIDSharedUDID::_getDictFromPasteboard(*slot) : Value();
}

Value localRecord() { return platform::UserDefaults::standardUserDefaults().dictionaryForKey("OVDID"); }

// A slot's content before the run.
struct Slot {
  // Only Identifier makes a slot taken and gives it a vote; the other three kinds count as free
  // and may be overwritten.
  enum Kind { Identifier, NoIdentifier, EmptyIdentifier, Garbage } kind;
  std::string value;
};
Slot holds(const std::string& v) { return {Slot::Identifier, v}; }

// In the row with gaps, slots 1 and 7 hold A and slots 3 and 5 hold B, two votes each. A is met
// first, in slot 1, so it wins, and the record goes to slot 0, the lowest free one.
TEST(OVDIDSharedUDID, AdoptsTheMajorityAndTakesTheFirstFreeSlot) {
  struct Case {
    const char* name;
    std::map<int, Slot> slots;
    std::string expected;  // "" for the value OVDIDMain gives
    int written;           // -1: none
  } cases[] = {
      {"no slots: OVDIDMain's value into slot 0", {}, "", 0},
      {"majority", {{0, holds(kUdidA)}, {1, holds(kUdidA)}, {2, holds(kUdidB)}}, kUdidA, 3},
      {"count beats position", {{0, holds(kUdidB)}, {1, holds(kUdidA)}, {2, holds(kUdidA)}}, kUdidA, 3},
      {"tie: the value met first", {{0, holds(kUdidB)}, {1, holds(kUdidA)}}, kUdidB, 2},
      {"tie over gaps: the lowest slot's value",
       {{1, holds(kUdidA)}, {3, holds(kUdidB)}, {5, holds(kUdidB)}, {7, holds(kUdidA)}},
       kUdidA,
       0},
      {"a record without a value is free", {{0, {Slot::NoIdentifier, ""}}, {1, holds(kUdidB)}}, kUdidB, 0},
      {"an empty value is no value", {{0, {Slot::EmptyIdentifier, ""}}, {1, holds(kUdidB)}}, kUdidB, 0},
      {"an item that does not unarchive is free", {{0, {Slot::Garbage, ""}}, {1, holds(kUdidB)}}, kUdidB, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    corvtest::TestProcess app;
    for (const auto& [index, slot] : c.slots) {
      switch (slot.kind) {
        case Slot::Identifier: putSlot(index, Value{{"OVDID", slot.value}, {"OVDID_appUID", "someone"}}); break;
        // The record names an app but has no identifier. The identifier alone decides, so the slot
        // is still free.
        case Slot::NoIdentifier: putSlot(index, Value{{"OVDID_appUID", "someone"}}); break;
        case Slot::EmptyIdentifier: putSlot(index, Value{{"OVDID", ""}}); break;
        case Slot::Garbage: putSlotBytes(index, Bytes{0xde, 0xad}); break;
      }
    }
    OVDIDSharedUDIDError error;
    auto value = OVDIDSharedUDID::valueWithError(&error);
    ASSERT_TRUE(value);
    // With no slots, OVDIDMain is asked again after the lookup and must give the same value, which
    // shows that the shared value came from there.
    std::string expected = c.expected.empty() ? *OVDIDMain().value() : c.expected;
    EXPECT_EQ(*value, expected);
    EXPECT_EQ(error.domain, "ziz.OVDID");
    // The error object is filled in on success too, with code 0 and a description of where the
    // value came from.
    EXPECT_EQ(error.code, 0);
    EXPECT_EQ(error.userInfo["description"], Value("SharedUDID succesfully retrieved"));

    Value local = localRecord();
    EXPECT_EQ(local["OVDID"], Value(expected));
    EXPECT_TRUE(local["OVDID_appUID"].isString());
    EXPECT_TRUE(local["OVDID_createdTS"].isDate());
    std::string slotName = OVDIDSharedUDID::slotName(c.written);
    EXPECT_EQ(local["OVDID_slot"], Value(slotName));
    // The slot gets the same record as user defaults, including the name of the slot itself.
    EXPECT_EQ(slotRecord(c.written), local);
    EXPECT_TRUE(Pasteboard::pasteboardWithName(slotName, false)->isPersistent());
    // The other slots are left as they were.
    for (const auto& [index, slot] : c.slots) {
      // The written slot is skipped because its content was replaced, and the other kinds have no
      // identifier to compare.
      if (index != c.written && slot.kind == Slot::Identifier) {
        EXPECT_EQ(slotRecord(index)["OVDID"], Value(slot.value));
      }
    }

    // The cache answers next, and says so.
    EXPECT_EQ(OVDIDSharedUDID::valueWithError(&error), expected);
    EXPECT_EQ(error.userInfo["description"], Value("SharedUDID in cache from first call"));
  }
}

TEST(OVDIDSharedUDID, WithEverySlotTakenNoSlotIsWritten) {
  corvtest::TestProcess app;
  // The first 60 slots hold A and the rest B. A wins as long as kSlotCount is at most 120, a tie
  // included; with more slots B would outnumber it.
  for (int i = 0; i < OVDIDSharedUDID::kSlotCount; ++i) putSlot(i, Value{{"OVDID", i < 60 ? kUdidA : kUdidB}});
  EXPECT_EQ(OVDIDSharedUDID::value(), kUdidA);
  EXPECT_EQ(localRecord()["OVDID"], Value(kUdidA));
  // The value is still adopted locally, but the record names no slot because none was free.
  EXPECT_TRUE(localRecord()["OVDID_slot"].isNone());
  // One entry per slot is what was planted, so nothing such as an app id was added to them.
  for (int i = 0; i < OVDIDSharedUDID::kSlotCount; ++i) EXPECT_EQ(slotRecord(i).size(), 1u);
}

TEST(OVDIDSharedUDID, ALocalRecordAnswersWithoutTouchingTheSlots) {
  corvtest::TestProcess app;
  platform::UserDefaults::standardUserDefaults().setObject(Value{{"OVDID", kUdidB}}, "OVDID");
  putSlot(0, Value{{"OVDID", kUdidA}});
  putSlot(1, Value{{"OVDID", kUdidA}});
  // Preset to values the lookup does not use, to show that this path leaves the error object
  // alone.
  OVDIDSharedUDIDError error{"untouched", 99, {}};
  // Both slots vote for A, yet the local B is returned, so the slots were not counted.
  EXPECT_EQ(OVDIDSharedUDID::valueWithError(&error), kUdidB);
  EXPECT_EQ(error.code, 99);
  EXPECT_EQ(localRecord(), (Value{{"OVDID", kUdidB}}));
  // Slot 2 is the first free one and would exist if the lookup had gone on to write a record.
  EXPECT_FALSE(Pasteboard::pasteboardWithName(OVDIDSharedUDID::slotName(2), false));
  EXPECT_EQ(OVDIDSharedUDID::getOVDIDFromNSUserDefaults(), kUdidB);
  // Asked directly, the pasteboard reader still finds A, so the slots were readable and simply not
  // consulted above.
  EXPECT_EQ(OVDIDSharedUDID::getOVDIDFromUIPasteboard(), kUdidA);
}

TEST(OVDIDSharedUDID, OptedOutAnswersZeros) {
  corvtest::TestProcess app;
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  // Fixes the app id so that the description checked below is predictable.
  defaults.setObject(Value("app-1"), "OVDID_appUID");
  // A local record without a value but with an opt-out date.
  defaults.setObject(Value{{"OVDID_optOutTS", platform::Date{1.7e9}}}, "OVDID");
  putSlot(0, Value{{"OVDID", kUdidA}});
  OVDIDSharedUDIDError error;
  // Forty zeros, whatever the length of the identifier held in the slots.
  EXPECT_EQ(OVDIDSharedUDID::valueWithError(&error), std::string(40, '0'));
  EXPECT_EQ(error.code, 1);
  EXPECT_EQ(error.userInfo["description"],
            Value("Application with unique id app-1 is opted-out from SharedUDID as of 2023-11-14 22:13:20 +0000"));
  // The existing record is not given the value, but learns its slot.
  EXPECT_TRUE(localRecord()["OVDID"].isNone());
  // Slot 0 is taken by A, so the first free slot is number 1.
  EXPECT_EQ(localRecord()["OVDID_slot"], Value("ziz.OVDID.1"));

  // This app's own slot without an opt-out date overrules the record's.
  corvtest::TestProcess other;
  auto& otherDefaults = platform::UserDefaults::standardUserDefaults();
  otherDefaults.setObject(Value("me"), "OVDID_appUID");
  otherDefaults.setObject(Value{{"OVDID_optOutTS", platform::Date{1.7e9}}}, "OVDID");
  // The slot's app id equals this app's, which makes it the app's own slot. In the first half slot
  // 0 carried no app id, so the local opt-out date stood.
  putSlot(0, Value{{"OVDID", kUdidA}, {"OVDID_appUID", "me"}});
  EXPECT_EQ(OVDIDSharedUDID::value(), kUdidA);
}

TEST(OVDIDSharedUDID, SetOptOutMarksTheLocalRecord) {
  corvtest::TestProcess app;
  // Asked first so that a local record exists for setOptOut() to mark.
  auto value = OVDIDSharedUDID::value();
  OVDIDSharedUDID::setOptOut(true);
  EXPECT_TRUE(localRecord()["OVDID_optOutTS"].isDate());
  // Opting out adds a date beside the identifier and does not erase it, so opting in again can
  // give the same value.
  EXPECT_EQ(localRecord()["OVDID"], Value(*value));
  OVDIDSharedUDID::setOptOut(false);
  EXPECT_TRUE(localRecord()["OVDID_optOutTS"].isNone());
  EXPECT_EQ(OVDIDSharedUDID::value(), value);
}

TEST(OVDIDSharedUDID, ResetForgetsEverything) {
  corvtest::TestProcess app;
  putSlot(5, Value{{"OVDID", kUdidA}});
  // Slots 5 and 42 leave gaps, so a reset that stopped at the first missing slot would leave them
  // behind.
  putSlot(42, Value{{"OVDID", kUdidA}});
  platform::UserDefaults::standardUserDefaults().setObject(Value("me"), "OVDID_appUID");
  EXPECT_EQ(OVDIDSharedUDID::value(), kUdidA);
  // Planted after the lookup, so that reset() has a record to remove from OVDIDMain's store as
  // well.
  ovdidtest::putInStore(ovdidtest::packedRecord());

  OVDIDSharedUDID::reset();
  // This includes slot 0, which the lookup above filled as the first free one.
  for (int i = 0; i < OVDIDSharedUDID::kSlotCount; ++i)
    EXPECT_FALSE(Pasteboard::pasteboardWithName(OVDIDSharedUDID::slotName(i), false)) << i;
  EXPECT_TRUE(localRecord().isNone());
  EXPECT_FALSE(platform::UserDefaults::standardUserDefaults().stringForKey("OVDID_appUID"));
  EXPECT_FALSE(ovdidtest::storeValue());

  // The next value starts from nothing: a new identifier, stored and shared from slot 0.
  auto fresh = OVDIDSharedUDID::value();
  ASSERT_TRUE(fresh);
  // A leftover cache, local record or slot would each have brought A back.
  EXPECT_NE(*fresh, kUdidA);
  EXPECT_EQ(ovdidtest::textOf(*ovdidtest::storeValue()), *fresh);
  EXPECT_EQ(slotRecord(0)["OVDID"], Value(*fresh));
}

// This generator gives 40 lowercase hexadecimal digits, a different form from the 24-character
// Base64 text that OVDIDMain produces, and a new one on each of the two calls.
TEST(OVDIDSharedUDID, FreshSharedUDIDForm) {
  std::string a = OVDIDSharedUDID::_generateFreshSharedUDID();
  EXPECT_EQ(a.size(), 40u);
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(a, OVDIDSharedUDID::_generateFreshSharedUDID());
}

}  // namespace
