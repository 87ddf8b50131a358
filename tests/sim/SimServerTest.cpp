/*
 * Exercises the simulated HTTP server from outside, over real loopback sockets: routing, the
 * request log, injected faults, the request listener, stopping and restarting, TLS, and a burst of
 * connections. Handlers and the listener run on the server's side while the test thread waits, so
 * what they share with a test is atomic, guarded by a mutex, or read after a join. Tests that need
 * a reply to stay pending put the blocking client on its own thread, and wait until the server
 * reports the request before they release it or stop the server.
 */
#include "sim/harness/SimServer.h"

#include <httplib.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using sim::RouteFault;
using sim::SimRequest;
using sim::SimResponse;
using sim::SimServer;

// The 10 s read limit turns a reply that never comes into an empty result instead of a test that
// hangs. The port is read at the time of the call, so the server must have been started.
httplib::Client clientFor(const SimServer& server) {
  httplib::Client client("127.0.0.1", server.port());
  client.set_read_timeout(10, 0);
  return client;
}

TEST(SimServer, RoutesByMethodAndPathWithExactBeforePrefix) {
  SimServer server;
  ASSERT_TRUE(server.start());
  // The text is captured by value because the handler is called long after `answer` has returned.
  auto answer = [](std::string text) { return [text](const SimRequest&) { return SimResponse::text(text); }; };
  server.route("GET", "/a", answer("get-a"));
  server.route("*", "/a", answer("any-a"));
  server.route("GET", "/files/*", answer("files"));
  server.route("GET", "/files/deep/*", answer("deep"));
  server.route("*", "/files/deep/*", answer("any-deep"));

  struct Case {
    const char* method;
    const char* path;
    int status;
    const char* body;
  } cases[] = {
      {"GET", "/a", 200, "get-a"},
      {"POST", "/a", 200, "any-a"},
      {"GET", "/files/x", 200, "files"},
      {"GET", "/files/deep/y", 200, "deep"},
      {"POST", "/files/deep/y", 200, "any-deep"},
      {"GET", "/none", 404, "Not Found"},
  };
  auto client = clientFor(server);
  for (const auto& c : cases) {
    auto res = std::string(c.method) == "GET" ? client.Get(c.path) : client.Post(c.path, "", "text/plain");
    ASSERT_TRUE(res) << c.path;
    EXPECT_EQ(res->status, c.status) << c.method << " " << c.path;
    EXPECT_EQ(res->body, c.body) << c.method << " " << c.path;
  }
  // The log is in order of arrival and includes the request that found no route, so six cases give
  // six entries.
  auto log = server.requests();
  ASSERT_EQ(log.size(), std::size(cases));
  for (std::size_t i = 0; i < log.size(); ++i) {
    EXPECT_EQ(log[i].method, cases[i].method);
    EXPECT_EQ(log[i].path, cases[i].path);
  }
  server.clearLog();
  EXPECT_EQ(server.requestCount(), 0u);
}

TEST(SimServer, LogKeepsTheRequestAsSentStampedByTheGivenClock) {
  // The server is given the clock's address, so the clock is declared first and is destroyed after
  // it.
  platform::VirtualClock clock(platform::TimePoint(std::chrono::seconds(1000)));
  SimServer server({.clock = &clock});
  ASSERT_TRUE(server.start());
  auto client = clientFor(server);

  httplib::Headers headers = {{"X-Raw", "a%20b"}, {"X-Twice", "1"}, {"X-Twice", "2"}};
  // The raw query is kept untouched beside the decoded one. Decoding splits at the first "=", so
  // "y=1=2" gives y the value "1=2", and "flag", having no "=", does not appear among the decoded
  // fields.
  ASSERT_TRUE(client.Get("/q?x=a%20b&y=1=2&flag", headers));
  // The clock moves only after the first reply is in, so the two log entries must carry 1000 s and
  // 2000 s.
  clock.setNow(platform::TimePoint(std::chrono::seconds(2000)));
  std::string form = "k=" + std::string(20000, 'v');  // above the library's own form-body limit
  ASSERT_TRUE(client.Post("/form", form, "application/x-www-form-urlencoded"));

  auto log = server.requests();
  ASSERT_EQ(log.size(), 2u);
  const SimRequest& get = log[0];
  EXPECT_EQ(get.path, "/q");
  EXPECT_EQ(get.rawQuery, "x=a%20b&y=1=2&flag");
  EXPECT_EQ(get.query, (sim::SimFields{{"x", "a b"}, {"y", "1=2"}}));
  EXPECT_EQ(get.queryValue("y"), "1=2");
  EXPECT_EQ(get.header("x-raw"), "a%20b");  // header values are not decoded
  EXPECT_EQ(get.headerValues("X-Twice"), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(get.time, platform::TimePoint(std::chrono::seconds(1000)));
  EXPECT_EQ(log[1].body, form);
  EXPECT_EQ(log[1].time, platform::TimePoint(std::chrono::seconds(2000)));
  EXPECT_EQ(server.requests("/form").size(), 1u);
}

TEST(SimServer, FaultsReplaceTheHandlerForAsManyRequestsAsAsked) {
  SimServer server;
  ASSERT_TRUE(server.start());
  // Counts the requests that got as far as the handler. It is raised on a server thread and read
  // here, hence atomic.
  std::atomic<int> handled{0};
  server.route("POST", "/order", [&](const SimRequest&) {
    ++handled;
    return SimResponse::json(R"({"code":0})");
  });
  auto client = clientFor(server);
  auto post = [&] { return client.Post("/order", "{}", "application/json"); };

  // A fault with `times` set wears off by itself: the first two posts get 503 and the third
  // reaches the handler, which leaves `handled` at 1.
  RouteFault twice = RouteFault::withStatus(503, "busy");
  twice.times = 2;
  server.setFault("POST", "/order", twice);
  for (int i = 0; i < 2; ++i) {
    auto res = post();
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 503);
    EXPECT_EQ(res->body, "busy");
  }
  auto recovered = post();
  ASSERT_TRUE(recovered);
  EXPECT_EQ(recovered->status, 200);
  EXPECT_EQ(handled, 1);

  // "*" covers the POST. The status stays 200 and only the body is replaced, so a client cannot
  // tell this fault from a good reply by the status.
  server.setFault("*", "/order", RouteFault::malformed("\x1f\x8b garbage"));
  auto garbage = post();
  ASSERT_TRUE(garbage);
  EXPECT_EQ(garbage->status, 200);
  EXPECT_EQ(garbage->body, "\x1f\x8b garbage");

  server.setFault("*", "/order", RouteFault::dropped());
  EXPECT_FALSE(post());  // no reply at all

  server.clearFaults();
  ASSERT_TRUE(post());
  EXPECT_EQ(handled, 2);
  // Two busy, one recovered, one garbage, one dropped and one after clearing make six.
  EXPECT_EQ(server.requests("/order").size(), 6u);  // every attempt is logged, failed or not
}

// A person watching the servers reads one line per request: method, path, outcome.
TEST(SimServer, TellsTheListenerEachRequestWithItsOutcome) {
  SimServer server;
  ASSERT_TRUE(server.start());
  server.route("GET", "/a", [](const SimRequest&) { return SimResponse::text("a"); });
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> told;
  server.setRequestListener([&](const SimRequest& request, const std::string& outcome) {
    // The listener is called from the server's thread, so `told` is touched only under the mutex
    // until the listener is removed and the last check takes the lock again.
    std::lock_guard<std::mutex> lock(mutex);
    told.push_back(request.method + " " + request.path + " " + outcome);
    changed.notify_all();
  });
  auto client = clientFor(server);
  ASSERT_TRUE(client.Get("/a?x=1"));
  ASSERT_TRUE(client.Post("/nowhere", "{}", "application/json"));
  server.setFault("GET", "/a", RouteFault::withStatus(503));
  ASSERT_TRUE(client.Get("/a"));
  server.setFault("GET", "/a", RouteFault::dropped());
  EXPECT_FALSE(client.Get("/a"));
  // The outcome is the status as text, or "dropped" when no reply was sent. The query is left out:
  // "/a?x=1" is told as "/a".
  const std::vector<std::string> expected{"GET /a 200", "POST /nowhere 404", "GET /a 503", "GET /a dropped"};
  {
    // The drop reaches the client before the server's thread has told of it.
    std::unique_lock<std::mutex> lock(mutex);
    // If the wait times out, the comparison below still runs and prints the lines that did arrive.
    changed.wait_for(lock, std::chrono::seconds(5), [&] { return told.size() >= expected.size(); });
    EXPECT_EQ(told, expected);
  }
  // An empty function switches the telling off, so the request below must leave the count at four.
  server.setRequestListener({});
  server.clearFaults();
  ASSERT_TRUE(client.Get("/a"));
  std::lock_guard<std::mutex> lock(mutex);
  EXPECT_EQ(told.size(), expected.size());
}

TEST(SimServer, StoppingEndsADelayedReplyAndTheServerCanStartAgain) {
  SimServer server;
  ASSERT_TRUE(server.start());
  server.route("GET", "/slow", [](const SimRequest&) { return SimResponse::text("late"); });
  server.setFault("GET", "/slow", RouteFault::delayed(platform::seconds(60)));
  // The client blocks until the server replies or stops, so it gets a thread of its own. Its 60 s
  // read limit keeps it from giving up before the stop.
  std::thread caller([port = server.port()] {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(60, 0);
    client.Get("/slow");
  });
  // Stopping before the request has arrived would leave no delayed reply to cut short, and the
  // test would prove nothing.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (server.requestCount() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  ASSERT_EQ(server.requestCount(), 1u);
  server.stop();  // would wait out the minute if the delay were not cut short
  caller.join();
  EXPECT_FALSE(server.isRunning());

  ASSERT_TRUE(server.start());
  server.clearFaults();
  // `clientFor` asks for the port again, so nothing here relies on the restarted server keeping
  // the old one. The route set before the stop still answers.
  auto res = clientFor(server).Get("/slow");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->body, "late");
}

TEST(SimServer, AHeldReplyGoesOnOnlyWhenReleasedAndThenAsTheFaultSays) {
  SimServer server;
  ASSERT_TRUE(server.start());
  std::atomic<int> handled{0};
  server.route("GET", "/late", [&](const SimRequest&) {
    ++handled;
    return SimResponse::text("late");
  });
  RouteFault held = RouteFault::heldUntilReleased();
  held.times = 1;
  server.setFault("GET", "/late", held);
  // Written by the caller's thread and read only after the join, so it needs no lock.
  std::optional<int> status;
  std::thread caller([&, port = server.port()] {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(60, 0);
    if (auto res = client.Get("/late")) status = res->status;
  });
  // This one deadline serves all three waits in the test, which together have 30 s.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (server.heldCount() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  ASSERT_EQ(server.heldCount(), 1u);
  EXPECT_EQ(handled, 0) << "the handler waits with the request";
  EXPECT_EQ(server.releaseHeld(), 1u);
  caller.join();
  EXPECT_EQ(status, 200);
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(server.heldCount(), 0u);

  // Held, then dropped once released.
  RouteFault heldThenDropped = RouteFault::dropped();
  // Holding combines with any outcome the fault describes: the request first waits, then loses its
  // connection. The handler is skipped, so `handled` stays at 1.
  heldThenDropped.held = true;
  heldThenDropped.times = 1;
  server.setFault("GET", "/late", heldThenDropped);
  std::thread dropped([port = server.port()] {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(60, 0);
    EXPECT_FALSE(client.Get("/late"));
  });
  while (server.heldCount() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  EXPECT_EQ(server.releaseHeld(), 1u);
  dropped.join();
  EXPECT_EQ(handled, 1);

  // A stop does not wait for a release that will never come.
  server.setFault("GET", "/late", RouteFault::heldUntilReleased());
  std::thread caller2([port = server.port()] {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(60, 0);
    client.Get("/late");
  });
  while (server.heldCount() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  ASSERT_EQ(server.heldCount(), 1u);
  server.stop();
  caller2.join();
  // The request that was held when the server stopped is abandoned and does not reach the handler.
  EXPECT_EQ(handled, 1);
}

TEST(SimServer, ServesTlsWithTheTestCA) {
  SimServer server({.tls = true});
  ASSERT_TRUE(server.start());
  EXPECT_EQ(server.baseURL(), "https://127.0.0.1:" + std::to_string(server.port()));
  server.route("GET", "/hello", [](const SimRequest&) { return SimResponse::text("hi"); });
  httplib::SSLClient client("127.0.0.1", server.port());
  // Verification is on, so the request succeeds only if the server's certificate chains to this
  // bundle.
  client.set_ca_cert_path(SimServer::caBundlePath().c_str());
  client.enable_server_certificate_verification(true);
  auto res = client.Get("/hello");
  ASSERT_TRUE(res) << httplib::to_string(res.error());
  EXPECT_EQ(res->body, "hi");
}

// A burst of clients connecting at once (as a pool of RPC calls does) is taken in
// without a dropped handshake: a lost SYN or ACK costs the client a second-long
// retransmission, which shows in the socket's retransmission count.
TEST(SimServer, ABurstOfConnectionsIsTakenWithoutRetransmission) {
  SimServer server;
  ASSERT_TRUE(server.start());
  server.route("GET", "/burst", [](const SimRequest&) { return SimResponse::text("ok"); });
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(server.port()));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);

  constexpr int kClients = 64;
  std::vector<int> fds;
  for (int i = 0; i < kClients; ++i) {
    // Non-blocking sockets let `connect` return at once with EINPROGRESS, so the 64 handshakes
    // overlap instead of running one after another.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ASSERT_GE(fd, 0);
    fds.push_back(fd);
    int rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    ASSERT_TRUE(rc == 0 || errno == EINPROGRESS);
  }
  // Each client sends its request once connected and reads until the server closes.
  const std::string request = "GET /burst HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  // Each client goes from waiting to write, to waiting to read, to closed. `open` counts those not
  // yet closed, and closed ones are left out of the next poll.
  std::vector<bool> sent(kClients, false), closed(kClients, false);
  int open = kClients;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (open > 0 && std::chrono::steady_clock::now() < deadline) {
    std::vector<pollfd> polls;
    for (int i = 0; i < kClients; ++i)
      if (!closed[i]) polls.push_back({fds[i], static_cast<short>(sent[i] ? POLLIN : POLLOUT), 0});
    ASSERT_GE(::poll(polls.data(), polls.size(), 100), 0);
    for (const auto& p : polls) {
      // The poll list shrinks as clients finish, so a position in it is not the client's number;
      // the descriptor is what links the two.
      int i = static_cast<int>(std::find(fds.begin(), fds.end(), p.fd) - fds.begin());
      if (!p.revents) continue;
      if (!sent[i]) {
        // A socket that turns writable after a non-blocking connect has finished connecting. The
        // request is short enough for an empty send buffer, so a partial send counts as a failure.
        // MSG_NOSIGNAL makes a broken connection an error here instead of a signal that ends the
        // process.
        ASSERT_EQ(::send(p.fd, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
        sent[i] = true;
        continue;
      }
      char buffer[512];
      ssize_t n = ::recv(p.fd, buffer, sizeof buffer, 0);
      if (n <= 0) {
        // The descriptor itself stays open, because its TCP statistics are read after the loop.
        closed[i] = true;
        --open;
      }
    }
  }
  EXPECT_EQ(open, 0);
  EXPECT_EQ(server.requestCount(), static_cast<std::size_t>(kClients));
  int retransmitted = 0;
  for (int fd : fds) {
    tcp_info info{};
    socklen_t size = sizeof info;
    ASSERT_EQ(::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size), 0);
    // This counter covers the socket's whole life, so a loss early in the connection still shows
    // at the end.
    if (info.tcpi_total_retrans > 0) ++retransmitted;
    ::close(fd);
  }
  EXPECT_EQ(retransmitted, 0);
}

}  // namespace
