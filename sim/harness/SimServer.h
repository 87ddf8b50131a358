// SimServer: a loopback HTTP (or HTTPS) server that simulated servers build on. It
// listens on 127.0.0.1 on a free port, routes requests by method and path to
// handlers, logs every request for tests to assert on, and misbehaves on demand per
// route (RouteFault). Handlers run on the server's own threads, several at once.
// Each connection carries one request; a multipart body is logged as its parts'
// contents. The TLS variant presents a certificate for 127.0.0.1 and localhost
// signed by the test CA at caBundlePath(). Starting a server makes the process
// ignore SIGPIPE (a client that hangs up must not kill it). A subclass whose
// handlers use its own members stops the server in its destructor, before those
// members go. Thread-safe.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "sim/harness/RouteFault.h"
#include "sim/harness/SimExchange.h"

namespace httplib {
struct Response;
}  // namespace httplib

namespace sim {

struct SimServerOptions {
  bool tls = false;
  // Stamps the request log; the real clock when null. Must outlive the server.
  const platform::Clock* clock = nullptr;
};

class SimServer {
 public:
  using Handler = std::function<SimResponse(const SimRequest&)>;

  explicit SimServer(SimServerOptions options = {});
  virtual ~SimServer();
  SimServer(const SimServer&) = delete;
  SimServer& operator=(const SimServer&) = delete;

  // Binds a free port and serves; false when that fails. Starting twice is harmless.
  bool start();
  // Ends waiting faults, finishes the requests in hand and closes. Idempotent.
  void stop();
  bool isRunning() const { return running_; }
  int port() const { return port_; }
  std::string baseURL() const;             // "http://127.0.0.1:PORT" (https with TLS)
  std::string url(std::string_view path) const { return baseURL() + std::string(path); }

  // Method "*" matches any method; a path ending in "*" matches every path with that
  // prefix. Exact paths win over prefixes, longer prefixes over shorter ones, and a
  // named method over "*". Unrouted requests get 404 (and are logged).
  void route(std::string method, std::string path, Handler handler);
  // Keyed the same way as routes (exact method or "*", exact path or prefix "*").
  void setFault(std::string method, std::string path, RouteFault fault);
  void clearFault(const std::string& method, const std::string& path);
  void clearFaults();
  // Lets every request a held fault keeps waiting go on; how many there were.
  std::size_t releaseHeld();
  // Requests a held fault keeps waiting now.
  std::size_t heldCount() const;

  // Told of each request once it is answered (or dropped, or let go at a stop), on the
  // server's thread: its method, path and the outcome in a few words ("200", "404",
  // "dropped"). For a person watching the servers; empty: nobody.
  using RequestListener = std::function<void(const SimRequest& request, const std::string& outcome)>;
  void setRequestListener(RequestListener listener);

  std::vector<SimRequest> requests() const;
  std::vector<SimRequest> requests(std::string_view path) const;  // to that exact path
  std::size_t requestCount() const;
  void clearLog();

  // The PEM bundle of the CA that signed the TLS server's certificate.
  static std::filesystem::path caBundlePath();

 private:
  struct Key {
    std::string method;
    std::string path;
    auto operator<=>(const Key&) const = default;
  };
  template <class T>
  static typename std::map<Key, T>::iterator lookup(std::map<Key, T>& table, const std::string& method,
                                                    const std::string& path);
  class Listener;
  // Answers the request whose head the current connection recorded.
  void serve(httplib::Response& res, std::string body);
  bool takeFault(const SimRequest& request, RouteFault& out);
  bool waitUnlessStopping(platform::Duration delay);
  bool waitForRelease();
  bool stopping() const;

  SimServerOptions options_;
  platform::RealClock realClock_;
  std::unique_ptr<Listener> listener_;
  std::thread thread_;
  std::atomic<bool> running_{false};
  std::atomic<int> port_{0};

  mutable std::mutex mutex_;
  std::condition_variable stopWake_;
  bool stopping_ = false;
  std::size_t held_ = 0;
  std::uint64_t releases_ = 0;
  std::map<Key, std::shared_ptr<Handler>> routes_;
  std::map<Key, RouteFault> faults_;
  std::vector<SimRequest> log_;
  std::shared_ptr<RequestListener> requestListener_;
};

}  // namespace sim
