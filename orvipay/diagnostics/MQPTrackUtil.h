// MQPTrackUtil: the diagnostics' files and texts. Log files live in "MQP_DIR" under
// the app's caches directory, named "mqpsdklog_<logTime>.log", each the keyed archive
// of one record. Class operations on the current process; thread-safe.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dispatch/Clock.h"

namespace orvipay {

class MQPTrackModel;

class MQPTrackUtil {
 public:
  static constexpr const char* kDirName = "MQP_DIR";
  static constexpr const char* kFilePrefix = "mqpsdklog_";
  // Beside the log directory: the running transaction's record and, after a fatal
  // signal, its note ("<file name>.sig"), until the next start makes a log file of them.
  static constexpr const char* kCrashDirName = "MQP_CRASH";
  static constexpr const char* kNoteSuffix = ".sig";

  // The log directory, created when missing.
  static std::filesystem::path trackCachePath();
  static std::filesystem::path pathWithFileName(const std::string& name);
  // The crash directory, created when missing.
  static std::filesystem::path crashCachePath();
  static std::string fileNameFor(const MQPTrackModel& record);
  // The written file's name; none when the record cannot be archived or written.
  static std::optional<std::string> writeTrackIntoFile(const MQPTrackModel& record);
  // None for a missing file or one that is not a record's archive.
  static std::optional<MQPTrackModel> readTrackFromFile(const std::string& name);
  static std::optional<MQPTrackModel> readTrackFromPath(const std::filesystem::path& path);
  static bool writeTrackToPath(const MQPTrackModel& record, const std::filesystem::path& path);
  static bool isLogFileName(std::string_view name);
  // A file writeTrackIntoFile is still filling (hidden, beside its log file's name).
  static bool isTemporaryFileName(std::string_view name);

  // The record's separators ("," "^" "#" "[" "]" "(" ")") replaced by full-width
  // forms or removed; empty text gives "-".
  static std::string safeString(std::string_view text);
  // "yyyy-MM-dd HH:mm:ss:SSS" in the device's time zone.
  static std::string formatTime(platform::TimePoint time);
};

}  // namespace orvipay
