// OVDIDSharedUDID: the identifier as apps on one device share it. Each app keeps a
// local record in its user defaults ("OVDID") and a copy in one of 100 named
// pasteboards ("ziz.OVDID.0" to "ziz.OVDID.99") that every app can read. An app
// without a local value adopts the value most slots carry (on a tie, the one met
// first, from slot 0 up), and only when no slot has one asks OVDIDMain. The answer is
// cached for the process. Class operations only; every one holds one process-wide
// recursive lock: thread-safe.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace platform {
class Pasteboard;
}

namespace device {

// What valueWithError reports: domain "ziz.OVDID", a code and {"description": text}.
struct OVDIDSharedUDIDError {
  static constexpr std::string_view kDomain = "ziz.OVDID";
  // The lookup failed: there was no local record and no identifier to make one with.
  static constexpr int kNoRecordCode = 2;
  std::string domain;
  int code = 0;
  platform::Value userInfo;
};

class OVDIDSharedUDID {
 public:
  static constexpr std::string_view kRecordKey = "OVDID";  // the user-defaults key, and the value's key in a record
  static constexpr std::string_view kAppUidKey = "OVDID_appUID";
  static constexpr std::string_view kCreatedKey = "OVDID_createdTS";
  static constexpr std::string_view kSlotKey = "OVDID_slot";
  static constexpr std::string_view kOptOutKey = "OVDID_optOutTS";
  static constexpr std::string_view kSlotPrefix = "ziz.OVDID.";
  static constexpr std::string_view kSlotType = "ziz.OVDID";
  static constexpr int kSlotCount = 100;

  static std::optional<std::string> value() { return valueWithError(nullptr); }
  // The identifier text (forty "0" when this app opted out); none when no value could be
  // had. `error`, when given, says where the answer came from, except when the local
  // record answered; with no local record and no value to create one with, the lookup
  // has failed: none, and `error` says kNoRecordCode.
  static std::optional<std::string> valueWithError(OVDIDSharedUDIDError* error);
  // Forgets everything: the cache, the local record, every slot and the stored identifier.
  static void reset();
  static void setOptOut(bool optOut);

  // The slot's record; an empty dictionary for a missing item or one that does not unarchive.
  static platform::Value _getDictFromPasteboard(const platform::Pasteboard& slot);
  static void _setDict(const platform::Value& dict, platform::Pasteboard& slot);
  // The user-defaults "OVDID_appUID", else a new UUID text (not stored).
  static std::string appUid();

  static std::optional<std::string> getOVDIDFromNSUserDefaults();
  static std::optional<std::string> getOVDIDFromUIPasteboard();
  // MD5 of a new UUID text in lower-case hex, then a random 32-bit value as 8 hex digits.
  static std::string _generateFreshSharedUDID();

  static std::string slotName(int index);
};

}  // namespace device
