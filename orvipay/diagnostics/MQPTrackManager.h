// MQPTrackManager: the diagnostics of pay transactions, one per process (shared()).
// A transaction's start makes its record and begins crash capture, and sends the
// log files left by earlier transactions; tracks are added to the running record;
// the end archives a record with tracks to its file and uploads it. Files stay until
// the log endpoint confirms them (at most 21 uploads under way; beyond that, and for
// unreadable files, the file is deleted).
//
// The record ended is the one its transaction started with: the end takes it at
// once, on the calling thread, so a transaction started from the result callback
// gets a fresh record and cannot lose its own. Storing and uploads run on the global
// queue. Thread-safe.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "orvipay/cashier/APayProcessor.h"
#include "orvipay/diagnostics/MQPTrackModel.h"
#include "platform/foundation/Value.h"

namespace platform {
class Dispatch;
class Process;
}  // namespace platform

namespace orvipay {

class MQPTrackManager {
 public:
  static constexpr std::size_t kMaxUploads = 21;
  using Reply = std::function<void(const platform::Value& reply)>;
  // Posts a log payload ({"proto_data", "param_data"}) to the log endpoint; the reply
  // arrives later, {"error": ...} for a failure. Default: the facade's processor.
  using LogSender = std::function<void(const platform::Value& payload, Reply reply)>;

  explicit MQPTrackManager(platform::Process& process);
  ~MQPTrackManager();
  MQPTrackManager(const MQPTrackManager&) = delete;
  MQPTrackManager& operator=(const MQPTrackManager&) = delete;
  static MQPTrackManager& shared();  // the current process's

  // The processor's track callbacks, bound to this process's manager.
  static APayProcessor::Tracks processorTracks();
  void setLogSender(LogSender sender);

  void transactionWillStart(const std::string& order);
  void transactionDidFinish();

  void onTrackBizError(const std::string& message, const std::string& detail = "");
  void onTrackNetError(const std::string& message, const std::string& detail = "");
  void onTrackWarn(const std::string& message, const std::string& detail = "");
  // Appends a crash and stores the record at once (the process is about to end).
  void onTrackCraError(const std::string& message, const std::string& detail = "");
  void onErrorTrack(const MQPErrorTrack& track);

  // Every stored file, newest first; other files in the directory are deleted.
  void uploadLogAll();
  void uploadLogFile(const std::string& name);
  // True when the request went out.
  bool uploadTrack(const std::string& name);
  void removeUploadedFiles(const std::string& name, bool succ);
  // Archives the current record and drops it; the file name, none without a record.
  std::optional<std::string> storeToLocal();
  void removeLogFile(const std::string& name);

  // Turns what a fatal signal left (the running record and its note) into log files.
  void recoverCrashNotes();

  std::optional<MQPTrackModel> currentLog() const;
  std::set<std::string> uploadTasks() const;

 private:
  void store(const MQPTrackModel& record, bool upload);
  void dropPending(const MQPTrackModel& record);

  platform::Dispatch& dispatch_;
  mutable std::recursive_mutex mutex_;
  std::optional<MQPTrackModel> currentLog_;
  std::set<std::string> uploadTasks_;
  LogSender sender_;
  std::atomic<bool> tracking_{false};  // this manager's record is what the crash handlers feed
};

}  // namespace orvipay
