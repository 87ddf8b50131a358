/*
 * Runs the payment processor against a simulated gateway and checks both sides: the request as the
 * gateway opened it, and the one answer the caller gets. A test scripts the gateway's next
 * replies, starts a request through run, then reads the recorded calls. Requests for orders,
 * terminal id, settings and logs share one processor, one security object holding the public key,
 * and the stored device values. Some tests therefore depend on the order of their steps, since an
 * earlier answer changes what later requests carry.
 */
#include "orvipay/cashier/APayProcessor.h"

#include <gtest/gtest.h>

#include <fstream>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "orvipay/cashier/APayCashierError.h"
#include "orvipay/device/UIDeviceAPEX.h"
#include "orvipay/entry/APConfig.h"
#include "orvipay/entry/VuvazuZOD.h"
#include "orvipay/security/APaySecurity.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/security/crypto.h"
#include "sim/cashier/CashierCommand.h"
#include "sim/cashier/MobileGatewaySim.h"
#include "tests/orvipay/device/SecurityTasks.h"
#include "tests/orvipay/support/OrvipayTestBundle.h"
#include "tests/support/TestProcess.h"
#include "tests/support/TextForms.h"

using namespace orvipay;

namespace {

using platform::Value;
using sim::CashierCall;
using sim::CashierCommand;
using sim::CashierFault;
using sim::CashierFraming;
using sim::CashierKind;
using sim::CashierReply;

// Compared as a whole with external_info, so the processor has to pass it on unchanged.
constexpr const char* kOrder = R"(partner="P4410"&out_trade_no="T-1"&subject="gems"&total_fee="6.00")";

// Gives each test its own process and gateway. The processor reports to two track callbacks,
// business and net, whose entries add up over a test unless the test clears them.
class APayProcessorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The gateway has to be up before its URLs are written into the server settings below.
    ASSERT_TRUE(gateway.start());
    // These two values come back in the request's pa parameter as (com.corv.shop;42).
    Value info{{"CFBundleIdentifier", "com.corv.shop"}, {"CFBundleVersion", "42"}};
    auto plist = platform::PropertyList::write(info, platform::PropertyListFormat::XML);
    ASSERT_TRUE(plist);
    // The stream is a temporary, so the file is closed and complete when this statement ends.
    std::ofstream(app.bundleDir() / "Info.plist", std::ios::binary)
        .write(reinterpret_cast<const char*>(plist->data()), static_cast<std::streamsize>(plist->size()));
    orvtest::installBuildConfig(app);
    orvtest::writeServers(app, Value{{"orvipay.mgw", gateway.gatewayURL()},
                                     {"gateway.mgw", gateway.gatewayURL()},
                                     {"orvipay.sdklog", gateway.logURL()}});
    processor = APayProcessor::defaultProcessor();
    processor->setTracks({[this](const std::string& m, const std::string& d) { bizTracks.emplace_back(m, d); },
                          [this](const std::string& m, const std::string& d) { netTracks.emplace_back(m, d); }});
  }
  // TearDown comes before the members are destroyed, so the background security tasks finish while
  // app and gateway still exist.
  void TearDown() override { EXPECT_TRUE(orvtest::settleSecurityTasks()); }

  // Starts a request and waits for its one answer.
  Value run(const std::function<void(APayProcessor::Callback)>& start) {
    std::optional<Value> out;
    int calls = 0;
    bool onMain = true;
    // A later call overwrites the result but is counted, and one call off the main thread is
    // enough to clear onMain.
    start([&](const Value& result) {
      ++calls;
      onMain = onMain && platform::isMainThread();
      out = result;
    });
    EXPECT_TRUE(platform::mainLoop().runUntil([&] { return out.has_value(); }, platform::seconds(20)));
    // runUntil stops at the first answer; draining the loop lets a second one that is already
    // queued show up in the count.
    platform::mainLoop().drain();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(onMain);
    // After a timeout the caller gets a none Value, besides the failure already recorded.
    return out.value_or(Value());
  }
  Value pay() {
    return run([&](APayProcessor::Callback cb) { processor->processOrder(kOrder, std::move(cb)); });
  }

  // Members are destroyed in reverse order, so the processor reference is released before the
  // gateway, and the process goes last.
  corvtest::TestProcess app;
  sim::MobileGatewaySim gateway;
  std::shared_ptr<APayProcessor> processor;
  std::vector<std::pair<std::string, std::string>> bizTracks, netTracks;
};

TEST_F(APayProcessorTest, PayRequestIsFramedSealedAndItsCommandComesBack) {
  Value result = pay();
  EXPECT_EQ(result["command"], Value("h5pay"));
  EXPECT_EQ(result["url"], Value(gateway.cashier().h5CashierURL()));

  std::vector<CashierCall> calls = gateway.cashier().calls();
  ASSERT_EQ(calls.size(), 1u);
  const CashierCall& call = calls[0];
  // The message is evaluated only when the assertion fails, which is when refusal has a value to
  // dereference.
  ASSERT_FALSE(call.refusal) << *call.refusal;
  EXPECT_EQ(call.kind, CashierKind::Main);
  EXPECT_TRUE(call.gzipped);
  EXPECT_EQ(call.protocol, (Value{{"data", Value{{"namespace", "vud.ivazov.mobilecashier"},
                                                 {"api_name", "zaz.izozud.ovora"},
                                                 {"api_version", "4.9.0"}}}}));
  EXPECT_EQ(call.sessionKey.size(), 24u);
  // This alphabet has no x, while the client key's below has one, so the two strings cannot be
  // swapped.
  EXPECT_TRUE(corvtest::isAllOf(call.sessionKey, "0123456789abcdefghijklmnopqrstuvwsyz"));
  EXPECT_EQ(call.param("action"), (Value{{"type", "cashier"}, {"method", "main"}}));
  EXPECT_EQ(call.param("external_info"), Value(kOrder));
  EXPECT_EQ(call.param("app_key"), Value("4841933671911477"));
  EXPECT_EQ(call.param("pa"), Value("(com.corv.shop;42)"));
  EXPECT_TRUE(call.param("user_agent").stringValue().starts_with("Osp/15.5.7 ("));
  // A fresh device has no terminal id yet; the next test shows it being sent once it has been
  // fetched.
  EXPECT_TRUE(call.param("tid").isNone());
  const std::string clientKey = call.param("new_client_key").stringValue();
  EXPECT_EQ(clientKey.size(), 10u);
  EXPECT_TRUE(corvtest::isAllOf(clientKey, "0123456789abcdefghijklmnopqrstuvwxyz"));
  EXPECT_EQ(call.param("ovdid").stringValue().size(), 24u);
  // The device id sent is also the one kept in the defaults.
  EXPECT_EQ(platform::UserDefaults::standardUserDefaults().stringForKey("mpovdid"), call.param("ovdid").stringValue());
  EXPECT_EQ(call.request.header("Operation-Type"), "orvipay.osp.cashier.dispatch.bytes");
  EXPECT_EQ(call.request.header("AppId"), "SHOP");
  EXPECT_EQ(call.request.header("Version"), "2.0");
  EXPECT_EQ(call.request.header("Osp-Param"), "");
  EXPECT_EQ(call.request.header("Osp-Gzip"), "true");

  // Every request draws its own keys.
  pay();
  calls = gateway.cashier().calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_NE(calls[1].sessionKey, calls[0].sessionKey);
  EXPECT_NE(calls[1].param("new_client_key"), calls[0].param("new_client_key"));
}

TEST_F(APayProcessorTest, EachKindGoesOutAsItsActionAndComesBackToItsSlot) {
  // The terminal-id answer carries the id and key both at its top level and as a command.
  Value tid = run([&](APayProcessor::Callback cb) { processor->processGenTid(std::move(cb)); });
  // run has returned, so the last recorded call is the one just made.
  CashierCall tidCall = gateway.cashier().calls().back();
  EXPECT_EQ(tidCall.kind, CashierKind::Tid);
  EXPECT_EQ(tidCall.param("external_info"), Value(""));
  EXPECT_EQ(tidCall.protocol["data"]["api_version"], Value("4.9.0"));
  // It sets no command for the routing, so its caller sees the code-1000 error.
  EXPECT_EQ(tid, APayCashierError::busy());
  ASSERT_TRUE(UIDeviceAPEX::tid().has_value());
  // The client key drawn for the request is kept along with the terminal id that the answer
  // brought.
  EXPECT_EQ(UIDeviceAPEX::clientKey(), tidCall.param("new_client_key").stringValue());

  // From now on requests carry the terminal id.
  Value info = run([&](APayProcessor::Callback cb) { processor->processGetConfigInfo(std::move(cb)); });
  CashierCall infoCall = gateway.cashier().calls().back();
  EXPECT_EQ(infoCall.kind, CashierKind::Info);
  // Settings requests name a different API version from the terminal-id request above.
  EXPECT_EQ(infoCall.protocol["data"]["api_version"], Value("5.0.0"));
  EXPECT_EQ(infoCall.param("action"), (Value{{"type", "sdkConfig"}, {"method", "obtain"}}));
  EXPECT_EQ(infoCall.param("tid"), Value(*UIDeviceAPEX::tid()));
  // Settings are handed over whole, not reduced to a command as payment answers are.
  EXPECT_EQ(info, gateway.cashier().settings());

  Value auth = run([&](APayProcessor::Callback cb) { processor->processAuthInfo("apiname=auth", std::move(cb)); });
  CashierCall authCall = gateway.cashier().calls().back();
  EXPECT_EQ(authCall.kind, CashierKind::Main);
  // The processor appends the view, scope, goal and product fields to the caller's string, and the
  // request goes out as the same kind as an order.
  EXPECT_EQ(authCall.param("external_info"),
            Value("apiname=auth&view=wap&scope=kuaijie&login_goal=auth&prod_code=WAP_FAST_LOGIN"));
  EXPECT_EQ(auth["command"], Value("h5pay"));
}

TEST_F(APayProcessorTest, AnswersAreReducedToTheRoutingsCommand) {
  const std::string page = "https://h5.example/cashier";
  struct Case {
    const char* name;
    CashierReply reply;
    Value expected;  // none: the code-1000 error
  };
  // The cases run in order on one device, and the checks after the loop rely on what the second
  // and fourth left in storage.
  const std::vector<Case> cases = {
      {"openweb", CashierReply::commands({CashierCommand::openweb(page, "收银台")}),
       Value{{"command", "h5pay"}, {"url", page}, {"params", Value{{"title", "收银台"}}}}},
      {"update then wappay", CashierReply::commands({CashierCommand::update("T-7", "ck-7-abcdef"), CashierCommand::wappay(page)}),
       Value{{"command", "wappay"}, {"url", page}}},
      {"exit alone", CashierReply::commands({CashierCommand::exit()}), Value()},
      {"no form", CashierReply::object(Value{{"end_code", "6001"}}), Value()},
      {"command of the wrong type", CashierReply::object(Value{{"form", Value{{"onload", Value{{"name", 12}}}}}}), Value()},
      {"plain JSON reply", CashierReply::commands({CashierCommand::wappay(page)}).withFraming(CashierFraming::Json),
       Value{{"command", "wappay"}, {"url", page}}},
      {"plain sealing", CashierReply::commands({CashierCommand::wappay(page)}).withFraming(CashierFraming::Plain),
       Value{{"command", "wappay"}, {"url", page}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The count of 1 limits the script to one reply, so each case uses up its own.
    gateway.cashier().script(CashierKind::Main, c.reply, 1);
    Value result = pay();
    // An answer without a routable command reaches the caller as the busy error, never as a none
    // Value.
    EXPECT_EQ(result, c.expected.isNone() ? APayCashierError::busy() : c.expected);
  }
  // The update in the second case took effect although wappay was the command returned, and the
  // later cases left the id alone.
  EXPECT_EQ(UIDeviceAPEX::tid(), "T-7");
  // The end code is stored even though the answer carrying it ended in the error.
  EXPECT_EQ(platform::UserDefaults::standardUserDefaults().stringForKey("orv_endcode"), "6001");
}

TEST_F(APayProcessorTest, ReplyFaultsEndInTheCode1000Error) {
  struct Case {
    CashierFault fault;
    const char* track;  // the business track recorded, "" for none, "*" for either decrypt track
  };
  // Faults in the lengths or truncated parts end the request without a track. Faults met while
  // decrypting or unzipping leave exactly one.
  const std::vector<Case> cases = {
      {CashierFault::ZeroLength, ""},          {CashierFault::NonDigitLength, ""},
      {CashierFault::ZeroSealedLength, ""},    {CashierFault::NonDigitSealedLength, ""},
      {CashierFault::TruncatedProtocol, ""},   {CashierFault::TruncatedSealed, ""},
      {CashierFault::Undecryptable, "*"},      {CashierFault::NotGzip, "deCryptGzip(unzip err)"},
      {CashierFault::Unsealed, "*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fault));
    // The list belongs to the fixture, so without clearing it the count of one would fail from the
    // second tracked case on.
    bizTracks.clear();
    gateway.cashier().script(CashierKind::Main, CashierReply::failing(c.fault), 1);
    EXPECT_EQ(pay(), APayCashierError::busy());
    if (std::string(c.track).empty()) {
      EXPECT_TRUE(bizTracks.empty());
    } else {
      ASSERT_EQ(bizTracks.size(), 1u);
      if (std::string(c.track) != "*") {
        EXPECT_EQ(bizTracks[0].first, c.track);
      }
      EXPECT_EQ(bizTracks[0].second, "");
    }
  }
  // Net tracks are for failed transport; here each reply did arrive, however damaged.
  EXPECT_TRUE(netTracks.empty());
}

TEST_F(APayProcessorTest, GatewayFailureIsHandedOnAsItCameWithANetTrack) {
  gateway.cashier().script(CashierKind::Main, CashierReply::failing(CashierFault::HttpError), 1);
  Value error = APayCashierError::errorOf(pay());
  ASSERT_TRUE(error.isDictionary());
  EXPECT_EQ(error["domain"], Value("NSURLErrorDomain"));
  // The transport's own code has to survive and not be replaced by the 1000 of the busy error.
  EXPECT_NE(error["code"].intValue(), 1000);
  ASSERT_EQ(netTracks.size(), 1u);
  // With a code of -1011, for example, the track would read net(http err(-1011)).
  EXPECT_EQ(netTracks[0].first, "net(http err(" + std::to_string(error["code"].intValue()) + "))");
  EXPECT_EQ(netTracks[0].second,
            "(" + error["description"].stringValue() + "|" + error["failingURL"].stringValue() + ")");

  // A failed settings fetch leaves the stored settings as they were.
  APConfig::updateConfig(gateway.cashier().settings());
  platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
  const Value before = defaults.objectForKey("orv_launch_scheme");
  ASSERT_FALSE(before.isNone());
  gateway.cashier().script(CashierKind::Info, CashierReply::failing(CashierFault::HttpError), 1);
  Value failed = run([&](APayProcessor::Callback cb) { processor->processGetConfigInfo(std::move(cb)); });
  // updateConfig is given the error value itself, which must not overwrite or clear the stored
  // scheme.
  APConfig::updateConfig(failed);
  EXPECT_EQ(defaults.objectForKey("orv_launch_scheme"), before);
}

TEST_F(APayProcessorTest, KeyRotationResendsOnceUnderTheNewKey) {
  APaySecurity& security = APaySecurity::sharedSecurity();
  // Read before the rotation, as a reference for telling that the key changed.
  const std::string builtIn = security.publicKey();

  gateway.cashier().script(CashierKind::Main, CashierReply::publicKey(), 1);
  // One call to pay covers both sends: run also checks that the caller is answered only once, so
  // the key reply never reaches the caller.
  Value result = pay();
  EXPECT_EQ(result["command"], Value("h5pay"));
  EXPECT_EQ(gateway.cashier().keyRotations(), 1);
  EXPECT_NE(security.publicKey(), builtIn);
  EXPECT_EQ(security.publicKey(), gateway.cashier().publicKey());
  std::vector<CashierCall> calls = gateway.cashier().calls();
  ASSERT_EQ(calls.size(), 2u);
  // No refusal means that the gateway could open the second request with its new key.
  EXPECT_FALSE(calls[1].refusal);
  EXPECT_EQ(calls[1].param("external_info"), Value(kOrder));
  // The order is sealed afresh, not sent again as the same bytes.
  EXPECT_NE(calls[1].sessionKey, calls[0].sessionKey);

  // The new key holds for later requests, of any kind.
  Value info = run([&](APayProcessor::Callback cb) { processor->processGetConfigInfo(std::move(cb)); });
  EXPECT_EQ(info, gateway.cashier().settings());
  EXPECT_FALSE(gateway.cashier().calls().back().refusal);
}

TEST_F(APayProcessorTest, AnUnusableKeyOrASecondKeyEndsTheRequest) {
  APaySecurity& security = APaySecurity::sharedSecurity();
  const std::string builtIn = security.publicKey();

  // Keys that are not an RSA SubjectPublicKeyInfo are refused and nothing is resent.
  const std::vector<std::string> badKeys = {"bm90IGEga2V5", "%%%", std::string(2000, 'A')};
  // For each key the caller gets the error and the key in use stays as it was.
  for (const std::string& key : badKeys) {
    gateway.cashier().script(CashierKind::Main,
                             CashierReply::object(Value{{"public_key", key}}).withFraming(CashierFraming::Json), 1);
    EXPECT_EQ(pay(), APayCashierError::busy());
    EXPECT_EQ(security.publicKey(), builtIn);
  }
  // One call for each bad key shows that none of them led to a second send.
  EXPECT_EQ(gateway.cashier().calls().size(), badKeys.size());
  // The key in use still works.
  EXPECT_EQ(pay()["command"], Value("h5pay"));

  gateway.cashier().clearCalls();
  // The first key reply makes the processor send again; the resend is answered with another key,
  // and the request ends there. That makes two calls and two rotations but a single error for the
  // caller.
  gateway.cashier().script(CashierKind::Main, CashierReply::publicKey(), 2);
  EXPECT_EQ(pay(), APayCashierError::busy());
  EXPECT_EQ(gateway.cashier().calls().size(), 2u);
  EXPECT_EQ(gateway.cashier().keyRotations(), 2);
}

TEST_F(APayProcessorTest, TheFacadeFetchesItsSettingsThroughTheProcessor) {
  VuvazuZOD& facade = VuvazuZOD::defaultService();
  // Only the settings fetch is wired to production code; the other seams are left at their
  // defaults.
  facade.setSeams({.fetchConfigInfo = facade.productionSeams().fetchConfigInfo});
  platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
  // The wait below ends when this setting appears, so it has to be missing at the start.
  ASSERT_TRUE(defaults.objectForKey("orv_launch_scheme").isNone());

  // Delivering a payment result is what sets off the settings fetch; the test never asks the
  // processor for it directly.
  VuvazuZOD::defaultService().callbackWithResult(Value{{"resultStatus", "9000"}, {"memo", ""}, {"result", ""}});
  EXPECT_TRUE(platform::mainLoop().runUntil([&] { return !defaults.objectForKey("orv_launch_scheme").isNone(); },
                                            platform::seconds(20)));
  EXPECT_EQ(gateway.cashier().calls(CashierKind::Info).size(), 1u);
  EXPECT_EQ(defaults.stringForKey("orv_stop_fetch_config_time"), "10");
}

// Each answer goes to the request that asked for it: a newer request of the same kind
// supersedes the older one, whose late answer is dropped, also when a key rotation
// made the older one send again.
TEST_F(APayProcessorTest, AnAnswerReachesOnlyItsOwnRequestWhileNoNewerOneTookItsSlot) {
  // Both rounds start the older request first. In the first round it is also made to send twice.
  for (bool rotateFirst : {true, false}) {
    SCOPED_TRACE(rotateFirst ? "the older request sends again under a new key" : "plain answers");
    std::mutex mutex;
    std::condition_variable secondOpened;
    bool secondSeen = false;
    int firstCalls = 0;
    gateway.cashier().setResponder(CashierKind::Main, [&](const CashierCall& call) {
      const std::string order = call.param("external_info").stringValue();
      // The responder can run for both requests at once, so the mutex guards the flags. wait_for
      // gives up the lock while waiting, which lets the second request in to set secondSeen.
      std::unique_lock<std::mutex> lock(mutex);
      if (order == "second") {
        secondSeen = true;
        // Only the first send of the older order gets the key; its resend raises firstCalls to 2
        // and gets an ordinary answer.
        secondOpened.notify_all();
      } else if (rotateFirst && ++firstCalls == 1) {
        // The new key only once the second request is open: it was sealed under the old one.
        secondOpened.wait_for(lock, std::chrono::seconds(10), [&] { return secondSeen; });
        return CashierReply::publicKey();
      }
      return CashierReply::commands({CashierCommand::openweb("https://h5.example/" + order)});
    });
    std::vector<Value> first, second;
    processor->processOrder("first", [&](const Value& r) { first.push_back(r); });
    processor->processOrder("second", [&](const Value& r) { second.push_back(r); });
    // With rotation the gateway sees the first order, the second order and the first order again,
    // so three calls; without it, two.
    const std::size_t expectedCalls = rotateFirst ? 3 : 2;
    EXPECT_TRUE(platform::mainLoop().runUntil(
        [&] { return gateway.cashier().calls(CashierKind::Main).size() == expectedCalls && !second.empty(); },
        platform::seconds(20)));
    // Whatever the older request still has in flight comes back and is dropped.
    platform::mainLoop().runUntil([] { return false; }, platform::seconds(0.3));
    platform::mainLoop().drain();
    // The superseded request's callback is not called at all, not even with an error.
    EXPECT_TRUE(first.empty());
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0]["url"], Value("https://h5.example/second"));
    // The next round waits for an exact number of calls, so it has to count from zero.
    gateway.cashier().clearCalls();
  }
  // The responder refers to locals of the loop body and must not stay installed after them.
  gateway.cashier().setResponder(CashierKind::Main, nullptr);
}

TEST_F(APayProcessorTest, LogUploadsAndPartsTooLargeToFrame) {
  const std::string record = "[(-,2026-12-12 10:00:00:000),(T-1,-,-,-,-,-,-),ex,deCryptGzip，-,-]";
  Value reply = run([&](APayProcessor::Callback cb) {
    // The upload starts off the main thread, yet run still requires its answer on the main thread.
    platform::globalQueue()->async([this, record, cb = std::move(cb)] {
      processor->processLog(Value{{"proto_data", platform::toBytes(
                                                    R"({"data":{"api_name":"/sdk/log","api_version":"1.0.0","params":{"log_v":"1.0"}}})")},
                                  {"param_data", platform::toBytes(record)}},
                            cb);
    });
  });
  EXPECT_TRUE(reply["result"].boolValue());
  std::vector<CashierCall> logs = gateway.cashier().calls(CashierKind::Log);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_FALSE(logs[0].refusal) << *logs[0].refusal;
  // The record arrives exactly as given, including its non-ASCII comma.
  EXPECT_EQ(logs[0].params, record);
  EXPECT_FALSE(logs[0].request.hasHeader("Operation-Type"));
  EXPECT_TRUE(logs[0].request.hasHeader("Osp-Gzip"));

  // Random bytes do not compress: a part of 100000 bytes cannot be framed.
  const platform::Bytes huge = platform::Crypto::randomBytes(100000);
  // Either part may be the one that is too large, and a payload without its protocol part fails in
  // the same way.
  const std::vector<Value> payloads = {
      Value{{"proto_data", platform::toBytes("{}")}, {"param_data", huge}},
      Value{{"proto_data", huge}, {"param_data", platform::toBytes(record)}},
      Value{{"param_data", platform::toBytes(record)}},
  };
  for (const Value& payload : payloads) {
    EXPECT_EQ(run([&](APayProcessor::Callback cb) { processor->processLog(payload, std::move(cb)); }),
              APayCashierError::busy());
  }
  // The count is still that of the first upload, so none of the bad payloads reached the gateway.
  EXPECT_EQ(gateway.cashier().calls(CashierKind::Log).size(), 1u);
  EXPECT_TRUE(netTracks.empty());
}

}  // namespace
