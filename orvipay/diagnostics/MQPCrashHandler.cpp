/*
 * Records a crash and then lets the earlier handlers have it. beginTrack fills the global path,
 * sink and saved actions and installs two entry points: onSignal, which writes a note file, and
 * onTerminate, which calls the sink. gMutex guards starting, stopping and the copies onTerminate
 * makes; onSignal reads the globals without it, as taking a lock in a signal handler could
 * deadlock.
 */
#include "orvipay/diagnostics/MQPCrashHandler.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>

namespace orvipay {

namespace {

constexpr int kSignals[] = {SIGABRT, SIGILL, SIGSEGV, SIGFPE, SIGBUS};
constexpr std::size_t kSignalCount = std::size(kSignals);

// Signal handlers can reach only global state, so the capture's state is global: it
// belongs to the OS process, which has one set of signal actions, not to one app.
std::mutex gMutex;
std::atomic<bool> gTracking{false};
// Neither beginTrack nor stopTrack resets this, so the limit spans transactions. fetch_add returns
// the old value: 0 to 19 are recorded, and from 20 on a crash is only passed along.
std::atomic<int> gEvents{0};
struct sigaction gSaved[kSignalCount];
std::terminate_handler gSavedTerminate = nullptr;
MQPCrashHandler::CrashSink gSink;
char gNotePath[4096];

void restoreSignals() {
  for (std::size_t i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &gSaved[i], nullptr);
}

void writeAll(int fd, const char* text, std::size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, text, size);
    if (n <= 0) return;
    text += n;
    size -= static_cast<std::size_t>(n);
  }
}

// Async-signal-safe only: raw system calls, no allocation, no locks.
void onSignal(int signal) {
  if (gEvents.fetch_add(1) < MQPCrashHandler::kMaxEvents && gNotePath[0] != '\0') {
    int fd = open(gNotePath, O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd >= 0) {
      char line[32] = "Signal Lost ";
      std::size_t at = std::strlen(line);
      char digits[12];
      int count = 0;
      // snprintf is not async-signal-safe, so the number is turned into digits by hand, last one
      // first: 10 gives '0', '1', and the loop below writes "10".
      for (unsigned value = static_cast<unsigned>(signal); value > 0 || count == 0; value /= 10) digits[count++] = static_cast<char>('0' + value % 10);
      while (count > 0) line[at++] = digits[--count];
      line[at++] = '\n';
      writeAll(fd, line, at);
      void* frames[MQPCrashHandler::kMaxFrames];
      int depth = backtrace(frames, MQPCrashHandler::kMaxFrames);
      backtrace_symbols_fd(frames, depth < MQPCrashHandler::kKeptFrames ? depth : MQPCrashHandler::kKeptFrames, fd);
      close(fd);
    }
  }
  // Must come before raise, or the signal would come back to this handler.
  restoreSignals();
  // Blocked while this handler runs: delivered to the restored action on return.
  raise(signal);
}

std::string currentExceptionName() {
  std::type_info* type = abi::__cxa_current_exception_type();
  if (!type) return "std::terminate";
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), &std::free);
  return status == 0 && name ? name.get() : type->name();
}

std::string backtraceLines() {
  void* frames[MQPCrashHandler::kMaxFrames];
  int depth = backtrace(frames, MQPCrashHandler::kMaxFrames);
  std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames, depth), &std::free);
  std::string out = "(";
  for (int i = 0; symbols && i < depth; ++i) out += std::string(i ? ",\n" : "\n") + symbols.get()[i];
  return out + "\n)";
}

void onTerminate() {
  std::terminate_handler previous;
  MQPCrashHandler::CrashSink sink;
  {
    // gMutex is not recursive and stopTrack takes it below, so copies are made here and the lock
    // is released first.
    std::lock_guard<std::mutex> lock(gMutex);
    previous = gSavedTerminate;
    sink = gSink;
  }
  if (gEvents.fetch_add(1) < MQPCrashHandler::kMaxEvents && sink) {
    std::string description = "no exception";
    if (std::exception_ptr current = std::current_exception()) {
      try {
        std::rethrow_exception(current);
      } catch (const std::exception& e) {
        description = e.what();
      } catch (...) {
        description = "unknown exception";
      }
    }
    sink(currentExceptionName(), description + " " + backtraceLines());
  }
  // Puts the saved signal actions back first, so the SIGABRT from an abort below is not captured
  // as a second crash.
  MQPCrashHandler::stopTrack();
  if (previous) previous();
  // Reached when there was no earlier handler or it returned; a terminate handler must not return.
  std::abort();
}

}  // namespace

void MQPCrashHandler::beginTrack(const std::string& notePath, CrashSink sink) {
  std::lock_guard<std::mutex> lock(gMutex);
  // A second start would save our own handlers as the earlier ones, and stopTrack could then no
  // longer bring back the real ones.
  if (gTracking.load()) return;
  // The first backtrace() loads the unwinder, which allocates: do it here, not in a handler.
  void* warm[1];
  backtrace(warm, 1);
  std::size_t size = std::min(notePath.size(), sizeof gNotePath - 1);
  std::memcpy(gNotePath, notePath.data(), size);
  gNotePath[size] = '\0';
  gSink = std::move(sink);
  gSavedTerminate = std::set_terminate(onTerminate);
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &action, &gSaved[i]);
  gTracking.store(true);
}

void MQPCrashHandler::stopTrack() {
  std::lock_guard<std::mutex> lock(gMutex);
  // Without a start, gSaved holds zeros, and restoring it would overwrite the process's own
  // actions.
  if (!gTracking.load()) return;
  gTracking.store(false);
  restoreSignals();
  std::set_terminate(gSavedTerminate);
  gSink = nullptr;
}

bool MQPCrashHandler::isTracking() { return gTracking.load(); }

// Must stay equal to the line onSignal builds by hand.
std::string MQPCrashHandler::signalMessage(int signal) { return "Signal Lost " + std::to_string(signal); }

}  // namespace orvipay
