// OVDIDPersistentFile: a dictionary kept as an XML property-list file in a directory
// of the app's Documents folder, replaced atomically on save. A file that is missing
// or does not parse reads as an empty dictionary. Every operation holds the object's
// own recursive lock: thread-safe.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace device {

class OVDIDPersistentFile {
 public:
  // Null when either name is empty. Creates the directory when missing and loads the file.
  static std::shared_ptr<OVDIDPersistentFile> createWithFile(std::string_view directory, std::string_view file);

  platform::Dictionary dataDict() const;
  // Replaces the dictionary with a copy of `dict`; a value that is not a dictionary is ignored.
  void setDataDict(const platform::Value& dict);
  platform::Value objectForKey(std::string_view key) const;
  void setObject(const platform::Value& value, std::string_view key);
  void removeObjectForKey(std::string_view key);
  std::vector<std::string> allKeys() const;

  // Write the dictionary to the file; false when it could not be written.
  bool save();
  bool commit() { return save(); }
  void reload();
  // Empties the dictionary and saves.
  void clear();

  const std::filesystem::path& filePath() const { return mFilePath; }

 private:
  void create(std::string_view directory, std::string_view file);
  void checkPath();
  void initData();

  mutable std::recursive_mutex mutex_;
  std::filesystem::path mOurDocumentPath;
  std::filesystem::path mFilePath;
  platform::Dictionary mData;
};

}  // namespace device
