/*
 * Checks how an aid is fetched, stored and renewed, from reading a reply's text up to the ROZerari
 * facade, against a loopback HTTP server. A stored aid less than a day old is returned without a
 * request; an older one is sent along as the old value and then replaced, dropped or kept
 * depending on the reply. AidManager offers this both as a blocking value() and as requestAid(),
 * which reports to a delegate, and both work on AidStorage, which keeps one aid per application
 * name. The endpoint is read from servers.plist in the test process's bundle, so that file has to
 * be written before a request is made. Tests make an aid old by advancing the main loop's virtual
 * clock.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <utility>
#include <vector>

#include "device/ovdid/AidManager.h"
#include "device/ovdid/AidProtocolDelegate.h"
#include "device/ovdid/AidRequester.h"
#include "device/ovdid/AidStorage.h"
#include "device/ovdid/ROZerari.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/PropertyList.h"
#include "platform/net/HttpClient.h"
#include "sim/harness/SimServer.h"
#include "tests/support/TestProcess.h"

using namespace device;

namespace {

using platform::Value;

constexpr double kHour = 3600;
const std::string kOvdid = "q+/wAAAAAAAAAAAAAAAA0a/+";  // "+" and "/" must survive the query

// The second argument is the old aid, and there are four outcomes: the new aid, the old one, an
// empty string when it is to be dropped, and nullopt for a malformed reply. Fields are found in
// the text in a fixed order, not by a JSON parser: an unquoted maybe still counts as readable,
// while valid JSON with action before aid, or status before isError, is malformed.
TEST(AidRequester, ReadsRepliesByTheirFields) {
  struct Case {
    const char* name;
    std::optional<std::string> reply;
    std::optional<std::string> aid;  // none: malformed
  } cases[] = {
      {"new", R"({"isError":false,"status":200,"data":{"aid":"X1","action":"new"}})", "X1"},
      {"changed", R"({"isError":false,"status":200,"data":{"aid":"X1","action":"changed"}})", "X1"},
      {"same action keeps", R"({"isError":false,"status":200,"data":{"aid":"X1","action":"same"}})", "OLD"},
      {"empty new aid keeps", R"({"isError":false,"status":200,"data":{"aid":"","action":"new"}})", "OLD"},
      {"no data keeps", R"({"isError":false,"status":200,"message":"x"})", "OLD"},
      {"401 drops", R"({"isError":true,"status":401,"message":"x"})", ""},
      {"404 drops", R"({"isError":true,"status":"404","data":{}})", ""},
      {"500 keeps", R"({"isError":true,"status":500,"message":"x"})", "OLD"},
      {"other isError keeps", R"({"isError":maybe,"status":200,"data":{"aid":"X1","action":"new"}})", "OLD"},
      {"no isError keeps", "hello", "OLD"},
      {"no reply keeps", std::nullopt, "OLD"},
      {"aid not first: malformed", R"({"isError":false,"status":200,"data":{"action":"new","aid":"X1"}})",
       std::nullopt},
      {"no action: malformed", R"({"isError":false,"status":200,"data":{"aid":"X1"}})", std::nullopt},
      {"status without comma: malformed", R"({"status":200})", std::nullopt},
      {"isError last: malformed", R"({"status":401,"isError":true})", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(AidRequester::aidFromJson(c.reply, "OLD"), c.aid) << c.name;
  // The match may lie in the middle of a word, as in "renewed". An empty search string is never
  // contained, unlike with std::string::find, which finds it at position 0.
  EXPECT_TRUE(AidRequester::isContainStr("renewed", "new"));
  EXPECT_FALSE(AidRequester::isContainStr("abc", ""));
}

TEST(AidManager, FreshForLessThanADay) {
  corvtest::TestProcess app;
  // Read from the same replaceable clock the stored times are judged by, not from the system time.
  // The first argument of isUpToDate is in seconds and the second in days.
  double now = platform::secondsSince1970(platform::currentClock().now());
  EXPECT_TRUE(AidManager::isUpToDate(now - 23 * kHour, 1));
  EXPECT_FALSE(AidManager::isUpToDate(now - 25 * kHour, 1));
  EXPECT_TRUE(AidManager::isUpToDate(now + 5 * kHour, 1));  // a future time counts as fresh
  EXPECT_FALSE(AidManager::isUpToDate(0, 1));
}

// Records events under a lock, so they may arrive on one thread while the test polls on another.
// all() returns a copy, which stays valid after the lock is released.
class Events : public AidProtocolDelegate {
 public:
  void onAidEventChanged(int event, const std::string& aid) override {
    std::lock_guard lock(mutex);
    seen.emplace_back(event, aid);
  }
  std::vector<std::pair<int, std::string>> all() {
    std::lock_guard lock(mutex);
    return seen;
  }
  std::size_t count() { return all().size(); }

 private:
  std::mutex mutex;
  std::vector<std::pair<int, std::string>> seen;
};

// A delegate the caller lets go of at once: it passes what it hears on to `events`.
class Forwarder : public AidProtocolDelegate {
 public:
  explicit Forwarder(std::shared_ptr<Events> events) : events_(std::move(events)) {}
  void onAidEventChanged(int event, const std::string& aid) override { events_->onAidEventChanged(event, aid); }

 private:
  // Shared with the test, so the recorded events remain readable after the forwarder itself has
  // been destroyed.
  std::shared_ptr<Events> events_;
};

// Replaces the whole servers.plist with this single entry. The stream is a temporary that closes
// at the end of the statement, so the file is complete when the function returns.
void writeAidServers(const std::filesystem::path& bundleDir, const std::string& aidBase) {
  auto plist = platform::PropertyList::write(Value{{"ovdid.aid", aidBase}}, platform::PropertyListFormat::XML);
  std::ofstream(bundleDir / "servers.plist", std::ios::binary)
      .write(reinterpret_cast<const char*>(plist->data()), static_cast<std::streamsize>(plist->size()));
}

// An app whose bundle points "ovdid.aid" at a loopback endpoint with a scripted reply.
class AidEndpoint : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.start());
    // Answers every POST path with the current reply. The lock pairs with the one in answer(),
    // which can change the text while the server is handling requests.
    server.route("POST", "/*", [this](const sim::SimRequest&) {
      std::lock_guard lock(mutex);
      return sim::SimResponse::json(reply);
    });
    // The base address ends in a slash, and the application name and the rest of the path follow
    // it, as in /game/get_aid/.
    configure(server.baseURL() + "/");
  }

  void configure(const std::string& base) { writeAidServers(app.bundleDir(), base); }

  // The reply stays in force for all later requests until the next call.
  void answer(std::string body) {
    std::lock_guard lock(mutex);
    reply = std::move(body);
  }

  // Keeps the order the reader depends on: isError, status, aid, action. The aid is inserted
  // without escaping, so it must not contain quotes or backslashes.
  static std::string newAid(const std::string& aid) {
    return R"({"isError":false,"status":200,"data":{"aid":")" + aid + R"(","action":"new"}})";
  }

  // Takes hours and moves the clock by seconds: 25 hours is 90,000 seconds, just past the one-day
  // limit.
  void age(double hours) { platform::mainLoop().advance(platform::seconds(hours * kHour)); }

  corvtest::TestProcess app;
  sim::SimServer server;
  std::mutex mutex;
  std::string reply;
};

TEST_F(AidEndpoint, RequestCarriesEncodedValuesAndStoresTheReply) {
  answer(newAid("A-1"));
  EXPECT_EQ(AidManager::instance().value("game", "t&k=n +", kOvdid), "A-1");
  ASSERT_EQ(server.requestCount(), 1u);
  auto request = server.requests().front();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.path, "/game/get_aid/");
  EXPECT_EQ(request.body, "type=focus-c");
  // The token contains characters with a meaning of their own in a query (&, =, + and a space), so
  // getting it back whole shows that each was escaped.
  EXPECT_EQ(request.queryValue("auth[token]"), "t&k=n +");
  EXPECT_EQ(request.queryValue("type"), "ovdid");
  EXPECT_EQ(request.queryValue("id"), kOvdid);
  // Nothing has been stored yet, so the old aid is sent as an empty value.
  EXPECT_EQ(request.queryValue("aid"), "");
  // Looks at the undecoded query as well: the plus signs and slashes of the identifier have to be
  // percent-encoded on the wire, not merely decode to the right text.
  EXPECT_NE(request.rawQuery.find("id=" + platform::percentEncode(kOvdid, platform::PercentEncodeSet::Unreserved)),
            std::string::npos);
  EXPECT_EQ(AidStorage::aidValue("game"), "A-1");
  EXPECT_EQ(AidStorage::aidValue("other"), "");  // kept per application name
}

TEST_F(AidEndpoint, StoredAidServesForADayThenIsSentAsTheOldOne) {
  answer(newAid("A-1"));
  ASSERT_EQ(AidManager::instance().value("game", "tok", kOvdid), "A-1");
  age(23);
  answer(newAid("A-2"));
  EXPECT_EQ(AidManager::instance().value("game", "tok", kOvdid), "A-1");
  // The server would have answered A-2, so both the returned A-1 and the unchanged count show that
  // no request was made.
  EXPECT_EQ(server.requestCount(), 1u);
  // 23 + 2 = 25 hours since A-1 was stored, so the next call has to ask the server.
  age(2);
  EXPECT_EQ(AidManager::instance().value("game", "tok", kOvdid), "A-2");
  ASSERT_EQ(server.requestCount(), 2u);
  EXPECT_EQ(server.requests().back().queryValue("aid"), "A-1");
  // Another application asks for its own.
  EXPECT_EQ(AidManager::instance().value("chess", "tok", kOvdid), "A-2");
  EXPECT_EQ(server.requestCount(), 3u);
  EXPECT_EQ(server.requests().back().path, "/chess/get_aid/");
}

TEST_F(AidEndpoint, RepliesThatDropKeepOrCannotBeRead) {
  struct Case {
    const char* name;
    std::string reply;
    std::string returned, stored;
    bool timeRenewed;
  } cases[] = {
      {"401 drops the aid", R"({"isError":true,"status":401,"data":{}})", "", "", true},
      {"unknown action keeps it", R"({"isError":false,"status":200,"data":{"aid":"N","action":"odd"}})", "A-1",
       "A-1", true},
      {"malformed keeps it and stores nothing", R"({"isError":false,"status":200,"data":{"aid":"N"}})", "A-1", "A-1",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Restores the same value with a new time, so no case depends on what the one before it left
    // behind.
    AidStorage::setAid("A-1", "game");
    age(25);
    double before = AidStorage::aidGenTime("game");
    answer(c.reply);
    EXPECT_EQ(AidManager::instance().value("game", "tok", kOvdid), c.returned);
    EXPECT_EQ(AidStorage::aidValue("game"), c.stored);
    // A readable reply renews the time even if the aid is kept or dropped, which puts off the next
    // request for a day. A malformed one leaves the time alone, so the aid stays out of date and
    // the next call asks again.
    EXPECT_EQ(AidStorage::aidGenTime("game") != before, c.timeRenewed);
  }
}

TEST_F(AidEndpoint, NoReplyKeepsTheOldAidForADay) {
  AidStorage::setAid("A-1", "game");
  age(25);
  server.stop();
  EXPECT_EQ(AidManager::instance().value("game", "tok", kOvdid), "A-1");
  // The blocking call renews the time even though no answer came, so an unreachable server is not
  // asked again on every call.
  EXPECT_TRUE(AidManager::isUpToDate(AidStorage::aidGenTime("game"), 1));
}

TEST_F(AidEndpoint, EmptyInputsAskNothing) {
  EXPECT_EQ(AidManager::instance().value("", "tok", kOvdid), "");
  EXPECT_EQ(AidManager::instance().value("game", "", kOvdid), "");
  EXPECT_EQ(AidManager::instance().value("game", "tok", ""), "");
  auto events = std::make_shared<Events>();
  AidManager::instance().requestAid("game", "", kOvdid, events);
  // All the values are valid here; the missing delegate alone is enough to stop the request.
  AidManager::instance().requestAid("game", "tok", kOvdid, nullptr);
  EXPECT_EQ(events->count(), 0u);
  EXPECT_EQ(ROZerari::aid("", "tok"), "");
  EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(AidEndpoint, FacadeSendsThisDevicesIdentifier) {
  answer(newAid("A-9"));
  EXPECT_EQ(ROZerari::aid("game", "tok"), "A-9");
  ASSERT_EQ(server.requestCount(), 1u);
  // The facade takes no identifier from its caller, so the one sent is compared with what
  // ROZerari::ovdid() returns.
  EXPECT_EQ(server.requests().front().queryValue("id"), ROZerari::ovdid());
}

TEST_F(AidEndpoint, AsynchronousEvents) {
  using E = AidProtocolDelegate;
  struct Case {
    const char* name;
    std::string reply;
    bool refused;
    std::vector<std::pair<int, std::string>> events;
    std::string stored;
  } cases[] = {
      {"reply read", newAid("A-2"), false, {{E::kRequestSent, "A-1"}, {E::kAidAvailable, "A-2"}}, "A-2"},
      {"malformed reply: the old aid stays",
       R"({"isError":false,"status":200,"data":{"aid":"N"}})",
       false,
       {{E::kRequestSent, "A-1"}, {E::kRequestFailed, "A-1"}},
       "A-1"},
      {"connection refused", "", true, {{E::kRequestSent, "A-1"}, {E::kRequestFailed, "A-1"}}, "A-1"},
  };
  // The refused case must stay last, because it stops the server for the rest of the test. The
  // check after the loop needs no server, since a fresh aid is answered from storage.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AidStorage::setAid("A-1", "game");
    age(25);
    answer(c.reply);
    if (c.refused) server.stop();
    auto events = std::make_shared<Events>();
    ROZerari::aidAsync("game", "tok", events);
    ASSERT_TRUE(platform::mainLoop().runUntil([&] { return events->count() >= c.events.size(); }));
    // Waiting ends as soon as the expected number of events is there; draining the loop then lets
    // a surplus event show up and fail the comparison.
    platform::mainLoop().drain();
    EXPECT_EQ(events->all(), c.events);
    EXPECT_EQ(AidStorage::aidValue("game"), c.stored);
  }

  // A fresh stored aid answers at once, without a request.
  auto events = std::make_shared<Events>();
  AidStorage::setAid("A-3", "game");
  std::size_t before = server.requestCount();
  ROZerari::aidAsync("game", "tok", events);
  // Compared without running the loop, so the event has to be delivered before aidAsync() returns.
  // There is no kRequestSent, as nothing was sent.
  EXPECT_EQ(events->all(), (std::vector<std::pair<int, std::string>>{{E::kAidAvailable, "A-3"}}));
  EXPECT_EQ(server.requestCount(), before);
}

TEST_F(AidEndpoint, ADelegateOnlyTheRequestHoldsHearsTheEnd) {
  using E = AidProtocolDelegate;
  AidStorage::setAid("A-1", "game");
  age(25);
  answer(newAid("A-2"));
  auto events = std::make_shared<Events>();
  // The temporary forwarder is gone after this statement unless the request keeps it alive. If it
  // did not, the second event would never reach the recorder and the wait below would fail.
  ROZerari::aidAsync("game", "tok", std::make_shared<Forwarder>(events));
  ASSERT_TRUE(platform::mainLoop().runUntil([&] { return events->count() >= 2; }));
  EXPECT_EQ(events->all(), (std::vector<std::pair<int, std::string>>{{E::kRequestSent, "A-1"}, {E::kAidAvailable, "A-2"}}));
}

TEST(AidRequesterShutdown, ARequestRefusedAsTheProcessEndsEndsInAFailure) {
  using E = AidProtocolDelegate;
  // Created outside the inner block, because the last event arrives while the test process is
  // being torn down and is checked after that.
  auto events = std::make_shared<Events>();
  {
    corvtest::TestProcess app;
    writeAidServers(app.bundleDir(), "http://127.0.0.1:9/");
    AidStorage::setAid("A-1", "game");
    platform::mainLoop().advance(platform::seconds(25 * kHour));
    // Shows that a request can be started with this configuration, so the later failure comes from
    // the shutdown and not from a missing endpoint.
    ASSERT_TRUE(AidRequester::postUrl("game", "tok", kOvdid, "A-1"));
    // Hooks run newest first: this one runs after the HTTP client has stopped taking requests.
    app.process().addShutdownHook([events] { AidManager::instance().requestAid("game", "tok", kOvdid, events); });
    // Has to follow addShutdownHook: as the newest hook runs first, the client then shuts down
    // before the request above is made.
    platform::HttpClient::shared();
  }
  EXPECT_EQ(events->all(), (std::vector<std::pair<int, std::string>>{{E::kRequestSent, "A-1"}, {E::kRequestFailed, "A-1"}}));
}

TEST(AidRequesterConfiguration, WithoutAnEndpointNothingStarts) {
  corvtest::TestProcess app;  // no servers.plist in the bundle
  EXPECT_FALSE(AidRequester::postUrl("game", "tok", kOvdid, ""));
  auto events = std::make_shared<Events>();
  AidStorage::setAid("A-1", "game");
  // Makes the stored aid too old; otherwise requestAid() would answer from storage and never look
  // for an endpoint.
  platform::mainLoop().advance(platform::seconds(25 * kHour));
  AidManager::instance().requestAid("game", "tok", kOvdid, events);
  // The old aid comes with a single kRequestNotStarted, and no kRequestSent goes before it. This
  // is how a delegate can tell a missing endpoint from a request that went out and failed.
  EXPECT_EQ(events->all(), (std::vector<std::pair<int, std::string>>{{AidProtocolDelegate::kRequestNotStarted, "A-1"}}));
}

}  // namespace
