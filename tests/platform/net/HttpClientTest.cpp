/*
 * Runs HttpClient over real sockets against local SimServer instances, while the process's clock
 * is mostly a virtual one that moves only when told to. A request goes out through send() or
 * sendSync(); completions for the main queue run only while the main loop is pumped, which await()
 * does. Two kinds of time meet: runUntil() waits in real time for real work, and advance() moves
 * the virtual time on which deadlines are counted. Where a time-out is expected off the main
 * thread, the test therefore first waits for the request to arrive and only then advances. The
 * last tests cover TLS trust and the end of the process.
 */
#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>
#include <openssl/ui.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>

#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/Sync.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/CookieStorage.h"
#include "platform/net/Reachability.h"
#include "sim/harness/SimServer.h"
#include "tests/support/TestProcess.h"

namespace {

using namespace platform;

// Where a time-out is the point, the request gives up long before the route answers.
constexpr Duration kShortTimeout = milliseconds(200);
// Far longer than the cancelled request lives, so the route's answer cannot get in ahead of the
// cancel.
constexpr Duration kLongDelay = seconds(5);

// Virtual seconds since `start`.
double since(TimePoint start) { return toSeconds(currentClock().now() - start); }

// Gives each test its own process and a started server with two routes: GET /echo returns the
// decoded q parameter, and POST /echo returns the body it was sent, with status 201.
class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test has to check the
    // server again.
    ASSERT_TRUE(server.start());
    server.route("GET", "/echo", [](const sim::SimRequest& r) {
      sim::SimResponse reply = sim::SimResponse::text("got " + r.queryValue("q"));
      reply.headers.emplace_back("X-Reply", "yes");
      return reply;
    });
    server.route("POST", "/echo", [](const sim::SimRequest& r) { return sim::SimResponse::json(r.body, 201); });
  }

  // A completion can outlive a wait that gave up: what it writes is shared with it.
  // `clockRunsOn` moves virtual time on once the request is out.
  HttpResult await(HttpRequest request, Duration clockRunsOn = Duration::zero()) {
    auto out = std::make_shared<std::optional<HttpResult>>();
    HttpClient::shared().send(std::move(request), mainQueue(), [out](const HttpResult& r) { *out = r; });
    if (clockRunsOn > Duration::zero()) mainLoop().advance(clockRunsOn);
    // The ten seconds are real time and only bound a broken run. If they pass, the check fails and
    // an empty result is returned, so the caller has something to look at.
    EXPECT_TRUE(mainLoop().runUntil([&] { return out->has_value(); }, seconds(10)));
    return out->value_or(HttpResult{});
  }

  // Real waiting for real work: the request has reached the server.
  static bool arrived(const sim::SimServer& at, std::size_t count = 1) {
    // The count covers the server's requests on all routes, so a later wait has to name the
    // running total, not the number of new ones.
    return mainLoop().runUntil([&] { return at.requestCount() >= count; }, seconds(10));
  }

  corvtest::TestProcess app;
  sim::SimServer server;
};

TEST_F(HttpClientTest, GetAndPostRoundTripHeadersAndBody) {
  HttpRequest get("GET", server.url("/echo?q=a%20b"));
  get.headers.add("X-First", "1");
  get.headers.add("X-Second", "two");
  HttpResult got = await(get);
  ASSERT_TRUE(got.ok()) << got.error->detail;
  EXPECT_EQ(got.response.status, 200);
  EXPECT_EQ(got.response.bodyText(), "got a b");
  // Asked for in lower case though the route wrote X-Reply: header names are matched without
  // regard to case.
  EXPECT_EQ(got.response.headers.get("x-reply"), "yes");
  EXPECT_EQ(got.response.mimeType(), "text/plain");
  // The URL is reported as it was sent, with %20, although the server decoded the value to "a b".
  EXPECT_EQ(got.response.url, server.url("/echo?q=a%20b"));

  Bytes body = {'{', 0, 0xff, '}'};  // raw bytes pass untouched, NULs and all
  HttpRequest post("POST", server.url("/echo"));
  post.headers.set("Content-Type", "application/octet-stream");
  post.body = body;
  HttpResult posted = await(post);
  ASSERT_TRUE(posted.ok());
  EXPECT_EQ(posted.response.status, 201);
  EXPECT_EQ(posted.response.body, body);

  auto log = server.requests("/echo");
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].method, "GET");
  EXPECT_EQ(log[0].rawQuery, "q=a%20b");
  EXPECT_EQ(log[0].header("X-First"), "1");
  EXPECT_EQ(log[0].header("X-Second"), "two");
  EXPECT_EQ(log[1].method, "POST");
  EXPECT_EQ(log[1].body, toString(body));
  EXPECT_EQ(log[1].header("Content-Type"), "application/octet-stream");
  // All four bytes are counted. A length taken up to the NUL would have been 1.
  EXPECT_EQ(log[1].header("Content-Length"), "4");
}

TEST_F(HttpClientTest, DefaultHeadersCanBeKeptOutAndEmptyHeadersAreSent) {
  struct Case {
    std::vector<std::string> omit;
    // An empty optional means that the header must not be sent at all, which differs from being
    // sent with an empty value.
    std::optional<std::string> accept, contentType;
  } cases[] = {
      {{}, "*/*", "application/x-www-form-urlencoded"},
      {{"Content-Type"}, "*/*", std::nullopt},
      {{"Accept", "Content-Type"}, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    // Clears what earlier rounds left, so that at(0) below is this round's request.
    server.clearLog();
    HttpRequest post("POST", server.url("/echo"));
    post.setBody("a=1");
    for (const auto& name : c.omit) post.omitDefault(name);
    post.headers.add("X-Empty", "");
    ASSERT_TRUE(await(post).ok());
    auto seen = server.requests().at(0);
    EXPECT_EQ(seen.header("Accept"), c.accept);
    EXPECT_EQ(seen.header("Content-Type"), c.contentType);
    EXPECT_EQ(seen.header("X-Empty"), "");
    EXPECT_FALSE(seen.hasHeader("Expect"));
  }

  // A caller's own value replaces the default rather than joining it.
  HttpRequest own("POST", server.url("/echo"));
  own.headers.set("Content-Type", "text/html");
  server.clearLog();
  ASSERT_TRUE(await(own).ok());
  // headerValues() lists each occurrence, so a default sent beside the caller's value would show
  // up as a second entry.
  EXPECT_EQ(server.requests().at(0).headerValues("Content-Type"), std::vector<std::string>{"text/html"});

  // A large body is still sent at once, without waiting for "100 Continue".
  HttpRequest large("POST", server.url("/echo"));
  large.body.assign(2 * 1024 * 1024, 'x');
  server.clearLog();
  HttpResult sent = await(large);
  ASSERT_TRUE(sent.ok()) << sent.error->detail;
  EXPECT_EQ(sent.response.status, 201) << sent.response.bodyText();
  EXPECT_EQ(sent.response.body.size(), large.body.size());
  EXPECT_FALSE(server.requests().at(0).hasHeader("Expect"));
}

TEST_F(HttpClientTest, TransportFailuresCarryTheirCodes) {
  // Starting a server and stopping it again yields an address where nothing listens any more, so
  // connecting to it is refused.
  sim::SimServer gone;
  ASSERT_TRUE(gone.start());
  std::string refusedURL = gone.url("/nobody");
  gone.stop();

  server.setFault("GET", "/slow", sim::RouteFault::hanging());
  server.setFault("GET", "/drop", sim::RouteFault::dropped());

  struct Case {
    std::string url;
    HttpErrorCode code;
    // Only the hanging route needs the clock moved. The other rows fail by themselves, and as
    // virtual time stands still for them, the short time-out cannot come first and hide their
    // code.
    Duration clockRunsOn;
  } cases[] = {
      {server.url("/slow"), HttpErrorCode::Timeout, kShortTimeout},
      {refusedURL, HttpErrorCode::CannotConnect, {}},
      {server.url("/drop"), HttpErrorCode::ConnectionLost, {}},
      {"not a url", HttpErrorCode::BadURL, {}},
      {"ftp://127.0.0.1/file", HttpErrorCode::BadURL, {}},
  };
  for (const auto& c : cases) {
    HttpRequest r("GET", c.url);
    r.timeout = kShortTimeout;
    HttpResult result = await(r, c.clockRunsOn);
    ASSERT_FALSE(result.ok()) << c.url;
    EXPECT_EQ(result.error->code, c.code) << c.url << ": " << result.error->detail;
    EXPECT_EQ(result.error->domain, "NSURLErrorDomain");
    EXPECT_FALSE(result.error->description.empty());
    // Even text that is no URL is handed back as the caller wrote it.
    EXPECT_EQ(result.error->failingURL, c.url);
    // No reply arrived, so the status keeps its zero and cannot be taken for one from a server.
    EXPECT_EQ(result.response.status, 0);
  }
}

TEST_F(HttpClientTest, ErrorStatusIsAReplyUnlessTheRequestRefusesIt) {
  server.setFault("GET", "/broken", sim::RouteFault::withStatus(500, "<html>oops</html>"));
  for (bool refuse : {false, true}) {
    HttpRequest r("GET", server.url("/broken"));
    r.failOnErrorStatus = refuse;
    HttpResult result = await(r);
    // Status and body are delivered in both rounds. The flag changes only whether the result also
    // carries an error.
    EXPECT_EQ(result.response.status, 500);
    EXPECT_EQ(result.response.bodyText(), "<html>oops</html>");
    ASSERT_EQ(result.ok(), !refuse);
    if (refuse) {
      EXPECT_EQ(result.error->code, HttpErrorCode::BadStatus);
      EXPECT_EQ(result.error->status, 500);
    }
  }
  // The flag must not turn a good reply into a failure.
  HttpRequest fine("GET", server.url("/echo"));
  fine.failOnErrorStatus = true;
  EXPECT_TRUE(await(fine).ok());
}

TEST_F(HttpClientTest, CookiesFromOneReplyGoWithTheNextUntilTheyExpire) {
  server.route("GET", "/login", [](const sim::SimRequest&) {
    sim::SimResponse r = sim::SimResponse::text("in");
    // Each cookie has a part below: "sid" goes everywhere, "short" lives for 60 seconds, "deep"
    // goes only under /account, and "foreign" names a domain this server is not in, so it is shown
    // to the caller but not stored.
    r.headers = {{"Set-Cookie", "sid=abc; Path=/"},
                 {"Set-Cookie", "short=1; Max-Age=60"},
                 {"Set-Cookie", "deep=2; Path=/account"},
                 {"Set-Cookie", "foreign=3; Domain=example.com"}};
    return r;
  });
  // Answers the paths without a route of their own. /login keeps its own, although "*" is added
  // after it.
  server.route("GET", "*", [](const sim::SimRequest&) { return sim::SimResponse::text("ok"); });

  HttpResult login = await(HttpRequest("GET", server.url("/login")));
  ASSERT_TRUE(login.ok());
  EXPECT_EQ(login.response.headers.values("Set-Cookie").size(), 4u);  // the caller sees them all

  ASSERT_TRUE(await(HttpRequest("GET", server.url("/next"))).ok());
  ASSERT_TRUE(await(HttpRequest("GET", server.url("/account/me"))).ok());
  EXPECT_EQ(server.requests("/next").at(0).header("Cookie"), "sid=abc; short=1");
  EXPECT_EQ(server.requests("/account/me").at(0).header("Cookie"), "deep=2; sid=abc; short=1");

  HttpRequest without("GET", server.url("/plain"));
  without.handleCookies = false;
  ASSERT_TRUE(await(without).ok());
  EXPECT_FALSE(server.requests("/plain").at(0).hasHeader("Cookie"));

  // One second beyond the Max-Age of "short".
  mainLoop().advance(seconds(61));
  ASSERT_TRUE(await(HttpRequest("GET", server.url("/later"))).ok());
  EXPECT_EQ(server.requests("/later").at(0).header("Cookie"), "sid=abc");
  // The two left are sid and deep: short has expired, and foreign was never stored.
  EXPECT_EQ(CookieStorage::shared().cookies().size(), 2u);
}

TEST_F(HttpClientTest, RedirectsAreFollowedWithEachHopsCookies) {
  server.route("POST", "/old", [](const sim::SimRequest&) {
    sim::SimResponse r = sim::SimResponse::text("moved", 302);
    r.headers = {{"Location", "/new"}, {"Set-Cookie", "hop=1"}};
    return r;
  });
  server.route("GET", "/new", [](const sim::SimRequest&) { return sim::SimResponse::text("here"); });

  HttpRequest post("POST", server.url("/old"));
  post.setBody("x=1");
  HttpResult result = await(post);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.response.bodyText(), "here");
  EXPECT_EQ(result.response.url, server.url("/new"));
  auto hop = server.requests("/new").at(0);
  EXPECT_EQ(hop.method, "GET");  // a 302 after a POST continues as a GET without the body
  EXPECT_EQ(hop.body, "");
  // The cookie came with the redirect itself, so it must be stored before the next hop is sent,
  // not once the whole request is over.
  EXPECT_EQ(hop.header("Cookie"), "hop=1");

  // With redirects off, the 302 is the final answer and still counts as a success; following
  // Location is left to the caller.
  post.followRedirects = false;
  HttpResult stopped = await(post);
  ASSERT_TRUE(stopped.ok());
  EXPECT_EQ(stopped.response.status, 302);
  EXPECT_EQ(stopped.response.headers.get("Location"), "/new");
}

TEST_F(HttpClientTest, CompletionRunsOnTheNamedQueue) {
  struct Seen {
    // Atomic because the second completion writes them on the serial queue's thread while the main
    // loop reads them.
    std::atomic<bool> onQueue{false}, done{false};
  };
  auto main = std::make_shared<Seen>();
  HttpClient::shared().send(HttpRequest("GET", server.url("/echo")), mainQueue(), [main](const HttpResult&) {
    main->onQueue = isMainThread() && !HttpClient::shared().isNetworkThread();
    main->done = true;
  });
  ASSERT_TRUE(mainLoop().runUntil([&] { return main->done.load(); }));
  EXPECT_TRUE(main->onQueue);

  QueuePtr serial = Dispatch::current().makeSerialQueue("net-test");
  auto onSerial = std::make_shared<Seen>();
  // The completion holds the queue weakly. A strong pointer could make it the last owner, and the
  // queue would then be destroyed from its own thread.
  std::weak_ptr<Queue> weakSerial = serial;
  HttpClient::shared().send(HttpRequest("GET", server.url("/echo")), serial,
                            [onSerial, weakSerial](const HttpResult&) {
    auto q = weakSerial.lock();
    onSerial->onQueue = q && q->isCurrent() && !isMainThread();
    onSerial->done = true;
    mainQueue()->async([] {});  // wakes the waiting main loop
  });
  ASSERT_TRUE(mainLoop().runUntil([&] { return onSerial->done.load(); }));
  EXPECT_TRUE(onSerial->onQueue);
}

TEST_F(HttpClientTest, CancelledRequestCompletesOnceWithCancelled) {
  server.setFault("GET", "/slow", sim::RouteFault::delayed(kLongDelay));
  struct Outcome {
    // Counts completions, since a result alone would not show that a second one had overwritten
    // the first.
    int calls = 0;
    std::optional<HttpResult> result;
  };
  auto out = std::make_shared<Outcome>();
  auto id = HttpClient::shared().send(HttpRequest("GET", server.url("/slow")), mainQueue(), [out](const HttpResult& r) {
    ++out->calls;
    out->result = r;
  });
  HttpClient::shared().cancel(id);
  ASSERT_TRUE(mainLoop().runUntil([&] { return out->result.has_value(); }));
  ASSERT_FALSE(out->result->ok());
  EXPECT_EQ(out->result->error->code, HttpErrorCode::Cancelled);

  // Cancelling a finished request, or twice, changes nothing.
  HttpClient::shared().cancel(id);
  // A full round trip on the same client gives a stray second completion the time to arrive before
  // the calls are counted.
  HttpResult after = await(HttpRequest("GET", server.url("/echo")));
  EXPECT_TRUE(after.ok());
  EXPECT_EQ(out->calls, 1);
}

TEST_F(HttpClientTest, SynchronousFormWaitsOnAnyThread) {
  HttpResult onMain = HttpClient::shared().sendSync(HttpRequest("GET", server.url("/echo?q=main")));
  ASSERT_TRUE(onMain.ok());
  EXPECT_EQ(onMain.response.bodyText(), "got main");

  // Blocked, the main thread cannot move virtual time, so there the time-out is
  // counted in real time instead of waiting for ever.
  server.setFault("GET", "/slow", sim::RouteFault::hanging());
  auto start = currentClock().now();
  HttpRequest blocking("GET", server.url("/slow"));
  blocking.timeout = kShortTimeout;
  HttpResult timedOutOnMain = HttpClient::shared().sendSync(blocking);
  ASSERT_FALSE(timedOutOnMain.ok());
  EXPECT_EQ(timedOutOnMain.error->code, HttpErrorCode::Timeout);
  // The 200 ms passed in real time only; the virtual clock stands where it stood.
  EXPECT_EQ(since(start), 0);

  struct Outcome {
    std::optional<HttpResult> result;
    Semaphore done;
  };
  auto fromPool = std::make_shared<Outcome>();
  globalQueue()->async([fromPool, url = server.url("/slow")] {
    HttpRequest r("GET", url);
    r.timeout = kShortTimeout;
    fromPool->result = HttpClient::shared().sendSync(r);
    fromPool->done.signal();
  });
  // The third request is the pool's: the main thread has already sent /echo and /slow. Advancing
  // before it arrived could move the clock before the request had a deadline, which would then lie
  // 200 ms further on and never be reached.
  ASSERT_TRUE(arrived(server, 3));
  mainLoop().advance(kShortTimeout);
  // The main thread may block here, because a synchronous request on a pool thread finishes
  // without the main loop's help.
  ASSERT_TRUE(fromPool->done.waitFor(seconds(10)));
  ASSERT_FALSE(fromPool->result->ok());
  EXPECT_EQ(fromPool->result->error->code, HttpErrorCode::Timeout);
}

// A server that never answers: the time-out comes when virtual time passes the
// deadline, not before however long the wait really is, with the error a real
// time-out gives.
TEST_F(HttpClientTest, AHangingServerTimesOutWhenVirtualTimePassesTheDeadline) {
  server.setFault("GET", "/hang", sim::RouteFault::hanging());
  auto& client = HttpClient::shared();
  auto start = currentClock().now();
  auto out = std::make_shared<std::optional<HttpResult>>();
  // Starts at -1, a time that cannot occur, and takes the virtual time at which the completion
  // ran.
  auto at = std::make_shared<double>(-1);
  HttpRequest request("GET", server.url("/hang"));
  request.timeout = seconds(6);
  client.send(request, mainQueue(), [out, at, start](const HttpResult& r) {
    *out = r;
    *at = since(start);
  });
  EXPECT_EQ(client.requestsInFlight(), 1u);
  ASSERT_TRUE(arrived(server));
  // One millisecond short of the deadline. The 50 ms of real pumping that follow give a time-out
  // that came too early the chance to show.
  mainLoop().advance(seconds(5.999));
  EXPECT_FALSE(mainLoop().runUntil([&] { return out->has_value(); }, milliseconds(50)));
  EXPECT_EQ(client.requestsInFlight(), 1u);

  mainLoop().advance(seconds(0.001));  // runs the completion too: no real waiting
  ASSERT_TRUE(out->has_value());
  EXPECT_EQ(*at, 6);
  EXPECT_EQ(client.requestsInFlight(), 0u);
  // Refers into the result held by `out`, which lives to the end of the test, so it can still be
  // compared once the second process has started.
  const HttpError& virtualTimeout = *(*out)->error;
  EXPECT_EQ(virtualTimeout.code, HttpErrorCode::Timeout);
  EXPECT_EQ(virtualTimeout.failingURL, server.url("/hang"));

  // Under the real clock the transport's own time-out ends it, with the same error.
  corvtest::TestProcess realApp({.clock = ClockKind::Real});
  HttpRequest quick("GET", server.url("/hang"));
  quick.timeout = kShortTimeout;
  // shared() is asked again because `client` was taken from the first process, whose clock is
  // virtual.
  HttpResult real = HttpClient::shared().sendSync(quick);
  ASSERT_FALSE(real.ok());
  EXPECT_EQ(real.error->domain, virtualTimeout.domain);
  EXPECT_EQ(real.error->code, virtualTimeout.code);
  EXPECT_EQ(real.error->description, virtualTimeout.description);
}

// The aggregation SDK's road at start-up, against servers that never answer: the
// server-list fetch waits 3 s, then the request fails over three servers at 6 s each,
// all in synchronous requests on a background queue; the test moves virtual time in
// steps as each request reaches its server.
TEST_F(HttpClientTest, SynchronousRequestsOffTheMainThreadFailOverOnVirtualTime) {
  sim::SimServer list, first, second, third;
  sim::SimServer* servers[] = {&list, &first, &second, &third};
  for (auto* s : servers) {
    ASSERT_TRUE(s->start());
    s->setFault("*", "*", sim::RouteFault::hanging());
  }
  struct Road {
    // The two vectors have no lock: the pool thread alone fills them, and the main thread reads
    // them only after it has seen `done`.
    std::vector<double> failedAt;
    std::vector<HttpErrorCode> codes;
    std::atomic<bool> done{false};
  };
  auto road = std::make_shared<Road>();
  auto start = currentClock().now();
  std::vector<std::pair<std::string, Duration>> tries = {{list.url("/1-2.html"), seconds(3)},
                                                         {first.url("/api"), seconds(6)},
                                                         {second.url("/api"), seconds(6)},
                                                         {third.url("/api"), seconds(6)}};
  globalQueue()->async([road, tries, start] {
    for (const auto& [url, timeout] : tries) {
      HttpRequest r("GET", url);
      r.timeout = timeout;
      HttpResult result = HttpClient::shared().sendSync(r);
      road->failedAt.push_back(since(start));
      // Other marks a success that should not happen, so it shows up in the list of codes instead
      // of being lost.
      road->codes.push_back(result.ok() ? HttpErrorCode::Other : result.error->code);
      if (result.ok()) break;
    }
    // Set from the main queue, which wakes the waiting loop, and after the last push_back, so the
    // vectors are complete when the main thread looks.
    mainQueue()->async([road] { road->done = true; });
  });
  Duration elapsed{0};
  // Each round waits for one request, then moves the clock to its deadline. The deadlines add up
  // to 3, 9, 15 and 21 seconds, and each failure sends the loop on the pool thread to the next
  // server.
  for (std::size_t i = 0; i < tries.size(); ++i) {
    ASSERT_TRUE(arrived(*servers[i])) << tries[i].first;
    EXPECT_EQ(HttpClient::shared().requestsInFlight(), 1u);
    // The request's deadline waits on the virtual clock, for `advance` to reach it.
    elapsed += tries[i].second;
    // Checked before the clock moves: the earliest thing due must be this request's deadline,
    // counted from when the one before it failed.
    EXPECT_EQ(Dispatch::current().nextDue(), start + elapsed) << tries[i].first;
    mainLoop().advance(tries[i].second);
  }
  ASSERT_TRUE(mainLoop().runUntil([&] { return road->done.load(); }));
  EXPECT_EQ(road->failedAt, (std::vector<double>{3, 9, 15, 21}));
  EXPECT_EQ(road->codes, std::vector<HttpErrorCode>(4, HttpErrorCode::Timeout));
  EXPECT_EQ(since(start), 21);
  // One request for each server: a time-out leads on to the next server and is not tried again on
  // the same one.
  for (auto* s : servers) EXPECT_EQ(s->requestCount(), 1u);
}

// Pumping until idle waits for a request in flight and runs its completion; a
// request nobody answers keeps the process busy until its deadline passes.
TEST_F(HttpClientTest, PumpingUntilIdleWaitsForRequestsInFlight) {
  EXPECT_TRUE(mainLoop().pumpUntilIdle());
  server.setFault("GET", "/late", sim::RouteFault::delayed(milliseconds(100)));
  server.setFault("GET", "/hang", sim::RouteFault::hanging());
  bool answered = false;
  HttpClient::shared().send(HttpRequest("GET", server.url("/late")), mainQueue(), [&](const HttpResult& r) {
    answered = r.ok();
  });
  // Nothing is due on the virtual clock for this reply. The loop has to wait out the server's 100
  // ms because a request is in flight.
  EXPECT_TRUE(mainLoop().pumpUntilIdle());
  EXPECT_TRUE(answered);
  EXPECT_EQ(HttpClient::shared().requestsInFlight(), 0u);

  bool timedOut = false;
  HttpRequest hang("GET", server.url("/hang"));
  hang.timeout = seconds(30);
  HttpClient::shared().send(hang, mainQueue(), [&](const HttpResult& r) {
    timedOut = !r.ok() && r.error->code == HttpErrorCode::Timeout;
  });
  // Gives up after 100 ms of real time and returns false. The request is left running, as the
  // count below shows.
  EXPECT_FALSE(mainLoop().pumpUntilIdle(milliseconds(100)));
  EXPECT_EQ(HttpClient::shared().requestsInFlight(), 1u);
  // Reaches the 30-second deadline and runs the completion as well, so the flag can be read
  // without pumping again.
  mainLoop().advance(seconds(30));
  EXPECT_TRUE(timedOut);
  EXPECT_TRUE(mainLoop().pumpUntilIdle());
}

TEST_F(HttpClientTest, ReachabilityChangesAreAnnouncedAndGateRequests) {
  // Shared with the observer, so that the vector lives as long as the callback that writes to it.
  auto seenShared = std::make_shared<std::vector<Value>>();
  auto& seen = *seenShared;
  auto token = NotificationCenter::defaultCenter().addObserver(
      kReachabilityChangedNotification, [seenShared](const Notification& n) { seenShared->push_back(n.userInfo); });
  auto& reachability = Reachability::shared();
  EXPECT_EQ(reachability.currentReachabilityStatus(), NetworkStatus::ReachableViaWiFi);

  reachability.setStatus(NetworkStatus::NotReachable);
  reachability.setStatus(NetworkStatus::NotReachable);  // no change, no notification
  HttpResult offline = await(HttpRequest("GET", server.url("/echo")));
  ASSERT_FALSE(offline.ok());
  EXPECT_EQ(offline.error->code, HttpErrorCode::NotConnected);
  // The request was turned down before a connection was made, so the server saw nothing.
  EXPECT_EQ(server.requestCount(), 0u);

  reachability.setStatus(NetworkStatus::ReachableViaWWAN, RadioAccessTechnology::LTE);
  EXPECT_TRUE(reachability.flags() & kReachabilityIsWWAN);
  EXPECT_TRUE(await(HttpRequest("GET", server.url("/echo"))).ok());

  // A change made off the main thread arrives on it.
  auto posted = std::make_shared<std::atomic<bool>>(false);
  globalQueue()->async([posted] {
    Reachability::shared().setStatus(NetworkStatus::ReachableViaWiFi);
    *posted = true;
    mainQueue()->async([] {});
  });
  // Waits for both: that setStatus has returned on the pool thread, and that its notification, the
  // third, has been delivered.
  ASSERT_TRUE(mainLoop().runUntil([&] { return posted->load() && seen.size() == 3; }));
  NotificationCenter::defaultCenter().removeObserver(token);

  ASSERT_EQ(seen.size(), 3u);
  // 0 is not reachable, 1 the mobile network and 2 Wi-Fi. Three entries for four calls: setting
  // the same status twice was announced once.
  EXPECT_EQ(seen[0]["status"].intValue(), 0);
  EXPECT_EQ(seen[1]["status"].intValue(), 1);
  EXPECT_EQ(seen[1]["radio"].stringValue(), "CTRadioAccessTechnologyLTE");
  EXPECT_EQ(seen[2]["status"].intValue(), 2);
}

TEST(HttpClientTls, PeersAreVerifiedAgainstTheConfiguredCA) {
  corvtest::TestProcess app;
  sim::SimServer server({.tls = true});
  ASSERT_TRUE(server.start());
  server.route("GET", "/secure", [](const sim::SimRequest&) { return sim::SimResponse::text("secret"); });
  auto& client = HttpClient::shared();

  platform::LogCapture log;
  // The server's certificate comes from a CA that is not yet trusted here, so the request must
  // fail before a reply is read.
  HttpResult untrusted = client.sendSync(HttpRequest("GET", server.url("/secure")));
  ASSERT_FALSE(untrusted.ok());
  EXPECT_EQ(untrusted.error->code, HttpErrorCode::SecureConnectionFailed);
  // Said with the host and the library's reason, since nothing else shows why no request went out.
  EXPECT_TRUE(log.contains("secure connection to 127.0.0.1 refused: ")) << untrusted.error->detail;
  EXPECT_TRUE(log.contains(untrusted.error->detail));

  // Verification is switched off for this one request. The next request has the default again, so
  // its success has to come from the CA bundle.
  HttpRequest anyCertificate("GET", server.url("/secure"));
  anyCertificate.verifyTLS = false;
  EXPECT_EQ(client.sendSync(anyCertificate).response.bodyText(), "secret");

  client.setCABundle(sim::SimServer::caBundlePath());
  HttpResult trusted = client.sendSync(HttpRequest("GET", server.url("/secure")));
  ASSERT_TRUE(trusted.ok()) << trusted.error->detail;
  EXPECT_EQ(trusted.response.bodyText(), "secret");
}

// Further CAs are trusted on top of the base store (the system's, or the configured
// bundle), which keeps its own.
TEST(HttpClientTls, FurtherTrustedCertificatesAddToTheBaseStore) {
  sim::SimServer server({.tls = true});
  ASSERT_TRUE(server.start());
  server.route("GET", "/secure", [](const sim::SimRequest&) { return sim::SimResponse::text("secret"); });
  corvtest::TempDir dir;
  {
    // The added trust belongs to this process and ends with the block, so the second half starts
    // from an untouched store.
    corvtest::TestProcess app;
    auto& client = HttpClient::shared();
    EXPECT_FALSE(client.sendSync(HttpRequest("GET", server.url("/secure"))).ok());
    // One file exists but holds no certificate, the other does not exist. Both are refused, and
    // the request after them must still fail.
    std::ofstream(dir.path() / "empty.pem") << "no certificate here";
    EXPECT_FALSE(client.addTrustedCertificates(dir.path() / "empty.pem").ok());
    EXPECT_FALSE(client.addTrustedCertificates(dir.path() / "missing.pem").ok());
    EXPECT_FALSE(client.sendSync(HttpRequest("GET", server.url("/secure"))).ok());

    ASSERT_TRUE(client.addTrustedCertificates(sim::SimServer::caBundlePath()).ok());
    HttpResult trusted = client.sendSync(HttpRequest("GET", server.url("/secure")));
    ASSERT_TRUE(trusted.ok()) << trusted.error->detail;
    EXPECT_EQ(trusted.response.bodyText(), "secret");
  }
  // An unrelated CA added to a bundle that holds ours leaves ours trusted.
  std::ifstream system("/etc/ssl/certs/ca-certificates.crt");
  std::string pem((std::istreambuf_iterator<char>(system)), std::istreambuf_iterator<char>());
  std::size_t end = pem.find("-----END CERTIFICATE-----");
  // Skipping leaves the test here, but whatever failed in the first half still counts.
  if (end == std::string::npos) GTEST_SKIP() << "no system CA to stand for an unrelated one";
  // find() gives the start of the end line, so the cut text lacks that line and it is written out
  // again.
  std::ofstream(dir.path() / "unrelated.pem") << pem.substr(0, end) << "-----END CERTIFICATE-----\n";
  corvtest::TestProcess app;
  auto& client = HttpClient::shared();
  client.setCABundle(sim::SimServer::caBundlePath());
  ASSERT_TRUE(client.addTrustedCertificates(dir.path() / "unrelated.pem").ok());
  EXPECT_TRUE(client.sendSync(HttpRequest("GET", server.url("/secure"))).ok());
}

// Stands in for the terminal while it lives: whoever asks for a pass phrase is counted, and
// told none. A block the TLS library takes for an encrypted one asks for it, from the terminal
// (or, with none, standard input), and waits for it there.
class PassPhrasePrompts {
 public:
  PassPhrasePrompts() : method_(UI_create_method("counting prompts")) {
    UI_method_set_reader(method_, [](UI*, UI_STRING*) -> int {
      ++asked_;
      // A reader that returns -1 tells OpenSSL that the prompt was broken off, so nothing waits
      // for input.
      return -1;
    });
    UI_set_default_method(method_);
  }
  ~PassPhrasePrompts() {
    // The default is put back first. Destroying the method while it is still the default would
    // leave OpenSSL with a pointer to freed memory.
    UI_set_default_method(UI_OpenSSL());
    UI_destroy_method(method_);
  }
  // A copy would destroy the same method a second time.
  PassPhrasePrompts(const PassPhrasePrompts&) = delete;
  PassPhrasePrompts& operator=(const PassPhrasePrompts&) = delete;
  static int asked() { return asked_.load(); }

 private:
  UI_METHOD* method_;
  // Static because the reader is a plain C callback that captures nothing and so has no object to
  // count in. It is never reset, so it adds up over all instances.
  static inline std::atomic<int> asked_{0};
};

// A file of CAs damaged as storage or a hand-made bundle leaves it is refused when added, by
// its name, and leaves the trust as it was: the TLS library would otherwise take it in and
// refuse every secure request later, naming no file. Reading it asks nobody for anything.
TEST(HttpClientTls, ADamagedFileOfCAsIsRefusedByNameAndChangesNothing) {
  PassPhrasePrompts prompts;
  sim::SimServer server({.tls = true});
  ASSERT_TRUE(server.start());
  server.route("GET", "/secure", [](const sim::SimRequest&) { return sim::SimResponse::text("secret"); });
  std::ifstream in(sim::SimServer::caBundlePath());
  const std::string pem((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string half = pem.substr(0, pem.size() / 2);
  std::string lineLost = pem;
  // Steps over two line ends to the start of the third line, which is then erased with its
  // newline. What remains still looks like tidy base64 between a begin and an end line, only
  // shorter.
  const std::size_t second = lineLost.find('\n', lineLost.find('\n') + 1) + 1;
  lineLost.erase(second, lineLost.find('\n', second) + 1 - second);
  std::string notBase64 = pem;
  // Hits the tenth character of the second line, inside the base64 text; '*' is not in its
  // alphabet.
  notBase64[notBase64.find('\n') + 10] = '*';
  // Whole to the eye: base64 of one encoding of the right length, whose certificate's
  // first field is no longer a sequence.
  constexpr std::string_view kBegin = "-----BEGIN CERTIFICATE-----", kEnd = "-----END CERTIFICATE-----";
  const std::size_t bodyAt = pem.find(kBegin) + kBegin.size();
  std::optional<platform::Bytes> der = platform::base64Decode(pem.substr(bodyAt, pem.find(kEnd) - bodyAt));
  // In DER the certificate opens with a sequence tag and, at this size, three length bytes, so
  // index 4 holds the tag of the first inner field. Changing 0x30 to 0x31 turns that sequence into
  // a set and leaves all lengths right.
  ASSERT_TRUE(der && der->size() > 8 && (*der)[4] == 0x30);
  (*der)[4] = 0x31;
  const std::string innerByte = std::string(kBegin) + "\n" + platform::base64Encode(*der, {.lineBreaks64 = true}) +
                                "\n" + std::string(kEnd) + "\n";
  // The headers of an encrypted block, which a certificate never carries.
  std::string encrypted = pem;
  // The +1 steps over the newline after the begin line, since the headers must start on a line of
  // their own. The empty line at the end parts them from the base64.
  encrypted.insert(pem.find(kBegin) + kBegin.size() + 1,
                   "Proc-Type: 4,ENCRYPTED\nDEK-Info: DES-EDE3-CBC,0123456789ABCDEF\n\n");
  // Damaged blocks stand alone, after a good certificate and before one, because a single bad
  // block has to refuse the whole file wherever it stands.
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"cut short", half},
      {"cut short, its end line written after", half + "\n-----END CERTIFICATE-----\n"},
      {"a line lost", lineLost},
      {"a character not of base64", notBase64},
      {"a whole certificate, then one cut short", pem + half},
      {"a byte changed inside the certificate", innerByte},
      {"a whole certificate, then one with a byte changed inside", pem + innerByte},
      {"one with a byte changed inside, then a whole certificate", innerByte + pem},
      {"a whole certificate, then a begin line and nothing more", pem + std::string(kBegin)},
      {"a certificate whose end line names another kind", pem.substr(0, pem.find(kEnd)) + "-----END X509 CRL-----\n"},
      {"a certificate under the headers of an encrypted block", encrypted},
      {"a whole certificate, then one under the headers of an encrypted block", pem + encrypted},
  };
  corvtest::TempDir dir;
  const std::filesystem::path file = dir.path() / "ca.pem";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new process for each row, so that trust added in one case cannot help the next.
    corvtest::TestProcess app;
    auto& client = HttpClient::shared();
    std::ofstream(file, std::ios::trunc) << c.text;
    Result<void> added = client.addTrustedCertificates(file);
    ASSERT_FALSE(added.ok());
    EXPECT_EQ(added.error().description, file.string() + " holds a damaged PEM certificate");

    // A good bundle added afterwards has to work at once, which it could not if the refused file
    // had left a broken entry in the store.
    ASSERT_TRUE(client.addTrustedCertificates(sim::SimServer::caBundlePath()).ok());
    HttpResult trusted = client.sendSync(HttpRequest("GET", server.url("/secure")));
    ASSERT_TRUE(trusted.ok()) << trusted.error->detail;
    EXPECT_EQ(trusted.response.bodyText(), "secret");
    EXPECT_EQ(PassPhrasePrompts::asked(), 0) << "a pass phrase was asked for";
  }
}

TEST(HttpClientShutdown, EndingTheProcessDropsCompletionsAndReleasesWaiters) {
  struct Shared {
    // `arrived` is signalled once by each of the two requests, and `release` holds their replies
    // back until the process has ended.
    Semaphore arrived, release;
    std::optional<HttpResult> syncResult;
    std::atomic<bool> asyncCalled{false};
  };
  auto shared = std::make_shared<Shared>();
  sim::SimServer server;
  ASSERT_TRUE(server.start());
  server.route("GET", "/hold", [shared](const sim::SimRequest&) {
    shared->arrived.signal();
    // The limit lets the server's handlers finish even when the test never gets as far as
    // releasing them.
    shared->release.waitFor(seconds(10));
    return sim::SimResponse::text("late");
  });

  std::thread waiter;
  // Kept in a variable and checked after join(). An ASSERT inside the block could return with the
  // thread still running, and destroying a joinable std::thread ends the whole program.
  bool bothArrived = false;
  {
    corvtest::TestProcess app;
    HttpClient& client = HttpClient::shared();
    client.send(HttpRequest("GET", server.url("/hold")), mainQueue(),
                [shared](const HttpResult&) { shared->asyncCalled = true; });
    waiter = std::thread(
        [shared, &client, url = server.url("/hold")] { shared->syncResult = client.sendSync(HttpRequest("GET", url)); });
    // Waits twice, once for each request, so that both are held by the server when the process
    // ends.
    bothArrived = shared->arrived.waitFor(seconds(10)) && shared->arrived.waitFor(seconds(10));
  }  // ending the process lets the synchronous caller go, arrived or not
  // Must come before syncResult is read, since the thread writes it. It returns although the
  // server still holds its reply, which shows that the end of the process let the caller go.
  waiter.join();
  // One signal for each handler that is still waiting.
  shared->release.signal();
  shared->release.signal();
  EXPECT_TRUE(bothArrived);
  // The asynchronous completion is dropped without a call, while the synchronous caller, who has
  // to get an answer, gets Cancelled.
  EXPECT_FALSE(shared->asyncCalled);
  ASSERT_TRUE(shared->syncResult.has_value());
  ASSERT_FALSE(shared->syncResult->ok());
  EXPECT_EQ(shared->syncResult->error->code, HttpErrorCode::Cancelled);
}

}  // namespace
