/*
 * Finds the shared identifier by trying the process cache, this app's record in user defaults, a
 * vote over the pasteboard slots and finally OVDIDMain, stopping at the first that answers. A
 * value found past the local record goes into a new record when there was none, and into a free
 * slot when this app may claim one. reset() has to clear all of these sources, since one left
 * behind would hand the old value back. The cache and its lock live in one per-process state.
 */
#include "device/ovdid/OVDIDSharedUDID.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

#include "device/ovdid/OVDIDMain.h"
#include "platform/device/Pasteboard.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/UUID.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/security/crypto.h"

namespace device {

namespace {

using platform::Pasteboard;
using platform::Value;

constexpr std::string_view kOVDIDSharedUDIDTag = "OVDID";
// Forty characters, the same length as the text _generateFreshSharedUDID() builds.
const std::string kOptedOutValue(40, '0');

struct SharedState {
  // Recursive because setOptOut() holds it while value() takes it again.
  std::recursive_mutex lock;
  // Stays unset after a lookup that found nothing, so the next call tries again.
  std::optional<std::string> cache;
};

SharedState& sharedState() { return platform::Process::current().singleton<SharedState>(); }

// An identifier held in a record; an empty or non-text entry holds none.
std::optional<std::string> identifierIn(const Value& record) {
  const std::string* text = record[OVDIDSharedUDID::kRecordKey].string();
  return text && !text->empty() ? std::optional<std::string>(*text) : std::nullopt;
}

Value nowDate() { return Value(platform::Date{platform::secondsSince1970(platform::currentClock().now())}); }

void report(OVDIDSharedUDIDError* error, int code, std::string description) {
  // value() passes null here, so a report without a receiver is simply dropped.
  if (error) *error = {std::string(OVDIDSharedUDIDError::kDomain), code, Value{{"description", std::move(description)}}};
}

// What one pass over the slots found.
struct SlotScan {
  std::vector<std::pair<std::string, int>> counts;  // in the order first met
  // -1 means that no such slot was met, as for appSlot.
  int freeSlot = -1;
  int appSlot = -1;
  Value appSlotOptOut;

  void count(const std::string& value) {
    for (auto& [seen, n] : counts)
      if (seen == value) {
        ++n;
        return;
      }
    counts.emplace_back(value, 1);
  }
  // Only a higher count displaces a value met earlier.
  std::optional<std::string> mostFrequent() const {
    // Slots holding A, B, B, A give the counts A 2 and B 2; B does not exceed A, so A wins. Using
    // >= would let the last value met win ties and change which identifier apps adopt.
    const std::pair<std::string, int>* best = nullptr;
    for (const auto& entry : counts)
      if (!best || entry.second > best->second) best = &entry;
    return best ? std::optional<std::string>(best->first) : std::nullopt;
  }
};

SlotScan scanSlots(const std::string& appUid) {
  SlotScan scan;
  for (int i = 0; i < OVDIDSharedUDID::kSlotCount; ++i) {
    // Passing false looks the slot up without creating it, so a scan leaves no empty pasteboards
    // behind.
    auto slot = Pasteboard::pasteboardWithName(OVDIDSharedUDID::slotName(i), false);
    Value record = slot ? OVDIDSharedUDID::_getDictFromPasteboard(*slot) : Value::dictionary();
    // A missing slot, an unreadable one and a record without an identifier all count as free; the
    // lowest such index is kept.
    if (auto value = identifierIn(record))
      scan.count(*value);
    else if (scan.freeSlot < 0)
      scan.freeSlot = i;
    const std::string* owner = record[OVDIDSharedUDID::kAppUidKey].string();
    // Tested apart from the identifier, so a slot this app owns but that lacks a value can be both
    // appSlot and freeSlot. If several slots carry this app's id, the highest index is kept.
    if (owner && *owner == appUid) {
      scan.appSlot = i;
      scan.appSlotOptOut = record[OVDIDSharedUDID::kOptOutKey];
    }
  }
  return scan;
}

}  // namespace

std::string OVDIDSharedUDID::slotName(int index) { return std::string(kSlotPrefix) + std::to_string(index); }

std::optional<std::string> OVDIDSharedUDID::valueWithError(OVDIDSharedUDIDError* error) {
  SharedState& state = sharedState();
  std::lock_guard lock(state.lock);
  if (state.cache) {
    report(error, 0, "SharedUDID in cache from first call");
    return state.cache;
  }

  auto& defaults = platform::UserDefaults::standardUserDefaults();
  Value local = defaults.dictionaryForKey(kRecordKey);
  bool hasLocal = local.isDictionary();
  Value optOutDate = local[kOptOutKey];
  // A local identifier ends the lookup before any slot is read, and `error` keeps what the caller
  // had in it.
  if (auto recorded = identifierIn(local)) {
    state.cache = recorded;
    return recorded;
  }

  // Fetched once and reused: without a stored id appUid() makes a new one per call, and the scan
  // and the new record must carry the same text.
  std::string uid = appUid();
  SlotScan scan = scanSlots(uid);
  if (scan.appSlot >= 0 && !optOutDate.isNone()) optOutDate = scan.appSlotOptOut;
  bool optedOut = !optOutDate.isNone();

  std::optional<std::string> value = scan.mostFrequent();
  // Asked only after the vote came up empty, so a value other apps already share takes precedence
  // over this app's own.
  if (!value) value = OVDIDMain().value();

  bool save = false;
  if (!hasLocal) {
    if (!value) {
      report(error, OVDIDSharedUDIDError::kNoRecordCode, "No identifier for a new local record");
      return std::nullopt;
    }
    local = Value{{std::string(kRecordKey), *value}, {std::string(kAppUidKey), uid}, {std::string(kCreatedKey), nowDate()}};
    save = true;
  }
  // A slot is claimed when this app has none, or when its own slot is the free one and needs
  // refilling. With freeSlot 3, an appSlot of -1 or 3 writes slot 3, while an appSlot of 1 writes
  // nothing. With all 100 slots taken, freeSlot is -1 and the record stays local.
  if (scan.freeSlot >= 0 && (scan.appSlot < 0 || scan.appSlot == scan.freeSlot)) {
    auto slot = Pasteboard::pasteboardWithName(slotName(scan.freeSlot), true);
    // Makes the pasteboard outlive this app's process, so other apps can still read it later.
    slot->setPersistent(true);
    // Set before _setDict() and before the save below, so both the slot's copy and the local
    // record name the slot.
    local.set(kSlotKey, slotName(scan.freeSlot));
    save = true;
    if (value) _setDict(local, *slot);
  }
  if (save) defaults.setObject(local, kRecordKey);

  if (optedOut) {
    report(error, 1,
           "Application with unique id " + uid + " is opted-out from SharedUDID as of " + optOutDate.description());
    // The zeros go into the cache alone; the records keep the real identifier.
    state.cache = kOptedOutValue;
    return state.cache;
  }
  report(error, 0, "SharedUDID succesfully retrieved");
  state.cache = value;
  return value;
}

void OVDIDSharedUDID::reset() {
  SharedState& state = sharedState();
  std::lock_guard lock(state.lock);
  state.cache.reset();
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  defaults.removeObjectForKey(kAppUidKey);
  defaults.removeObjectForKey(kRecordKey);
  // Slots written by other apps go too; otherwise the next vote would bring the old identifier
  // back.
  for (int i = 0; i < kSlotCount; ++i) {
    if (Pasteboard::pasteboardWithName(slotName(i), false)) Pasteboard::removePasteboardWithName(slotName(i));
  }
  OVDIDMain main;
  main.preInit();
  // Without this the fallback to OVDIDMain could return the identifier just forgotten.
  main.removeOvdid();
}

void OVDIDSharedUDID::setOptOut(bool optOut) {
  SharedState& state = sharedState();
  std::lock_guard lock(state.lock);
  // Called for its side effect: it creates the local record if it can, so the opt-out date joins a
  // record that holds an identifier.
  value();
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  Value local = defaults.dictionaryForKey(kRecordKey);
  // Reached without a record when that lookup failed; the date then starts a new one.
  if (!local.isDictionary()) local = Value::dictionary();
  if (optOut)
    local.set(kOptOutKey, nowDate());
  else
    local.erase(kOptOutKey);
  defaults.setObject(local, kRecordKey);
  // Makes the next lookup read user defaults again.
  state.cache.reset();
}

Value OVDIDSharedUDID::_getDictFromPasteboard(const Pasteboard& slot) {
  auto data = slot.dataForPasteboardType(kSlotType);
  if (!data) return Value::dictionary();
  auto record = platform::KeyedArchive::unarchive(*data);
  return record && record->isDictionary() ? *record : Value::dictionary();
}

void OVDIDSharedUDID::_setDict(const Value& dict, Pasteboard& slot) {
  auto archived = platform::KeyedArchive::archive(dict);
  if (!archived) {
    platform::log(kOVDIDSharedUDIDTag, "cannot archive the slot record: " + archived.error().description);
    // The slot keeps whatever it held before.
    return;
  }
  slot.setData(*archived, kSlotType);
}

std::string OVDIDSharedUDID::appUid() {
  auto stored = platform::UserDefaults::standardUserDefaults().stringForKey(kAppUidKey);
  return stored ? *stored : platform::makeUUIDString();
}

std::optional<std::string> OVDIDSharedUDID::getOVDIDFromNSUserDefaults() {
  return identifierIn(platform::UserDefaults::standardUserDefaults().dictionaryForKey(kRecordKey));
}

// Runs the vote alone: no slot is claimed and nothing is saved or cached.
std::optional<std::string> OVDIDSharedUDID::getOVDIDFromUIPasteboard() { return scanSlots(appUid()).mostFrequent(); }

std::string OVDIDSharedUDID::_generateFreshSharedUDID() {
  // Eight hex digits and the terminating null. The zero padding keeps the length fixed: 255 gives
  // "000000ff", and with the 32 MD5 digits the result has 40 characters.
  char random[9];
  std::snprintf(random, sizeof random, "%08x", platform::Crypto::randomUInt32());
  return platform::Crypto::md5Hex(platform::makeUUIDString()) + random;
}

}  // namespace device
