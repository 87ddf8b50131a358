/*
 * Follows a token task from the decision whether to report, through the gateway's answer, to what
 * is stored and what callers get back. Most tests plant a cached answer, a last report time or an
 * earlier install's sdid before the manager first starts, run a task, and compare the reports that
 * reached the gateway with the token result. A good answer replaces the stored one; after a bad
 * one the result falls back to the cached pair, then to an earlier install's sdid, then to the
 * client id. The gateway outlives the devices, so its calls are cleared for each new device.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "SecurityGatewayTest.h"
#include "device/VAZezUzedivarIRE/Sources/ASSCommonUtils.h"
#include "device/VAZezUzedivarIRE/Sources/ASSModuleAES.h"
#include "device/VAZezUzedivarIRE/Sources/ASSSecureSdk.h"
#include "device/VAZezUzedivarIRE/Sources/ASSSecurityManager.h"
#include "device/VAZezUzedivarIRE/Sources/ASSSettingModel.h"
#include "device/VAZezUzedivarIRE/Sources/ASSStaticInfoCollector.h"
#include "device/VAZezUzedivarIRE/Sources/ASSStorageAccesser.h"
#include "device/VAZezUzedivarIRE/Sources/DedAzaDLocalStorage.h"
#include "device/ovdid/ROZerari.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/Sync.h"
#include "platform/foundation/Base64.h"
#include "platform/security/Keychain.h"

using namespace device;

namespace {

using platform::Value;
using sectest::localTime;
using sim::GatewayReply;
using sim::SecurityService;

constexpr const char* kCachedSdid = "CACHED-SDID";
constexpr const char* kCachedToken = "CACHED-TOKEN";

// The static fingerprint hash a token task computes on this device for an empty tid.
std::string currentHash() {
  // Has to be fed the same inputs as the task, or the hashes would differ and an unchanged device
  // would look changed. The random id is the current device's own, so a device must exist before
  // this is called.
  ASSStaticInfoCollector collector;
  collector.generateStaticInfo(Value{{"ovdid", ROZerari::ovdid()}, {"tid", ""}, {"omidtoken", ""}, {"userid", ""}});
  collector.updateIC4(ASSStorageAccesser::getRandomizedID());
  return collector.getCurrentStaticInfoHash();
}

// The hash is what varies between callers: it decides whether the cached answer counts as
// belonging to the present fingerprint.
void plantCachedModel(const std::string& hash) {
  ASSStorageModel model;
  model.sdid = kCachedSdid;
  model.staticInfoHash = hash;
  model.localToken = kCachedToken;
  model.timeStamp = "1";
  ASSStorageAccesser::saveStorageModel(model);
}

// Stored as text holding the seconds since 1970, the same form that a successful task leaves
// behind.
void plantLastReport(platform::TimePoint when) {
  ASSStorageAccesser::saveCurrentLoginTime(std::to_string(platform::secondsSince1970(when)));
}

// The item is built from the inside out: JSON, then encryption, then web-safe Base64, then the
// keychain. The sdid goes into the JSON unescaped, so it must not contain quotes or backslashes.
void plantPreviousSdid(const std::string& sdid) {
  std::string json = R"({"sdid":{"value":")" + sdid + R"("}})";
  std::string item = platform::base64Encode(*ASSModuleAESEncrypt(platform::toBytes(json), kASSModuleKeyString),
                                            {platform::Base64Variant::WebSafe, true});
  platform::Keychain::shared().setPassword("sec_sdk_shared", "password", platform::toBytes(item));
}

class ASSSecurityManagerTest : public sectest::SecurityGatewayTest {
 protected:
  // A fresh device on the shared gateway, at `now`, with its state planted before the
  // module first starts.
  std::unique_ptr<corvtest::TestProcess> freshDevice(platform::TimePoint now,
                                                     const std::function<void()>& plant = [] {}) {
    auto device = std::make_unique<corvtest::TestProcess>();
    sectest::writeServers(*device, Value{{"gateway.mgw", gateway.gatewayURL()}});
    sectest::setNow(now);
    // Runs once the process, the server list and the clock are ready, so a plant may compute
    // hashes and read the random id. Calls are cleared after it, so counting begins with the
    // test's own work.
    plant();
    gateway.clearCalls();
    return device;
  }
};

TEST_F(ASSSecurityManagerTest, WhenATokenTaskReports) {
  const platform::TimePoint ordinary = localTime(2031, 6, 15, 10);
  enum class Cache { None, SameHash, OtherHash, Unparsable };
  // Without a readable cached answer a task reports on any date. With one, it stays silent on the
  // tested days 11-10, 11-11, 12-11 and 12-12, even if the answer is stale or the fingerprint has
  // changed. On other days it reports when the fingerprint changed, when no report time is stored,
  // when that time lies ahead of the clock, or when it is more than 86400 seconds old: 86400 is
  // still silent, 86401 reports.
  struct Case {
    const char* name;
    platform::TimePoint now;
    Cache cache;
    std::optional<platform::Duration> lastReportAgo;  // none: no last report time stored
    bool reports;
  } cases[] = {
      {"first run", ordinary, Cache::None, std::nullopt, true},
      {"first run on 11-11: the date needs a cached answer", localTime(2031, 11, 11), Cache::None, std::nullopt, true},
      {"unchanged, reported exactly a day ago", ordinary, Cache::SameHash, platform::seconds(86400), false},
      {"unchanged, reported a day and a second ago", ordinary, Cache::SameHash, platform::seconds(86401), true},
      {"unchanged, last report ahead of the clock", ordinary, Cache::SameHash, platform::seconds(-3600), true},
      {"unchanged, no last report time", ordinary, Cache::SameHash, std::nullopt, true},
      {"fingerprint changed an hour after a report", ordinary, Cache::OtherHash, platform::seconds(3600), true},
      {"changed on 11-10", localTime(2031, 11, 10), Cache::OtherHash, platform::seconds(3600), false},
      {"changed on 11-11", localTime(2031, 11, 11, 23, 59, 59), Cache::OtherHash, platform::seconds(3600), false},
      {"changed on 12-11", localTime(2031, 12, 11, 0), Cache::OtherHash, platform::seconds(3600), false},
      {"stale on 12-12", localTime(2031, 12, 12), Cache::SameHash, platform::seconds(864000), false},
      {"changed on 11-12", localTime(2031, 11, 12, 0), Cache::OtherHash, platform::seconds(3600), true},
      {"an unreadable stored answer is no answer, whatever the date", localTime(2031, 11, 11), Cache::Unparsable,
       platform::seconds(3600), true},
  };
  for (const auto& c : cases) {
    auto device = freshDevice(c.now, [&] {
      // Computed inside the plant because the hash depends on the random id of the device just
      // created.
      if (c.cache == Cache::SameHash) plantCachedModel(currentHash());
      if (c.cache == Cache::OtherHash) plantCachedModel(std::string(40, '0'));
      // The JSON breaks off in the middle of the object, so the item is present and sealed in the
      // usual way but cannot be parsed.
      if (c.cache == Cache::Unparsable)
        ASSStorageAccesser::saveSealedItem(ASSStorageAccesser::kStorageItem, R"({"sdid":"CACHED-SDID",)");
      // A negative age puts the report into the future: -3600 stores a time one hour after now.
      if (c.lastReportAgo) plantLastReport(c.now - *c.lastReportAgo);
    });
    auto result = runTokenTask();
    ASSERT_TRUE(result) << c.name;
    EXPECT_EQ(reports().size(), c.reports ? 1u : 0u) << c.name;
    if (c.reports) {
      bool cached = c.cache == Cache::SameHash || c.cache == Cache::OtherHash;
      // A cached answer's sdid goes with the report (and the gateway keeps it); otherwise "".
      EXPECT_EQ(reports()[0].firstParam()["sdid"], Value(cached ? kCachedSdid : "")) << c.name;
      ASSERT_TRUE(result->wkeyid) << c.name;
      if (cached) {
        EXPECT_EQ(result->wkeyid, kCachedSdid) << c.name;
      }
      auto issued = gateway.security().device(*result->wkeyid);
      ASSERT_TRUE(issued) << c.name;
      EXPECT_EQ(result->wkeyidToken, issued->token) << c.name;
      // A report also renews the stored hash, so a changed fingerprint counts as unchanged from
      // then on.
      EXPECT_EQ(ASSStorageAccesser::loadStorageModelFromKeychain()->staticInfoHash, currentHash()) << c.name;
    } else {
      // With no report the planted pair comes back as it was, although the gateway did not issue
      // it.
      EXPECT_EQ(result->wkeyid, kCachedSdid) << c.name;
      EXPECT_EQ(result->wkeyidToken, kCachedToken) << c.name;
    }
  }
}

TEST_F(ASSSecurityManagerTest, AGoodAnswerIsKeptAndDatesTheNextReport) {
  auto device = freshDevice(localTime(2031, 6, 15, 10));
  auto first = runTokenTask();
  ASSERT_TRUE(first);
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(ASSStorageAccesser::loadLastLoginTime(),
            std::to_string(platform::secondsSince1970(localTime(2031, 6, 15, 10))));

  // Exactly one day after the report nothing is sent. The single second added below makes it 86401
  // and a report is due.
  platform::mainLoop().advance(platform::seconds(86400));
  EXPECT_EQ(runTokenTask()->wkeyidToken, first->wkeyidToken);
  EXPECT_EQ(reports().size(), 1u);

  platform::mainLoop().advance(platform::seconds(1));
  auto again = runTokenTask();
  ASSERT_EQ(reports().size(), 2u);
  // The second report presents the stored answer.
  const Value request = reports()[1].firstParam();
  EXPECT_EQ(request["sdid"], Value(*first->wkeyid));
  EXPECT_EQ(request["token"], Value(*first->wkeyidToken));
  EXPECT_FALSE(request["lastTime"].stringValue().empty());
  // The gateway knows the sdid it was shown and keeps it, so the device's identity outlasts a
  // renewed report.
  EXPECT_EQ(again->wkeyid, first->wkeyid);
}

TEST_F(ASSSecurityManagerTest, ABadAnswerChangesNothingStoredAndFallsBack) {
  struct Case {
    const char* name;
    GatewayReply reply;
  } bad[] = {
      {"gateway refusal", GatewayReply::failure(3000, "down")},
      {"success 0 with sdid and token", GatewayReply::success(Value{{"success", false}, {"sdid", "S"}, {"token", "T"}})},
      {"success with a blank sdid", GatewayReply::success(Value{{"success", true}, {"sdid", "  "}, {"token", "T"}})},
      {"success without a token", GatewayReply::success(Value{{"success", true}, {"sdid", "S"}})},
  };
  for (const auto& c : bad) {
    // Both fallbacks are tried with each bad answer: an earlier install's sdid when there is one,
    // otherwise the client id.
    for (bool previousInstall : {false, true}) {
      auto device = freshDevice(localTime(2031, 6, 15, 10), [&] {
        if (previousInstall) plantPreviousSdid("PREV-SDID");
      });
      gateway.script(SecurityService::kReport, c.reply);
      // Read before the task so that the result can be compared with the id that the device
      // already had.
      std::string clientId = ASSStorageAccesser::getRandomizedID();
      auto result = runTokenTask();
      ASSERT_TRUE(result) << c.name;
      EXPECT_EQ(result->wkeyid, previousInstall ? "PREV-SDID" : clientId) << c.name;
      // The token is empty text, not unset: a fallback sdid comes without a token.
      EXPECT_EQ(result->wkeyidToken, "") << c.name;
      EXPECT_EQ(result->clientKey, clientId) << c.name;
      EXPECT_FALSE(result->omidToken) << c.name;
      EXPECT_EQ(reports().at(0).firstParam()["sdid"], Value(previousInstall ? "PREV-SDID" : "")) << c.name;
      EXPECT_FALSE(ASSStorageAccesser::loadStorageModelFromKeychain()) << c.name;
      EXPECT_FALSE(ASSStorageAccesser::loadLastLoginTime()) << c.name;

      // Nothing was dated, so the next task reports again.
      runTokenTask();
      EXPECT_EQ(reports().size(), 2u) << c.name;
      // The gateway is shared between rounds, so a script left in place could answer for the next
      // one.
      gateway.clearScripts();
    }
  }

  // With a cached answer, a bad reply leaves it in place.
  auto device = freshDevice(localTime(2031, 6, 15, 10), [] { plantCachedModel(std::string(40, '0')); });
  // A report is due here, since the planted hash is not the current one and no report time is
  // stored. Its failure must bring back the cached sdid together with the cached token.
  gateway.script(SecurityService::kReport, GatewayReply::failure(3000, "down"));
  auto result = runTokenTask();
  EXPECT_EQ(result->wkeyid, kCachedSdid);
  EXPECT_EQ(result->wkeyidToken, kCachedToken);
  EXPECT_EQ(ASSStorageAccesser::loadStorageModelFromKeychain()->localToken, kCachedToken);
}

TEST_F(ASSSecurityManagerTest, VerifyNetworkResult) {
  // sdid and token both have to be text and not blank. Blank means empty or spaces: three spaces
  // are refused while a tab passes. The number 5 is refused as a token because it is not text.
  struct Case {
    Value reply;
    bool good;
  } cases[] = {
      {Value{{"success", 1}, {"sdid", "S"}, {"token", "T"}}, true},
      {Value{{"sdid", "S"}, {"token", "T"}}, true},  // only a success of 0 refuses
      {Value{{"success", 0}, {"sdid", "S"}, {"token", "T"}}, false},
      {Value{{"success", false}, {"sdid", "S"}, {"token", "T"}}, false},
      {Value{{"success", 1}, {"sdid", ""}, {"token", "T"}}, false},
      {Value{{"success", 1}, {"sdid", "S"}, {"token", "   "}}, false},
      {Value{{"success", 1}, {"sdid", "S"}, {"token", 5}}, false},
      {Value{{"success", 1}, {"sdid", "S"}, {"token", "\t"}}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(ASSSecurityManager::verifyNetworkResult(c.reply), c.good) << c.reply.toJSON();
}

TEST_F(ASSSecurityManagerTest, ReadsAnswerAtOnceWithTheStateBeforeQueuedTasks) {
  auto device = freshDevice(localTime(2031, 6, 15, 10));
  ASSSecurityManager& manager = ASSSecurityManager::sharedInstance();
  std::string clientId = ASSStorageAccesser::getRandomizedID();

  // Hold the task queue so that the task below cannot have run yet.
  platform::Semaphore hold;
  // Atomic because the queue's block sets it while the main loop polls it.
  std::atomic<bool> held = false;
  manager.asyncTaskQueue()->async([&] {
    held = true;
    hold.wait();
  });
  // Waits until the block is really running. From here on anything queued stays behind it.
  ASSERT_TRUE(platform::mainLoop().runUntil([&] { return held.load(); }));
  // Returns at once with its task still waiting, so the reads that follow see the state before any
  // answer: the client id and an empty token.
  ASSSecureSdk::initToken(0, Value{{"tid", "TID"}, {"userid", ""}}, nullptr);
  ASSTokenResult before = ASSSecureSdk::getTokenResult();
  EXPECT_EQ(before.wkeyid, clientId);
  EXPECT_EQ(before.wkeyidToken, "");
  EXPECT_EQ(before.clientKey, clientId);
  EXPECT_EQ(manager.getSdidResult(Value::dictionary()), clientId);  // queues one more task
  // Has to come before the drain, which could not finish while the block is still waiting.
  hold.signal();
  ASSERT_TRUE(sectest::drain(manager.asyncTaskQueue()));

  // Both tasks ran, in order: the second one's tid differs, so its fingerprint did too.
  ASSERT_EQ(reports().size(), 2u);
  EXPECT_EQ(reports()[0].firstParam()["dataMap"]["IC1"], Value("TID"));
  EXPECT_EQ(reports()[1].firstParam()["dataMap"]["IC1"], Value(""));
  ASSTokenResult after = ASSSecureSdk::getTokenResult();
  ASSERT_TRUE(after.wkeyid);
  EXPECT_NE(after.wkeyid, clientId);
  EXPECT_EQ(after.wkeyidToken, gateway.security().device(*after.wkeyid)->token);
  // Once an answer is stored, the same call returns the issued sdid in place of the client id.
  EXPECT_EQ(manager.getSdidResult(Value::dictionary()), after.wkeyid);
}

TEST_F(ASSSecurityManagerTest, TaskParametersReachTheFingerprint) {
  auto device = freshDevice(localTime(2031, 6, 15, 10));
  struct Case {
    // A tid of spaces, a userid that is a number and a null parameter value all reach the
    // fingerprint as empty text.
    Value parameters;
    const char* tid;
    const char* userid;
  } cases[] = {
      {Value{{"tid", "TID-7"}, {"userid", "USER-7"}}, "TID-7", "USER-7"},
      {Value{{"tid", "   "}, {"userid", 7}}, "", ""},
      {Value(), "", ""},
  };
  for (const auto& c : cases) {
    // All cases share one device, so calls are cleared here to keep the count at one per case.
    gateway.clearCalls();
    // The second and third cases give the same tid and userid, so the third would have no changed
    // fingerprint to report. Moving past the day limit makes a report due in any case.
    platform::mainLoop().advance(platform::seconds(86401));  // due for a report again
    ASSERT_TRUE(runTokenTask(c.parameters));
    ASSERT_EQ(reports().size(), 1u) << c.parameters.toJSON();
    const Value dataMap = reports()[0].firstParam()["dataMap"];
    EXPECT_EQ(dataMap["IC1"], Value(c.tid)) << c.parameters.toJSON();
    EXPECT_EQ(dataMap["IC5"], Value(c.userid)) << c.parameters.toJSON();
    EXPECT_EQ(dataMap["ID4"], Value(ROZerari::ovdid()));
    EXPECT_EQ(dataMap["IC4"], Value(ASSStorageAccesser::getRandomizedID()));
  }

  // The form with an ovdid keeps it in the request only: the fingerprint takes the device's.
  gateway.clearCalls();
  platform::mainLoop().advance(platform::seconds(86401));
  ASSSecureSdk::initToken(0, "CALLER-OVDID", "TID-8", nullptr);
  ASSERT_TRUE(sectest::drain(ASSSecurityManager::sharedInstance().asyncTaskQueue()));
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].firstParam()["dataMap"]["ID4"], Value(ROZerari::ovdid()));
  EXPECT_EQ(reports()[0].firstParam()["dataMap"]["IC1"], Value("TID-8"));
}

TEST_F(ASSSecurityManagerTest, TheServersSwitchesAreAppliedAndResetCacheRestoresDefaults) {
  sim::SecuritySettings settings;
  // The characters are separate switches. The 0 shows up as token mode off, and the two 1s as data
  // mode and gid on.
  settings.wkeySwitch = "011";
  settings.bugTrackSwitch = "0";
  gateway.security().setSettings(settings);
  auto device = freshDevice(localTime(2031, 6, 15, 10));
  ASSERT_TRUE(runTokenTask());
  EXPECT_FALSE(ASSSettingModel::getWkeySwitchInTokenMode());
  EXPECT_TRUE(ASSSettingModel::getWkeySwitchInDataMode());
  EXPECT_TRUE(ASSSettingModel::getGidSwitch());
  EXPECT_FALSE(ASSSettingModel::getLogUploadSwitch());

  // Restores the defaults for the running process, log upload on and gid off, and a token result
  // can still be read afterwards.
  ASSSecurityManager::sharedInstance().resetCache();
  EXPECT_TRUE(ASSSettingModel::getLogUploadSwitch());
  EXPECT_FALSE(ASSSettingModel::getGidSwitch());
  EXPECT_TRUE(ASSSecureSdk::getTokenResult().wkeyidToken.has_value());

  // The manager loads the saved switches when it starts.
  device->relaunch();
  // The server's values are back after the relaunch, so resetCache did not overwrite the saved
  // switches. Asking for the instance is what loads them, which is why it comes before the checks.
  ASSSecurityManager::sharedInstance();
  EXPECT_FALSE(ASSSettingModel::getLogUploadSwitch());
  EXPECT_TRUE(ASSSettingModel::getGidSwitch());
}

}  // namespace
