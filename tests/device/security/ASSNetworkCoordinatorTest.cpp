/*
 * Tests the step between the collected fingerprint and the security gateway: building a report,
 * sending it, and turning whatever comes back into a small reply dictionary in which any tested
 * failure becomes a success of 0. The fixture fills a collector once per test, and report() runs
 * the whole round trip against the simulated gateway. Further tests cover the error log, an answer
 * that comes too late, the choice of gateway by environment mode, and the app-list commands, which
 * need the sdid and token that an earlier report brought back.
 */
#include <gtest/gtest.h>

#include "SecurityGatewayTest.h"
#include "device/VAZezUzedivarIRE/Sources/ASSApplistModel.h"
#include "device/VAZezUzedivarIRE/Sources/ASSCommon.h"
#include "device/VAZezUzedivarIRE/Sources/ASSDateFormatter.h"
#include "device/VAZezUzedivarIRE/Sources/ASSLogger.h"
#include "device/VAZezUzedivarIRE/Sources/ASSNetworkCoordinator.h"
#include "device/VAZezUzedivarIRE/Sources/ASSRPCUpdater.h"
#include "device/VAZezUzedivarIRE/Sources/ASSStaticInfoCollector.h"
#include "device/VAZezUzedivarIRE/Sources/DedAzaDLocalStorage.h"
#include "device/rpc/GWRpcClient.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"

using namespace device;

namespace {

using platform::Value;
using sim::GatewayReply;
using sim::SecurityService;

// The tests look for these values again in what is sent: OMID-1 as omidToken, and U-1 both as IC5
// in the fingerprint and as userId in an app-list command.
const Value kArgs{{"ovdid", "OVDID-0123456789abcdef"}, {"tid", "TID-1"}, {"omidtoken", "OMID-1"}, {"userid", "U-1"}};

class ASSNetworkCoordinatorTest : public sectest::SecurityGatewayTest {
 protected:
  ASSNetworkCoordinatorTest() {
    collector.generateStaticInfo(kArgs);
    collector.updateIC4("CLIENT-ID-1");
    collector.updateDynamicInfo();
    collector.updateUserID("U-1");
  }

  // Blocks until the reply has been parsed and returns the dictionary. Without an argument it
  // reports as a device that has no stored answer yet.
  Value report(const ASSStorageModel& model = firstModel()) {
    return ASSNetworkCoordinator::updateStaticInfo(collector, kArgs, model);
  }
  // sdid and token are set to empty text. The other fields keep their defaults, and the request
  // still carries lastTime as empty text.
  static ASSStorageModel firstModel() {
    ASSStorageModel model;
    model.sdid = "";
    model.localToken = "";
    return model;
  }
  // Today's error-log text once the logger has written what it was given.
  static std::string errorLogToday() {
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(sectest::drain(ASSLogger::sharedInstance().queue()));
    auto data = DedAzaDLocalStorage::loadDataFromFile(ASSLogger::getCurrentFileName(ASSDateFormatter::now()),
                                                      DedAzaDLocalStorage::kFolderLibrary, ASSLogger::kLogFolder);
    return data ? platform::toString(*data) : "";
  }

  ASSStaticInfoCollector collector;
};

TEST_F(ASSNetworkCoordinatorTest, FirstReportSendsEmptyStateAndTheWholeFingerprintInDeclarationOrder) {
  Value reply = report();

  auto calls = reports();
  ASSERT_EQ(calls.size(), 1u);
  const sim::GatewayCall& call = calls[0];
  EXPECT_TRUE(call.gzipped);  // the report is compressed, its body being well over 160 bytes
  const Value& request = call.firstParam();
  EXPECT_EQ(request["os"], Value("ios"));
  EXPECT_EQ(request["version"], Value("3"));
  EXPECT_EQ(request["sdid"], Value(""));
  EXPECT_EQ(request["token"], Value(""));
  EXPECT_EQ(request["lastTime"], Value(""));
  EXPECT_EQ(request["omidToken"], Value("OMID-1"));
  // These two keys must be absent altogether; empty text would not do.
  EXPECT_FALSE(request.contains("pubSdid"));
  EXPECT_FALSE(request.contains("priSdid"));
  EXPECT_EQ(request["dataMap"], Value(collector.collectAllStaticData()));
  EXPECT_EQ(request["dataMap"]["IC5"], Value("U-1"));

  // Order is checked on the raw text that was sent, by the position of each key. The quotes belong
  // to the search, so "token" does not match inside omidToken.
  std::string json = call.requestData.value_or("");
  std::size_t at = 0;
  for (const char* key : {"\"os\"", "\"sdid\"", "\"token\"", "\"omidToken\"", "\"version\"", "\"lastTime\"",
                          "\"dataMap\""}) {
    std::size_t found = json.find(key);
    ASSERT_NE(found, std::string::npos) << key;
    // Holds for the first key as well, although at starts at 0, because the opening brace takes
    // position 0.
    EXPECT_GT(found, at) << key << " out of declaration order in " << json;
    at = found;
  }

  auto device = gateway.security().devices();
  ASSERT_EQ(device.size(), 1u);
  // The gateway issues the sdid and token, so its own device record supplies the expected values.
  // The time is copied from the reply itself and therefore proves nothing here; the next check
  // makes sure that it is not empty.
  EXPECT_EQ(reply, (Value{{"success", 1},
                          {"sdid", device[0].sdid},
                          {"token", device[0].token},
                          {"time", reply["time"]},
                          {"wkeyon", "100"},
                          {"logon", "1"},
                          {"appver", ""}}));
  EXPECT_FALSE(reply["time"].stringValue().empty());

  // Each call's settings are filed under its own operation, the global ones untouched.
  auto& client = GWRpcClient::defaultClient();
  auto configs = client.configManager().operationTypeConfigs();
  ASSERT_TRUE(configs.contains(SecurityService::kReport));
  EXPECT_TRUE(configs.at(SecurityService::kReport)->requestGZip);
  EXPECT_FALSE(configs.at(SecurityService::kReport)->networkActivityIndicatorVisible);
  EXPECT_EQ(configs.at(SecurityService::kReport)->gatewayURL, gateway.gatewayURL());
  EXPECT_FALSE(client.configForScope(0)->gatewayURL.has_value());
}

TEST_F(ASSNetworkCoordinatorTest, ReplyDictionaryFromEveryKindOfAnswer) {
  // Fields are renamed on the way: currentTime becomes time, wkeySwitch wkeyon, bugTrackSwitch
  // logon and appListVer appver. Only a JSON true counts as success, and without it nothing but
  // the 0 is kept. A field that is missing or not text is left out instead of being set to empty,
  // so an sdid of 12345 vanishes while the time of "9" stays.
  struct Case {
    const char* name;
    GatewayReply reply;
    Value expected;
  } cases[] = {
      {"success with every field",
       GatewayReply::success(Value{{"success", true},
                                   {"sdid", "S"},
                                   {"token", "T"},
                                   {"currentTime", "1700000000000"},
                                   {"wkeySwitch", "101"},
                                   {"bugTrackSwitch", "0"},
                                   {"appListVer", "7"}}),
       Value{{"success", 1},
             {"sdid", "S"},
             {"token", "T"},
             {"time", "1700000000000"},
             {"wkeyon", "101"},
             {"logon", "0"},
             {"appver", "7"}}},
      {"success false keeps nothing else", GatewayReply::success(Value{{"success", false}, {"sdid", "S"}, {"token", "T"}}),
       Value{{"success", 0}}},
      {"success without an sdid", GatewayReply::success(Value{{"success", true}, {"token", "T"}}),
       Value{{"success", 1}, {"token", "T"}}},
      {"only JSON text sets a text field",
       GatewayReply::success(Value{{"success", true}, {"sdid", 12345}, {"token", Value{{"t", 1}}}, {"currentTime", "9"}}),
       Value{{"success", 1}, {"time", "9"}}},
      {"success as text is no success", GatewayReply::success(Value{{"success", "true"}, {"sdid", "S"}, {"token", "T"}}),
       Value{{"success", 0}}},
      {"empty result", GatewayReply::success(Value()), Value{{"success", 0}}},
      {"result that is not an object", GatewayReply::success(Value("S")), Value{{"success", 0}}},
      {"gateway refusal", GatewayReply::failure(3000, "no such operation", "稍后再试"), Value{{"success", 0}}},
      {"HTTP error", GatewayReply::raw("", 500), Value{{"success", 0}}},
      {"empty 200 body", GatewayReply::raw(""), Value{{"success", 0}}},
      {"body that is not JSON", GatewayReply::raw("<html>"), Value{{"success", 0}}},
      {"top level that is not an object", GatewayReply::raw("[1000]"), Value{{"success", 0}}},
  };
  for (const auto& c : cases) {
    gateway.script(SecurityService::kReport, c.reply, 1);
    EXPECT_EQ(report(), c.expected) << c.name;
  }
  // One request per case: failures such as the HTTP 500 or the empty body do not lead to a second
  // attempt.
  EXPECT_EQ(reports().size(), std::size(cases));
}

TEST_F(ASSNetworkCoordinatorTest, FailuresAreWrittenToTheErrorLog) {
  // Two kinds of failure are logged differently: a refusal with the gateway's code and message,
  // and a failed connection with code 0 and the client's own text.
  gateway.script(SecurityService::kReport, GatewayReply::failure(3000, "no such operation"), 1);
  EXPECT_EQ(report(), (Value{{"success", 0}}));
  gateway.stop();  // refused connections from now on
  EXPECT_EQ(report(), (Value{{"success", 0}}));

  std::string log = errorLogToday();
  // The comma in the search text is the separator that the logger puts after a message, so the
  // match also fixes where the message ends.
  EXPECT_NE(log.find(std::string(SecurityService::kReport) + " failed with code 3000: no such operation,"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(std::string(SecurityService::kReport) + " failed with code 0: 网络无法连接,"), std::string::npos)
      << log;
}

TEST_F(ASSNetworkCoordinatorTest, AnAnswerAfterTheWaitEndedIsDroppedAndThePresetResultStands) {
  platform::LogCapture log;
  // A delay of 60 seconds against a wait of 100 milliseconds, so the answer cannot arrive in time.
  gateway.setFault("POST", sim::GatewaySim::kPath, sim::RouteFault::delayed(platform::seconds(60)));
  auto result = ASSRPCUpdater(platform::milliseconds(100))
                    .sendStaticRequest(ASSNetworkCoordinator::generateStaticRequest(collector, kArgs, firstModel()));
  // A timeout still yields a result object. It holds the preset failure, which parses like any
  // other failed answer.
  ASSERT_TRUE(result);
  EXPECT_FALSE(result->success);
  EXPECT_EQ(ASSNetworkCoordinator::parseRPCResult(result), (Value{{"success", 0}}));
  EXPECT_NE(errorLogToday().find(" got no answer in time,"), std::string::npos);

  // Stopping the gateway ends the held request; its outcome lands in the call's own
  // state long after the caller's frame is gone.
  gateway.stop();
  // The limit of 30 seconds is shorter than the 60-second delay, so the held request has to be
  // ended by the stop and not by its answer.
  EXPECT_TRUE(platform::mainLoop().runUntil(
      [&] { return log.contains("answered after its caller stopped waiting"); }, platform::seconds(30)));
}

TEST_F(ASSNetworkCoordinatorTest, EnvironmentModeChoosesTheGateway) {
  corvtest::TestProcess device;
  sectest::writeServers(device, Value{{"gateway.mgw", "https://prod.example/mgw.htm"},
                                      {"gateway.mgw.test", "http://test.example/mgw.htm"},
                                      {"gateway.mgw.stable", "http://stable.example:8080/mgw.htm"}});
  // Has to come before the loop, which changes the mode: 0 is the value before any setup.
  EXPECT_EQ(ASSCommon::environmentMode(), 0);
  // Only 2 and 3 lead away from the production address; values with no meaning, such as 7 and -1,
  // fall back to it. The host comes without scheme, port and path, so the stable address gives
  // stable.example without 8080.
  struct Case {
    int mode;
    const char* url;
    const char* host;
  } cases[] = {
      {0, "https://prod.example/mgw.htm", "prod.example"},   {1, "https://prod.example/mgw.htm", "prod.example"},
      {2, "http://test.example/mgw.htm", "test.example"},    {3, "http://stable.example:8080/mgw.htm", "stable.example"},
      {7, "https://prod.example/mgw.htm", "prod.example"},   {-1, "https://prod.example/mgw.htm", "prod.example"},
  };
  for (const auto& c : cases) {
    ASSCommon::setupEnvironmentMode(c.mode);
    EXPECT_EQ(ASSCommon::getRPCURL(), c.url) << c.mode;
    EXPECT_EQ(ASSCommon::getServerHost(), c.host) << c.mode;
  }
}

TEST_F(ASSNetworkCoordinatorTest, AppListCommandsNeedTheCurrentTokenAndKeepTheList) {
  sim::SecuritySettings settings;
  settings.appListVer = "5";
  settings.appListData = "orvipay,corvchat";
  gateway.security().setSettings(settings);
  // The app-list commands are checked against the current token, so a real report comes first and
  // its reply becomes the model.
  Value reply = report();
  ASSStorageModel model = ASSStorageModel::storageModelWithResponse(reply, "HASH");

  // Raised by hand so that the check after saveApplistCmd can show that it has been taken down
  // again.
  ASSApplistModel::setInRequest(true);
  auto first = ASSRPCUpdater().sendFirstApplistCmdRequest(ASSNetworkCoordinator::generateFirstApplistCmdRequest(kArgs, model));
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->success);
  ASSNetworkCoordinator::saveApplistCmd(*first);
  EXPECT_FALSE(ASSApplistModel::isInRequest());

  auto second = ASSRPCUpdater().sendSecondApplistCmdRequest(
      ASSNetworkCoordinator::generateSecondApplistCmdRequest(kArgs, model, "orvipay"));
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->success);
  // Read from the gateway's record of the device, which shows that the list arrived there and was
  // filed under the right sdid.
  EXPECT_EQ(gateway.security().device(*model.sdid)->appListScan, "orvipay");
  auto sent = gateway.calls(SecurityService::kAppListCmdReGet);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].firstParam(),
            (Value{{"os", "ios"}, {"userId", "U-1"}, {"sdid", *model.sdid}, {"token", *model.localToken}, {"applist", "orvipay"}}));

  // Only the token differs from the model that was accepted above, so the refusal can have no
  // other cause. It comes back as a result with its own code, not as a missing result.
  ASSStorageModel stale = model;
  stale.localToken = "stale";
  auto refused = ASSRPCUpdater().sendFirstApplistCmdRequest(ASSNetworkCoordinator::generateFirstApplistCmdRequest(kArgs, stale));
  ASSERT_TRUE(refused);
  EXPECT_FALSE(refused->success);
  EXPECT_EQ(refused->resultCode, SecurityService::kResultBadToken);

  // After a relaunch the list and version have to come from what was saved, not from memory.
  app.relaunch();
  ASSApplistModel::initializeSettings();
  EXPECT_EQ(ASSApplistModel::getAppSchemeList(), "orvipay,corvchat");
  EXPECT_EQ(ASSApplistModel::getAppSchemeVersion(), "5");
}

}  // namespace
