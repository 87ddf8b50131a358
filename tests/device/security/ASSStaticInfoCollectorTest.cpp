/*
 * Checks the key/value facts gathered about a device, the hash over the static ones, and the
 * lower-level getters that supply such facts. The fixture describes a bundle and a device, then a
 * collector is driven in a fixed order: static facts first, then the randomized id, then, where a
 * test needs them, the dynamic facts and the user id. Tests change the device profile before
 * collecting, since the collector reads it during those calls. The hash must follow the static
 * keys and ignore the clock, Wi-Fi and user id.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>

#include "device/VAZezUzedivarIRE/Sources/ASSCommonUtils.h"
#include "device/VAZezUzedivarIRE/Sources/ASSStaticInfoCollector.h"
#include "device/VAZezUzedivarIRE/Sources/deviceInfoSrc/DedAzaDDeviceInfoMXXTIY.h"
#include "platform/device/DeviceInfo.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "tests/support/TestProcess.h"

using namespace device;

namespace {

using platform::DeviceInfo;
using platform::DeviceProfile;
using platform::Value;

constexpr const char* kAdId = "6D92078A-8246-4BA4-AE5B-76104861E7DC";
// Whole seconds; the fixture adds 250,000 microseconds, so the device booted at 1700000000.25.
constexpr std::int64_t kBootSeconds = 1'700'000'000;

// The static keys in the order the hash text lists them: character order, not numeric.
const std::vector<std::string> kStaticKeysInHashOrder = {"IA1",  "IA2",  "IA3",  "IA4",  "IC1",  "IC2",  "IC3",  "IC4",
                                                         "ID1",  "ID10", "ID11", "ID12", "ID13", "ID15", "ID16", "ID17",
                                                         "ID18", "ID19", "ID2",  "ID3",  "ID4",  "ID5",  "ID7",  "ID8",
                                                         "ID9",  "IE1",  "IE10", "IE4",  "IE5",  "IE6",  "IE7",  "IE8"};

// An app whose bundle and device are fully described by the test.
class ASSStaticInfoCollectorTest : public ::testing::Test {
 protected:
  ASSStaticInfoCollectorTest() {
    auto info = platform::PropertyList::write(Value{{"CFBundleIdentifier", "com.corv.sec"}, {"CFBundleVersion", "42"}},
                                              platform::PropertyListFormat::XML);
    // The bundle identifier and version reach the collector through this file, as IA1 and IA2, so
    // it must exist before the first collection.
    std::ofstream(app.bundleDir() / "Info.plist", std::ios::binary) << platform::toString(*info);
    DeviceInfo::current().update([](DeviceProfile& p) {
      p.machine = "iPhone15,3";
      p.systemVersion = "17.2";
      p.hostName = "Test-Phone";
      p.screen = {430, 932, 3};
      p.cpu.count = 6;
      // Zero stands for a frequency the device does not report; ID11 then reads "0".
      p.cpu.frequency = 0;
      // 8 shifted left by 30 bits is 8589934592 bytes, the text expected for ID12. The ULL suffix
      // matters, since the result does not fit in 32 bits.
      p.physicalMemory = 8ULL << 30;
      p.disk = platform::DiskFacts{255'000'000'000ULL, 1'000ULL};
      p.advertisingId = kAdId;
      p.trackingAuthorization = platform::TrackingAuthorizationStatus::Authorized;
      p.preferredLanguages = {"en-CN", "zh-Hans-CN"};
      // The carrier is optional and has to be filled before its name is set on the next line. The
      // reachability test also relies on it being present.
      p.carrier = platform::CarrierFacts{};
      p.carrier->name = "中国联通";
      p.wifi = platform::WifiFacts{"Office", "00:11:22:33:44:55"};
      p.bootTime = platform::BootTime{kBootSeconds, 250'000};
      p.motion = {};
    });
  }

  // Reads the dispatch clock rather than the system clock, so time moves when a test advances it
  // and expected times can be computed exactly.
  double now() { return platform::secondsSince1970(platform::Dispatch::current().clock().now()); }

  // The collector as the token task drives it.
  ASSStaticInfoCollector collect(const Value& parameters = {{"tid", "TID-1"}, {"ovdid", "OVDID-1"}},
                                 std::optional<std::string> randomId = "RID-1") {
    ASSStaticInfoCollector collector;
    collector.generateStaticInfo(parameters);
    collector.updateIC4(randomId);
    return collector;
  }

  // Applies the change before collecting, because a collector that has already run would not pick
  // it up. The change stays in the current process's device profile after the call.
  std::string staticKey(std::string_view key, const std::function<void(DeviceProfile&)>& change = {}) {
    if (change) DeviceInfo::current().update(change);
    return collect().collectAllStaticData()[std::string(key)].stringValue();
  }

  // As a member it is built before the constructor body runs, so the plist and device profile
  // written there belong to this process.
  corvtest::TestProcess app;
};

TEST_F(ASSStaticInfoCollectorTest, EveryKeyFromADescribedDevice) {
  ASSStaticInfoCollector collector = collect();
  // Adds IL3, IE11, IE12 and IE13, which a collector does not hold after the static pass alone.
  collector.updateDynamicInfo();
  collector.updateUserID("USER-1");
  platform::Dictionary all = collector.collectAllStaticData();

  // IE11 carries the whole seconds of the boot time, while IE12, the time since boot, also counts
  // the quarter second. IE12 and IE13 are compared to six decimals, which works because the clock
  // stands still between collecting and building this table.
  const std::map<std::string, std::string> expected = {
      {"ID1", ""},
      {"ID2", ""},
      {"ID3", kAdId},
      {"ID4", "OVDID-1"},
      {"ID5", "a6c9cfc2d1a19d7f9eec8b3a44b8d61528fc507c"},  // SHA-1 of "SensorsAccelerometerGyroMagnetometer"
      {"ID7", "430*932"},
      {"ID8", "430"},
      {"ID9", "932"},
      {"ID10", "6"},
      {"ID11", "0"},
      {"ID12", "8589934592"},
      {"ID13", "255000000000"},
      {"ID15", ""},
      {"ID16", ""},
      {"ID17", DeviceInfo::current().identifierForVendor()},
      {"ID18", "Asia/Shanghai (GMT+8) offset 28800"},
      {"ID19", "en-CN"},
      {"IE1", "ios"},
      {"IE4", "iPhone15,3"},
      {"IE5", "17.2"},
      {"IE6", "Test-Phone"},
      {"IE7", "iPhone15,3"},
      {"IE8", "中国联通"},
      {"IE10", "deviceinfo-iossdk-v1001"},
      {"IA1", "com.corv.sec"},
      {"IA2", "42"},
      {"IA3", "VAZezUzedivarIRE"},
      {"IA4", "1.3.4.20180409"},
      {"IC1", "TID-1"},
      {"IC2", "OVDID-1"},
      {"IC3", ""},
      {"IC4", "RID-1"},
      {"IL3", "00:11:22:33:44:55"},
      {"IE11", "1700000000.000000"},
      {"IE12", std::to_string(now() - (static_cast<double>(kBootSeconds) + 0.25))},
      {"IE13", std::to_string(now())},
      {"IC5", "USER-1"}};
  std::map<std::string, std::string> got;
  for (const auto& [key, value] : all) {
    // Numbers have to arrive as text too, such as "6" for the processor count; a value of another
    // type stops the test before it is dereferenced.
    ASSERT_TRUE(value.isString()) << key;
    got[key] = *value.string();
  }
  EXPECT_EQ(got, expected);
  // Where each key lives: the dynamic ones join the environment and device parts.
  EXPECT_EQ(collector.environmentInfo().count("IL3"), 1u);
  // IC5 is filed under the device part in spite of its prefix, so the custom part stays at four
  // entries.
  EXPECT_EQ(collector.deviceInfo().count("IC5"), 1u);
  EXPECT_EQ(collector.customInfo().size(), 4u);
  EXPECT_EQ(collector.appInfo().size(), 4u);
}

// The hashed text is key=value& for each key, with the trailing & kept, so it begins
// "IA1=com.corv.sec&IA2=42&". Character order puts ID10 ahead of ID2. Changing the order or the
// separators would change the hash of an unchanged device.
TEST_F(ASSStaticInfoCollectorTest, HashCoversTheStaticKeysInCharacterOrder) {
  ASSStaticInfoCollector collector = collect();
  platform::Dictionary all = collector.collectAllStaticData();
  std::string text;
  for (const std::string& key : kStaticKeysInHashOrder) text += key + "=" + all[key].stringValue() + "&";
  // No dynamic update has run, so an extra key here would mean a fact had joined the static set
  // without being listed above.
  EXPECT_EQ(all.size(), kStaticKeysInHashOrder.size());
  EXPECT_EQ(collector.getCurrentStaticInfoHash(), ASSCommonUtils::sha1FromString(text));
  // A SHA-1 digest has 20 bytes, written as 40 hex digits.
  EXPECT_EQ(collector.getCurrentStaticInfoHash().size(), 40u);
}

TEST_F(ASSStaticInfoCollectorTest, DynamicFactsLeaveTheHashAlone) {
  std::string before = collect().getCurrentStaticInfoHash();

  ASSStaticInfoCollector later = collect();
  // Moves the clock an hour ahead; together with the new Wi-Fi network this changes what IE12,
  // IE13 and IL3 would report.
  app.process().singleton<platform::Dispatch>().advance(platform::seconds(3600));
  DeviceInfo::current().update([](DeviceProfile& p) { p.wifi = platform::WifiFacts{"Cafe", "66:77:88:99:aa:bb"}; });
  later.updateDynamicInfo();
  later.updateUserID("someone else");
  // A new collector runs on the changed device, so equality shows that the static pass takes
  // nothing from the clock or the network.
  EXPECT_EQ(collect().getCurrentStaticInfoHash(), before);

  struct Case {
    const char* name;
    Value parameters;
    std::optional<std::string> randomId;
  } changes[] = {
      {"randomized id", Value{{"tid", "TID-1"}, {"ovdid", "OVDID-1"}}, "RID-2"},
      {"no randomized id", Value{{"tid", "TID-1"}, {"ovdid", "OVDID-1"}}, std::nullopt},
      {"tid", Value{{"tid", "TID-2"}, {"ovdid", "OVDID-1"}}, "RID-1"},
      {"ovdid", Value{{"tid", "TID-1"}, {"ovdid", "OVDID-2"}}, "RID-1"},
  };
  // Each case differs from the baseline in one input. The ovdid feeds both IC2 and ID4, and a
  // missing randomized id drops IC4 from the hashed text altogether.
  for (const auto& c : changes)
    EXPECT_NE(collect(c.parameters, c.randomId).getCurrentStaticInfoHash(), before) << c.name;
}

// A number or null for tid or ovdid becomes an empty text and the key stays. A missing randomized
// id is treated differently: IC4 is left out rather than stored empty. Parameters that are not an
// object at all give the same empty texts.
TEST_F(ASSStaticInfoCollectorTest, ParametersThatAreNotTextCountAsEmpty) {
  platform::Dictionary all = collect(Value{{"tid", 7}, {"ovdid", Value::null()}}, std::nullopt).collectAllStaticData();
  EXPECT_EQ(all["IC1"], Value(""));
  EXPECT_EQ(all["IC2"], Value(""));
  EXPECT_EQ(all["ID4"], Value(""));
  EXPECT_EQ(all.count("IC4"), 0u);
  EXPECT_EQ(collect(Value()).collectAllStaticData()["IC1"], Value(""));
}

// Shows what stands in for a fact the device cannot give, which differs by key: "WiFi" for the
// carrier name, "(null)" for the disk size, an all-zero identifier when tracking is not
// authorized, and an empty text for the language. ID5 hashes "Sensors" followed by the names of
// the sensors present, so a device with none still gets a hash.
TEST_F(ASSStaticInfoCollectorTest, DeviceVariations) {
  struct Case {
    const char* name;
    const char* key;
    std::function<void(DeviceProfile&)> change;
    std::string expected;
  } cases[] = {
      {"no SIM", "IE8", [](DeviceProfile& p) { p.carrier.reset(); }, "WiFi"},
      {"processor frequency reported", "ID11", [](DeviceProfile& p) { p.cpu.frequency = 2'400'000'000; }, "2400000000"},
      {"file-system size unknown", "ID13", [](DeviceProfile& p) { p.disk.reset(); }, "(null)"},
      {"no magnetometer", "ID5", [](DeviceProfile& p) { p.motion.magnetometer = false; },
       ASSCommonUtils::sha1FromString("SensorsAccelerometerGyro")},
      {"no sensors", "ID5",
       [](DeviceProfile& p) {
         p.motion = {false, false, false, false};
       },
       ASSCommonUtils::sha1FromString("Sensors")},
      {"tracking denied", "ID3",
       [](DeviceProfile& p) { p.trackingAuthorization = platform::TrackingAuthorizationStatus::Restricted; },
       "00000000-0000-0000-0000-000000000000"},
      {"no preferred languages", "ID19", [](DeviceProfile& p) { p.preferredLanguages.clear(); }, ""},
  };
  for (const auto& c : cases) {
    // A separate process for each case keeps one change, such as the removed carrier, out of the
    // next.
    corvtest::TestProcess device;
    EXPECT_EQ(staticKey(c.key, c.change), c.expected) << c.name;
  }
}

// The AppleLanguages default takes precedence over the device's own list, so "fr-FR" replaces
// "en-CN". An empty array still counts as set: the result is an empty text, with no return to the
// device list.
TEST_F(ASSStaticInfoCollectorTest, AnAppsOwnLanguageListComesFirst) {
  platform::UserDefaults::standardUserDefaults().setObject(Value::array({"fr-FR"}), "AppleLanguages");
  EXPECT_EQ(staticKey("ID19"), "fr-FR");
  platform::UserDefaults::standardUserDefaults().setObject(Value::array(), "AppleLanguages");
  EXPECT_EQ(staticKey("ID19"), "");
}

// A boot time of zero seconds is treated like one that cannot be read, even with 5 microseconds
// present, and both give -1. Being off Wi-Fi gives an empty IL3 rather than no key.
TEST_F(ASSStaticInfoCollectorTest, DynamicVariations) {
  struct Case {
    const char* name;
    const char* key;
    std::function<void(DeviceProfile&)> change;
    std::string expected;
  } cases[] = {
      {"not on Wi-Fi", "IL3", [](DeviceProfile& p) { p.wifi.reset(); }, ""},
      {"boot time unreadable", "IE11", [](DeviceProfile& p) { p.bootTimeReadable = false; }, "-1.000000"},
      {"boot time of zero seconds", "IE11",
       [](DeviceProfile& p) {
         p.bootTime = platform::BootTime{0, 5};
       },
       "-1.000000"},
  };
  for (const auto& c : cases) {
    corvtest::TestProcess device;
    // The profile has to change before updateDynamicInfo, which is where these values are read.
    DeviceInfo::current().update(c.change);
    ASSStaticInfoCollector collector = collect();
    collector.updateDynamicInfo();
    EXPECT_EQ(collector.collectAllStaticData()[c.key].stringValue(), c.expected) << c.name;
  }
}

// Code 0 is no connection, 1 Wi-Fi, 2 cellular of unknown kind, 3 LTE, 4 WCDMA and 5 the slower
// radios. A required connection turns Wi-Fi into 0 unless it can be made on demand without the
// user. With no radio named, the transient flag gives 4, or 5 when a connection is also required.
// On system version 6.1 the radio is not consulted, so LTE still gives 2.
TEST_F(ASSStaticInfoCollectorTest, ReachabilityStatusInTheModulesOwnCodes) {
  using platform::NetworkStatus;
  using platform::RadioAccessTechnology;
  struct Case {
    const char* name;
    NetworkStatus status;
    std::uint32_t extraFlags;
    std::string radio;  // the telephony's current radio
    std::string systemVersion;
    int expected;
  } cases[] = {
      {"not reachable", NetworkStatus::NotReachable, 0, "", "17.2", 0},
      {"Wi-Fi", NetworkStatus::ReachableViaWiFi, 0, "", "17.2", 1},
      {"Wi-Fi needing a connection", NetworkStatus::ReachableViaWiFi, platform::kReachabilityConnectionRequired, "",
       "17.2", 0},
      {"Wi-Fi connecting on demand", NetworkStatus::ReachableViaWiFi,
       platform::kReachabilityConnectionRequired | platform::kReachabilityConnectionOnDemand, "", "17.2", 1},
      {"Wi-Fi on demand needing the user", NetworkStatus::ReachableViaWiFi,
       platform::kReachabilityConnectionRequired | platform::kReachabilityConnectionOnDemand |
           platform::kReachabilityInterventionRequired,
       "", "17.2", 0},
      {"LTE", NetworkStatus::ReachableViaWWAN, 0, "CTRadioAccessTechnologyLTE", "17.2", 3},
      {"EDGE", NetworkStatus::ReachableViaWWAN, 0, "CTRadioAccessTechnologyEdge", "17.2", 5},
      {"GPRS", NetworkStatus::ReachableViaWWAN, 0, "CTRadioAccessTechnologyGPRS", "17.2", 5},
      {"CDMA 1x", NetworkStatus::ReachableViaWWAN, 0, "CTRadioAccessTechnologyCDMA1x", "17.2", 5},
      {"WCDMA", NetworkStatus::ReachableViaWWAN, 0, "CTRadioAccessTechnologyWCDMA", "17.2", 4},
      {"cellular, radio unknown", NetworkStatus::ReachableViaWWAN, 0, "", "17.2", 2},
      {"cellular, transient", NetworkStatus::ReachableViaWWAN, platform::kReachabilityTransientConnection, "", "17.2",
       4},
      {"cellular, transient to set up", NetworkStatus::ReachableViaWWAN,
       platform::kReachabilityTransientConnection | platform::kReachabilityConnectionRequired, "", "17.2", 5},
      {"cellular before radio kinds", NetworkStatus::ReachableViaWWAN, 0, "CTRadioAccessTechnologyLTE", "6.1", 2},
  };
  for (const auto& c : cases) {
    DeviceInfo::current().update([&](DeviceProfile& p) {
      // Needs a carrier to be present; the fixture provides one, and this test does not remove it.
      p.carrier->radioAccessTechnology = c.radio;
      p.systemVersion = c.systemVersion;
    });
    // The radio kind in the state is left at None, so the LTE, EDGE and similar results come from
    // the carrier's text set above.
    platform::Reachability::shared().setState({c.status, RadioAccessTechnology::None, c.extraFlags});
    EXPECT_EQ(DedAzaDDeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd0888120170518L("gw.example.com"), c.expected)
        << c.name;
  }
  // The state left by the last case is reachable and gave 2, so this 0 is due to the empty host
  // name.
  EXPECT_EQ(DedAzaDDeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd0888120170518L(""), 0);
}

TEST_F(ASSStaticInfoCollectorTest, GettersWithoutACollectorKey) {
  using Info = DedAzaDDeviceInfoMXXTIY;
  EXPECT_EQ(Info::_16923bf24c2b4257b579fcc6bffd0888420170518L(), "com.corv.sec");
  EXPECT_EQ(Info::_16923bf24c2b4257b579fcc6bffd0888320170518L(), "iOS");
  EXPECT_EQ(Info::_16923bf24c2b4257b579fcc6bffd08881620170518L(), Value(1000));
  EXPECT_EQ(Info::_16923bf24c2b4257b579fcc6bffd08881920170518L(), "00:11:22:33:44:55");
  EXPECT_EQ(Info::_16923bf24c2b4257b579fcc6bffd08883120170518L(), "00");
  EXPECT_EQ(Info::_16923bf24c2b4257b579fcc6bffd08883220170518L(), "460");
  EXPECT_FLOAT_EQ(Info::_16923bf24c2b4257b579fcc6bffd08881720170518L(), 0.8f);
  EXPECT_EQ(Info::_16923bf24c2b4257b579fcc6bffd08881820170518L(), 1);  // unplugged
  // Reading the charge level and plug state above must not leave battery monitoring switched on.
  EXPECT_FALSE(DeviceInfo::current().isBatteryMonitoringEnabled());
  DeviceInfo::current().update([](DeviceProfile& p) { p.carrier.reset(); });
  // Without a carrier the getter returns no value at all, not an empty text.
  EXPECT_EQ(Info::_16923bf24c2b4257b579fcc6bffd08883220170518L(), std::nullopt);
}

}  // namespace
