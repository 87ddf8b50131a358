/*
 * Checks the error logger from the text of a line to the upload of a day's file. The tests plant
 * files in the log folder or let the logger write them, drain the logger's queue because its work
 * is done there, and then compare the folder and the calls that the simulated gateway recorded.
 * Upload cases run on a fresh device process while the gateway is shared between them, so its
 * calls and scripts have to be cleared from case to case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "SecurityGatewayTest.h"
#include "device/VAZezUzedivarIRE/Sources/ASSDemoHelper.h"
#include "device/VAZezUzedivarIRE/Sources/ASSLogger.h"
#include "device/VAZezUzedivarIRE/Sources/ASSSecurityManager.h"
#include "device/VAZezUzedivarIRE/Sources/ASSSettingModel.h"
#include "device/VAZezUzedivarIRE/Sources/DedAzaDLocalStorage.h"
#include "device/VAZezUzedivarIRE/Sources/deviceInfoSrc/DedAzaDDeviceInfoMXXTIY.h"
#include "platform/net/Reachability.h"

using namespace device;

namespace {

using platform::Value;
using sectest::localTime;
using sim::ErrorLogService;
using sim::GatewayReply;

constexpr int kLibrary = DedAzaDLocalStorage::kFolderLibrary;

std::string bundleId() { return DedAzaDDeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd0888420170518L(); }

// Steps of 86400 seconds from midnight of 10 March 2031. The tests that use these names set the
// clock to nine o'clock on that date, so offset 0 is today's file, ASSErrorLog20310310.log.
std::string fileOfDay(int dayOffset) {
  return ASSLogger::getCurrentFileName(localTime(2031, 3, 10) + platform::seconds(86400.0 * dayOffset));
}

// A failed ASSERT in a void helper leaves the helper but not the test that called it. The failure
// is still recorded.
void plantFile(const std::string& name, const std::string& content) {
  ASSERT_EQ(DedAzaDLocalStorage::saveDataToFile(name, platform::toBytes(content), kLibrary, ASSLogger::kLogFolder), 1);
}

// nullopt keeps a file that could not be loaded apart from one with empty text, so a comparison
// with an expected string fails when the file is missing.
std::optional<std::string> fileText(const std::string& name) {
  auto data = DedAzaDLocalStorage::loadDataFromFile(name, kLibrary, ASSLogger::kLogFolder);
  if (!data) return std::nullopt;
  return platform::toString(*data);
}

// Returned as a set so that comparisons do not depend on the order of the listing. When no listing
// comes back the result is the empty set and the error text is dropped.
std::set<std::string> logFiles() {
  std::string error;
  auto names = DedAzaDLocalStorage::getDocumentsFolderFileListFromFolder(kLibrary, ASSLogger::kLogFolder, &error);
  return names ? std::set<std::string>(names->begin(), names->end()) : std::set<std::string>{};
}

class ASSLoggerTest : public sectest::SecurityGatewayTest {
 protected:
  // The process has to exist before the server list is written, because the list belongs to the
  // device. Callers hold the returned pointer until their case is finished.
  std::unique_ptr<corvtest::TestProcess> freshDevice(platform::TimePoint now) {
    auto device = std::make_unique<corvtest::TestProcess>();
    sectest::writeServers(*device, Value{{"gateway.mgw", gateway.gatewayURL()}});
    sectest::setNow(now);
    gateway.clearCalls();
    return device;
  }
};

TEST_F(ASSLoggerTest, LinesCarryTimeMessageCallerAndBundle) {
  // Two moments one second apart on either side of midnight: the name follows the local calendar
  // day.
  EXPECT_EQ(ASSLogger::getCurrentFileName(localTime(2031, 3, 5, 23, 59, 59)), "ASSErrorLog20310305.log");
  EXPECT_EQ(ASSLogger::getCurrentFileName(localTime(2031, 3, 6, 0, 0, 0)), "ASSErrorLog20310306.log");

  sectest::setNow(localTime(2031, 3, 5, 7, 8, 9));
  ASSLogger& logger = ASSLogger::sharedInstance();
  std::string ovdid;
  for (int i = 0; i < 11; ++i) ovdid += "设备";  // 22 characters
  logger.initializeWithArgs(Value{{"tid", std::string(25, 't')}, {"ovdid", ovdid}});
  ASSDemoHelper::presentErrorOnDemo("first");
  ASSDemoHelper::presentErrorOnDemo("second");
  // Messages are written on the logger's queue, so the file is complete only after the drain.
  ASSERT_TRUE(sectest::drain(logger.queue()));

  // The day of the month has no leading zero; tid and ovdid keep 20 characters each.
  std::string info(20, 't');
  info += ',';
  // The limit counts characters, not bytes. These characters take three bytes each in UTF-8, so 20
  // of the 22 are the first 60 of 66 bytes.
  info += ovdid.substr(0, 20 * 3);
  // Entries follow one another without a line break; the semicolon ends each one. The stamp reads
  // 2031, 03, 5, 07, 08, 09.
  EXPECT_EQ(fileText("ASSErrorLog20310305.log"), "2031035070809,first," + info + "," + bundleId() + ";" +
                                                     "2031035070809,second," + info + "," + bundleId() + ";");

  // A tid that is a number and a missing ovdid both count as empty, which leaves just the comma
  // between them.
  logger.initializeWithArgs(Value{{"tid", 5}});
  EXPECT_EQ(logger.loggerInfo(), ",");
  sectest::setNow(localTime(2031, 3, 15, 17, 8, 9));
  // A two-digit day makes the stamp 14 digits long instead of 13, and the hour 17 shows a 24-hour
  // clock.
  EXPECT_EQ(platform::toString(logger.generateMessage("m")), "20310315170809,m,,," + bundleId() + ";");
}

TEST_F(ASSLoggerTest, AFileThatWouldPassTheLimitStartsAgainWithTheNewLine) {
  sectest::setNow(localTime(2031, 3, 5, 7, 8, 9));
  ASSLogger& logger = ASSLogger::sharedInstance();
  const std::string name = "ASSErrorLog20310305.log";
  // Measured with the clock already set, because the length of a line varies with the day of the
  // month. The cases derive their file sizes from it.
  const std::size_t line = logger.generateMessage("last").size();
  struct Case {
    const char* name;
    std::size_t existing;
    bool appended;
  } cases[] = {
      {"ends exactly at the limit", ASSLogger::kMaxFileSize - line, true},
      {"one byte over", ASSLogger::kMaxFileSize - line + 1, false},
  };
  for (const auto& c : cases) {
    std::string before(c.existing, 'x');
    plantFile(name, before);
    logger.addLogWithMessage("last");
    ASSERT_TRUE(sectest::drain(logger.queue()));
    std::string expectedLine = platform::toString(logger.generateMessage("last"));
    // Old content plus line may equal kMaxFileSize exactly. One byte more and the old content is
    // dropped whole, not trimmed.
    EXPECT_EQ(fileText(name), c.appended ? before + expectedLine : expectedLine) << c.name;
  }
}

TEST_F(ASSLoggerTest, UploadSendsOnlyTheLastFinishedDayOnWiFi) {
  using platform::NetworkStatus;
  // On WiFi the latest file that is not today's is sent and older ones are deleted unsent. The
  // sent file goes too, but only after a success. With days -2 and -1, a refusal still removes -2
  // and keeps -1 for another try.
  struct Case {
    const char* name;
    std::vector<int> days;  // day offsets of the files present; 0 is today
    NetworkStatus network;
    std::optional<GatewayReply> reply;  // none: the gateway's collector answers
    std::optional<int> sent;            // the day whose file is sent
    std::vector<int> left;
  } cases[] = {
      {"only today's file", {0}, NetworkStatus::ReachableViaWiFi, {}, {}, {0}},
      {"three finished days", {-3, -2, -1}, NetworkStatus::ReachableViaWiFi, {}, -1, {}},
      {"today and two finished days", {-2, -1, 0}, NetworkStatus::ReachableViaWiFi, {}, -1, {0}},
      {"a day long ago counts as the last finished one", {-40}, NetworkStatus::ReachableViaWiFi, {}, -40, {}},
      // The clock was set back: a file of a later day stands after today's in the order.
      {"a later-dated file leaves today's alone", {-2, 0, 3}, NetworkStatus::ReachableViaWiFi, {}, 3, {0}},
      {"only today's and a later-dated file", {0, 1}, NetworkStatus::ReachableViaWiFi, {}, 1, {0}},
      {"cellular moves nothing", {-2, -1}, NetworkStatus::ReachableViaWWAN, {}, {}, {-2, -1}},
      {"no network moves nothing", {-1}, NetworkStatus::NotReachable, {}, {}, {-1}},
      {"refused by the collector", {-2, -1}, NetworkStatus::ReachableViaWiFi,
       GatewayReply::success(ErrorLogService::kRefused), -1, {-1}},
      {"near the success text is no success", {-1}, NetworkStatus::ReachableViaWiFi,
       GatewayReply::success(R"({"success": true})"), -1, {-1}},
      {"the success object instead of its text", {-1}, NetworkStatus::ReachableViaWiFi,
       GatewayReply::success(Value{{"success", true}}), -1, {-1}},
      {"gateway failure", {-1}, NetworkStatus::ReachableViaWiFi, GatewayReply::failure(3000, "busy"), -1, {-1}},
  };
  for (const auto& c : cases) {
    auto device = freshDevice(localTime(2031, 3, 10, 9));
    for (int day : c.days) plantFile(fileOfDay(day), "line of day " + std::to_string(day) + ";");
    platform::Reachability::shared().setStatus(c.network, platform::RadioAccessTechnology::LTE);
    gateway.clearScripts();
    if (c.reply) gateway.script(ErrorLogService::kCollect, *c.reply);
    // The collector's uploads add up over the cases, so success is measured as one more than
    // before.
    std::size_t uploadsBefore = gateway.errorLog().uploads().size();

    ASSLogger::sharedInstance().uploadLog();
    ASSERT_TRUE(sectest::drain(ASSLogger::sharedInstance().queue()));

    auto calls = gateway.calls(ErrorLogService::kCollect);
    // Must stop the test on a mismatch, since calls[0] is read next.
    ASSERT_EQ(calls.size(), c.sent ? 1u : 0u) << c.name;
    if (c.sent) {
      auto upload = ErrorLogService::decodePayload(*calls[0].firstParam().string());
      ASSERT_TRUE(upload) << c.name;
      EXPECT_EQ(upload->error, "line of day " + std::to_string(*c.sent) + ";") << c.name;
      EXPECT_EQ(upload->type, "") << c.name;
      EXPECT_FALSE(calls[0].gzipped) << c.name;
      if (!c.reply) {
        EXPECT_EQ(gateway.errorLog().uploads().size(), uploadsBefore + 1) << c.name;
      }
    }
    std::set<std::string> left;
    for (int day : c.left) left.insert(fileOfDay(day));
    EXPECT_EQ(logFiles(), left) << c.name;
  }
}

TEST_F(ASSLoggerTest, ATokenTaskUploadsWhileTheLogSwitchIsOn) {
  // The server's switch in the report's answer decides.
  for (bool switchOn : {true, false}) {
    // The switch travels in the answer to the report, so it has to be set before the token task
    // runs.
    sim::SecuritySettings settings;
    settings.bugTrackSwitch = switchOn ? "1" : "0";
    gateway.security().setSettings(settings);
    auto device = freshDevice(localTime(2031, 3, 10, 9));
    // A finished day's file gives the upload something to send; whether it is still there
    // afterwards shows the switch's effect.
    plantFile(fileOfDay(-1), "yesterday;");
    ASSERT_TRUE(runTokenTask());
    ASSERT_TRUE(sectest::drain(ASSLogger::sharedInstance().queue()));
    EXPECT_EQ(ASSSettingModel::getLogUploadSwitch(), switchOn);
    EXPECT_EQ(gateway.calls(ErrorLogService::kCollect).size(), switchOn ? 1u : 0u) << switchOn;
    EXPECT_EQ(logFiles().contains(fileOfDay(-1)), !switchOn) << switchOn;
  }
}

}  // namespace
