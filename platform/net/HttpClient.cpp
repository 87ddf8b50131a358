#include "platform/net/HttpClient.h"

#include <curl/curl.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/URL.h"
#include "platform/net/CookieStorage.h"
#include "platform/net/Reachability.h"

namespace platform {

namespace {

constexpr int kMaxRedirects = 16;
std::once_flag g_curlInit;

struct SyncWaiter {
  std::mutex mutex;
  std::condition_variable done;
  std::optional<HttpResult> result;
};

HttpErrorCode codeFor(CURLcode rc) {
  switch (rc) {
    case CURLE_OPERATION_TIMEDOUT: return HttpErrorCode::Timeout;
    case CURLE_COULDNT_CONNECT: return HttpErrorCode::CannotConnect;
    case CURLE_COULDNT_RESOLVE_HOST: return HttpErrorCode::CannotFindHost;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL: return HttpErrorCode::BadURL;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE: return HttpErrorCode::ConnectionLost;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE: return HttpErrorCode::SecureConnectionFailed;
    case CURLE_TOO_MANY_REDIRECTS: return HttpErrorCode::TooManyRedirects;
    default: return HttpErrorCode::Other;
  }
}

constexpr std::string_view kHttpClientTag = "HttpClient";

bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Whether a PEM text holds certificates, each of them whole, as the TLS library under
// libcurl reads it: libcurl hands the trust blob to that library as a request starts, and
// one block it cannot read then refuses every secure request without naming a file. So the
// same reader judges the file when it is added, every block of it. A block under the
// headers of an encrypted one would have that reader ask for a pass phrase, from the
// terminal or standard input, and wait there: here nobody is asked, and such a block is
// one it cannot read.
enum class PemCertificates { None, Whole, Damaged };
PemCertificates readPemCertificates(std::string_view pem) {
  if (pem.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return PemCertificates::Damaged;
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  if (!bio) return PemCertificates::Damaged;
  pem_password_cb* noPassPhrase = [](char*, int, int, void*) { return -1; };
  STACK_OF(X509_INFO)* blocks = PEM_X509_INFO_read_bio(bio, nullptr, noPassPhrase, nullptr);
  BIO_free(bio);
  // Its complaints stay out of the next reader's way on this thread.
  ERR_clear_error();
  if (!blocks) return PemCertificates::Damaged;
  int certificates = 0;
  for (int i = 0; i < sk_X509_INFO_num(blocks); ++i)
    if (sk_X509_INFO_value(blocks, i)->x509) ++certificates;
  sk_X509_INFO_pop_free(blocks, X509_INFO_free);
  return certificates > 0 ? PemCertificates::Whole : PemCertificates::None;
}

}  // namespace

class HttpClient::Impl {
 public:
  explicit Impl(Process& process)
      : process_(process),
        dispatch_(process.singleton<Dispatch>()),
        cookies_(process.singleton<CookieStorage>()),
        reachability_(process.singleton<Reachability>()) {
    std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
    thread_ = std::thread([this] { run(); });
  }

  ~Impl() {
    stop();
    curl_multi_cleanup(multi_);
  }

  TaskId send(HttpRequest request, QueuePtr queue, Completion completion) {
    auto task = std::make_shared<Task>();
    task->request = std::move(request);
    task->queue = queue ? std::move(queue) : dispatch_.mainQueue();
    task->completion = std::move(completion);
    return submit(task) ? task->id : 0;
  }

  std::size_t requestsInFlight() const { return inFlight_->load(); }

  HttpResult sendSync(HttpRequest request) {
    if (isNetworkThread())
      return {{}, HttpError::make(HttpErrorCode::Other, request.url, "a synchronous request cannot wait on the network thread")};
    auto task = std::make_shared<Task>();
    task->waiter = std::make_shared<SyncWaiter>();
    // Only the main thread moves virtual time: blocked here, it could never reach the deadline.
    if (dispatch_.isMainThread()) request.timeoutInRealTime = true;
    task->request = std::move(request);
    auto waiter = task->waiter;
    if (!submit(task)) return {{}, HttpError::make(HttpErrorCode::Cancelled, task->request.url, "the process is ending")};
    // The deadline, a reply or the ending process settles the task; nothing else can.
    std::unique_lock<std::mutex> lock(waiter->mutex);
    waiter->done.wait(lock, [&] { return waiter->result.has_value(); });
    return std::move(*waiter->result);
  }

  void cancel(TaskId id) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) return;
      cancels_.push_back(id);
    }
    curl_multi_wakeup(multi_);
  }

  void setCABundle(std::filesystem::path pem) {
    std::lock_guard<std::mutex> lock(mutex_);
    caBundle_ = std::move(pem);
    rebuildTrust();
  }

  Result<void> addTrustedCertificates(const std::filesystem::path& pem) {
    auto text = readWholeFile(pem);
    if (!text.ok()) return text.error();
    const std::string pemText = toString(*text);
    switch (readPemCertificates(pemText)) {
      case PemCertificates::None: return formatError(ErrorCode::Malformed, pem.string() + " holds no PEM certificate");
      case PemCertificates::Damaged:
        return formatError(ErrorCode::Malformed, pem.string() + " holds a damaged PEM certificate");
      case PemCertificates::Whole: break;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    extraCAs_ += "\n" + pemText;
    rebuildTrust();
    return {};
  }

  // With further CAs, libcurl is handed one blob: the base store's certificates (the
  // bundle's, or the file the library would read by default) followed by the extras,
  // because a CA file of its own would replace the system's store, not add to it.
  // Under mutex_.
  void rebuildTrust() {
    if (extraCAs_.empty()) {
      trustBlob_.clear();
      return;
    }
    std::filesystem::path base = caBundle_;
    if (base.empty()) {
      CURL* probe = curl_easy_init();
      char* path = nullptr;
      if (probe && curl_easy_getinfo(probe, CURLINFO_CAINFO, &path) == CURLE_OK && path) base = path;
      if (probe) curl_easy_cleanup(probe);
    }
    std::string baseText;
    if (!base.empty()) {
      if (auto read = readWholeFile(base); read.ok()) baseText = toString(*read);
    }
    trustBlob_ = baseText + extraCAs_;
  }

  std::string trustBlob() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return trustBlob_;
  }

  std::filesystem::path caBundle() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return caBundle_;
  }

  bool isNetworkThread() const { return std::this_thread::get_id() == thread_.get_id(); }

  void stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) return;
      stopping_ = true;
    }
    curl_multi_wakeup(multi_);
    if (thread_.joinable()) thread_.join();
  }

 private:
  struct Task {
    TaskId id = 0;
    HttpRequest request;  // as the current hop sends it (a redirect may change method and body)
    std::string url;      // the current hop's URL; written on the network thread under urlMutex
    std::mutex urlMutex;
    QueuePtr queue;
    Completion completion;
    std::shared_ptr<SyncWaiter> waiter;
    // With the deadline on the virtual clock a timer ends the request and libcurl gets
    // no time-out of its own: real time must not end it first.
    bool onVirtualClock = false;
    TimePoint clockDeadline;
    std::chrono::steady_clock::time_point deadline;
    std::atomic<TimerId> deadlineTimer{0};
    // Set by whichever of the reply, the deadline, a cancel or the ending process
    // hands the result on first; the others then hand on nothing.
    std::atomic<bool> settled{false};
    int redirects = 0;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    HttpResponse response;
    char errorBuffer[CURL_ERROR_SIZE] = {};
  };

  bool submit(const std::shared_ptr<Task>& task) {
    task->id = nextId_++;
    task->url = task->request.url;
    task->onVirtualClock = dispatch_.clock().isVirtual() && !task->request.timeoutInRealTime;
    inFlight_->fetch_add(1);
    dispatch_.beginOutsideWork();
    if (task->onVirtualClock) {
      task->clockDeadline = saturatedAfter(dispatch_.clock().now(), task->request.timeout);
      std::weak_ptr<Task> weak = task;
      task->deadlineTimer = dispatch_.schedule(dispatch_.mainQueue(), task->request.timeout, Duration::zero(), [this, weak] {
        if (auto t = weak.lock()) expire(t);
      });
    } else {
      task->deadline = saturatedAfter(std::chrono::steady_clock::now(), task->request.timeout);
    }
    bool taken = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!stopping_) {
        incoming_.push_back(task);
        taken = true;
      }
    }
    if (!taken) {
      if (!task->settled.exchange(true)) {
        dispatch_.cancel(task->deadlineTimer.load());
        workDone();
      }
      return false;
    }
    curl_multi_wakeup(multi_);
    return true;
  }

  // The deadline timer: on the main queue, so under the virtual clock the time-out
  // is handed on at the very moment `advance` passes the deadline, in order with every
  // other timer. The network thread then drops the transfer.
  void expire(const std::shared_ptr<Task>& task) {
    std::string url;
    {
      std::lock_guard<std::mutex> lock(task->urlMutex);
      url = task->url;
    }
    if (!settle(task, HttpResult{{}, HttpError::make(HttpErrorCode::Timeout, url)})) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) return;
      cancels_.push_back(task->id);
    }
    curl_multi_wakeup(multi_);
  }

  void workDone() {
    inFlight_->fetch_sub(1);
    dispatch_.endOutsideWork();
  }

  void run() {
    Process::Scope scope(process_);
    for (;;) {
      std::deque<std::shared_ptr<Task>> incoming;
      std::vector<TaskId> cancels;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) break;
        incoming.swap(incoming_);
        cancels.swap(cancels_);
      }
      for (auto& task : incoming) begin(task);
      for (TaskId id : cancels) {
        auto it = active_.find(id);
        if (it == active_.end()) continue;
        auto task = it->second;
        detach(*task);
        finish(task, HttpError::make(HttpErrorCode::Cancelled, task->url));
      }
      int running = 0;
      curl_multi_perform(multi_, &running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Task* raw = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
        auto it = active_.find(raw->id);
        if (it == active_.end()) continue;
        auto task = it->second;  // finishing erases the map's reference
        hopDone(task, msg->data.result);
      }
      curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
    // The process is ending: nobody is left to run completions, but a synchronous
    // caller is still waiting and must be let go.
    std::deque<std::shared_ptr<Task>> leftover;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      leftover.swap(incoming_);
    }
    for (auto& [id, task] : active_) {
      detach(*task);
      leftover.push_back(task);
    }
    active_.clear();
    for (auto& task : leftover) {
      if (task->waiter) settle(task, HttpResult{{}, HttpError::make(HttpErrorCode::Cancelled, task->url, "the process is ending")});
    }
  }

  void begin(const std::shared_ptr<Task>& task) {
    if (task->settled) return;  // its deadline passed before it got here
    active_[task->id] = task;
    if (!reachability_.isReachable()) {
      finish(task, HttpError::make(HttpErrorCode::NotConnected, task->url));
      return;
    }
    for (const auto& h : task->request.headers) {
      if (h.name.empty() || hasLineBreak(h.name) || hasLineBreak(h.value) || h.name.find(':') != std::string::npos) {
        finish(task, HttpError::make(HttpErrorCode::Other, task->url, "malformed header field \"" + h.name + "\""));
        return;
      }
    }
    startHop(task);
  }

  static size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* task = static_cast<Task*>(user);
    std::string_view line(data, size * count);
    // Each status line starts a new header block (an interim 100 reply, then the real one).
    if (line.starts_with("HTTP/")) {
      task->response.headers = {};
      return size * count;
    }
    auto colon = line.find(':');
    if (colon != std::string_view::npos)
      task->response.headers.add(std::string(trimmed(line.substr(0, colon), kLineBlanks)),
                                 std::string(trimmed(line.substr(colon + 1), kLineBlanks)));
    return size * count;
  }

  static size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* task = static_cast<Task*>(user);
    task->response.body.insert(task->response.body.end(), data, data + size * count);
    return size * count;
  }

  void startHop(const std::shared_ptr<Task>& task) {
    // No time-out of libcurl's own under the virtual clock (zero: none); the deadline
    // timer ends the request.
    std::chrono::milliseconds remaining{0};
    if (task->onVirtualClock) {
      if (dispatch_.clock().now() >= task->clockDeadline) {
        finish(task, HttpError::make(HttpErrorCode::Timeout, task->url));
        return;
      }
    } else {
      remaining = std::chrono::duration_cast<std::chrono::milliseconds>(task->deadline - std::chrono::steady_clock::now());
      if (remaining.count() <= 0) {
        finish(task, HttpError::make(HttpErrorCode::Timeout, task->url));
        return;
      }
    }
    const HttpRequest& r = task->request;
    task->response = {};
    task->errorBuffer[0] = 0;
    CURL* e = curl_easy_init();
    task->easy = e;
    curl_easy_setopt(e, CURLOPT_URL, task->url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, task.get());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, task->errorBuffer);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Impl::onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, task.get());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, task.get());
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(remaining.count()));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, r.verifyTLS ? 1L : 0L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, r.verifyTLS ? 2L : 0L);
    std::string ca = caBundle().string();
    if (!ca.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, ca.c_str());
    std::string trust = trustBlob();
    if (!trust.empty()) {
      curl_blob blob{trust.data(), trust.size(), CURL_BLOB_COPY};
      curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob);
    }

    static const char kEmpty[] = "";
    const char* body = r.body.empty() ? kEmpty : reinterpret_cast<const char*>(r.body.data());
    if (r.method == "GET") {
      curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else if (r.method == "HEAD") {
      curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else if (r.method == "POST" || !r.body.empty()) {
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, body);
      if (r.method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.c_str());
    } else {
      curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.c_str());
    }

    curl_slist* list = nullptr;
    auto append = [&](const std::string& line) { list = curl_slist_append(list, line.c_str()); };
    // libcurl's syntax: "Name;" sends the field empty, "Name:" keeps a default out.
    for (const auto& h : r.headers) append(h.value.empty() ? h.name + ";" : h.name + ": " + h.value);
    for (const auto& name : r.omittedDefaults)
      if (!r.headers.contains(name)) append(name + ":");
    if (!r.headers.contains("Expect")) append("Expect:");
    if (r.handleCookies && !r.headers.contains("Cookie")) {
      std::string cookie = cookies_.cookieHeaderForURL(task->url);
      if (!cookie.empty()) append("Cookie: " + cookie);
    }
    task->headerList = list;
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, list);
    curl_multi_add_handle(multi_, e);
  }

  void detach(Task& task) {
    if (task.easy) {
      curl_multi_remove_handle(multi_, task.easy);
      curl_easy_cleanup(task.easy);
      task.easy = nullptr;
    }
    curl_slist_free_all(task.headerList);
    task.headerList = nullptr;
  }

  void hopDone(const std::shared_ptr<Task>& task, CURLcode rc) {
    long status = 0;
    curl_easy_getinfo(task->easy, CURLINFO_RESPONSE_CODE, &status);
    const char* location = nullptr;
    curl_easy_getinfo(task->easy, CURLINFO_REDIRECT_URL, &location);
    std::string next = location ? location : "";
    std::string detail = task->errorBuffer[0] ? task->errorBuffer : curl_easy_strerror(rc);
    detach(*task);
    if (task->settled) {  // timed out while this hop was ending: the reply is not seen
      active_.erase(task->id);
      return;
    }
    if (rc != CURLE_OK) {
      const HttpErrorCode code = codeFor(rc);
      // Nothing else tells a tester why no request reached a server with a wrong or missing CA.
      if (code == HttpErrorCode::SecureConnectionFailed) {
        Result<URL> url = URL::parse(task->url);
        log(kHttpClientTag,
            "secure connection to " + (url && url->host() ? *url->host() : task->url) + " refused: " + detail);
      }
      finish(task, HttpError::make(code, task->url, detail));
      return;
    }
    task->response.status = static_cast<int>(status);
    task->response.url = task->url;
    if (task->request.handleCookies) cookies_.storeFromResponse(task->response.headers, task->url);

    bool redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    if (redirect && task->request.followRedirects && !next.empty()) {
      if (++task->redirects > kMaxRedirects) {
        finish(task, HttpError::make(HttpErrorCode::TooManyRedirects, task->url));
        return;
      }
      // As browsers do: 303, and 301/302 after a POST, continue as a GET without the body.
      if (status == 303 || ((status == 301 || status == 302) && task->request.method == "POST")) {
        if (task->request.method != "HEAD") task->request.method = "GET";
        task->request.body.clear();
      }
      {
        std::lock_guard<std::mutex> lock(task->urlMutex);
        task->url = next;
      }
      startHop(task);
      return;
    }
    if (task->request.failOnErrorStatus && (status < 200 || status > 299)) {
      HttpError error = HttpError::make(HttpErrorCode::BadStatus, task->url);
      error.status = static_cast<int>(status);
      error.description = "Request failed: status " + std::to_string(status);
      finish(task, std::move(error));
      return;
    }
    finish(task, std::nullopt);
  }

  void finish(const std::shared_ptr<Task>& task, std::optional<HttpError> error) {
    active_.erase(task->id);
    settle(task, HttpResult{std::move(task->response), std::move(error)});
  }

  // Hands the result on unless another path already has; any thread.
  bool settle(const std::shared_ptr<Task>& task, HttpResult result) {
    if (task->settled.exchange(true)) return false;
    if (TimerId timer = task->deadlineTimer.load()) dispatch_.cancel(timer);
    if (task->waiter) {
      workDone();  // before the caller wakes, so it no longer counts itself in flight
      std::lock_guard<std::mutex> lock(task->waiter->mutex);
      task->waiter->result = std::move(result);
      task->waiter->done.notify_all();
      return true;
    }
    // In flight until the completion has returned, so a pump until idle runs it.
    task->queue->async([completion = std::move(task->completion), result = std::move(result),
                        inFlight = inFlight_, dispatch = &dispatch_] {
      if (completion) completion(result);
      inFlight->fetch_sub(1);
      dispatch->endOutsideWork();
    });
    return true;
  }

  Process& process_;
  Dispatch& dispatch_;
  CookieStorage& cookies_;
  Reachability& reachability_;
  CURLM* multi_ = nullptr;
  std::thread thread_;
  std::atomic<TaskId> nextId_{1};
  std::shared_ptr<std::atomic<std::size_t>> inFlight_ = std::make_shared<std::atomic<std::size_t>>(0);

  mutable std::mutex mutex_;
  bool stopping_ = false;
  std::deque<std::shared_ptr<Task>> incoming_;
  std::vector<TaskId> cancels_;
  std::filesystem::path caBundle_;
  std::string extraCAs_;   // PEM texts added by addTrustedCertificates
  std::string trustBlob_;  // base store + extraCAs_, or empty without extras

  std::unordered_map<TaskId, std::shared_ptr<Task>> active_;  // network thread only
};

HttpClient::HttpClient(Process& process) {
  // Made first, so their shutdown hooks run after ours and they outlive the network thread.
  process.singleton<Dispatch>();
  impl_ = std::make_unique<Impl>(process);
  process.addShutdownHook([impl = impl_.get()] { impl->stop(); });
}

HttpClient::~HttpClient() = default;

HttpClient& HttpClient::shared() { return Process::current().singleton<HttpClient>(); }

HttpClient::TaskId HttpClient::send(HttpRequest request, QueuePtr queue, Completion completion) {
  return impl_->send(std::move(request), std::move(queue), std::move(completion));
}

void HttpClient::cancel(TaskId id) { impl_->cancel(id); }

HttpResult HttpClient::sendSync(HttpRequest request) { return impl_->sendSync(std::move(request)); }

void HttpClient::setCABundle(std::filesystem::path pemFile) { impl_->setCABundle(std::move(pemFile)); }

std::filesystem::path HttpClient::caBundle() const { return impl_->caBundle(); }

Result<void> HttpClient::addTrustedCertificates(const std::filesystem::path& pemFile) {
  return impl_->addTrustedCertificates(pemFile);
}

bool HttpClient::isNetworkThread() const { return impl_->isNetworkThread(); }

std::size_t HttpClient::requestsInFlight() const { return impl_->requestsInFlight(); }

}  // namespace platform
