// MQPCrashHandler: crash capture while a pay transaction runs. beginTrack installs
// a terminate handler (uncaught exceptions) and handlers for SIGABRT, SIGILL,
// SIGSEGV, SIGFPE and SIGBUS, saving what was there; stopTrack puts it all back.
// Each captured crash is handed on to the saved handler, so the process still ends
// the way it would have without us; at most 20 crashes are recorded per process.
//
// An uncaught exception is recorded through the crash sink (a normal call: terminate
// handlers may allocate). A signal handler may only do async-signal-safe work, so it
// writes the signal number and up to 20 backtrace lines to the note path given at
// beginTrack with raw system calls; the manager turns that note into a crash track on
// the next start. beginTrack / stopTrack are thread-safe; the process has one set.
#pragma once

#include <functional>
#include <string>

namespace orvipay {

class MQPCrashHandler {
 public:
  static constexpr int kMaxEvents = 20;
  static constexpr int kMaxFrames = 128;
  static constexpr int kKeptFrames = 20;
  using CrashSink = std::function<void(const std::string& message, const std::string& detail)>;

  // notePath: where a signal leaves its note; sink: records an uncaught exception.
  static void beginTrack(const std::string& notePath, CrashSink sink);
  static void stopTrack();
  static bool isTracking();
  // The note's first line ("Signal Lost %d") is the message, the rest the backtrace.
  static std::string signalMessage(int signal);
};

}  // namespace orvipay
