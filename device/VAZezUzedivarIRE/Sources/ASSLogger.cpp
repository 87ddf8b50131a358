/*
 * Appends error lines to one file per day and uploads the newest finished file when the gateway is
 * reachable over Wi-Fi. Messages and uploads go through one serial queue, so reading, rewriting
 * and removing log files do not overlap there. The tid and ovdid text is shared with callers
 * outside that queue and has its own mutex. A sent file is removed only once the server confirms
 * it.
 */
#include "device/VAZezUzedivarIRE/Sources/ASSLogger.h"

#include <algorithm>
#include <vector>

#include "device/VAZezUzedivarIRE/Sources/ASSCommon.h"
#include "device/VAZezUzedivarIRE/Sources/ASSCommonUtils.h"
#include "device/VAZezUzedivarIRE/Sources/ASSDateFormatter.h"
#include "device/VAZezUzedivarIRE/Sources/ASSJsonWrapper.h"
#include "device/VAZezUzedivarIRE/Sources/ASSLogUpdater.h"
#include "device/VAZezUzedivarIRE/Sources/DedAzaDLocalStorage.h"
#include "device/VAZezUzedivarIRE/Sources/deviceInfoSrc/DedAzaDDeviceInfoMXXTIY.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/Strings.h"

namespace device {

using platform::Value;

namespace {

constexpr int kFolder = DedAzaDLocalStorage::kFolderLibrary;
constexpr int kReachableViaWiFi = 1;

}  // namespace

ASSLogger::ASSLogger(platform::Process& process)
    : queue_(process.singleton<platform::Dispatch>().makeSerialQueue("vud.ivazov.securesdk.errorlog")) {}

ASSLogger& ASSLogger::sharedInstance() { return platform::Process::current().singleton<ASSLogger>(); }

void ASSLogger::initializeWithArgs(const Value& parameters) {
  auto field = [&](std::string_view key) {
    return limitedLengthString(ASSCommonUtils::getValueFromDictionary(parameters, key, "").stringValue());
  };
  // The comma is there even when both fields are missing, which gives ",". The text is built
  // before the lock, which then covers just the assignment.
  std::string info = field("tid") + "," + field("ovdid");
  std::lock_guard<std::mutex> lock(mutex_);
  loggerInfo_ = std::move(info);
}

std::string ASSLogger::loggerInfo() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return loggerInfo_;
}

// Counts whole characters, so the cut never splits one: "é" (0xC3 0xA9) moves end by two bytes but
// characters by one.
std::string ASSLogger::limitedLengthString(std::string_view text) {
  std::size_t end = 0;
  for (std::size_t characters = 0; end < text.size() && characters < kInfoFieldLength; ++characters) {
    // Step over one UTF-8 sequence: a lead byte and its continuation bytes.
    ++end;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  }
  return std::string(text.substr(0, end));
}

// The zero-padded year, month and day make name order equal date order, which uploadLogCertified
// relies on to find the newest file.
std::string ASSLogger::getCurrentFileName(platform::TimePoint date) {
  return std::string(kFilePrefix) + ASSDateFormatter::stringFromDate("yyyyMMdd", date) + ".log";
}

void ASSLogger::addLogWithMessage(std::string message) {
  // The job owns its message but holds a plain this, so the logger must outlive the work on its
  // queue.
  queue_->async([this, message = std::move(message)] { internal_addLog(message); });
}

void ASSLogger::internal_addLog(const std::string& message) {
  // The day is taken when the job runs: a message queued just before midnight may land in the next
  // day's file.
  addLogWithMessage(message, getCurrentFileName(ASSDateFormatter::now()));
}

platform::Bytes ASSLogger::generateMessage(std::string_view message) const {
  std::string line = ASSDateFormatter::stringFromDate("yyyyMMdHHmmss", ASSDateFormatter::now()) + "," +
                     std::string(message) + "," + loggerInfo() + "," +
                     DedAzaDDeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd0888420170518L() + ";";
  return platform::toBytes(line);
}

void ASSLogger::addLogWithMessage(std::string_view message, std::string_view fileName) {
  platform::Bytes line = generateMessage(message);
  std::string error;
  if (!DedAzaDLocalStorage::isFileExist(fileName, kFolder, kLogFolder) &&
      !DedAzaDLocalStorage::createFile(fileName, kFolder, kLogFolder, &error))
    return;
  std::uint64_t size = DedAzaDLocalStorage::getFileSize(fileName, kFolder, kLogFolder, &error);
  if (!error.empty()) return;
  platform::Bytes content;
  // A line that would push the file past kMaxFileSize skips the load, so content stays empty and
  // the save starts the file over with this line alone; a sum equal to the limit still appends.
  if (size + line.size() <= kMaxFileSize) {
    auto old = DedAzaDLocalStorage::loadDataFromFile(fileName, kFolder, kLogFolder);
    // When the old content cannot be read, the new line is dropped rather than written over it.
    if (!old) return;
    content = std::move(*old);
  }
  content.insert(content.end(), line.begin(), line.end());
  DedAzaDLocalStorage::saveDataToFile(fileName, content, kFolder, kLogFolder);
}

void ASSLogger::uploadLog() {
  std::string host = ASSCommon::getServerHost();
  if (DedAzaDDeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd0888120170518L(host) != kReachableViaWiFi) return;
  // The upload holds the queue until it is answered or its wait limit passes, so messages logged
  // meanwhile are written afterwards.
  queue_->async([this] { uploadLogCertified(); });
}

void ASSLogger::uploadLogCertified() {
  std::string error;
  auto names = DedAzaDLocalStorage::getDocumentsFolderFileListFromFolder(kFolder, kLogFolder, &error);
  if (!names || !error.empty()) return;
  // Today's file is still being written: it is never a candidate, wherever it sorts. After
  // the clock was set back, a later day's file sorts after it and is the newest finished one.
  const std::string today = getCurrentFileName(ASSDateFormatter::now());
  std::vector<std::string> logs;
  std::copy_if(names->begin(), names->end(), std::back_inserter(logs),
               [&](const std::string& name) { return name.starts_with(kFilePrefix) && name != today; });
  if (logs.empty()) return;
  std::sort(logs.begin(), logs.end(), ASSCommonUtils::caseInsensitiveLess);

  // With finished files of 1, 2 and 3 March, the first two are deleted unsent and 3 March is the
  // candidate. A file kept after a failed upload is tried again on later calls until a newer
  // finished one takes its place. The empty check above keeps size() - 1 from wrapping.
  const std::size_t candidate = logs.size() - 1;
  for (std::size_t i = 0; i < candidate; ++i) DedAzaDLocalStorage::removeFile(logs[i], kFolder, kLogFolder, &error);

  auto data = DedAzaDLocalStorage::loadDataFromFile(logs[candidate], kFolder, kLogFolder);
  if (!data) return;
  std::string text = platform::toString(*data);
  if (!platform::isValidUTF8(text)) return;
  auto json = generateJsonMessage(text);
  auto payload = json ? ASSCommonUtils::gzipAndBase64String(*json) : std::nullopt;
  if (payload && ASSLogUpdater().updateLog(*payload))
    DedAzaDLocalStorage::removeFile(logs[candidate], kFolder, kLogFolder, &error);
}

std::optional<std::string> ASSLogger::generateJsonMessage(const std::string& text) {
  return ASSJsonWrapper::convertToJsonStringWithDictionary(Value{{"error", text}, {"type", ""}});
}

}  // namespace device
