/*
 * Keeps one record for the running transaction, collects its errors and sends it as a log file. A
 * start recovers old crash notes, parks a copy of the record for a possible crash and turns
 * capture on; the finish turns capture off, then stores and uploads the record if it is worth
 * sending. The file is removed once the reply reports success. mutex_ guards the open record, the
 * sender and the set of files being uploaded, and is released before a request goes out.
 */
#include "orvipay/diagnostics/MQPTrackManager.h"

#include <algorithm>
#include <filesystem>

#include "orvipay/diagnostics/MQPCrashHandler.h"
#include "orvipay/diagnostics/MQPTrackUtil.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"

namespace orvipay {

namespace {

constexpr const char* kMQPTrackManagerTag = "MQPTrack";

platform::Value logProtocol() {
  return platform::Value{
      {"data", platform::Value{{"api_name", "/sdk/log"}, {"api_version", "1.0.0"}, {"params", platform::Value{{"log_v", "1.0"}}}}}};
}

}  // namespace

MQPTrackManager::MQPTrackManager(platform::Process& process)
    : dispatch_(process.singleton<platform::Dispatch>()) {}

MQPTrackManager::~MQPTrackManager() {
  // The crash handlers record into this manager: they must not outlive it.
  if (tracking_) MQPCrashHandler::stopTrack();
}

MQPTrackManager& MQPTrackManager::shared() { return platform::Process::current().singleton<MQPTrackManager>(); }

APayProcessor::Tracks MQPTrackManager::processorTracks() {
  MQPTrackManager* manager = &shared();
  return {[manager](const std::string& m, const std::string& d) { manager->onTrackBizError(m, d); },
          [manager](const std::string& m, const std::string& d) { manager->onTrackNetError(m, d); }};
}

void MQPTrackManager::setLogSender(LogSender sender) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  sender_ = std::move(sender);
}

// Transactions -------------------------------------------------------------------------

void MQPTrackManager::transactionWillStart(const std::string& order) {
  MQPTrackModel record;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // A start inside a running transaction changes nothing. It must also not reach the recovery,
    // which empties the crash directory and would delete the running record's parked copy.
    if (currentLog_) return;
    recoverCrashNotes();
    record = MQPTrackModel::makeWithOrder(order);
    currentLog_ = record;
  }
  // A signal handler cannot archive: the record waits beside its future note.
  std::filesystem::path pending = MQPTrackUtil::crashCachePath() / MQPTrackUtil::fileNameFor(record);
  // Written before capture starts, so that a note finds its record; the note's path is this one
  // plus the suffix, which recoverCrashNotes strips to find the pair.
  MQPTrackUtil::writeTrackToPath(record, pending);
  tracking_ = true;
  MQPCrashHandler::beginTrack(pending.string() + MQPTrackUtil::kNoteSuffix,
                              [this](const std::string& message, const std::string& detail) {
                                onTrackCraError(message, detail);
                              });
  // Also picks up the records recovered above and files whose earlier upload failed.
  dispatch_.globalQueue()->async([this] { uploadLogAll(); });
}

void MQPTrackManager::transactionDidFinish() {
  std::optional<MQPTrackModel> finished;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    finished = std::move(currentLog_);
    // Moving from an optional leaves it holding a moved-from record; without the reset the next
    // start would think a transaction is still running.
    currentLog_.reset();
  }
  tracking_ = false;
  // Capture ends before dropPending looks for a note, so a later signal does not write one after
  // that check.
  MQPCrashHandler::stopTrack();
  if (!finished) return;
  // Comes before the shouldUpload test, so a record not worth sending does not leave its parked
  // copy behind.
  dropPending(*finished);
  if (!finished->shouldUpload()) return;
  dispatch_.globalQueue()->async([this, record = std::move(*finished)] { store(record, true); });
}

void MQPTrackManager::dropPending(const MQPTrackModel& record) {
  const std::filesystem::path pending = MQPTrackUtil::crashCachePath() / MQPTrackUtil::fileNameFor(record);
  std::error_code ignored;
  // A signal whose previous handler let the process go on still left its note: the
  // pair stays for the next start to record.
  if (std::filesystem::exists(pending.string() + MQPTrackUtil::kNoteSuffix, ignored)) return;
  std::filesystem::remove(pending, ignored);
}

void MQPTrackManager::recoverCrashNotes() {
  platform::FileManager& files = platform::FileManager::defaultManager();
  const std::filesystem::path dir = MQPTrackUtil::crashCachePath();
  auto names = files.contentsOfDirectoryAtPath(dir);
  if (!names) return;
  const std::string suffix = MQPTrackUtil::kNoteSuffix;
  for (const std::string& name : *names) {
    if (!name.ends_with(suffix)) continue;
    auto note = files.contentsAtPath(dir / name);
    std::optional<MQPTrackModel> record =
        MQPTrackUtil::readTrackFromPath(dir / name.substr(0, name.size() - suffix.size()));
    // A note or a record without its partner cannot be rebuilt; the loop below deletes it.
    if (!note || !record) continue;
    std::string text = platform::toString(*note);
    std::size_t lineEnd = text.find('\n');
    // "Signal Lost 11\nf0\nf1\n" gives the message "Signal Lost 11" and the frames "f0\nf1".
    // Without a line end the whole text is the message and the frames are empty.
    std::string message = text.substr(0, lineEnd);
    std::string frames = lineEnd == std::string::npos ? "" : text.substr(lineEnd + 1);
    while (!frames.empty() && frames.back() == '\n') frames.pop_back();
    record->addTrack(MQPErrorTrack(MQPErrorTrack::Kind::Crash, message, "(\n" + frames + "\n)"));
    MQPTrackUtil::writeTrackIntoFile(*record);
  }
  // Whatever is left belonged to transactions of ended processes.
  for (const std::string& name : *names) {
    std::error_code ignored;
    std::filesystem::remove(dir / name, ignored);
  }
}

void MQPTrackManager::store(const MQPTrackModel& record, bool upload) {
  std::optional<std::string> name = MQPTrackUtil::writeTrackIntoFile(record);
  // A failed write yields no name, and so nothing to upload.
  if (name && upload) uploadLogFile(*name);
}

// Tracks -------------------------------------------------------------------------------

void MQPTrackManager::onTrackBizError(const std::string& message, const std::string& detail) {
  onErrorTrack(MQPErrorTrack(MQPErrorTrack::Kind::Business, message, detail));
}
void MQPTrackManager::onTrackNetError(const std::string& message, const std::string& detail) {
  onErrorTrack(MQPErrorTrack(MQPErrorTrack::Kind::Network, message, detail));
}
void MQPTrackManager::onTrackWarn(const std::string& message, const std::string& detail) {
  onErrorTrack(MQPErrorTrack(MQPErrorTrack::Kind::Warning, message, detail));
}

void MQPTrackManager::onTrackCraError(const std::string& message, const std::string& detail) {
  std::optional<MQPTrackModel> record;
  {
    // The mutex is recursive, so a terminate on a thread that already holds it still gets in.
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!currentLog_) return;
    currentLog_->addTrack(MQPErrorTrack(MQPErrorTrack::Kind::Crash, message, detail));
    record = std::move(currentLog_);
    currentLog_.reset();
  }
  // No upload, as the process is about to end: the file waits for uploadLogAll at the next
  // transaction start.
  store(*record, false);
  dropPending(*record);
}

void MQPTrackManager::onErrorTrack(const MQPErrorTrack& track) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Errors reported outside a transaction are dropped.
  if (currentLog_) currentLog_->addTrack(track);
}

// Files and uploads --------------------------------------------------------------------

std::optional<std::string> MQPTrackManager::storeToLocal() {
  std::optional<MQPTrackModel> record;
  {
    // Closes the record as a finish would, but capture stays on until transactionDidFinish, which
    // then finds no record to store.
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    record = std::move(currentLog_);
    currentLog_.reset();
  }
  if (!record) return std::nullopt;
  return MQPTrackUtil::writeTrackIntoFile(*record);
}

void MQPTrackManager::uploadLogAll() {
  platform::FileManager& files = platform::FileManager::defaultManager();
  auto names = files.contentsOfDirectoryAtPath(MQPTrackUtil::trackCachePath());
  if (!names) return;
  // Sorting the reversed range puts the greatest name first. uploadLogFile deletes a file that
  // comes when the limit is reached, so the smaller names are the ones at risk.
  std::sort(names->rbegin(), names->rend());
  for (const std::string& name : *names) {
    if (MQPTrackUtil::isLogFileName(name)) {
      uploadLogFile(name);
    } else if (MQPTrackUtil::isTemporaryFileName(name)) {
      continue;  // a record being stored right now: its write renames it into place
    } else {
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      removeLogFile(name);
    }
  }
}

void MQPTrackManager::uploadLogFile(const std::string& name) {
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (name.empty() || !MQPTrackUtil::isLogFileName(name) || uploadTasks_.count(name)) return;
    if (uploadTasks_.size() >= kMaxUploads) {
      // Past the limit a file is deleted, not queued for later.
      removeLogFile(name);
      return;
    }
    // Reserved before the request goes out, so a second caller skips the file.
    uploadTasks_.insert(name);
  }
  // False means the record cannot be read or has no log data, not that a send failed; such a file
  // is deleted, since a retry would end the same way.
  if (uploadTrack(name)) return;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  uploadTasks_.erase(name);
  removeLogFile(name);
}

bool MQPTrackManager::uploadTrack(const std::string& name) {
  std::optional<MQPTrackModel> record = MQPTrackUtil::readTrackFromFile(name);
  if (!record) return false;
  platform::Bytes text = record->getTrackLogData();
  if (text.empty()) return false;
  platform::Value payload{{"proto_data", platform::toBytes(logProtocol().toJSON())}, {"param_data", text}};
  LogSender sender;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    uploadTasks_.insert(name);
    sender = sender_;
  }
  Reply reply = [this, name](const platform::Value& answer) {
    // A reply whose "result" is not true keeps the file, and a later uploadLogAll sends it again.
    removeUploadedFiles(name, answer["result"].boolValue());
  };
  // Sent outside the lock: the processor takes its own, and replies take ours.
  if (sender)
    sender(payload, std::move(reply));
  else
    APayProcessor::defaultProcessor()->processLog(payload, std::move(reply));
  return true;
}

void MQPTrackManager::removeUploadedFiles(const std::string& name, bool succ) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  uploadTasks_.erase(name);
  if (succ) removeLogFile(name);
}

// Called with mutex_ held. A failed removal is only logged, and the next uploadLogAll meets the
// file again.
void MQPTrackManager::removeLogFile(const std::string& name) {
  if (auto removed = platform::FileManager::defaultManager().removeItemAtPath(MQPTrackUtil::pathWithFileName(name));
      !removed)
    platform::log(kMQPTrackManagerTag, removed.error().description);
}

std::optional<MQPTrackModel> MQPTrackManager::currentLog() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Returns a copy, so the caller's view does not follow tracks added later.
  return currentLog_;
}

std::set<std::string> MQPTrackManager::uploadTasks() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return uploadTasks_;
}

}  // namespace orvipay
