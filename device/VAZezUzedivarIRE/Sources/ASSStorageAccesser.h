// ASSStorageAccesser: the security module's persistent state, kept as keychain items
// under the module's service (DedAzaDLocalStorage): the last good token state, the
// time of the last good report, the randomized client id, the caller's trust text and
// gid. Values are sealed (module AES + Base64, ASSCommonUtils); an item that cannot be
// unsealed reads as missing. It also reads two older places: the previous install's
// sdid (keychain item "sec_sdk_shared"/"password") and the store file
// "SecureSdkPrivateStore.store" in Documents. Save failures are ignored. Stateless;
// thread-safe as the keychain is.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "device/VAZezUzedivarIRE/Sources/ASSStorageModel.h"
#include "platform/foundation/Value.h"

namespace device {

class ASSStorageAccesser {
 public:
  static constexpr std::string_view kStorageItem = "vud.ivazov.securesdk.storage";
  static constexpr std::string_view kLastLoginTimeItem = "vud.ivazov.asssecuritySDK.lastlogintime";
  static constexpr std::string_view kRanstrItem = "vud.ivazov.securesdk.ranstr";
  static constexpr std::string_view kSdidcItem = "vud.ivazov.asssecuresdk.sdidc";
  static constexpr std::string_view kTrustItem = "vud.ivazov.asssecuresdk.trust";
  static constexpr std::string_view kGidItem = "vud.ivazov.asssecuresdk.gid";
  static constexpr std::string_view kDfpItem = "vud.ivazov.asssecuresdk.dfp";
  static constexpr std::string_view kPreviousSdidService = "sec_sdk_shared";
  static constexpr std::string_view kPreviousSdidAccount = "password";
  static constexpr std::string_view kStoreFileName = "SecureSdkPrivateStore.store";

  // Stored as the JSON object {"sdid", "statichash", "token", "time"}, a missing field as "".
  static void saveStorageModel(const ASSStorageModel& model);
  // Nothing when the item is missing, cannot be unsealed, or does not hold a JSON
  // object: such an item is no cached state at all. Keys that are not text stay missing.
  static std::optional<ASSStorageModel> loadStorageModelFromKeychain();
  // Deletes every item of the module, then the previous install's sdid item.
  static void clearStorage();
  // The previous install's sdid, when its item opens to {"sdid": {"value": <non-empty text>}}.
  static std::optional<std::string> loadPreviousSdid();

  // The client id that never changes once made: the sdidc item, else the store file's
  // "sdidc" (copied into the sdidc item), else getNewRadomizedID. An empty id found
  // in any of them counts as absent.
  static std::string getRandomizedID();
  // The ranstr item, else a new upper-case UUID saved there.
  static std::string getNewRadomizedID();

  static std::optional<std::string> loadLastLoginTime();
  static void saveCurrentLoginTime(std::string_view secondsSince1970);
  static void saveSdidc(std::string_view sdidc);
  static std::optional<std::string> loadSdidc();
  // Nothing is written for no text.
  static void saveTrustData(const std::optional<std::string>& trust);
  static std::optional<std::string> loadTrustData();
  static void saveGID(const std::optional<std::string>& gid);
  static std::optional<std::string> loadGID();

  // The store file's text, nothing when it is missing or not UTF-8.
  static std::optional<std::string> getFromFile();
  // The store file opened (web-safe Base64, module AES, JSON) and its "sdidc" text, when not empty.
  static std::optional<std::string> getSdidcFromFile();

  // The sealed keychain door the module's settings share: unsealed text of an item,
  // nothing when missing or unreadable; sealing and saving a text (false on failure).
  static std::optional<std::string> loadSealedItem(std::string_view item);
  static bool saveSealedItem(std::string_view item, std::string_view text);
};

}  // namespace device
