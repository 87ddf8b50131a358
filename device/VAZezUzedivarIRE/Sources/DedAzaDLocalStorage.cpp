/*
 * Offers keychain items and files through one set of static calls. Keychain calls end in
 * loadString, deleteItem or the saveStringToKeychain that takes a status, and byte values travel
 * through them as UTF-8 text. File calls with a folder type build their path with fileLocation and
 * leave the work to DedAzaDFileOp, while those with just a name go to its Documents versions.
 * Where an empty name or value is refused, that happens before storage is touched.
 */
#include "device/VAZezUzedivarIRE/Sources/DedAzaDLocalStorage.h"

#include "device/VAZezUzedivarIRE/Sources/DedAzaDFileOp.h"
#include "platform/foundation/Strings.h"
#include "platform/security/Keychain.h"
#include "platform/ui/TextRange.h"

namespace device {

using platform::Bytes;
using platform::Keychain;
using platform::KeychainAttributes;
using platform::KeychainStatus;

namespace {

// Service and account together pick the item. The service comes first here but second in
// loadString and deleteItem; both are string views, so swapped arguments would compile and address
// a different item.
KeychainAttributes itemQuery(std::string_view service, std::string_view account) {
  KeychainAttributes query;
  query.service = std::string(service);
  query.account = std::string(account);
  return query;
}

std::optional<std::string> loadString(std::string_view key, std::string_view service, KeychainStatus* error) {
  platform::KeychainMatch match = Keychain::shared().query(itemQuery(service, key));
  // Set before the checks below, so the status tells only how the query went. An item without
  // data, or with bytes that are not UTF-8, also reads as nothing, and the status does not show
  // it.
  if (error) *error = match.status;
  if (!match.found() || !match.items.front().data) return std::nullopt;
  std::string text = platform::toString(*match.items.front().data);
  if (!platform::isValidUTF8(text)) return std::nullopt;
  return text;
}

bool deleteItem(std::string_view key, std::string_view service, KeychainStatus* error) {
  KeychainStatus status = Keychain::shared().remove(itemQuery(service, key));
  if (error) *error = status;
  // Any status but Success gives false; a caller that must know the cause has to pass error.
  return status == KeychainStatus::Success;
}

// For example, name "a.dat", folder type 1 and sub-path "/errorlog" give errorlog/a.dat under
// Library. With an empty name the result is the folder itself, which the file listing relies on.
DedAzaDFileOp::Path fileLocation(std::string_view name, int folderType, std::string_view subPath) {
  return DedAzaDFileOp::getFullPathWithFolderPath(DedAzaDLocalStorage::getFirstLevelFolderPath(folderType), subPath,
                                                  name);
}

}  // namespace

std::optional<std::string> DedAzaDLocalStorage::loadStringFromKeychain(std::string_view key, KeychainStatus* error) {
  return loadString(key, kKeychainService, error);
}

bool DedAzaDLocalStorage::saveStringToKeychain(std::string_view key, std::string_view value, KeychainStatus* error) {
  // Returns before error is set, so the caller's status keeps its earlier value. An item already
  // stored under the key stays as it was; clearing it takes deleteItemFromKeychain.
  if (value.empty()) return false;
  KeychainStatus status = Keychain::shared().setPassword(kKeychainService, key, value);
  if (error) *error = status;
  return status == KeychainStatus::Success;
}

bool DedAzaDLocalStorage::deleteItemFromKeychain(std::string_view key, KeychainStatus* error) {
  return deleteItem(key, kKeychainService, error);
}

bool DedAzaDLocalStorage::deleteItemFromKeychain(std::string_view key, std::string_view service) {
  return deleteItem(key, service, nullptr);
}

std::optional<std::string> DedAzaDLocalStorage::loadStringFromKeychain(std::string_view key) {
  return loadString(key, kKeychainService, nullptr);
}

std::optional<std::string> DedAzaDLocalStorage::loadStringFromKeychain(std::string_view key, std::string_view service) {
  return loadString(key, service, nullptr);
}

std::size_t DedAzaDLocalStorage::saveStringToKeychain(std::string_view key, std::string_view value) {
  // The length is not the byte count: "a" followed by one emoji is 5 bytes in UTF-8 but returns 3.
  // Since empty values are refused, 0 cannot mean a successful write.
  return saveStringToKeychain(key, value, nullptr) ? platform::utf16Length(value) : 0;
}

bool DedAzaDLocalStorage::deleteItemFromKeychain(std::string_view key) {
  return deleteItem(key, kKeychainService, nullptr);
}

std::optional<Bytes> DedAzaDLocalStorage::loadDataFromKeychain(std::string_view key) {
  auto text = loadStringFromKeychain(key);
  if (!text) return std::nullopt;
  return platform::toBytes(*text);
}

std::size_t DedAzaDLocalStorage::saveDataToKeychain(std::string_view key, const Bytes& value) {
  std::string text = platform::toString(value);
  // loadString refuses text that is not UTF-8, so such bytes could be stored but not read back.
  // Empty bytes pass this check and are then refused by the save, also with 0. Bytes C3 A9, one
  // character, return 1.
  if (!platform::isValidUTF8(text)) return 0;
  return saveStringToKeychain(key, text);
}

bool DedAzaDLocalStorage::isFileExist(std::string_view name) { return DedAzaDFileOp::isFileExist(name); }

// An empty name would resolve to the Documents folder itself, so it stops here.
bool DedAzaDLocalStorage::createFile(std::string_view name) { return !name.empty() && DedAzaDFileOp::createFile(name); }

std::uint64_t DedAzaDLocalStorage::getFileSize(std::string_view name, std::string* error) {
  return DedAzaDFileOp::getFileSize(name, error);
}

bool DedAzaDLocalStorage::removeFile(std::string_view name, std::string* error) {
  return DedAzaDFileOp::removeFile(name, error);
}

std::filesystem::path DedAzaDLocalStorage::getFirstLevelFolderPath(int folderType) {
  return folderType == kFolderLibrary ? DedAzaDFileOp::getLibraryPath() : DedAzaDFileOp::getDocumentsPath();
}

std::optional<Bytes> DedAzaDLocalStorage::loadDataFromFile(std::string_view name, int folderType,
                                                           std::string_view subPath) {
  if (name.empty()) return std::nullopt;
  return DedAzaDFileOp::readFileAtPath(fileLocation(name, folderType, subPath));
}

int DedAzaDLocalStorage::saveDataToFile(std::string_view name, const Bytes& value, int folderType,
                                        std::string_view subPath) {
  if (value.empty() || name.empty()) return 0;
  DedAzaDFileOp::Path path = fileLocation(name, folderType, subPath);
  // Creating is for a missing file only, because it would empty an existing one before the new
  // bytes are written. It also makes the missing folders. The directory is taken from the joined
  // path, not from subPath, since name may hold folders too: "logs/a.txt" needs logs to exist
  // first.
  if (!DedAzaDFileOp::isFileExistAtPath(path) &&
      !DedAzaDFileOp::createFileAtPath(path.parent_path(), path.filename().string(), nullptr))
    return 0;
  return DedAzaDFileOp::writeToFileAtPath(path, value) ? 1 : 0;
}

bool DedAzaDLocalStorage::isFileExist(std::string_view name, int folderType, std::string_view subPath) {
  return !name.empty() && DedAzaDFileOp::isFileExistAtPath(fileLocation(name, folderType, subPath));
}

bool DedAzaDLocalStorage::createFile(std::string_view name, int folderType, std::string_view subPath,
                                     std::string* error) {
  if (name.empty()) return false;
  DedAzaDFileOp::Path path = fileLocation(name, folderType, subPath);
  // Split after joining, so folders inside name are created as well. Unlike saveDataToFile there
  // is no existence check: a file already there ends up empty.
  return DedAzaDFileOp::createFileAtPath(path.parent_path(), path.filename().string(), error);
}

std::optional<std::vector<std::string>> DedAzaDLocalStorage::getDocumentsFolderFileListFromFolder(
    int folderType, std::string_view subPath, std::string* error) {
  // The empty name makes fileLocation return the folder to list. An empty list means a folder
  // without entries, while nothing means the listing failed.
  return DedAzaDFileOp::getDocumentsFileListAtPath(fileLocation({}, folderType, subPath), error);
}

std::uint64_t DedAzaDLocalStorage::getFileSize(std::string_view name, int folderType, std::string_view subPath,
                                               std::string* error) {
  return DedAzaDFileOp::getFileSizeAtPath(fileLocation(name, folderType, subPath), error);
}

bool DedAzaDLocalStorage::removeFile(std::string_view name, int folderType, std::string_view subPath,
                                     std::string* error) {
  // Without a name the location is the folder itself, which is never removed whole.
  if (name.empty()) return false;
  return DedAzaDFileOp::removeFileAtPath(fileLocation(name, folderType, subPath), error);
}

}  // namespace device
