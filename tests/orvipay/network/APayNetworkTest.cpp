/*
 * Drives APayNetwork against a local simulated server and checks what goes over the wire and what
 * the callbacks receive. The fixture starts the server, writes its addresses into the test
 * process's server configuration, and then posts from a background queue while the main loop runs
 * until a callback arrives. Both routes answer with a fixed binary prefix followed by the request
 * body, so one comparison covers sending and receiving. The last test leaves the fixture out
 * because it needs a process with no configured gateway.
 */
#include "orvipay/network/APayNetwork.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "sim/harness/SimServer.h"
#include "tests/orvipay/support/OrvipayTestBundle.h"

using namespace orvipay;

namespace {

using platform::Bytes;
using platform::Value;

// Bytes no text codec would carry unharmed: NULs, high bytes, a CR LF.
const std::string kBinary("00012\0\x01\xff\xfe\r\nsealed", 17);

// Collects what the callbacks of one post report. Success and failure both raise calls, so a post
// that reports twice, or in both ways, ends with a count other than 1.
struct Outcome {
  std::optional<Bytes> data;
  Value headers;
  std::optional<platform::HttpError> error;
  int calls = 0;
  bool onMainThread = true;
};

class APayNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.start());
    for (const char* path : {"/mgw.htm", "/sdklog.do"}) {
      // X-Path names the route that answered, which lets a test tell the gateway from the log
      // endpoint by the reply alone.
      server.route("POST", path, [path](const sim::SimRequest& r) {
        sim::SimResponse reply{200, {{"osp-gzip", "true"}, {"X-Path", path}}, kBinary + r.body,
                               "application/octet-stream"};
        return reply;
      });
    }
    orvtest::writeServers(app, Value{{"orvipay.mgw", server.url("/mgw.htm")},
                                     {"orvipay.sdklog", server.url("/sdklog.do")}});
  }

  // Starts the post from a background queue, as log uploads do, and waits for its callback.
  Outcome post(std::string url, Value headers, Bytes body) {
    Outcome out;
    // The task copies url, headers and body, and is mutable so that its own copy of the body can
    // be moved into the call. The callbacks write to out by reference.
    platform::globalQueue()->async([&, url, headers, body]() mutable {
      APayNetwork::defaultClient().postWithUrl(
          url, headers, std::move(body),
          [&](const Bytes& data, const Value& replyHeaders) {
            ++out.calls;
            // Combined with the earlier value, so one callback off the main thread is enough to
            // leave it false.
            out.onMainThread = out.onMainThread && platform::isMainThread();
            out.data = data;
            out.headers = replyHeaders;
          },
          [&](const platform::HttpError& error) {
            ++out.calls;
            out.onMainThread = out.onMainThread && platform::isMainThread();
            out.error = error;
          });
    });
    EXPECT_TRUE(platform::mainLoop().runUntil([&] { return out.calls > 0; }, platform::seconds(20)));
    // The wait above stops at the first callback. Draining runs whatever is still queued, so a
    // second callback would be counted before the check for exactly one.
    platform::mainLoop().drain();
    EXPECT_EQ(out.calls, 1);
    EXPECT_TRUE(out.onMainThread);
    return out;
  }

  corvtest::TestProcess app;
  sim::SimServer server;
};

// A missing header gives the number of headers, one past the last index, so a missing Content-Type
// fails the order check instead of passing it.
std::size_t headerIndex(const sim::SimRequest& r, std::string_view name) {
  for (std::size_t i = 0; i < r.headers.size(); ++i)
    if (platform::equalsIgnoringCase(r.headers[i].first, name)) return i;
  return r.headers.size();
}

TEST_F(APayNetworkTest, PostsTheRawBodyToTheGatewayAndHandsBackRawBytesWithHeaders) {
  // One header for each kind of value: the empty string is still sent, the number 3 goes out as
  // "3", and the null and the array are left out.
  Value headers{{"Osp-Param", ""},      {"Operation-Type", "orvipay.osp.cashier.dispatch.bytes"},
                {"Version", "2.0"},     {"Osp-Gzip", "true"},
                {"Count", 3},           {"Skipped", Value::null()},
                {"Nested", Value::array({1})}};
  Outcome out = post("", headers, platform::toBytes(kBinary));
  ASSERT_FALSE(out.error) << out.error->description;
  ASSERT_TRUE(out.data);
  EXPECT_EQ(platform::toString(*out.data), kBinary + kBinary);
  EXPECT_EQ(out.headers["osp-gzip"].stringValue(), "true");
  EXPECT_EQ(out.headers["X-Path"].stringValue(), "/mgw.htm");

  auto requests = server.requests("/mgw.htm");
  ASSERT_EQ(requests.size(), 1u);
  const sim::SimRequest& r = requests[0];
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.body, kBinary);
  // headerValues is compared as a whole list, so a second Content-Type would fail here too.
  EXPECT_EQ(r.headerValues("Content-Type"), std::vector<std::string>{"application/octet-stream"});
  EXPECT_LT(headerIndex(r, "Content-Type"), headerIndex(r, "Operation-Type"));
  EXPECT_EQ(r.header("Osp-Param"), "");
  EXPECT_EQ(r.header("Operation-Type"), "orvipay.osp.cashier.dispatch.bytes");
  EXPECT_EQ(r.header("Version"), "2.0");
  EXPECT_EQ(r.header("Count"), "3");
  EXPECT_FALSE(r.hasHeader("Skipped"));
  EXPECT_FALSE(r.hasHeader("Nested"));
}

TEST_F(APayNetworkTest, AGivenUrlAndContentTypeReplaceTheDefaults) {
  // The lower-case name must replace the default Content-Type, not add to it: the server has to
  // see the single value "text/plain".
  Outcome out = post(APayNetwork::defaultClient().logURL(), Value{{"content-type", "text/plain"}}, {});
  ASSERT_FALSE(out.error) << out.error->description;
  EXPECT_EQ(out.headers["X-Path"].stringValue(), "/sdklog.do");
  EXPECT_TRUE(server.requests("/mgw.htm").empty());
  auto requests = server.requests("/sdklog.do");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].headerValues("Content-Type"), std::vector<std::string>{"text/plain"});
  EXPECT_EQ(requests[0].body, "");

  platform::HttpRequest built = APayNetwork::defaultClient().requestWithUrl("", Value{}, {});
  EXPECT_EQ(built.url, server.url("/mgw.htm"));
  EXPECT_EQ(built.timeout, platform::seconds(30));
}

TEST_F(APayNetworkTest, ErrorStatusesTransportErrorsAndForeignContentFail) {
  struct Case {
    const char* what;
    std::optional<sim::RouteFault> fault;
    std::string url;  // "" for the gateway
    // Empty where only the failure matters and not its exact code, as for the dropped connection.
    std::optional<platform::HttpErrorCode> code;
  };
  sim::RouteFault png = sim::RouteFault::malformed("\x89PNG");
  png.contentType = "image/png";
  for (const Case& c : {Case{"HTTP 500", sim::RouteFault::withStatus(500, "busy"), "", platform::HttpErrorCode::BadStatus},
                        Case{"HTTP 404", std::nullopt, server.url("/nowhere"), platform::HttpErrorCode::BadStatus},
                        Case{"dropped connection", sim::RouteFault::dropped(), "", std::nullopt},
                        Case{"image reply", png, "", platform::HttpErrorCode::Other},
                        Case{"nothing listening", std::nullopt, "http://127.0.0.1:1/mgw.htm",
                             platform::HttpErrorCode::CannotConnect}}) {
    SCOPED_TRACE(c.what);
    // A fault belongs to the gateway route and not to one request, and two of the rows set none,
    // so the previous row's fault has to go first.
    server.clearFaults();
    if (c.fault) server.setFault("POST", "/mgw.htm", *c.fault);
    Outcome out = post(c.url, Value{}, platform::toBytes("body"));
    EXPECT_FALSE(out.data);
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.error->domain, "NSURLErrorDomain");
    if (c.code) {
      EXPECT_EQ(out.error->code, *c.code);
    }
    EXPECT_FALSE(out.error->description.empty());
  }
}

TEST(APayNetworkConfigTest, AnUnconfiguredGatewayFailsInsteadOfPostingAnywhere) {
  corvtest::TestProcess app;  // no servers.plist
  Outcome out;
  APayNetwork::defaultClient().postWithUrl(
      "", Value{}, platform::toBytes("body"), [&](const Bytes&, const Value&) { ++out.calls; },
      [&](const platform::HttpError& error) {
        ++out.calls;
        out.error = error;
      });
  // The failure is known without any network traffic, yet it is still reported through the main
  // loop, so a caller can finish its own setup before its callback runs.
  EXPECT_EQ(out.calls, 0);  // never before the call returns
  ASSERT_TRUE(platform::mainLoop().runUntil([&] { return out.calls > 0; }, platform::seconds(20)));
  ASSERT_TRUE(out.error);
  EXPECT_EQ(out.error->code, platform::HttpErrorCode::BadURL);
}

}  // namespace
