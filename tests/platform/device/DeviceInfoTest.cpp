/*
 * Checks the simulated device: its default facts, the JSON profile that overrides them, and the
 * identifiers and tracking answers it remembers. DeviceInfo is a singleton of a process, but
 * processes on one device share the device root, where profile.json and identity.json lie. The
 * tests therefore launch a second app or relaunch the first to tell what belongs to the app from
 * what belongs to the device. update() changes facts in a running process, and answers to a
 * tracking request arrive through that process's main loop.
 */
#include "platform/device/DeviceInfo.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"
#include "tests/support/BundleFiles.h"
#include "tests/support/TestProcess.h"
#include "tests/support/TextForms.h"

namespace {

using platform::DeviceInfo;
using platform::TrackingAuthorizationStatus;

// Creates the parent folders first, since an output stream does not. The stream is a temporary
// that closes at the end of the statement, so the file is complete before a process reads it.
void writeFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A process whose device facts come from the given profile file.
std::unique_ptr<platform::Process> launchWithProfile(const corvtest::TempDir& dir, const std::filesystem::path& profile,
                                                     const std::string& bundleId = "com.corv.test") {
  platform::ProcessOptions options;
  // The device root is a folder of its own beside the profile, so the file is found through the
  // deviceProfile option and not as the device's own device/profile.json.
  options.deviceRoot = dir.path() / "device";
  options.bundleId = bundleId;
  options.clock = platform::ClockKind::Virtual;
  options.deviceProfile = profile;
  return std::make_unique<platform::Process>(options);
}

TEST(DeviceInfoTest, DefaultsDescribeACurrentIPhone) {
  corvtest::TestProcess app;
  auto& device = app.process().singleton<DeviceInfo>();

  EXPECT_EQ(device.sysctlText("hw.machine"), "iPhone14,2");
  EXPECT_EQ(device.uname().machine, "iPhone14,2");
  EXPECT_EQ(device.uname().sysname, "Darwin");
  EXPECT_EQ(device.model(), "iPhone");
  EXPECT_EQ(device.systemName(), "iOS");
  EXPECT_EQ(device.systemVersion(), "16.6");
  EXPECT_EQ(device.userInterfaceIdiom(), platform::UserInterfaceIdiom::Phone);
  EXPECT_EQ(device.screen().width, 390);
  EXPECT_EQ(device.screen().pixelHeight(), 2532);
  EXPECT_GT(device.safeAreaInsets().bottom, 0);
  EXPECT_EQ(device.languageCode(), "zh");
  EXPECT_EQ(device.countryCode(), "CN");
  EXPECT_EQ(device.timeZoneDescription(), "Asia/Shanghai (GMT+8) offset 28800");
  ASSERT_TRUE(device.carrier());
  EXPECT_EQ(device.carrier()->mobileCountryCode, "460");
  EXPECT_EQ(device.currentRadioAccessTechnology(), "CTRadioAccessTechnologyLTE");

  ASSERT_EQ(device.supportedWifiInterfaces(), std::vector<std::string>{"en0"});
  auto network = device.currentNetworkInfo("en0");
  EXPECT_FALSE(network["SSID"].stringValue().empty());
  EXPECT_FALSE(network["BSSID"].stringValue().empty());
  EXPECT_TRUE(device.currentNetworkInfo("pdp_ip0").isNone());
  bool en0IPv4 = false;
  // An interface may be listed once per address, so one filled IPv4 entry for en0 among the others
  // is enough.
  for (const auto& a : device.interfaceAddresses())
    en0IPv4 |= a.name == "en0" && a.family == platform::AddressFamily::IPv4 && !a.address.empty();
  EXPECT_TRUE(en0IPv4);

  ASSERT_TRUE(device.fileSystemSpace());
  EXPECT_GT(device.fileSystemSpace()->totalBytes, device.fileSystemSpace()->freeBytes);
  EXPECT_EQ(device.hardwareSysctl(DeviceInfo::kHwNcpu), 6);
  EXPECT_EQ(device.hardwareSysctl(DeviceInfo::kHwMemsize), static_cast<std::int64_t>(device.physicalMemory()));
  EXPECT_EQ(device.hardwareSysctl(DeviceInfo::kHwCpuFreq), std::nullopt);  // phones do not report it
  // An unknown name, and a text value asked for as an integer, both give nullopt instead of an
  // empty or zero result.
  EXPECT_EQ(device.sysctlText("kern.nosuchname"), std::nullopt);
  EXPECT_EQ(device.sysctlInteger("hw.machine"), std::nullopt);
  auto motion = device.motionSensors();
  EXPECT_TRUE(motion.accelerometer && motion.gyroscope && motion.magnetometer && motion.deviceMotion);
}

TEST(DeviceInfoTest, BootTimeIsBeforeNowAndTheSameForEveryProcessOnTheDevice) {
  corvtest::TestProcess app;
  auto boot = app.process().singleton<DeviceInfo>().bootTime();
  ASSERT_TRUE(boot);
  // Now comes from the process's own clock, not the machine's, because a process can run on
  // virtual time.
  double now = platform::secondsSince1970(app.process().singleton<platform::Dispatch>().clock().now());
  EXPECT_LT(static_cast<double>(boot->seconds), now);
  EXPECT_GT(static_cast<double>(boot->seconds), now - 30 * 24 * 3600);

  auto other = app.launchOther("com.corv.other");
  auto otherBoot = other->singleton<DeviceInfo>().bootTime();
  auto& relaunched = app.relaunch();
  auto relaunchBoot = relaunched.singleton<DeviceInfo>().bootTime();
  for (const auto& b : {otherBoot, relaunchBoot}) {
    ASSERT_TRUE(b);
    EXPECT_EQ(b->seconds, boot->seconds);
    // Comparing the microseconds too catches a boot time worked out again at launch, which could
    // still agree to the second.
    EXPECT_EQ(b->microseconds, boot->microseconds);
  }
}

TEST(DeviceInfoTest, ProfileFileOverridesTheFactsItNames) {
  corvtest::TempDir dir;
  auto profile = dir.path() / "ipad.json";
  // A null takes a fact away, as for carrier, disk and bootTime. An object is merged into its
  // default key by key, while an array replaces the whole list, so one interface is left.
  writeFile(profile, R"json({
    "machine": "iPad13,4", "idiom": "pad", "systemVersion": "16.1",
    "screen": {"width": 834, "height": 1194, "scale": 2},
    "localeIdentifier": "en_US_POSIX", "preferredLanguages": ["en-US"],
    "timeZone": {"name": "America/New_York", "abbreviation": "EDT", "secondsFromGMT": -14400, "daylightSavingTime": true},
    "carrier": null, "wifi": {"ssid": "Cafe;(guest)"}, "disk": null, "bootTime": null,
    "interfaces": [{"name": "en0", "family": "ipv6", "address": "fe80::1"}],
    "cpu": {"frequency": 3200000000},
    "battery": {"level": 0.005, "state": "charging"},
    "motion": {"magnetometer": false}
  })json");
  auto process = launchWithProfile(dir, profile);
  auto& device = process->singleton<DeviceInfo>();

  EXPECT_EQ(device.sysctlText("hw.machine"), "iPad13,4");
  EXPECT_EQ(device.userInterfaceIdiom(), platform::UserInterfaceIdiom::Pad);
  EXPECT_EQ(device.systemVersion(), "16.1");
  // 834 points at scale 2 make 1668 pixels.
  EXPECT_EQ(device.screen().pixelWidth(), 1668);
  EXPECT_EQ(device.countryCode(), "US");
  EXPECT_EQ(device.preferredLanguages(), std::vector<std::string>{"en-US"});
  // The offset is in seconds, -4 * 3600 = -14400, and the daylight flag adds the last word.
  EXPECT_EQ(device.timeZoneDescription(), "America/New_York (EDT) offset -14400 (Daylight)");
  EXPECT_FALSE(device.carrier());
  // Without a carrier the radio technology is an empty string, not a missing value.
  EXPECT_EQ(device.currentRadioAccessTechnology(), "");
  // A partial object keeps the defaults of the keys it leaves out.
  EXPECT_EQ(device.currentNetworkInfo("en0")["SSID"].stringValue(), "Cafe;(guest)");
  EXPECT_FALSE(device.currentNetworkInfo("en0")["BSSID"].stringValue().empty());
  EXPECT_FALSE(device.fileSystemSpace());
  EXPECT_FALSE(device.bootTime());
  ASSERT_EQ(device.interfaceAddresses().size(), 1u);
  EXPECT_EQ(device.interfaceAddresses()[0].family, platform::AddressFamily::IPv6);
  // The default profile leaves the frequency out, so this shows that a profile can also supply a
  // fact that is otherwise absent.
  EXPECT_EQ(device.hardwareSysctl(DeviceInfo::kHwCpuFreq), 3200000000);
  EXPECT_FALSE(device.motionSensors().magnetometer);
  EXPECT_TRUE(device.motionSensors().gyroscope);
  // Untouched facts keep their defaults.
  EXPECT_EQ(device.systemName(), "iOS");
  EXPECT_EQ(device.processorCount(), 6);

  // The battery reads as unknown until monitoring is on.
  EXPECT_EQ(device.batteryLevel(), -1.0f);
  EXPECT_EQ(device.batteryState(), platform::BatteryState::Unknown);
  // The level and state were loaded with the profile; monitoring only decides whether they can be
  // read.
  device.setBatteryMonitoringEnabled(true);
  EXPECT_FLOAT_EQ(device.batteryLevel(), 0.005f);
  EXPECT_EQ(device.batteryState(), platform::BatteryState::Charging);
}

TEST(DeviceInfoTest, ProfileUnderTheDeviceRootIsSeenByEveryProcessOnIt) {
  corvtest::TestProcess app;
  // No deviceProfile option is used here: the file is picked up from its fixed place under the
  // device root. The first process is already running when it is written, so the test looks only
  // at processes started afterwards.
  writeFile(app.process().deviceRoot() / "device" / "profile.json", R"({"machine": "iPhone15,2"})");
  auto other = app.launchOther("com.corv.other");
  EXPECT_EQ(other->singleton<DeviceInfo>().sysctlText("hw.machine"), "iPhone15,2");
  EXPECT_EQ(app.relaunch().singleton<DeviceInfo>().sysctlText("hw.machine"), "iPhone15,2");
}

TEST(DeviceInfoTest, BadProfileGivesDefaultsAndLogsWhatWasWrong) {
  struct Case {
    const char* text;  // nullptr: the file is missing
    const char* logged;
    const char* machine;  // what hw.machine reads afterwards
  };
  // A file that is missing, malformed or not an object leaves the defaults in place. Otherwise a
  // fault costs just the key it sits in: with a bad screen width, the machine name beside it still
  // counts. The log gives the path to the fault, such as interfaces[0].family. A level of 7 and a
  // count of 2.5 are numbers, yet are refused for their values.
  const Case cases[] = {
      {nullptr, "cannot be read", "iPhone14,2"},
      {"{\"machine\": \"iPhone15,2\"", "not valid JSON", "iPhone14,2"},
      {"[\"iPhone15,2\"]", "expected a JSON object", "iPhone14,2"},
      {"{\"machine\": 15}", "machine: expected a string", "iPhone14,2"},
      {"{\"machine\": \"iPhone15,2\", \"screen\": {\"width\": \"wide\"}}", "screen.width: expected a number",
       "iPhone15,2"},
      {"{\"machine\": \"iPhone15,2\", \"idiom\": \"watch\"}", "idiom: expected one of", "iPhone15,2"},
      {"{\"machine\": \"iPhone15,2\", \"machin\": \"x\"}", "machin: unknown key", "iPhone15,2"},
      {"{\"interfaces\": [{\"name\": \"en0\", \"family\": \"ipx\"}]}", "interfaces[0].family", "iPhone14,2"},
      {"{\"battery\": {\"level\": 7}}", "battery.level", "iPhone14,2"},
      {"{\"cpu\": {\"count\": 2.5}}", "cpu.count", "iPhone14,2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(missing file)");
    corvtest::TempDir dir;
    auto profile = dir.path() / "profile.json";
    if (c.text) writeFile(profile, c.text);
    // Capturing starts before the launch, because the profile's faults are logged while it is
    // loaded, before the test can ask for a fact.
    platform::LogCapture logs;
    auto process = launchWithProfile(dir, profile);
    auto& device = process->singleton<DeviceInfo>();
    EXPECT_TRUE(logs.contains(c.logged));
    EXPECT_TRUE(logs.contains(profile.string()));
    EXPECT_EQ(device.sysctlText("hw.machine"), c.machine);
    // A rejected value never replaces its default.
    EXPECT_EQ(device.screen().width, 390);
    EXPECT_EQ(device.userInterfaceIdiom(), platform::UserInterfaceIdiom::Phone);
    // A list with one bad entry must not replace the default list, not even with the part that
    // could be read.
    EXPECT_EQ(device.interfaceAddresses().size(), platform::DeviceProfile::defaults().interfaces.size());
    EXPECT_EQ(device.processorCount(), 6);
  }
}

TEST(DeviceInfoTest, LocaleCodes) {
  // The language ends at the first '-', '_' or '@'. The country is what follows the first '_', up
  // to a further '_' or '@': zh-Hans_CN gives zh and CN, and en_US_POSIX gives US, not POSIX.
  // Without a '_' there is no country, which reads as nullopt and not as empty text.
  const std::tuple<const char*, const char*, std::optional<std::string>> cases[] = {
      {"zh_CN", "zh", "CN"},
      {"zh-Hans_CN", "zh", "CN"},
      {"en_US@calendar=gregorian", "en", "US"},
      {"en_US_POSIX", "en", "US"},
      {"en", "en", std::nullopt},
      {"fr@currency=EUR", "fr", std::nullopt},
  };
  corvtest::TestProcess app;
  auto& device = app.process().singleton<DeviceInfo>();
  for (const auto& [identifier, language, country] : cases) {
    SCOPED_TRACE(identifier);
    device.update([id = identifier](platform::DeviceProfile& p) { p.localeIdentifier = id; });
    EXPECT_EQ(device.languageCode(), language);
    EXPECT_EQ(device.countryCode(), country);
  }
}

TEST(DeviceInfoTest, AdvertisingIdentifierIsZeroUnlessAuthorized) {
  corvtest::TestProcess app;
  auto& device = app.process().singleton<DeviceInfo>();
  for (auto status : {TrackingAuthorizationStatus::NotDetermined, TrackingAuthorizationStatus::Restricted,
                      TrackingAuthorizationStatus::Denied}) {
    // Short of Authorized, the app reads the zero identifier, whether the player refused or was
    // not asked yet.
    device.setTrackingAuthorizationStatus(status);
    EXPECT_EQ(device.advertisingIdentifier(), DeviceInfo::kZeroIdentifier);
    EXPECT_FALSE(device.isAdvertisingTrackingEnabled());
  }
  device.setTrackingAuthorizationStatus(TrackingAuthorizationStatus::Authorized);
  std::string id = device.advertisingIdentifier();
  EXPECT_TRUE(corvtest::isUpperUUIDv4Text(id)) << id;
  EXPECT_TRUE(device.isAdvertisingTrackingEnabled());

  // The identifier belongs to the device: another authorized app reads the same one.
  auto other = app.launchOther("com.corv.other");
  auto& otherDevice = other->singleton<DeviceInfo>();
  // Permission is kept by app, unlike the identifier: the first app's consent does not carry over,
  // and this app has to be authorized itself before it sees the shared value.
  EXPECT_EQ(otherDevice.trackingAuthorizationStatus(), TrackingAuthorizationStatus::NotDetermined);
  EXPECT_EQ(otherDevice.advertisingIdentifier(), DeviceInfo::kZeroIdentifier);
  otherDevice.setTrackingAuthorizationStatus(TrackingAuthorizationStatus::Authorized);
  EXPECT_EQ(otherDevice.advertisingIdentifier(), id);

  // A profile may name it.
  device.update([](platform::DeviceProfile& p) { p.advertisingId = "6D92078A-8246-4BA4-AE5B-76104861E7DC"; });
  EXPECT_EQ(device.advertisingIdentifier(), "6D92078A-8246-4BA4-AE5B-76104861E7DC");
}

TEST(DeviceInfoTest, TrackingRequestAnswersLaterAndTheAnswerIsKept) {
  corvtest::TestProcess app;
  auto& device = app.process().singleton<DeviceInfo>();
  auto& loop = app.process().singleton<platform::Dispatch>().main();
  // Sets what the simulated player will answer if the prompt comes up; it is not yet the status
  // itself.
  device.update([](platform::DeviceProfile& p) { p.trackingPromptAnswer = TrackingAuthorizationStatus::Denied; });

  // A list instead of a single value, so a callback that ran twice would be noticed.
  std::vector<TrackingAuthorizationStatus> answers;
  device.requestTrackingAuthorization([&](TrackingAuthorizationStatus s) { answers.push_back(s); });
  EXPECT_TRUE(answers.empty());  // the caller returns before the answer arrives
  loop.drain();
  EXPECT_EQ(answers, std::vector<TrackingAuthorizationStatus>{TrackingAuthorizationStatus::Denied});

  // The player is not asked again, even after a relaunch with a different would-be answer.
  auto& relaunched = app.relaunch();
  auto& again = relaunched.singleton<DeviceInfo>();
  again.update([](platform::DeviceProfile& p) { p.trackingPromptAnswer = TrackingAuthorizationStatus::Authorized; });
  EXPECT_EQ(again.trackingAuthorizationStatus(), TrackingAuthorizationStatus::Denied);
  answers.clear();
  again.requestTrackingAuthorization([&](TrackingAuthorizationStatus s) { answers.push_back(s); });
  // The request was made in the relaunched process, so its answer is posted to that process's
  // loop; `loop` belongs to the one before.
  relaunched.singleton<platform::Dispatch>().main().drain();
  EXPECT_EQ(answers, std::vector<TrackingAuthorizationStatus>{TrackingAuthorizationStatus::Denied});

  // Forgetting the answer asks again.
  again.setTrackingAuthorizationStatus(TrackingAuthorizationStatus::NotDetermined);
  answers.clear();
  again.requestTrackingAuthorization([&](TrackingAuthorizationStatus s) { answers.push_back(s); });
  relaunched.singleton<platform::Dispatch>().main().drain();
  EXPECT_EQ(answers, std::vector<TrackingAuthorizationStatus>{TrackingAuthorizationStatus::Authorized});
}

TEST(DeviceInfoTest, RestrictedDeviceNeverAuthorizes) {
  corvtest::TestProcess app;
  auto& device = app.process().singleton<DeviceInfo>();
  // The restriction is set on the device and outranks the app's own setter below. A request still
  // calls back, with Restricted, so a caller waiting for an answer is not left hanging.
  device.update([](platform::DeviceProfile& p) { p.trackingAuthorization = TrackingAuthorizationStatus::Restricted; });
  device.setTrackingAuthorizationStatus(TrackingAuthorizationStatus::Authorized);
  std::optional<TrackingAuthorizationStatus> answer;
  device.requestTrackingAuthorization([&](TrackingAuthorizationStatus s) { answer = s; });
  app.process().singleton<platform::Dispatch>().main().drain();
  EXPECT_EQ(answer, TrackingAuthorizationStatus::Restricted);
  EXPECT_EQ(device.advertisingIdentifier(), DeviceInfo::kZeroIdentifier);
}

TEST(DeviceInfoTest, VendorIdentifierIsStablePerAppAndDiffersBetweenApps) {
  corvtest::TestProcess app;
  std::string first = app.process().singleton<DeviceInfo>().identifierForVendor();
  EXPECT_TRUE(corvtest::isUpperUUIDv4Text(first)) << first;
  EXPECT_EQ(app.process().singleton<DeviceInfo>().identifierForVendor(), first);

  auto other = app.launchOther("com.corv.other");
  std::string otherId = other->singleton<DeviceInfo>().identifierForVendor();
  EXPECT_TRUE(corvtest::isUpperUUIDv4Text(otherId));
  EXPECT_NE(otherId, first);

  EXPECT_EQ(app.relaunch().singleton<DeviceInfo>().identifierForVendor(), first);
  // Ends the other app's process before starting it again, so the equal identifier has to come
  // from what was stored for that bundle id.
  other.reset();
  EXPECT_EQ(app.launchOther("com.corv.other")->singleton<DeviceInfo>().identifierForVendor(), otherId);
}

TEST(DeviceInfoTest, DamagedIdentityFileIsReplacedAndLogged) {
  corvtest::TestProcess app;
  auto identity = app.process().deviceRoot() / "device" / "identity.json";
  // JSON cut off in the middle, written before the identifier is first asked for, so this is what
  // the lookup finds.
  writeFile(identity, "{\"apps\": ");
  platform::LogCapture logs;
  std::string id = app.process().singleton<DeviceInfo>().identifierForVendor();
  EXPECT_TRUE(corvtest::isUpperUUIDv4Text(id));
  EXPECT_TRUE(logs.contains("identity.json is unreadable"));
  // The unreadable file is set aside as a copy instead of being lost, and a new one takes its
  // place, from which the relaunched process reads the same identifier.
  EXPECT_EQ(corvtest::damagedCopiesOf(identity).size(), 1u);
  EXPECT_EQ(app.relaunch().singleton<DeviceInfo>().identifierForVendor(), id);
  auto perms = std::filesystem::status(identity).permissions();
  // The mask keeps the nine permission bits and drops special ones such as setuid. What is left
  // must be exactly read and write for the owner, with nothing for group or others.
  EXPECT_EQ(perms & std::filesystem::perms::all, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

}  // namespace
