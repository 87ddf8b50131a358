// DedAzaDLocalStorage: the security module's one door to persistent storage: text items
// in the device keychain (the caller's key is the account, under the module's service
// unless a call names another), and files under the app's Documents or Library folder.
// Failures come back as false, 0 or nothing, with the keychain status or the file
// system's message in `error` where there is one; nothing throws or logs. Stateless;
// thread-safe (the keychain is), but callers sharing a file serialise their own use.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/security/KeychainItem.h"

namespace device {

class DedAzaDLocalStorage {
 public:
  static constexpr std::string_view kKeychainService = "hxg.gdbayi.ejzyksa.miulscvksvwg.S3rqos-szmpnkhew";
  // Folder types: Library; any other value means Documents.
  static constexpr int kFolderLibrary = 1;
  static constexpr int kFolderDocuments = 0;

  // Keychain items (key = account). A stored value that is not UTF-8 reads as nothing.
  static std::optional<std::string> loadStringFromKeychain(std::string_view key, platform::KeychainStatus* error);
  // False, and nothing written, for an empty value.
  static bool saveStringToKeychain(std::string_view key, std::string_view value, platform::KeychainStatus* error);
  static bool deleteItemFromKeychain(std::string_view key, platform::KeychainStatus* error);
  static bool deleteItemFromKeychain(std::string_view key, std::string_view service);
  static std::optional<std::string> loadStringFromKeychain(std::string_view key);
  static std::optional<std::string> loadStringFromKeychain(std::string_view key, std::string_view service);
  // The value's length (UTF-16 units) when written; 0 when it is empty or the write fails.
  static std::size_t saveStringToKeychain(std::string_view key, std::string_view value);
  static bool deleteItemFromKeychain(std::string_view key);
  static std::optional<platform::Bytes> loadDataFromKeychain(std::string_view key);
  // The bytes as UTF-8 text, saved as above (0 when they are not UTF-8).
  static std::size_t saveDataToKeychain(std::string_view key, const platform::Bytes& value);

  // Files directly under Documents; an empty name is refused by create and remove.
  static bool isFileExist(std::string_view name);
  static bool createFile(std::string_view name);
  static std::uint64_t getFileSize(std::string_view name, std::string* error);
  static bool removeFile(std::string_view name, std::string* error);

  // Files at folder type / sub-path / name.
  static std::filesystem::path getFirstLevelFolderPath(int folderType);
  // Nothing when the file does not exist.
  static std::optional<platform::Bytes> loadDataFromFile(std::string_view name, int folderType,
                                                         std::string_view subPath);
  // Creates the directory and the file when missing, then replaces the contents
  // atomically. 1 on success; 0 for empty bytes or any failure.
  static int saveDataToFile(std::string_view name, const platform::Bytes& value, int folderType,
                            std::string_view subPath);
  static bool isFileExist(std::string_view name, int folderType, std::string_view subPath);
  static bool createFile(std::string_view name, int folderType, std::string_view subPath, std::string* error);
  static std::optional<std::vector<std::string>> getDocumentsFolderFileListFromFolder(int folderType,
                                                                                      std::string_view subPath,
                                                                                      std::string* error);
  // 0 when an error was reported.
  static std::uint64_t getFileSize(std::string_view name, int folderType, std::string_view subPath, std::string* error);
  // True also when there was no file; false for an empty name or when an error was reported.
  static bool removeFile(std::string_view name, int folderType, std::string_view subPath, std::string* error);
};

}  // namespace device
