/*
 * Checks the device facts that the aggregation layer reports, against a simulated process whose
 * device profile, keychain and user defaults the tests can change. The facts are read when the
 * shared instance is first asked for, so a test must alter the profile or network before that
 * call. relaunch() starts the next process over the same stored data, which separates what is kept
 * from what lives only in memory. The later tests follow the device identifier through the
 * keychain, its recovery copy and damage, and then the push token.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "aggregation/core/TMDevice.h"
#include "platform/device/DeviceInfo.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/security/Keychain.h"
#include "tests/support/TestProcess.h"

using aggregation::TMDevice;

namespace {

TEST(TMDeviceTest, FactsAreReadOnceFromTheDevice) {
  corvtest::TestProcess app;
  platform::mainLoop().pumpUntilIdle();
  auto& device = TMDevice::sharedInstance();
  // The sizes are fractional floats, so they are compared within a hundredth.
  EXPECT_NEAR(device.capacityAll, 119.2f, 0.01f);
  EXPECT_NEAR(device.capacityLast, 49.0f, 0.01f);
  EXPECT_FLOAT_EQ(device.powerLast, 80.0f);
  EXPECT_EQ(device.platform, 2);
  EXPECT_EQ(device.deviceName, "iPhone14,2");
  EXPECT_EQ(device.deviceIsMobile, 1);
  EXPECT_EQ(device.deviceWifiMac, "");
  EXPECT_EQ(device.netType, "0");  // Wi-Fi reads like no network
  EXPECT_EQ(device.screen_Height, 2532);
  EXPECT_EQ(device.screen_Width, 1170);
  // Reads "v2" because no push token has been saved in this process.
  EXPECT_EQ(device.device_pushToken(), "v2");
  EXPECT_EQ(device.deviceCustomeName, "iPhone");
  EXPECT_EQ(device.mobileProviderCode, "00");
  EXPECT_EQ(device.wifiName, "Corv-Home");
  EXPECT_EQ(device.wifiIP, "192.168.1.23");
  EXPECT_EQ(device.osName, "iOS");
  EXPECT_EQ(device.os_version, "16.6");
  EXPECT_EQ(device.osLanguage, "zh");
  EXPECT_EQ(device.osCountryCode, "CN");
  EXPECT_EQ(device.idfa, "");  // tracking not allowed
}

TEST(TMDeviceTest, MissingFactsAndTheirFallbacks) {
  // change edits the device profile before the facts are read, and check looks at the result.
  struct Case {
    const char* name;
    std::function<void(platform::DeviceProfile&)> change;
    std::function<void(const TMDevice&)> check;
  };
  const Case cases[] = {
      {"no disk answer", [](auto& p) { p.disk.reset(); },
       [](const TMDevice& d) {
         EXPECT_EQ(d.capacityAll, TMDevice::kUnknownDiskSize);
         EXPECT_EQ(d.capacityLast, TMDevice::kUnknownDiskSize);
       }},
      {"unknown battery", [](auto& p) { p.battery.level = -1; },
       [](const TMDevice& d) { EXPECT_EQ(d.powerLast, 100); }},
      {"nearly empty battery", [](auto& p) { p.battery.level = 0.005f; },
       [](const TMDevice& d) { EXPECT_EQ(d.powerLast, 1); }},
      {"no SIM, no Wi-Fi, no en0", [](auto& p) { p.carrier.reset(), p.wifi.reset(), p.interfaces.clear(); },
       [](const TMDevice& d) {
         EXPECT_EQ(d.mobileProviderCode, "");
         EXPECT_EQ(d.wifiName, "");
         EXPECT_EQ(d.wifiIP, "");
       }},
      {"a tablet without region", [](auto& p) { p.machine = "iPad8,1", p.localeIdentifier = "en"; },
       [](const TMDevice& d) {
         EXPECT_EQ(d.deviceIsMobile, 0);
         EXPECT_EQ(d.osLanguage, "en");
         // A locale of just "en" has no region part, and the country code then holds the literal
         // text "(null)", not an empty string.
         EXPECT_EQ(d.osCountryCode, "(null)");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row needs its own process: the shared instance keeps its facts, so a second row in the
    // same process would see the first row's values.
    corvtest::TestProcess app;
    platform::DeviceInfo::current().update(c.change);
    c.check(TMDevice::sharedInstance());
  }
  corvtest::TestProcess app;
  // The status is changed and the loop drained before the shared instance is asked for, so the
  // mobile network is what it finds.
  platform::Reachability::shared().setStatus(platform::NetworkStatus::ReachableViaWWAN);
  platform::mainLoop().pumpUntilIdle();
  EXPECT_EQ(TMDevice::sharedInstance().netType, "2");
}

TEST(TMDeviceTest, TheIdentifierIsKeptAcrossLaunches) {
  corvtest::TestProcess app;
  auto& info = platform::DeviceInfo::current();
  // An identifier made from the vendor id carries the prefix "IDFV"; one made from the advertising
  // id is stored bare, as the reset below shows.
  const std::string vendorId = "IDFV" + info.identifierForVendor();
  // Tracking not allowed: the advertising id reads as zeros and the vendor id stands in.
  EXPECT_EQ(TMDevice::sharedInstance().deviceID, vendorId);

  app.relaunch();
  // With tracking allowed, a newly made identifier would be the advertising id. Reading the vendor
  // form again therefore proves that it came from storage.
  platform::DeviceInfo::current().setTrackingAuthorizationStatus(platform::TrackingAuthorizationStatus::Authorized);
  auto& again = TMDevice::sharedInstance();
  EXPECT_EQ(again.deviceID, vendorId);
  EXPECT_EQ(again.updateDeviceID(), vendorId);
  // Allowed tracking shows the advertising id.
  const std::string adId = platform::DeviceInfo::current().advertisingIdentifier();
  EXPECT_EQ(again.idfa, adId);

  // The record as the keychain keeps it.
  auto stored = platform::Keychain::shared().password(TMDevice::kDeviceIdItem, TMDevice::kDeviceIdItem);
  ASSERT_TRUE(stored);
  // The record is an archived dictionary with a single key. If unarchiving failed, valueOr would
  // give an empty value and the comparison would fail cleanly.
  EXPECT_EQ(platform::KeyedArchive::unarchive(*stored).valueOr({}),
            platform::Value({{"ziz.qelbarvix.data", vendorId}}));

  // A reset leaves an item without data; the next read makes a new identifier, while
  // the field keeps the old one for the rest of the process.
  again.removeDataWithIdentifier(TMDevice::kDeviceIdItem);
  EXPECT_TRUE(again.getDataWithIdentifier(TMDevice::kDeviceIdItem).isNone());
  // updateDeviceID returns the new identifier and stores it, but leaves the deviceID field alone,
  // so the two differ until the next launch.
  EXPECT_EQ(again.updateDeviceID(), adId);
  EXPECT_EQ(again.deviceID, vendorId);
  EXPECT_EQ(again.getDataWithIdentifier(TMDevice::kDeviceIdItem), platform::Value(adId));

  // A stored all-zero identifier, or a damaged record, is replaced.
  again.saveMessageWithData(std::string(platform::DeviceInfo::kZeroIdentifier), TMDevice::kDeviceIdItem);
  EXPECT_EQ(again.updateDeviceID(), adId);
  // Writes raw text where an archive is expected. The log capture has to exist before the next
  // read, because that read reports the failure.
  platform::Keychain::shared().setPassword(TMDevice::kDeviceIdItem, TMDevice::kDeviceIdItem, "damaged");
  platform::LogCapture capture;
  EXPECT_EQ(again.updateDeviceID(), adId);
  EXPECT_TRUE(capture.contains("Unarchive of ziz.qelbarvix.deviceid failed"));
}

// The identifier is made from what the device allows at the time; a keychain lost to a
// damaged file must not make the servers see a new device once that has changed.
TEST(TMDeviceTest, AnIdentifierLostWithADamagedKeychainFileComesBackFromItsCopy) {
  corvtest::TestProcess app;
  const std::string first = TMDevice::sharedInstance().deviceID;
  // rfind with position 0 tests for a prefix. The test depends on starting from the vendor form,
  // since only then would an identifier made later, with tracking allowed, be different.
  ASSERT_EQ(first.rfind("IDFV", 0), 0u);
  app.relaunch();
  std::filesystem::path file = platform::Keychain::shared().file();
  // Cuts the keychain file off in the middle of its JSON. This happens after the relaunch and
  // before the shared instance is used, so the first read of the identifier meets the damage.
  std::ofstream(file, std::ios::trunc) << R"({"version":1,"items":[{"serv)";
  platform::DeviceInfo::current().setTrackingAuthorizationStatus(platform::TrackingAuthorizationStatus::Authorized);
  platform::LogCapture capture;
  EXPECT_EQ(TMDevice::sharedInstance().deviceID, first);
  EXPECT_TRUE(capture.contains("device id recovered"));
  // Recovery also writes the identifier back into the keychain, so the record there is whole
  // again.
  EXPECT_EQ(TMDevice::sharedInstance().getDataWithIdentifier(TMDevice::kDeviceIdItem), platform::Value(first));
  app.relaunch();
  EXPECT_EQ(TMDevice::sharedInstance().deviceID, first);
}

TEST(TMDeviceTest, APushTokenIsKeptInUserDefaults) {
  corvtest::TestProcess app;
  auto& device = TMDevice::sharedInstance();
  // An empty token is ignored: nothing is written to user defaults, and the getter keeps its
  // fallback.
  device.savePushToken("");
  EXPECT_EQ(device.device_pushToken(), "v2");
  EXPECT_TRUE(platform::UserDefaults::standardUserDefaults().objectForKey("KEY_PUSH_TOKEN_KEY").isNone());
  device.savePushToken("tok-1");
  EXPECT_EQ(device.device_pushToken(), "tok-1");
  app.relaunch();
  EXPECT_EQ(platform::UserDefaults::standardUserDefaults().stringForKey("KEY_PUSH_TOKEN_KEY"), "tok-1");
  // The saved token survives in user defaults, but the getter does not read it from there. After a
  // launch it gives "v2" until savePushToken is called again.
  EXPECT_EQ(TMDevice::sharedInstance().device_pushToken(), "v2");
}

}  // namespace
