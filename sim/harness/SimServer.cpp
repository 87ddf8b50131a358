/*
 * Serves HTTP on a loopback port and answers each request from a table of handlers, unless a fault
 * set for it says otherwise. start() binds and runs the library's accept loop on its own thread;
 * each accepted socket becomes a SimConnection, and the library's callbacks all end in serve(),
 * which rebuilds the request from the recorded head, takes a fault, logs, and then waits, drops or
 * replies. mutex_ guards the routes, faults, log, stop flag and hold counters, and is released
 * before a handler or listener is called, so those may call back into the server. stop() raises
 * the flag before it drops connections and joins the thread.
 */
#include "sim/harness/SimServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <csignal>
#include <set>

#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/QueryString.h"
#include "platform/foundation/Strings.h"
#include "sim/harness/SimConnection.h"
#include "sim/harness/SimResources.h"

namespace sim {

// Each source character is looked at once and the output is never scanned again, so the ampersand
// of an entity just written is not escaped a second time.
std::string escapeHTML(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

namespace {

// The connection this thread is serving, null between requests. The library's callbacks pass only
// its own request and response, so this is how serve() reaches the recorded head and drop().
thread_local SimConnection* t_connection = nullptr;

// The request line and header fields exactly as the client sent them.
SimRequest fromRawHead(std::string_view head) {
  SimRequest r;
  bool first = true;
  while (!head.empty()) {
    auto eol = head.find('\n');
    std::string_view line = platform::trimmed(head.substr(0, eol), platform::kLineBlanks);
    head = eol == std::string_view::npos ? std::string_view() : head.substr(eol + 1);
    if (first) {
      first = false;
      auto sp1 = line.find(' ');
      // The target lies between the first and the last space: "GET /a?x=1 HTTP/1.1" gives the path
      // "/a" and the raw query "x=1". With fewer than two spaces the target is empty.
      auto sp2 = line.rfind(' ');
      r.method = std::string(line.substr(0, sp1));
      std::string_view target = sp1 == sp2 ? std::string_view() : line.substr(sp1 + 1, sp2 - sp1 - 1);
      auto q = target.find('?');
      r.path = std::string(target.substr(0, q));
      if (q != std::string_view::npos) r.rawQuery = std::string(target.substr(q + 1));
      continue;
    }
    // The blank line ends the head; nothing after it is read as a header.
    if (line.empty()) break;
    auto colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    r.headers.emplace_back(std::string(platform::trimmed(line.substr(0, colon), platform::kLineBlanks)),
                           std::string(platform::trimmed(line.substr(colon + 1), platform::kLineBlanks)));
  }
  // A name or value that does not decode is kept as sent.
  for (auto& [k, v] : platform::queryPairs(r.rawQuery, platform::QueryPairRule::FirstEquals))
    r.query.emplace_back(platform::percentDecode(k).value_or(k), platform::percentDecode(v).value_or(v));
  return r;
}

}  // namespace

// Absent gives nullopt, while a header sent with no value gives an empty string.
std::optional<std::string> SimRequest::header(std::string_view name) const {
  for (const auto& [n, v] : headers)
    if (platform::equalsIgnoringCase(n, name)) return v;
  return std::nullopt;
}

std::vector<std::string> SimRequest::headerValues(std::string_view name) const {
  std::vector<std::string> out;
  for (const auto& [n, v] : headers)
    if (platform::equalsIgnoringCase(n, name)) out.push_back(v);
  return out;
}

// Names must match in case here, unlike header names.
std::string SimRequest::queryValue(std::string_view name) const {
  for (const auto& [k, v] : query)
    if (k == name) return v;
  return {};
}

// The HTTP library's server, serving each accepted socket through a SimConnection.
class SimServer::Listener final : public httplib::Server {
 public:
  // Takes over the TLS context, null for plain HTTP, and frees it on destruction.
  Listener(SimServer& owner, SSL_CTX* tls) : owner_(owner), tls_(tls) {}
  ~Listener() override {
    if (tls_) SSL_CTX_free(tls_);
  }

  // Ends every open connection, so no server thread waits on a silent client.
  void dropAll() {
    // The connections are locals of process_and_close_socket(), which removes them under this
    // mutex before they go, so holding it keeps every pointer here valid.
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto* c : open_) c->drop();
  }

 private:
  bool process_and_close_socket(socket_t sock) override {
    SimConnection connection(sock, tls_);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Registered before the stopping() test below. stop() sets its flag first and calls
      // dropAll() later, so a connection is either in the set to be dropped or sees the flag; the
      // other order would leave a gap between the two.
      open_.insert(&connection);
    }
    bool ok = false;
    if (!owner_.stopping() && connection.open()) {
      bool closed = false;
      // The true asks the library to close after this one request. The callback runs once the head
      // is parsed and before the body is read.
      ok = process_request(connection, true, closed, [&](httplib::Request& req) {
        // Ending the recording here keeps the body out of the recorded head.
        connection.stopRecording();
        // The library would inflate a compressed body before the handlers see it; they
        // get the bytes as sent (the recorded head keeps the header).
        req.headers.erase("Content-Encoding");
        t_connection = &connection;
      });
      // The library's threads are reused, so the pointer must not outlive the connection.
      t_connection = nullptr;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    open_.erase(&connection);
    return ok;
  }

  SimServer& owner_;
  SSL_CTX* tls_;
  std::mutex mutex_;
  std::set<SimConnection*> open_;
};

SimServer::SimServer(SimServerOptions options) : options_(options) {}

// Destroying a std::thread that is still joinable would end the process; stop() joins it.
SimServer::~SimServer() { stop(); }

std::filesystem::path SimServer::caBundlePath() { return resourcePath("sim/harness/tls/ca.pem"); }

// The port is 0 until a start has bound one, and keeps its last value after stop().
std::string SimServer::baseURL() const {
  return std::string(options_.tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_.load());
}

bool SimServer::start() {
  if (running_) return true;
  std::signal(SIGPIPE, SIG_IGN);
  SSL_CTX* tls = nullptr;
  if (options_.tls) {
    auto dir = resourcePath("sim/harness/tls");
    tls = SSL_CTX_new(TLS_server_method());
    if (!tls || SSL_CTX_use_certificate_chain_file(tls, (dir / "server.pem").c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(tls, (dir / "server-key.pem").c_str(), SSL_FILETYPE_PEM) != 1) {
      // SSL_CTX_free() accepts null, so this also covers a context that could not be created.
      SSL_CTX_free(tls);
      return false;
    }
  }
  // The listener owns the context from here on, so the reset() after a failed bind frees it too.
  listener_ = std::make_unique<Listener>(*this, tls);
  auto bodiless = [this](const httplib::Request&, httplib::Response& res) { serve(res, {}); };
  // Read through the content reader: the library's own body reading refuses form
  // bodies above 8 KiB, which a real server takes.
  auto withBody = [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
    std::string body;
    auto append = [&](const char* data, size_t size) {
      body.append(data, size);
      return true;
    };
    // A multipart body needs the reader's two-callback form. Accepting every part and appending
    // its content joins the parts without boundaries or part headers: parts "a" and "b" give "ab".
    if (req.is_multipart_form_data())
      reader([](const httplib::MultipartFormData&) { return true; }, append);
    else
      reader(append);
    serve(res, std::move(body));
  };
  // The patterns match every path because routing happens in serve(). The library also sends HEAD
  // to Get handlers, but the method is read from the recorded head, so it is logged and routed as
  // HEAD.
  listener_->Get(".*", bodiless);
  listener_->Options(".*", bodiless);
  listener_->Post(".*", withBody);
  listener_->Put(".*", withBody);
  listener_->Patch(".*", withBody);
  listener_->Delete(".*", withBody);
  // Shared, because the listener keeps the callback after start() returns.
  auto socket = std::make_shared<int>(-1);
  listener_->set_socket_options([socket](int sock) {
    httplib::default_socket_options(sock);
    *socket = sock;
  });
  int port = listener_->bind_to_any_port("127.0.0.1");
  if (port <= 0) {
    listener_.reset();
    return false;
  }
  // The library listens with a backlog of 5. A burst of clients connecting at once
  // overflows it, and every handshake dropped then costs its client a retransmission
  // a second later (doubling each round the burst repeats). Listening again on the
  // bound socket only widens the queue.
  if (*socket >= 0) ::listen(*socket, SOMAXCONN);
  {
    // Cleared before the accept thread exists; otherwise the first connections after a restart
    // would be turned away.
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = false;
  }
  port_ = port;
  // Goes false when the accept loop returns, so the wait below also ends if listening fails at
  // once.
  auto listening = std::make_shared<std::atomic<bool>>(true);
  thread_ = std::thread([listener = listener_.get(), listening] {
    listener->listen_after_bind();
    *listening = false;
  });
  // stop() only reaches a server that has begun listening.
  while (!listener_->is_running() && *listening) std::this_thread::yield();
  running_ = listener_->is_running();
  return running_;
}

// The flag and the wake-up free requests waiting in a fault, dropAll() frees threads blocked on a
// client, and only then can the join finish. The listener is destroyed last because the accept
// loop and its workers use it. A handler must not call this: the join waits for that same handler.
void SimServer::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  stopWake_.notify_all();
  if (listener_) {
    listener_->stop();
    listener_->dropAll();
  }
  if (thread_.joinable()) thread_.join();
  listener_.reset();
  running_ = false;
}

// Takes mutex_, so code already holding it reads stopping_ directly.
bool SimServer::stopping() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return stopping_;
}

// A second call with the same key replaces the handler. Requests hold their own shared pointer, so
// one already running finishes with the old handler.
void SimServer::route(std::string method, std::string path, Handler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  routes_[Key{std::move(method), std::move(path)}] = std::make_shared<Handler>(std::move(handler));
}

void SimServer::setFault(std::string method, std::string path, RouteFault fault) {
  std::lock_guard<std::mutex> lock(mutex_);
  faults_[Key{std::move(method), std::move(path)}] = std::move(fault);
}

void SimServer::clearFault(const std::string& method, const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  faults_.erase(Key{method, path});
}

void SimServer::clearFaults() {
  std::lock_guard<std::mutex> lock(mutex_);
  faults_.clear();
}

std::vector<SimRequest> SimServer::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return log_;
}

// Compares the path as sent, with escapes kept and the query left out.
std::vector<SimRequest> SimServer::requests(std::string_view path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<SimRequest> out;
  for (const auto& r : log_)
    if (r.path == path) out.push_back(r);
  return out;
}

std::size_t SimServer::requestCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return log_.size();
}

void SimServer::clearLog() {
  std::lock_guard<std::mutex> lock(mutex_);
  log_.clear();
}

// Tries the exact path first, under the named method and then "*", so an exact path with method
// "*" still beats a prefix with the named method. Only then are the prefixes scanned.
template <class T>
typename std::map<SimServer::Key, T>::iterator SimServer::lookup(std::map<Key, T>& table, const std::string& method,
                                                                 const std::string& path) {
  for (const auto& m : {method, std::string("*")})
    if (auto it = table.find(Key{m, path}); it != table.end()) return it;
  auto best = table.end();
  std::size_t bestLength = 0;
  for (auto it = table.begin(); it != table.end(); ++it) {
    const Key& key = it->first;
    if (!key.path.ends_with('*') || (key.method != method && key.method != "*")) continue;
    std::string_view prefix(key.path.data(), key.path.size() - 1);
    if (!path.starts_with(prefix)) continue;
    bool better = best == table.end() || prefix.size() > bestLength ||
                  (prefix.size() == bestLength && key.method != "*" && best->first.method == "*");
    if (better) {
      best = it;
      bestLength = prefix.size();
    }
  }
  return best;
}

// Choosing and counting down happen under one lock, so two requests cannot both take the last use.
// With times at 2, the first request leaves 1 and the second erases the entry; a count that starts
// at 0 is not counted down. The copy is made first because erasing destroys the entry.
bool SimServer::takeFault(const SimRequest& request, RouteFault& out) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = lookup(faults_, request.method, request.path);
  if (it == faults_.end()) return false;
  out = it->second;
  if (it->second.times > 0 && --it->second.times == 0) faults_.erase(it);
  return true;
}

// releaseHeld() notifies the same condition variable; the predicate makes this wait go on for the
// rest of its delay. The delay runs in real time, whichever clock stamps the log.
bool SimServer::waitUnlessStopping(platform::Duration delay) {
  std::unique_lock<std::mutex> lock(mutex_);
  stopWake_.wait_for(lock, delay, [&] { return stopping_; });
  return !stopping_;
}

// Waits for the release number to change rather than for a flag, so a release frees just the
// requests already waiting. One that arrives at number 4 leaves at 5; one that arrives after that
// waits for 6.
bool SimServer::waitForRelease() {
  std::unique_lock<std::mutex> lock(mutex_);
  const std::uint64_t generation = releases_;
  ++held_;
  stopWake_.wait(lock, [&] { return stopping_ || releases_ != generation; });
  --held_;
  return !stopping_;
}

// The count and the new number belong to one locked step, so the result matches the requests this
// release lets go.
std::size_t SimServer::releaseHeld() {
  std::size_t released = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    released = held_;
    ++releases_;
  }
  stopWake_.notify_all();
  return released;
}

std::size_t SimServer::heldCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return held_;
}

void SimServer::serve(httplib::Response& res, std::string body) {
  const platform::Clock& clock = options_.clock ? *options_.clock : realClock_;
  SimRequest request = fromRawHead(t_connection ? t_connection->recorded() : std::string());
  request.body = std::move(body);
  request.time = clock.now();
  // The fault is chosen before the request shows in the log: a test that sees the
  // request may clear the fault at once, and the request must still meet it.
  RouteFault fault;
  bool faulty = takeFault(request, fault);
  std::shared_ptr<RequestListener> listener;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Logged before any wait, so a test can see a request that is still held.
    log_.push_back(request);
    listener = requestListener_;
  }
  auto tell = [&](const std::string& outcome) {
    if (listener) (*listener)(request, outcome);
  };
  // The effects of one fault come in this order: hold, delay, drop, then reply. After a stop the
  // response is left unfilled, as the connection is being dropped.
  if (faulty && fault.held && !waitForRelease()) return tell("let go unanswered at the stop");
  if (faulty && fault.delay > platform::Duration::zero() && !waitUnlessStopping(fault.delay))
    return tell("let go unanswered at the stop");
  if (faulty && fault.dropConnection) {
    // After this the library's attempt to write a reply fails, so the client gets none.
    if (t_connection) t_connection->drop();
    return tell("dropped");
  }
  SimResponse reply;
  // Either field alone makes a reply: only a status of 503 sends an empty body, only a body is
  // sent with 200. A fault with neither, such as a plain delay, goes on to the route.
  if (faulty && (fault.status || fault.body)) {
    reply = SimResponse{fault.status.value_or(200), {}, fault.body.value_or(""), fault.contentType};
  } else {
    std::shared_ptr<Handler> handler;
    {
      // Only the pointer is copied under the lock; the handler runs outside it, so several can run
      // at once.
      std::lock_guard<std::mutex> lock(mutex_);
      if (auto it = lookup(routes_, request.method, request.path); it != routes_.end()) handler = it->second;
    }
    if (!handler) {
      reply = SimResponse::text("Not Found", 404);
    } else {
      try {
        reply = (*handler)(request);
      } catch (const std::exception& e) {
        reply = SimResponse::text(std::string("handler failed: ") + e.what(), 500);
      }
    }
  }
  res.status = reply.status;
  std::string contentType = reply.contentType;
  // Content-Type is held back for set_content(), which sets that header itself. Other names may
  // repeat, and each is sent as its own field.
  for (const auto& [name, value] : reply.headers) {
    if (platform::equalsIgnoringCase(name, "Content-Type"))
      contentType = value;
    else
      res.set_header(name, value);
  }
  res.set_content(reply.body, contentType);
  // The library writes the reply after serve() returns, so the listener hears of it just before
  // the bytes go out.
  tell(std::to_string(reply.status));
}

// An empty function is stored as null, the one case serve() tests for.
void SimServer::setRequestListener(RequestListener listener) {
  std::lock_guard<std::mutex> lock(mutex_);
  requestListener_ = listener ? std::make_shared<RequestListener>(std::move(listener)) : nullptr;
}

}  // namespace sim
