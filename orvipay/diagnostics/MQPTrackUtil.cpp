#include "orvipay/diagnostics/MQPTrackUtil.h"

#include <cstdio>
#include <ctime>
#include <filesystem>

#include "orvipay/diagnostics/MQPTrackModel.h"
#include "platform/device/DeviceInfo.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Log.h"

namespace orvipay {

namespace {
constexpr const char* kMQPTrackUtilTag = "MQPTrack";
}

namespace {

std::filesystem::path cacheDir(const char* name) {
  platform::FileManager& files = platform::FileManager::defaultManager();
  std::filesystem::path dir = files.cachesDirectory() / name;
  if (files.fileExistsAtPath(dir)) return dir;
  if (auto made = files.createDirectoryAtPath(dir, true); !made)
    platform::log(kMQPTrackUtilTag, made.error().description);
  return dir;
}

}  // namespace

std::filesystem::path MQPTrackUtil::trackCachePath() { return cacheDir(kDirName); }

std::filesystem::path MQPTrackUtil::crashCachePath() { return cacheDir(kCrashDirName); }

std::string MQPTrackUtil::fileNameFor(const MQPTrackModel& record) {
  return std::string(kFilePrefix) + record.logTime() + ".log";
}

std::filesystem::path MQPTrackUtil::pathWithFileName(const std::string& name) { return trackCachePath() / name; }

bool MQPTrackUtil::isLogFileName(std::string_view name) { return name.starts_with(kFilePrefix); }

namespace {

std::optional<platform::Bytes> archived(const MQPTrackModel& record, const std::filesystem::path& path) {
  auto archive = platform::KeyedArchive::archive(record.toValue());
  if (!archive) {
    platform::log(kMQPTrackUtilTag, "cannot write " + path.filename().string() + ": " + archive.error().description);
    return std::nullopt;
  }
  return std::move(*archive);
}

bool reportWrite(const platform::Result<void>& written, const std::filesystem::path& path) {
  if (!written)
    platform::log(kMQPTrackUtilTag, "cannot write " + path.filename().string() + ": " + written.error().description);
  return written.ok();
}

}  // namespace

// Non-atomic: only the next transaction start of this or a later process reads these,
// and a file torn by a dying process is not a record and is dropped then.
bool MQPTrackUtil::writeTrackToPath(const MQPTrackModel& record, const std::filesystem::path& path) {
  std::optional<platform::Bytes> bytes = archived(record, path);
  return bytes && reportWrite(platform::FileManager::defaultManager().writeToFile(path, *bytes, false), path);
}

// Atomic: the next transaction's upload may list and read the directory meanwhile on
// another thread, and would delete a file it read half-written as unreadable; it skips
// the hidden temporary names. Not flushed: a record lost with the power is a lost
// diagnostic, and a flush per record would stall every transaction's end.
std::optional<std::string> MQPTrackUtil::writeTrackIntoFile(const MQPTrackModel& record) {
  std::string name = fileNameFor(record);
  const std::filesystem::path path = pathWithFileName(name);
  std::optional<platform::Bytes> bytes = archived(record, path);
  if (!bytes || !reportWrite(platform::writeFileAtomically(path, bytes->data(), bytes->size(), 0644,
                                                           platform::Durability::Never),
                             path))
    return std::nullopt;
  return name;
}

bool MQPTrackUtil::isTemporaryFileName(std::string_view name) { return name.starts_with("."); }

std::optional<MQPTrackModel> MQPTrackUtil::readTrackFromPath(const std::filesystem::path& path) {
  auto data = platform::FileManager::defaultManager().contentsAtPath(path);
  if (!data) return std::nullopt;
  auto root = platform::KeyedArchive::unarchive(*data);
  if (!root) return std::nullopt;
  return MQPTrackModel::fromValue(*root);
}

std::optional<MQPTrackModel> MQPTrackUtil::readTrackFromFile(const std::string& name) {
  return readTrackFromPath(pathWithFileName(name));
}

std::string MQPTrackUtil::safeString(std::string_view text) {
  if (text.empty()) return "-";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case ',': out += "\xEF\xBC\x8C"; break;  // U+FF0C
      case '^':
      case '#': break;
      case '[': out += "\xE3\x80\x90"; break;  // U+3010
      case ']': out += "\xE3\x80\x91"; break;  // U+3011
      case '(': out += "\xEF\xBC\x88"; break;  // U+FF08
      case ')': out += "\xEF\xBC\x89"; break;  // U+FF09
      default: out += c;
    }
  }
  return out;
}

std::string MQPTrackUtil::formatTime(platform::TimePoint time) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
  const long offset = platform::DeviceInfo::current().timeZone().secondsFromGMT;
  std::time_t seconds = static_cast<std::time_t>(ms / 1000) + offset;
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d:%03d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms % 1000));
  return buf;
}

}  // namespace orvipay
