/*
 * Stores the module's state as separate keychain items, each sealed on its own, and reads ids left
 * by earlier installs. Nearly all access goes through loadSealedItem and saveSealedItem, which
 * pair unsealing with reading and sealing with writing. The older sources use another format and
 * go through openWebSafeSealed instead. Lookups of an id try the sources in a fixed order and fall
 * through to the next when one yields nothing.
 */
#include "device/VAZezUzedivarIRE/Sources/ASSStorageAccesser.h"

#include "device/VAZezUzedivarIRE/Sources/ASSApplistModel.h"
#include "device/VAZezUzedivarIRE/Sources/ASSCommonUtils.h"
#include "device/VAZezUzedivarIRE/Sources/ASSJsonWrapper.h"
#include "device/VAZezUzedivarIRE/Sources/ASSModuleAES.h"
#include "device/VAZezUzedivarIRE/Sources/ASSSecurityGTMBase64.h"
#include "device/VAZezUzedivarIRE/Sources/ASSSettingModel.h"
#include "device/VAZezUzedivarIRE/Sources/DedAzaDLocalStorage.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/UUID.h"

namespace device {

using platform::Value;

namespace {

// Empty text counts as missing here, so a caller moves on to its next source instead of accepting
// a blank id.
std::optional<std::string> nonEmptyText(const Value& value) {
  if (!value.isString() || value.string()->empty()) return std::nullopt;
  return *value.string();
}

// What other installs left behind: web-safe Base64 of module-AES-sealed UTF-8 JSON.
std::optional<Value> openWebSafeSealed(const std::optional<std::string>& text) {
  // Each stage can fail by itself, and any failure ends in nothing, so callers cannot tell a
  // missing item from a damaged one.
  if (!text) return std::nullopt;
  auto data = ASSSecurityGTMBase64::webSafeDecodeString(*text);
  if (!data) return std::nullopt;
  auto plain = ASSModuleAESDecrypt(*data, kASSModuleKeyString);
  // Decrypted bytes that are not UTF-8 are turned away before the JSON parser sees them.
  if (!plain || !platform::isValidUTF8(platform::toString(*plain))) return std::nullopt;
  return ASSJsonWrapper::convertoDictionaryWithJsonData(plain);
}

// A missing field and an empty one are stored alike. A model saved without a token is written as
// "token": "" and loads with localToken holding "", not nothing, so readers must test for blank
// text as well.
Value storedFieldOf(const std::optional<std::string>& field) { return field.value_or(""); }

// Unlike nonEmptyText, this keeps an empty string as a present value.
std::optional<std::string> textField(const Value& stored, std::string_view key) {
  const Value& value = stored[key];
  if (!value.isString()) return std::nullopt;
  return *value.string();
}

}  // namespace

std::optional<std::string> ASSStorageAccesser::loadSealedItem(std::string_view item) {
  auto sealed = DedAzaDLocalStorage::loadStringFromKeychain(item);
  if (!sealed) return std::nullopt;
  return ASSCommonUtils::decryptStringWithBASE64andAES(*sealed);
}

bool ASSStorageAccesser::saveSealedItem(std::string_view item, std::string_view text) {
  auto sealed = ASSCommonUtils::encryptWithAESandBASE64(text);
  // If sealing fails, the keychain is not touched and the old value remains. A save counts as done
  // only when the keychain call returns a positive number.
  return sealed && DedAzaDLocalStorage::saveStringToKeychain(item, *sealed) > 0;
}

// All four fields go into one item, so sdid, token, hash and time are replaced together.
void ASSStorageAccesser::saveStorageModel(const ASSStorageModel& model) {
  Value stored{{"sdid", storedFieldOf(model.sdid)},
               {"statichash", storedFieldOf(model.staticInfoHash)},
               {"token", storedFieldOf(model.localToken)},
               {"time", storedFieldOf(model.timeStamp)}};
  auto json = ASSJsonWrapper::convertToJsonStringWithDictionary(stored);
  if (json) saveSealedItem(kStorageItem, *json);
}

std::optional<ASSStorageModel> ASSStorageAccesser::loadStorageModelFromKeychain() {
  auto stored = ASSJsonWrapper::convertoDictionaryWithJsonString(loadSealedItem(kStorageItem));
  if (!stored || !stored->isDictionary()) return std::nullopt;
  ASSStorageModel model;
  model.sdid = textField(*stored, "sdid");
  model.staticInfoHash = textField(*stored, "statichash");
  model.localToken = textField(*stored, "token");
  model.timeStamp = textField(*stored, "time");
  return model;
}

void ASSStorageAccesser::clearStorage() {
  // The settings and the app list own their item names, but their items are cleared here too.
  for (std::string_view item : {kStorageItem, kLastLoginTimeItem, kRanstrItem, ASSSettingModel::kConfigItem,
                                ASSApplistModel::kListItem, kDfpItem, kGidItem, kSdidcItem})
    DedAzaDLocalStorage::deleteItemFromKeychain(item);
  // This item lies under its own service, so it needs the delete call that names the service.
  DedAzaDLocalStorage::deleteItemFromKeychain(kPreviousSdidAccount, kPreviousSdidService);
}

std::optional<std::string> ASSStorageAccesser::loadPreviousSdid() {
  auto shared =
      openWebSafeSealed(DedAzaDLocalStorage::loadStringFromKeychain(kPreviousSdidAccount, kPreviousSdidService));
  if (!shared) return std::nullopt;
  // The id sits one level down: {"sdid": {"value": "abc"}} gives "abc", while an empty value gives
  // nothing.
  return nonEmptyText((*shared)["sdid"]["value"]);
}

// The order sets which id wins. One found in the store file is copied to the keychain, so later
// calls no longer need the file. One from the last step is not copied to the sdidc item, so an
// sdidc that turns up later takes its place.
std::string ASSStorageAccesser::getRandomizedID() {
  if (auto sdidc = loadSdidc()) return *sdidc;
  if (auto fromFile = getSdidcFromFile()) {
    saveSdidc(*fromFile);
    return *fromFile;
  }
  return getNewRadomizedID();
}

std::string ASSStorageAccesser::getNewRadomizedID() {
  if (auto ranstr = loadSealedItem(kRanstrItem)) return *ranstr;
  std::string made = platform::makeUUIDString();
  // Saved before it is returned, so that later calls read the same id back.
  saveSealedItem(kRanstrItem, made);
  return made;
}

std::optional<std::string> ASSStorageAccesser::loadLastLoginTime() { return loadSealedItem(kLastLoginTimeItem); }

void ASSStorageAccesser::saveCurrentLoginTime(std::string_view secondsSince1970) {
  saveSealedItem(kLastLoginTimeItem, secondsSince1970);
}

void ASSStorageAccesser::saveSdidc(std::string_view sdidc) { saveSealedItem(kSdidcItem, sdidc); }

std::optional<std::string> ASSStorageAccesser::loadSdidc() { return loadSealedItem(kSdidcItem); }

void ASSStorageAccesser::saveTrustData(const std::optional<std::string>& trust) {
  // No text leaves the earlier trust text in place; it does not erase it.
  if (trust) saveSealedItem(kTrustItem, *trust);
}

std::optional<std::string> ASSStorageAccesser::loadTrustData() { return loadSealedItem(kTrustItem); }

void ASSStorageAccesser::saveGID(const std::optional<std::string>& gid) {
  if (gid) saveSealedItem(kGidItem, *gid);
}

std::optional<std::string> ASSStorageAccesser::loadGID() { return loadSealedItem(kGidItem); }

std::optional<std::string> ASSStorageAccesser::getFromFile() {
  auto data = DedAzaDLocalStorage::loadDataFromFile(kStoreFileName, DedAzaDLocalStorage::kFolderDocuments, "");
  if (!data) return std::nullopt;
  std::string text = platform::toString(*data);
  if (!platform::isValidUTF8(text)) return std::nullopt;
  return text;
}

std::optional<std::string> ASSStorageAccesser::getSdidcFromFile() {
  auto store = openWebSafeSealed(getFromFile());
  if (!store) return std::nullopt;
  // Here the id is directly under its key, not nested in a "value" as in the previous install's
  // item.
  return nonEmptyText((*store)["sdidc"]);
}

}  // namespace device
