/*
 * Answers device questions from two sources: an in-memory profile loaded once at construction, and
 * an identity document on disk for values that must outlast the process. Plain getters copy the
 * profile under mutex_ and pick a field from the copy. Identifiers, tracking answers and a
 * generated boot time are read from or written to the document, with mutex_ not held meanwhile.
 * The sysctl and uname readers draw on the same profile, so a change made through update shows up
 * there too.
 */
#include "platform/device/DeviceInfo.h"

#include <cstdio>
#include <random>

#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/UUID.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kDeviceInfoTag = "Device";
constexpr std::string_view kWifiInterface = "en0";

// An empty path means that no profile was named or found, which loadProfile turns into the
// defaults. The error_code overload of exists makes a failed check count as a missing file instead
// of throwing.
fs::path profilePath(const Process& process) {
  if (!process.options().deviceProfile.empty()) return process.options().deviceProfile;
  fs::path onDevice = process.deviceRoot() / "device" / "profile.json";
  std::error_code ec;
  return fs::exists(onDevice, ec) ? onDevice : fs::path();
}

DeviceProfile loadProfile(const fs::path& path) {
  if (path.empty()) return DeviceProfile::defaults();
  Result<Bytes> text = readWholeFile(path);
  if (!text) {
    log(kDeviceInfoTag, "device profile cannot be read (" + text.error().description + "); using the default device");
    return DeviceProfile::defaults();
  }
  // Errors in single fields do not reject the profile: each one is logged, and the fields that
  // could be read are still used.
  std::vector<std::string> errors;
  DeviceProfile profile = DeviceProfile::fromJSON(toString(*text), &errors);
  for (const auto& error : errors)
    log(kDeviceInfoTag, "device profile " + path.string() + ": " + error + " (default kept)");
  return profile;
}

// A sysctl's value: a string, an integer, or none when the call fails.
Value sysctlValue(const DeviceProfile& p, std::string_view name) {
  if (name == "hw.machine") return p.machine;
  if (name == "hw.model") return p.hardwareModel;
  if (name == "kern.hostname") return p.hostName;
  if (name == "kern.ostype") return p.kernel.sysname;
  if (name == "kern.osrelease") return p.kernel.release;
  if (name == "kern.version") return p.kernel.version;
  if (name == "kern.osversion") return p.kernel.osBuild;
  if (name == "hw.ncpu" || name == "hw.availcpu" || name == "hw.activecpu" || name == "hw.physicalcpu" ||
      name == "hw.logicalcpu")
    return p.cpu.count;
  if (name == "hw.byteorder") return 1234;
  if (name == "hw.pagesize") return 16384;
  if (name == "hw.memsize") return static_cast<unsigned long long>(p.physicalMemory);
  if (name == "hw.cputype") return p.cpu.type;
  if (name == "hw.cpusubtype") return p.cpu.subtype;
  // A frequency of zero or less falls through to the empty Value, so the name then answers as if
  // the system did not report it.
  if (name == "hw.cpufrequency" && p.cpu.frequency > 0) return static_cast<long long>(p.cpu.frequency);
  return Value();
}

// The dictionary that holds the last key of `path`, made (replacing whatever else
// stood there) along the way.
Value& parentOf(Value& document, const std::vector<std::string>& path) {
  Value* node = &document;
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    Value* child = node->find(path[i]);
    // The child is looked up again after set, so that node points at the dictionary stored in the
    // document and not at a temporary.
    if (!child || !child->isDictionary()) child = node->set(path[i], Value::dictionary()).find(path[i]);
    node = child;
  }
  return *node;
}

// Checks type and length only: a UUID's text is 32 hex digits and 4 hyphens, 36 characters.
// Anything else makes kept replace the value.
bool isIdentifier(const Value& v) { return v.isString() && v.string()->size() == 36; }

}  // namespace

// The profile file is read here and not again, so later edits to it are not seen by this object.
DeviceInfo::DeviceInfo(Process& process)
    : process_(process),
      bundleId_(process.bundleId()),
      identity_(process.deviceRoot() / "device" / "identity.json", std::string(kDeviceInfoTag)),
      profile_(loadProfile(profilePath(process))) {}

DeviceInfo& DeviceInfo::current() { return Process::current().singleton<DeviceInfo>(); }

// Returns a copy, so callers work on the facts without holding the lock. It must not be called
// with mutex_ already held, because std::mutex is not recursive.
DeviceProfile DeviceInfo::snapshot() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return profile_;
}

DeviceProfile DeviceInfo::profile() const { return snapshot(); }

// The change runs under mutex_, so it must not call this object's getters or update again, which
// would lock the same mutex twice.
void DeviceInfo::update(const std::function<void(DeviceProfile&)>& change) {
  std::lock_guard<std::mutex> lock(mutex_);
  change(profile_);
}

std::string DeviceInfo::name() const { return snapshot().name; }
std::string DeviceInfo::model() const { return snapshot().model; }
std::string DeviceInfo::localizedModel() const { return snapshot().localizedModel; }
std::string DeviceInfo::systemName() const { return snapshot().systemName; }
std::string DeviceInfo::systemVersion() const { return snapshot().systemVersion; }
UserInterfaceIdiom DeviceInfo::userInterfaceIdiom() const { return snapshot().idiom; }

// Looks up and, if need be, makes the value inside a single update of the document. The callback
// returns false when a valid value was found, in which case parentOf had no dictionaries to add,
// and true once a new value is set.
Value DeviceInfo::kept(const std::vector<std::string>& path, const std::function<bool(const Value&)>& valid,
                       const std::function<Value()>& make) {
  Value result;
  identity_.update([&](Value& document) {
    Value* node = &parentOf(document, path);
    const Value& existing = (*node)[path.back()];
    if (valid(existing)) {
      // Copied out because the reference belongs to the document, which is gone or changed once
      // the update ends.
      result = existing;
      return false;
    }
    result = make();
    node->set(path.back(), result);
    return true;
  });
  return result;
}

// Answers from memory after the first call. The lock is released while kept works on the file, so
// two threads may both get that far; whichever stores vendorId_ first settles the answer that both
// return.
std::string DeviceInfo::identifierForVendor() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!vendorId_.empty()) return vendorId_;
  }
  std::string made = kept({"apps", bundleId_, "vendorId"}, isIdentifier, [] { return Value(makeUUIDString()); }).stringValue();
  std::lock_guard<std::mutex> lock(mutex_);
  if (vendorId_.empty()) vendorId_ = made;
  return vendorId_;
}

void DeviceInfo::setBatteryMonitoringEnabled(bool enabled) {
  std::lock_guard<std::mutex> lock(mutex_);
  batteryMonitoring_ = enabled;
}

bool DeviceInfo::isBatteryMonitoringEnabled() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return batteryMonitoring_;
}

// The monitoring switch and the level are read under one lock, so the answer reflects a single
// moment.
float DeviceInfo::batteryLevel() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return batteryMonitoring_ ? profile_.battery.level : -1.0f;
}

BatteryState DeviceInfo::batteryState() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return batteryMonitoring_ ? profile_.battery.state : BatteryState::Unknown;
}

ScreenFacts DeviceInfo::screen() const { return snapshot().screen; }
EdgeInsets DeviceInfo::safeAreaInsets() const { return snapshot().safeAreaInsets; }

std::string DeviceInfo::localeIdentifier() const { return snapshot().localeIdentifier; }

std::string DeviceInfo::languageCode() const {
  std::string id = localeIdentifier();
  // Without a separator find_first_of gives npos and the whole text is the language, so "ja" stays
  // "ja".
  return id.substr(0, id.find_first_of("-_@"));
}

std::optional<std::string> DeviceInfo::countryCode() const {
  std::string id = localeIdentifier();
  // Keywords after '@' are cut first, so an underscore among them is not taken for the start of a
  // region: "zh-Hans_CN@calendar=chinese" still gives "CN".
  id = id.substr(0, id.find('@'));
  auto underscore = id.find('_');
  if (underscore == std::string::npos) return std::nullopt;
  std::string region = id.substr(underscore + 1);
  region = region.substr(0, region.find('_'));  // "en_US_POSIX": the variant follows the region
  // An empty region with a variant behind it, as in "en__POSIX", counts as no region.
  if (region.empty()) return std::nullopt;
  return region;
}

std::vector<std::string> DeviceInfo::preferredLanguages() const { return snapshot().preferredLanguages; }
TimeZoneFacts DeviceInfo::timeZone() const { return snapshot().timeZone; }

std::string DeviceInfo::timeZoneDescription() const {
  TimeZoneFacts zone = timeZone();
  return zone.name + " (" + zone.abbreviation + ") offset " + std::to_string(zone.secondsFromGMT) +
         (zone.daylightSavingTime ? " (Daylight)" : "");
}

// Authorization is checked on each call, so a withdrawn answer takes effect at once. An identifier
// set in the profile wins over the kept one, which sits at the top of the document and is
// therefore shared by the apps on the device, unlike the vendor identifier under its bundle id.
std::string DeviceInfo::advertisingIdentifier() {
  if (trackingAuthorizationStatus() != TrackingAuthorizationStatus::Authorized) return std::string(kZeroIdentifier);
  std::string given = snapshot().advertisingId;
  if (!given.empty()) return given;
  return kept({"advertisingId"}, isIdentifier, [] { return Value(makeUUIDString()); }).stringValue();
}

bool DeviceInfo::isAdvertisingTrackingEnabled() const {
  return trackingAuthorizationStatus() == TrackingAuthorizationStatus::Authorized;
}

// Gives none both when this app has no answer and when the stored name is not a known status.
std::optional<TrackingAuthorizationStatus> DeviceInfo::storedTrackingAnswer() const {
  Value document = identity_.read();
  return trackingStatusFromName(document["apps"][bundleId_]["trackingAuthorization"].stringValue());
}

void DeviceInfo::storeTrackingAnswer(TrackingAuthorizationStatus status) {
  identity_.update([&](Value& document) {
    Value& app = parentOf(document, {"apps", bundleId_, "trackingAuthorization"});
    // Erasing the key, instead of storing "notDetermined", lets the device-wide status show
    // through again in trackingAuthorizationStatus.
    if (status == TrackingAuthorizationStatus::NotDetermined)
      app.erase("trackingAuthorization");
    else
      app.set("trackingAuthorization", std::string(trackingStatusName(status)));
    return true;
  });
}

TrackingAuthorizationStatus DeviceInfo::trackingAuthorizationStatus() const {
  TrackingAuthorizationStatus deviceWide = snapshot().trackingAuthorization;
  // A restricted device never lets an app be asked or answer.
  if (deviceWide == TrackingAuthorizationStatus::Restricted) return deviceWide;
  // The app's own answer beats the device-wide one: with Authorized in the profile and a stored
  // Denied, the result is Denied.
  return storedTrackingAnswer().value_or(deviceWide);
}

void DeviceInfo::requestTrackingAuthorization(std::function<void(TrackingAuthorizationStatus)> completion) {
  TrackingAuthorizationStatus status = trackingAuthorizationStatus();
  // Only an undetermined status leads to a prompt. A prompt that itself yields NotDetermined is
  // not stored, so the next request asks again. The answer is stored before the completion is
  // posted, so it is already in place when the completion runs.
  if (status == TrackingAuthorizationStatus::NotDetermined) {
    status = snapshot().trackingPromptAnswer;
    if (status != TrackingAuthorizationStatus::NotDetermined) storeTrackingAnswer(status);
  }
  if (!completion) return;
  // The queue comes from process_, the process this object was made for, not from whichever
  // process is current.
  process_.singleton<Dispatch>().mainQueue()->async([completion = std::move(completion), status] { completion(status); });
}

void DeviceInfo::setTrackingAuthorizationStatus(TrackingAuthorizationStatus status) { storeTrackingAnswer(status); }

std::optional<CarrierFacts> DeviceInfo::carrier() const { return snapshot().carrier; }

std::string DeviceInfo::currentRadioAccessTechnology() const {
  auto c = carrier();
  return c ? c->radioAccessTechnology : "";
}

std::vector<std::string> DeviceInfo::supportedWifiInterfaces() const { return {std::string(kWifiInterface)}; }

Value DeviceInfo::currentNetworkInfo(std::string_view interfaceName) const {
  auto wifi = snapshot().wifi;
  // No Wi-Fi in the profile and an unknown interface name give the same empty Value.
  if (!wifi || interfaceName != kWifiInterface) return Value();
  return Value{{"SSID", wifi->ssid}, {"BSSID", wifi->bssid}, {"SSIDDATA", toBytes(wifi->ssid)}};
}

std::vector<InterfaceAddress> DeviceInfo::interfaceAddresses() const { return snapshot().interfaces; }

Uname DeviceInfo::uname() const {
  DeviceProfile p = snapshot();
  // The order must follow the fields of Uname, since they are all strings and a swap would
  // compile; the host name fills nodename.
  return {p.kernel.sysname, p.hostName, p.kernel.release, p.kernel.version, p.machine};
}

std::optional<std::string> DeviceInfo::sysctlText(std::string_view name) const {
  Value v = sysctlValue(snapshot(), name);
  if (!v.isString()) return std::nullopt;
  return *v.string();
}

std::optional<std::int64_t> DeviceInfo::sysctlInteger(std::string_view name) const {
  Value v = sysctlValue(snapshot(), name);
  if (v.type() != Value::Type::Int) return std::nullopt;
  return v.integerValue();
}

// Codes are mapped to names so that both ways of asking share the table in sysctlValue and cannot
// disagree.
std::optional<std::int64_t> DeviceInfo::hardwareSysctl(int code) const {
  switch (code) {
    case kHwNcpu: return sysctlInteger("hw.ncpu");
    case kHwByteorder: return sysctlInteger("hw.byteorder");
    case kHwPagesize: return sysctlInteger("hw.pagesize");
    case kHwCpuFreq: return sysctlInteger("hw.cpufrequency");
    case kHwMemsize: return sysctlInteger("hw.memsize");
    case kHwAvailcpu: return sysctlInteger("hw.availcpu");
    default: return std::nullopt;
  }
}

std::optional<BootTime> DeviceInfo::bootTime() {
  // Only this reader honours the flag; systemUptime goes straight to deviceBootTime and still
  // works when the flag is off.
  if (!snapshot().bootTimeReadable) return std::nullopt;
  return deviceBootTime();
}

double DeviceInfo::systemUptime() {
  BootTime boot = deviceBootTime();
  double booted = static_cast<double>(boot.seconds) + boot.microseconds / 1e6;
  // Both terms are seconds since 1970, so moving the wall clock changes the uptime, too.
  return secondsSince1970(process_.singleton<Dispatch>().clock().now()) - booted;
}

BootTime DeviceInfo::deviceBootTime() {
  DeviceProfile p = snapshot();
  // A boot time in the profile wins and is not written to the identity document.
  if (p.bootTime) return *p.bootTime;
  // A device booted a while before anything ran on it, the same for every process on it.
  auto isBootTime = [](const Value& v) { return v.isDictionary() && v["seconds"].type() == Value::Type::Int; };
  // The clock is read before the identity file is locked: another thread may hold the
  // process's own lock while it waits for that file.
  const double now = secondsSince1970(process_.singleton<Dispatch>().clock().now());
  Value boot = kept({"bootTime"}, isBootTime, [now] {
    // Three days, 259200 seconds, before the first request. With now at 1000000.25 booted is
    // 740800.25, kept as 740800 seconds and 250000 microseconds. Later calls find the kept value
    // and ignore now.
    double booted = now - 3 * 24 * 3600;
    auto seconds = static_cast<std::int64_t>(booted);
    return Value{{"seconds", static_cast<long long>(seconds)},
                 {"microseconds", static_cast<int>((booted - static_cast<double>(seconds)) * 1e6)}};
  });
  return BootTime{boot["seconds"].integerValue(), boot["microseconds"].intValue()};
}

std::optional<DiskFacts> DeviceInfo::fileSystemSpace() const { return snapshot().disk; }
std::uint64_t DeviceInfo::physicalMemory() const { return snapshot().physicalMemory; }
int DeviceInfo::processorCount() const { return snapshot().cpu.count; }
MotionFacts DeviceInfo::motionSensors() const { return snapshot().motion; }

}  // namespace platform
