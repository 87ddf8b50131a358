/*
 * Drives one HTTP exchange from ready to finished. start() and cancel() only mark the operation
 * and queue the work, which startConnection, cancelConnection and connectionDidComplete do on the
 * network thread, while abandon() and timeOut() finish it on the caller's thread. Whichever path
 * finishes first wins, and later ones see the finished state and return. A finishing path settles
 * the outcome under the lock, releases it, then calls announceIfFinished, which wakes waiters and
 * runs callbacks.
 */
#include "device/rpc/GWURLRequestOperation.h"

#include <cerrno>

#include <iconv.h>

#include "device/rpc/APHTTPCookieStorage.h"
#include "device/rpc/GWGZipUtil.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/Strings.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpError.h"

namespace device {

namespace {

// The network thread of one process: every operation's connection starts here and its reply
// is handled here, one at a time; the HTTP client's own thread does the transfers. A thread
// of its own, not the pool's: callers block workers of the pool until their operations end,
// and with every worker so blocked the operations must still go on.
struct NetworkQueue {
  explicit NetworkQueue(platform::Process& process)
      : queue(process.singleton<platform::Dispatch>().makeThreadQueue("GWURLRequestThread")) {}
  platform::QueuePtr queue;
};

// The "charset" parameter of "Content-Type", lower-cased; "" when there is none.
std::string charsetOf(const platform::HttpResponse& response) {
  // Lower-casing first makes the search ignore case. For text/plain; Charset="GBK"; x=1 the tail
  // is "gbk"; x=1, the cut at the semicolon leaves "gbk" in its quotes, and trimming gives gbk.
  std::string type = platform::toLower(response.headers.get("Content-Type").value_or(""));
  auto at = type.find("charset=");
  if (at == std::string::npos) return {};
  std::string name = type.substr(at + 8);
  if (auto end = name.find(';'); end != std::string::npos) name.resize(end);
  while (!name.empty() && (name.back() == ' ' || name.back() == '"')) name.pop_back();
  while (!name.empty() && (name.front() == ' ' || name.front() == '"')) name.erase(0, 1);
  return name;
}

// The body as UTF-8 text, read in the named charset (UTF-8 when none is named); none when
// the bytes are not text in that charset or the charset is one this client cannot decode:
// text read in the wrong charset would be wrong text.
std::optional<std::string> decodeText(const platform::Bytes& body, const std::string& charset) {
  std::string raw = platform::toString(body);
  if (charset.empty() || charset == "utf-8") {
    if (!platform::isValidUTF8(raw)) return std::nullopt;
    return raw;
  }
  // The name comes from the server: keep the converter's own "//" options out of it.
  if (charset.find('/') != std::string::npos) return std::nullopt;
  iconv_t converter = iconv_open("UTF-8", charset.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string text;
  char chunk[4096];
  char* in = raw.data();
  std::size_t inLeft = raw.size();
  constexpr auto kFailed = static_cast<std::size_t>(-1);
  bool ok = true;
  // Each pass fills at most one chunk, and iconv moves in and inLeft past what it used. E2BIG only
  // means the chunk is full, so the loop goes on; a bad or cut-off sequence ends it. 10,000 bytes
  // of output, for example, take at least three passes.
  while (ok && inLeft > 0) {
    char* out = chunk;
    std::size_t outLeft = sizeof chunk;
    ok = iconv(converter, &in, &inLeft, &out, &outLeft) != kFailed || errno == E2BIG;
    text.append(chunk, static_cast<std::size_t>(out - chunk));
  }
  if (ok) {  // ends a shift state the input may have left open
    char* out = chunk;
    std::size_t outLeft = sizeof chunk;
    ok = iconv(converter, nullptr, nullptr, &out, &outLeft) != kFailed;
    text.append(chunk, static_cast<std::size_t>(out - chunk));
  }
  iconv_close(converter);
  // Text converted before the failure is dropped, not returned in part.
  if (!ok) return std::nullopt;
  return text;
}

}  // namespace

GWURLRequestOperation::GWURLRequestOperation(platform::HttpRequest request)
    : request_(std::move(request)), createdThread_(std::this_thread::get_id()) {
  setState(kReady);
}

platform::QueuePtr GWURLRequestOperation::URLRequestThread() {
  return platform::Process::current().singleton<NetworkQueue>().queue;
}

// Ready may finish directly only when cancelled, and finished is final. None of the listed states
// leads to itself: from 2 to 2 is refused. The initial state falls to the default case and may go
// anywhere.
bool GWURLRequestOperation::stateTransitionIsValid(std::int32_t from, std::int32_t to, bool cancelled) {
  switch (from) {
    case kPaused: return to == kReady;
    case kReady: return to == kPaused || to == kExecuting || (to == kFinished && cancelled);
    case kExecuting: return to == kPaused || to == kFinished;
    case kFinished: return false;
    default: return true;
  }
}

// A refused move leaves the state as it was without telling the caller. The lock is recursive, so
// callers may already hold it.
void GWURLRequestOperation::setState(std::int32_t state) {
  Lock lock(lock_);
  if (!stateTransitionIsValid(state_, state, cancelled_)) return;
  state_ = state;
}

std::int32_t GWURLRequestOperation::state() const {
  Lock lock(lock_);
  return state_;
}

bool GWURLRequestOperation::isCancelled() const {
  Lock lock(lock_);
  return cancelled_;
}

bool GWURLRequestOperation::networkActivityIndicatorVisible() const {
  Lock lock(lock_);
  return networkActivityIndicatorVisible_;
}

void GWURLRequestOperation::setNetworkActivityIndicatorVisible(bool visible) {
  Lock lock(lock_);
  networkActivityIndicatorVisible_ = visible;
}

bool GWURLRequestOperation::requestBodyGZip() const {
  Lock lock(lock_);
  return requestBodyGZip_;
}

void GWURLRequestOperation::setRequestBodyGZip(bool gzip) {
  Lock lock(lock_);
  requestBodyGZip_ = gzip;
}

void GWURLRequestOperation::setTimeoutInRealTime(bool real) {
  Lock lock(lock_);
  request_.timeoutInRealTime = real;
}

platform::HttpRequest GWURLRequestOperation::request() const {
  Lock lock(lock_);
  return request_;
}

std::optional<platform::HttpResponse> GWURLRequestOperation::response() const {
  Lock lock(lock_);
  return response_;
}

platform::Bytes GWURLRequestOperation::responseData() const {
  Lock lock(lock_);
  return response_ ? response_->body : platform::Bytes{};
}

std::optional<std::string> GWURLRequestOperation::responseString() const {
  Lock lock(lock_);
  // The outer optional says whether decoding was tried, the inner one whether it gave text, so a
  // failed decoding is not repeated.
  if (!responseString_) {
    // An empty body is no text at all, so an empty reply reads as "no data" rather than as
    // text that fails to parse.
    if (!response_ || response_->body.empty())
      responseString_.emplace(std::nullopt);
    else
      responseString_.emplace(decodeText(response_->body, charsetOf(*response_)));
  }
  return *responseString_;
}

std::optional<GWRpcError> GWURLRequestOperation::error() const {
  Lock lock(lock_);
  return error_;
}

void GWURLRequestOperation::setError(std::optional<GWRpcError> error) {
  Lock lock(lock_);
  error_ = std::move(error);
}

std::uint64_t GWURLRequestOperation::totalBytesRead() const {
  Lock lock(lock_);
  return totalBytesRead_;
}

void GWURLRequestOperation::replaceResponse(std::optional<platform::HttpResponse> response) {
  Lock lock(lock_);
  response_ = std::move(response);
  responseString_.reset();
}

void GWURLRequestOperation::addFinishObserver(std::function<void()> observer) {
  {
    Lock lock(lock_);
    // Tested under the lock that announceIfFinished holds when it takes the list, so an observer
    // is either in that list or run below, never both.
    if (!announced_) {
      observers_.push_back(std::move(observer));
      return;
    }
  }
  observer();
}

void GWURLRequestOperation::setCompletionBlock(std::function<void()> block) {
  Lock lock(lock_);
  completionBlock_ = std::move(block);
}

void GWURLRequestOperation::waitUntilFinished() const {
  Lock lock(lock_);
  // Waits for the announcement, not the finished state. It is made before the observers run, so a
  // waiter may return while they are still running. Do not call this from a hook: the announcement
  // comes only after the hook has returned.
  finished_.wait(lock, [&] { return announced_; });
}

bool GWURLRequestOperation::waitUntilFinished(std::chrono::steady_clock::time_point deadline) const {
  Lock lock(lock_);
  return finished_.wait_until(lock, deadline, [&] { return announced_; });
}

void GWURLRequestOperation::start() {
  Lock lock(lock_);
  if (state_ != kReady) return;
  setState(kExecuting);
  // The captured pointer keeps the operation alive until the queued work has run.
  URLRequestThread()->async([self = shared_from_this()] { self->startConnection(); });
}

void GWURLRequestOperation::cancel() {
  Lock lock(lock_);
  if (state_ == kFinished || cancelled_ || state_ == kReady) return;
  cancelled_ = true;
  error_ = GWRpcError::cancelled(request_.url);
  // Queued behind the start. If the connection has not begun yet, startConnection sees the flag
  // and finishes without sending, and this task then finds nothing to do.
  URLRequestThread()->async([self = shared_from_this()] { self->cancelConnection(); });
}

void GWURLRequestOperation::abandon() { endNow(Ending::Abandoned); }

void GWURLRequestOperation::timeOut() { endNow(Ending::TimedOut); }

void GWURLRequestOperation::endNow(Ending how) {
  {
    Lock lock(lock_);
    if (state_ == kFinished) return;
    if (how == Ending::Abandoned) {
      cancelled_ = true;
      if (!error_) error_ = GWRpcError::cancelled(request_.url);
    } else {
      error_ = GWRpcError::fromTransport(platform::HttpError::make(platform::HttpErrorCode::Timeout, request_.url));
    }
    if (connection_) platform::HttpClient::shared().cancel(connection_);
    connection_ = 0;
    // Serial 0 matches no connection, so a completion already on its way is ignored.
    activeSerial_ = 0;
    didFinish();
    // Written directly, because setState would refuse some of these moves: timing out a queued
    // operation goes from 1 to 3 with cancelled_ false, which the table rejects. A startConnection
    // still queued then finds the state finished.
    state_ = kFinished;
  }
  announceIfFinished();
}

// Call with the lock held, and follow with announceIfFinished once it is released.
void GWURLRequestOperation::finishLocked() {
  didFinish();
  setState(kFinished);
}

void GWURLRequestOperation::announceIfFinished() {
  std::vector<std::function<void()>> observers;
  std::function<void()> completion;
  {
    Lock lock(lock_);
    if (state_ != kFinished || announced_) return;
    announced_ = true;
    // Taken out under the lock but called after this block releases it, so a slow callback does
    // not hold up other threads that read the operation.
    observers.swap(observers_);
    completion = std::move(completionBlock_);
    // A moved-from function has an unspecified value, so it is cleared explicitly.
    completionBlock_ = nullptr;
  }
  finished_.notify_all();
  for (auto& observer : observers) observer();
  if (completion) completion();
}

void GWURLRequestOperation::startConnection() {
  {
    Lock lock(lock_);
    if (state_ == kFinished) return;
    if (cancelled_) {
      finishLocked();
    } else {
      request_.headers.set(
          "Cookie", APHTTPCookieStorage::sharedHTTPCookieStorage().httpCookieHeaderStrForUrl(request_.url).value_or(""));
      if (!request_.body.empty() && requestBodyGZip_ && request_.body.size() >= kGZipThreshold) {
        request_.body = GWGZipUtil::compressGZip(request_.body).value_or(platform::Bytes{});
        request_.headers.set("Content-Encoding", "gzip");
        // The length set when the request was built counted the plain body, so it is written
        // again. A body of 159 bytes skips this block, one of 160 enters it.
        request_.headers.set("Content-Length", std::to_string(request_.body.size()));
      }
      // Counting starts at 1, which leaves 0 to mean no connection.
      std::uint64_t serial = ++nextSerial_;
      activeSerial_ = serial;
      // The completion is queued to this same serial thread, so it cannot run before connection_
      // is assigned.
      connection_ = platform::HttpClient::shared().send(
          request_, URLRequestThread(),
          [self = shared_from_this(), serial](const platform::HttpResult& result) {
            self->connectionDidComplete(serial, result);
          });
      if (connection_ == 0) {
        // The process is ending and the client took nothing: no completion will come.
        activeSerial_ = 0;
        error_ = GWRpcError::cancelled(request_.url);
        finishLocked();
      } else {
        didStart();
      }
    }
  }
  announceIfFinished();
}

void GWURLRequestOperation::cancelConnection() {
  {
    Lock lock(lock_);
    if (state_ == kFinished) return;
    if (connection_) platform::HttpClient::shared().cancel(connection_);
    connection_ = 0;
    activeSerial_ = 0;
    // The error was already set by cancel(), so didFinish sees it here.
    finishLocked();
  }
  announceIfFinished();
}

void GWURLRequestOperation::connectionDidComplete(std::uint64_t serial, const platform::HttpResult& result) {
  {
    Lock lock(lock_);
    // A mismatch means the completion belongs to a connection that was dropped meanwhile.
    if (state_ == kFinished || serial != activeSerial_) return;
    connection_ = 0;
    activeSerial_ = 0;
    // Only a failed transfer sets an error here. A reply with status 404 or 500 is stored just
    // like a 200, before didFinish looks at it.
    if (result.error) {
      error_ = GWRpcError::fromTransport(*result.error);
    } else {
      response_ = result.response;
      responseString_.reset();
      totalBytesRead_ += result.response.body.size();
    }
    finishLocked();
  }
  announceIfFinished();
}

}  // namespace device
