// GWURLRequestOperation: the transport under every gateway call. One operation sends one
// prepared HTTP request and collects the reply in memory. Its connection is started, and
// its reply handled, on the RPC layer's one network thread (URLRequestThread), a thread of
// its own that no busy pool can hold up; the operation queue only calls start(). The "Cookie" header comes from the RPC cookie jar, and a body of
// 160 bytes or more is sent gzipped when requestBodyGZip is set.
// States: paused -1, initial 0, ready 1, executing 2, finished 3; invalid transitions are
// ignored. cancel() acts only on an operation that has left the ready state. didFinish runs
// before the state becomes finished, so whoever waits for the finish sees the reply handled.
// Must be owned by a std::shared_ptr. Thread-safe: a recursive lock guards the state.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "device/rpc/GWRpcError.h"
#include "platform/dispatch/Queue.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

namespace platform {
struct HttpResult;
}

namespace device {

class GWURLRequestOperation : public std::enable_shared_from_this<GWURLRequestOperation> {
 public:
  enum State : std::int32_t { kPaused = -1, kInitial = 0, kReady = 1, kExecuting = 2, kFinished = 3 };
  // Bodies from this size on are compressed when requestBodyGZip is set.
  static constexpr std::size_t kGZipThreshold = 160;

  explicit GWURLRequestOperation(platform::HttpRequest request);
  virtual ~GWURLRequestOperation() = default;
  GWURLRequestOperation(const GWURLRequestOperation&) = delete;
  GWURLRequestOperation& operator=(const GWURLRequestOperation&) = delete;

  // Settings, read when the connection starts. The platform shows no activity indicator:
  // the flag is carried for callers that read it.
  bool networkActivityIndicatorVisible() const;
  void setNetworkActivityIndicatorVisible(bool visible);
  bool requestBodyGZip() const;
  void setRequestBodyGZip(bool gzip);
  // For a caller that blocks the main thread until the operation ends: its time-out is
  // counted in real time, since the virtual clock cannot move meanwhile.
  void setTimeoutInRealTime(bool real);

  // Ready: moves to executing and starts the connection on the network thread. Otherwise nothing.
  void start();
  // Not finished, not cancelled and no longer ready: marks it cancelled with the URL-loading
  // cancel error (-999) and ends the connection; it then finishes with that error.
  void cancel();
  // Ends the operation at once, whatever its state, with the cancel error unless it already has
  // an error: for a process that is going away.
  void abandon();
  // Ends the operation at once, queued or running, with the transport's time-out error unless
  // it has finished: for a caller whose own limit has passed. Not a cancel: isCancelled()
  // stays false.
  void timeOut();

  bool isConcurrent() const { return true; }
  bool isReady() const { return state() == kReady; }
  bool isExecuting() const { return state() == kExecuting; }
  bool isFinished() const { return state() == kFinished; }
  bool isCancelled() const;
  std::int32_t state() const;

  platform::HttpRequest request() const;  // as sent, once the connection has started
  std::optional<platform::HttpResponse> response() const;
  platform::Bytes responseData() const;
  // The body as UTF-8 text, read in the reply's charset (UTF-8 when it names none); nothing
  // without a reply, for an empty body, for a charset this client cannot decode, or when the
  // bytes are not text in that charset.
  std::optional<std::string> responseString() const;
  std::optional<GWRpcError> error() const;
  // An interceptor may set the cancel error (-999) to stop a call before it is sent.
  void setError(std::optional<GWRpcError> error);
  std::uint64_t totalBytesRead() const;
  std::thread::id createdThread() const { return createdThread_; }

  // Runs once, after the operation has finished, on the thread that finished it (at once when
  // it has finished already). The completion block runs after every observer.
  void addFinishObserver(std::function<void()> observer);
  void setCompletionBlock(std::function<void()> block);
  void waitUntilFinished() const;
  // False when `deadline` (real time) came first.
  bool waitUntilFinished(std::chrono::steady_clock::time_point deadline) const;

  static bool stateTransitionIsValid(std::int32_t from, std::int32_t to, bool cancelled);
  // The RPC layer's network thread, as a serial queue: one per process.
  static platform::QueuePtr URLRequestThread();

 protected:
  // Hooks for subclasses, run under the lock on the network thread (didFinish also on the
  // thread that abandons or times out the operation).
  virtual void didStart() {}
  virtual void didFinish() {}
  // Replaces the reply (a cached one for a 304); nothing clears it. The text is decoded again.
  void replaceResponse(std::optional<platform::HttpResponse> response);
  std::recursive_mutex& mutex() const { return lock_; }

 private:
  using Lock = std::unique_lock<std::recursive_mutex>;
  void setState(std::int32_t state);
  // didFinish, then the finished state; the announcement waits until the lock is released.
  void finishLocked();
  // Drops the connection and finishes now, past the transition table: nothing may be left
  // waiting, whatever the state.
  enum class Ending { Abandoned, TimedOut };
  void endNow(Ending how);
  void announceIfFinished();
  void startConnection();
  void cancelConnection();
  void connectionDidComplete(std::uint64_t serial, const platform::HttpResult& result);

  mutable std::recursive_mutex lock_;
  mutable std::condition_variable_any finished_;
  std::int32_t state_ = kInitial;
  bool cancelled_ = false;
  bool announced_ = false;
  bool networkActivityIndicatorVisible_ = true;
  bool requestBodyGZip_ = false;
  platform::HttpRequest request_;
  std::optional<platform::HttpResponse> response_;
  mutable std::optional<std::optional<std::string>> responseString_;
  std::optional<GWRpcError> error_;
  std::uint64_t totalBytesRead_ = 0;
  const std::thread::id createdThread_;
  // The HTTP client's task, and which completion still counts (late ones of a cancelled
  // connection are ignored).
  std::uint64_t connection_ = 0;
  std::uint64_t activeSerial_ = 0;
  std::uint64_t nextSerial_ = 0;
  std::vector<std::function<void()>> observers_;
  std::function<void()> completionBlock_;
};

}  // namespace device
