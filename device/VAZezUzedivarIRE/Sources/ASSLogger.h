// ASSLogger: the security module's own error log, one per process: one file per local
// day ("ASSErrorLog" + yyyyMMdd + ".log") under Library/errorlog, each line
// "time,message,tid,ovdid,bundle id;" (time as yyyyMMdHHmmss). A file that would grow
// past kMaxFileSize starts again with the newest line. On Wi-Fi, uploadLog sends the
// last finished day's file to the server and deletes it once the server confirms;
// older files are deleted unsent. Today's file is never sent or deleted, even when a
// file of a later day (the clock was set back) sorts after it.
// Writes and uploads run one at a time on the logger's own queue (an upload holds it
// for up to 30 s); the other members are thread-safe.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dispatch/Queue.h"
#include "platform/foundation/Value.h"

namespace platform {
class Process;
}

namespace device {

class ASSLogger {
 public:
  static constexpr std::string_view kLogFolder = "/errorlog";
  static constexpr std::string_view kFilePrefix = "ASSErrorLog";
  static constexpr std::uint64_t kMaxFileSize = 51200;
  static constexpr std::size_t kInfoFieldLength = 20;

  explicit ASSLogger(platform::Process& process);
  static ASSLogger& sharedInstance();

  // Takes "tid" and "ovdid" (text, else "") of the task parameters for later lines.
  void initializeWithArgs(const platform::Value& parameters);
  // Appends a line to today's file, on the queue.
  void addLogWithMessage(std::string message);
  // Reads the reachability of the gateway host now; on Wi-Fi only, queues the upload.
  void uploadLog();

  // The first kInfoFieldLength characters (never a part of one).
  static std::string limitedLengthString(std::string_view text);
  static std::string getCurrentFileName(platform::TimePoint date);
  // Appends the line for `message` to the named file in the log folder (file errors lose
  // the line). Runs on the caller's thread: callers serialise through the queue.
  void addLogWithMessage(std::string_view message, std::string_view fileName);
  platform::Bytes generateMessage(std::string_view message) const;
  // The upload itself, on the caller's thread.
  void uploadLogCertified();
  // {"error": text, "type": ""}
  static std::optional<std::string> generateJsonMessage(const std::string& text);

  std::string loggerInfo() const;
  const platform::QueuePtr& queue() const { return queue_; }

 private:
  void internal_addLog(const std::string& message);

  platform::QueuePtr queue_;
  mutable std::mutex mutex_;  // guards loggerInfo_
  std::string loggerInfo_ = ",";
};

}  // namespace device
