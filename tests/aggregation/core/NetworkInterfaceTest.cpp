/*
 * Runs NetworkInterface against a local simulated server and checks both its synchronous calls and
 * its callback form. Synchronous calls go to the global queue through offMain while the test
 * thread waits; callback requests finish while the test pumps the main loop. Faults set on the
 * server's routes produce bad, missing or late replies. Time is virtual, so the timeout tests move
 * the clock themselves, and they do so only after the server has seen the request. The last test
 * uses a TLS server and a fresh app for each pass.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "aggregation/core/NetworkInterface.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/Sync.h"
#include "platform/foundation/PropertyList.h"
#include "sim/harness/SimServer.h"
#include "tests/support/TestProcess.h"

using aggregation::NetworkInterface;

namespace {

class NetworkInterfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.start());
    // This route answers any method with a dictionary, for the calls that expect one; the list
    // route below answers GET with an array.
    server.route("*", "/api", [](const sim::SimRequest&) { return sim::SimResponse::json(R"({"result":true})"); });
    server.route("GET", "/list", [](const sim::SimRequest&) { return sim::SimResponse::json(R"(["a","b"])"); });
  }

  // Runs a synchronous request on the pool, as its callers do, moving virtual time on
  // by `advance` once the server has seen it.
  template <class T>
  T offMain(std::function<T()> call, platform::Duration advance = {}) {
    // Held by a shared pointer that the queued block copies, so a call that ends after the wait
    // below has given up still has a place to store its result.
    struct Outcome {
      std::optional<T> result;
      platform::Semaphore done;
    };
    auto outcome = std::make_shared<Outcome>();
    // Counted before the call is queued. Counted afterwards, a request that had already arrived
    // would be included, and the wait for a higher count would not end.
    std::size_t seen = server.requestCount();
    platform::globalQueue()->async([outcome, call] {
      outcome->result = call();
      outcome->done.signal();
    });
    if (advance.count() > 0) {
      // The clock may move only once the request is under way; moved earlier, the time would pass
      // before the request's timeout had begun to run.
      EXPECT_TRUE(platform::mainLoop().runUntil([&] { return server.requestCount() > seen; }));
      platform::mainLoop().advance(advance);
    }
    EXPECT_TRUE(outcome->done.waitFor(platform::seconds(10)));
    // When T is itself an optional, an empty answer is kept as the result; T() stands in only when
    // the call stored nothing.
    return outcome->result.value_or(T());
  }

  corvtest::TestProcess app;
  sim::SimServer server;
};

TEST_F(NetworkInterfaceTest, BuildsPostsAndQueriesAsTheServerExpects) {
  auto& net = NetworkInterface::sharedInstance();
  offMain<std::optional<platform::Value>>(
      [&] { return net.addSyncHttpRequest(server.url("/api"), "a=1&b=+%", "POST"); });
  offMain<std::optional<platform::Value>>(
      [&] { return net.addSyncHttpRequest(server.url("/api"), "a=1&b=x y", "GET"); });
  offMain<std::optional<platform::Value>>([&] { return net.addSyncHttpRequest(server.url("/api"), "", "GET"); });
  offMain<platform::Value>([&] { return net.addSyncHttpRequest2(server.url("/list"), "k=%41", "GET"); });

  std::vector<sim::SimRequest> log = server.requests();
  // Stops the test here if a request is missing, because the lines below index up to log[3]. The
  // order is certain, since offMain waits for each call before the next starts.
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].method, "POST");
  EXPECT_EQ(log[0].body, "a=1&b=+%");  // the body goes as the caller built it
  EXPECT_EQ(log[0].header("Content-Length"), "8");
  EXPECT_EQ(log[1].rawQuery, "a=1&b=x%20y");  // escaped where a URL cannot carry it
  EXPECT_EQ(log[2].rawQuery, "");
  // Escaping it again would give k=%2541, and decoding it would give k=A.
  EXPECT_EQ(log[3].rawQuery, "k=%41");  // the list query is appended as it stands
}

TEST_F(NetworkInterfaceTest, RepliesAndFaultsAsCallersSeeThem) {
  struct Case {
    const char* name;
    std::optional<sim::RouteFault> fault;
    // An empty optional means that no reply came, an empty dictionary that a reply came without a
    // usable object. The two forms differ in one row: for an empty body the synchronous call gives
    // the dictionary and the callback gets nothing.
    std::optional<platform::Value> sync;   // the synchronous dictionary
    std::optional<platform::Value> async;  // what the callback gets
  };
  const platform::Value empty = platform::Value::dictionary();
  const platform::Value ok{{"result", true}};
  const Case cases[] = {
      {"JSON object", std::nullopt, ok, ok},
      // The status is not looked at: a 5xx page is an answer without JSON.
      {"500 page", sim::RouteFault::withStatus(500, "<html>down</html>"), empty, empty},
      {"500 JSON", sim::RouteFault::withStatus(500, R"({"result":true})"), ok, ok},
      {"array", sim::RouteFault::malformed("[1,2]"), empty, empty},
      {"garbage", sim::RouteFault::malformed("{\"res"), empty, empty},
      {"empty body", sim::RouteFault::withStatus(200, ""), empty, std::nullopt},
      {"dropped", sim::RouteFault::dropped(), std::nullopt, std::nullopt},
  };
  auto& net = NetworkInterface::sharedInstance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fault stays on the route until it is cleared, so each row starts from the plain answer.
    server.clearFaults();
    if (c.fault) server.setFault("*", "/api", *c.fault);
    EXPECT_EQ(offMain<std::optional<platform::Value>>(
                  [&] { return net.addSyncHttpRequest(server.url("/api"), "x=1", "POST"); }),
              c.sync);
    bool called = false;
    std::optional<platform::Value> got;
    // The synchronous call above uses POST and this one GET, so each fault is met by both methods.
    net.addHttpRequest(server.url("/api"), "x=1", "GET", [&](std::optional<platform::Value> reply) {
      EXPECT_TRUE(platform::isMainThread());
      called = true;
      got = std::move(reply);
    });
    // The callback arrives on the main thread, which is this one, so the loop has to be pumped for
    // it to run.
    ASSERT_TRUE(platform::mainLoop().runUntil([&] { return called; }));
    EXPECT_EQ(got, c.async);
  }
}

TEST_F(NetworkInterfaceTest, HangingServersTimeOutOnTheProcessClock) {
  server.setFault("*", "/api", sim::RouteFault::hanging());
  server.setFault("GET", "/list", sim::RouteFault::hanging());
  auto& net = NetworkInterface::sharedInstance();
  EXPECT_EQ(NetworkInterface::defaultRequesTimeOut(), 6.0);

  bool called = false;
  // Starts with a value, so the empty optional expected at the end can only have been written by
  // the callback.
  std::optional<platform::Value> got = platform::Value("unset");
  net.addHttpRequest(server.url("/api"), "", "POST", [&](std::optional<platform::Value> reply) {
    called = true;
    got = std::move(reply);
  });
  ASSERT_TRUE(platform::mainLoop().runUntil([&] { return server.requestCount() == 1; }));
  // One millisecond short of the limit: 5999 + 1 gives the 6.0 seconds checked above.
  platform::mainLoop().advance(platform::milliseconds(5999));
  // Gives a callback that fired too early the chance to run before the check that none did.
  platform::mainLoop().pumpUntilIdle(platform::milliseconds(50));
  EXPECT_FALSE(called);
  platform::mainLoop().advance(platform::milliseconds(1));
  ASSERT_TRUE(platform::mainLoop().runUntil([&] { return called; }));
  EXPECT_EQ(got, std::nullopt);

  EXPECT_EQ(offMain<std::optional<platform::Value>>(
                [&] { return net.addSyncHttpRequest(server.url("/api"), "", "GET"); }, platform::seconds(6)),
            std::nullopt);
  // The list request has given up by three seconds, half the default limit, and reports failure as
  // an empty array, not as a missing value.
  EXPECT_EQ(offMain<platform::Value>([&] { return net.addSyncHttpRequest2(server.url("/list"), "", "GET"); },
                                     platform::seconds(3)),
            platform::Value::array());
  server.clearFaults();
  // The same call now returns the real list, which shows that the empty array above came from the
  // hanging server.
  EXPECT_EQ(offMain<platform::Value>([&] { return net.addSyncHttpRequest2(server.url("/list"), "", "GET"); }),
            platform::Value::array({"a", "b"}));
  // An object where a list is expected also gives the empty array.
  server.setFault("GET", "/list", sim::RouteFault::malformed(R"({"a":1})"));
  EXPECT_EQ(offMain<platform::Value>([&] { return net.addSyncHttpRequest2(server.url("/list"), "", "GET"); }),
            platform::Value::array());
}

// The bundle's servers.plist may name a further CA: a server with its own CA is then
// verified and reached, and without it the exchange fails.
TEST(NetworkInterfaceTls, TrustsTheCertificatesTheBundleNames) {
  sim::SimServer tls({.tls = true});
  ASSERT_TRUE(tls.start());
  tls.route("GET", "/api", [](const sim::SimRequest&) { return sim::SimResponse::json(R"({"result":1})"); });
  for (bool named : {false, true}) {
    SCOPED_TRACE(named);
    // Each pass gets its own app and bundle, so the pass that names the certificate shares nothing
    // with the one before it.
    corvtest::TestProcess app;
    if (named) {
      // The file name must match the entry written to the property list below.
      std::filesystem::copy_file(sim::SimServer::caBundlePath(), app.bundleDir() / "sim-ca.pem");
      auto plist = platform::PropertyList::write(platform::Value{{"tessel.certificates", "sim-ca.pem"}},
                                                 platform::PropertyListFormat::XML);
      ASSERT_TRUE(plist);
      // The temporary stream closes at the end of this statement, so the file is complete before
      // the first request is made.
      std::ofstream(app.bundleDir() / "servers.plist", std::ios::binary)
          .write(reinterpret_cast<const char*>(plist->data()), static_cast<std::streamsize>(plist->size()));
    }
    bool called = false;
    std::optional<platform::Value> got;
    NetworkInterface::sharedInstance().addHttpRequest(tls.url("/api"), "", "GET",
                                                      [&](std::optional<platform::Value> reply) {
                                                        called = true;
                                                        got = std::move(reply);
                                                      });
    ASSERT_TRUE(platform::mainLoop().runUntil([&] { return called; }));
    // The callback runs in both passes; only the one with the named certificate carries a reply.
    EXPECT_EQ(got.has_value(), named);
  }
}

}  // namespace
