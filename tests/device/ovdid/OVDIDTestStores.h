// Test helpers: packed identifiers made on purpose, and direct access to each place
// the identifier lives, so tests can fill, wipe and inspect the stores of the current
// process's device as another app, an older install or a damaged disk would.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace ovdidtest {

// A packed new record for this device's model, or for the given model.
platform::Bytes packedRecord(const std::string& model = "");
// The text form of a packed value's record.
std::string textOf(const platform::Bytes& packed);

void putInUserDefaults(const platform::Bytes& packed);  // "PK_455469921"
void putInStore(const platform::Bytes& packed);         // "c" of the "Borin" store
void putOnPasteboard(const platform::Bytes& packed);    // "D_518825059"

// Where the file copy of the "Borin" store lives.
std::filesystem::path storeFile();
// "c" as a newly opened "Borin" store reads it.
std::optional<platform::Bytes> storeValue();
// The two copies of the "Borin" store as they are on disk: the keychain item's
// service text, parsed, and the file's dictionary; none when missing.
std::optional<platform::Value> keychainCopy();
std::optional<platform::Value> fileCopy();
void wipeKeychainCopy();
void wipeFileCopy();
void wipeSlots();
void wipeLocalRecord();

}  // namespace ovdidtest
