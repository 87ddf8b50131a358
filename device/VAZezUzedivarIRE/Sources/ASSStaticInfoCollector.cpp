/*
 * Gathers device, system, app and caller facts into separate dictionaries and merges them into one
 * for hashing and reporting. The order of calls matters: generateStaticInfo comes first because it
 * empties everything, then updateIC4, then getCurrentStaticInfoHash, and only then
 * updateDynamicInfo and updateUserID. The hash covers whatever the dictionaries hold when it is
 * taken, so one taken after the dynamic step would change with the clock.
 */
#include "device/VAZezUzedivarIRE/Sources/ASSStaticInfoCollector.h"

#include "device/VAZezUzedivarIRE/Sources/ASSCommonUtils.h"
#include "device/VAZezUzedivarIRE/Sources/deviceInfoSrc/DedAzaDDeviceInfoMXXTIY.h"
#include "platform/dispatch/Dispatch.h"

namespace device {

using platform::Value;
using Info = DedAzaDDeviceInfoMXXTIY;

namespace {

constexpr const char* kOSName = "ios";
constexpr const char* kCollectorVersion = "deviceinfo-iossdk-v1001";
constexpr const char* kModuleName = "VAZezUzedivarIRE";
constexpr const char* kModuleVersion = "1.3.4.20180409";

std::string collectorTextParameter(const Value& parameters, std::string_view key) {
  return ASSCommonUtils::getValueFromDictionary(parameters, key, "").stringValue();
}

// No text erases the key instead of storing "", so an id set earlier does not linger and the
// merged dictionary has no such key at all.
void setOrRemove(platform::Dictionary& info, const std::string& key, const std::optional<std::string>& text) {
  if (text)
    info[key] = *text;
  else
    info.erase(key);
}

}  // namespace

// Clearing also drops IC4, IC5 and the dynamic keys of an earlier round, so they have to be set
// again after each call.
void ASSStaticInfoCollector::generateStaticInfo(const Value& parameters) {
  environmentInfo_.clear();
  deviceInfo_.clear();
  appInfo_.clear();
  customInfo_.clear();
  dynamicInfo_.clear();
  generateEnvironmentInfo();
  generateDeviceInfo(parameters);
  generateApplicationInfo();
  generateCustomInfo(parameters);
}

void ASSStaticInfoCollector::generateEnvironmentInfo() {
  environmentInfo_["IE1"] = kOSName;
  environmentInfo_["IE4"] = Info::_16923bf24c2b4257b579fcc6bffd08881220170518L();
  environmentInfo_["IE5"] = Info::_16923bf24c2b4257b579fcc6bffd0888220170518L();
  environmentInfo_["IE6"] = Info::_16923bf24c2b4257b579fcc6bffd08882020170518L();
  environmentInfo_["IE7"] = Info::_16923bf24c2b4257b579fcc6bffd08882120170518L();
  environmentInfo_["IE8"] = Info::carrierName();
  environmentInfo_["IE10"] = kCollectorVersion;
}

void ASSStaticInfoCollector::generateDeviceInfo(const Value& parameters) {
  // Keys without a fact are still entered as "", which keeps them present in the merged
  // dictionary.
  deviceInfo_["ID1"] = "";
  deviceInfo_["ID2"] = "";
  deviceInfo_["ID3"] = Info::_16923bf24c2b4257b579fcc6bffd08881120170518L();
  deviceInfo_["ID4"] = collectorTextParameter(parameters, "ovdid");
  deviceInfo_["ID5"] = generateHashForSensors();
  deviceInfo_["ID7"] = Info::_16923bf24c2b4257b579fcc6bffd0888520170518L();
  deviceInfo_["ID8"] = Info::_16923bf24c2b4257b579fcc6bffd08882220170518L();
  deviceInfo_["ID9"] = Info::_16923bf24c2b4257b579fcc6bffd08882320170518L();
  // Numbers are turned into text here because the fingerprint carries text values only.
  deviceInfo_["ID10"] = std::to_string(Info::_16923bf24c2b4257b579fcc6bffd08881420170518L());
  deviceInfo_["ID11"] = std::to_string(Info::_16923bf24c2b4257b579fcc6bffd08881320170518L());
  deviceInfo_["ID12"] = std::to_string(Info::_16923bf24c2b4257b579fcc6bffd08882420170518L());
  // Written "%@": an unknown size reads "(null)", as the platform writes a missing number.
  deviceInfo_["ID13"] = Info::_16923bf24c2b4257b579fcc6bffd08881520170518L().description();
  deviceInfo_["ID15"] = "";
  deviceInfo_["ID16"] = "";
  // This fact can be absent; it then becomes "" and the key stays.
  deviceInfo_["ID17"] = verifyStringNotNil(Info::_16923bf24c2b4257b579fcc6bffd08881020170518L());
  deviceInfo_["ID18"] = Info::_16923bf24c2b4257b579fcc6bffd08883020170518L();
  deviceInfo_["ID19"] = verifyStringNotNil(Info::_16923bf24c2b4257b579fcc6bffd08882920170518L());
}

void ASSStaticInfoCollector::generateApplicationInfo() {
  appInfo_["IA1"] = Info::_16923bf24c2b4257b579fcc6bffd08882520170518L();
  appInfo_["IA2"] = verifyStringNotNil(Info::_16923bf24c2b4257b579fcc6bffd08882620170518L());
  appInfo_["IA3"] = kModuleName;
  appInfo_["IA4"] = kModuleVersion;
}

void ASSStaticInfoCollector::generateCustomInfo(const Value& parameters) {
  customInfo_["IC1"] = collectorTextParameter(parameters, "tid");
  // The same parameter also fills ID4, so a changed ovdid alters two entries of the fingerprint.
  customInfo_["IC2"] = collectorTextParameter(parameters, "ovdid");
  customInfo_["IC3"] = "";
}

// Set this before taking the hash: IC4 is part of the hashed data, so a different id gives a
// different hash.
void ASSStaticInfoCollector::updateIC4(const std::optional<std::string>& randomizedId) {
  setOrRemove(customInfo_, "IC4", randomizedId);
}

// Sorting the keys first makes the hash depend on the contents alone, not on the order in which
// they were filled in.
std::string ASSStaticInfoCollector::getCurrentStaticInfoHash() const {
  return ASSCommonUtils::sha1FromString(ASSCommonUtils::stringFromSortedDictionary(Value(collectAllStaticData())));
}

// These values land in environmentInfo_ beside the static ones, so nothing separates them
// afterwards; only the time of the call keeps them out of the hash.
void ASSStaticInfoCollector::updateDynamicInfo() {
  environmentInfo_["IL3"] = currentBSSID();
  environmentInfo_["IE11"] = Info::_16923bf24c2b4257b579fcc6bffd08883320170518L();
  environmentInfo_["IE12"] = Info::_16923bf24c2b4257b579fcc6bffd08883420170518L();
  environmentInfo_["IE13"] = std::to_string(platform::secondsSince1970(platform::Dispatch::current().clock().now()));
}

// IC5 is kept in deviceInfo_, so customInfo() does not show it, but the merged dictionary does.
void ASSStaticInfoCollector::updateUserID(const std::optional<std::string>& userId) {
  setOrRemove(deviceInfo_, "IC5", userId);
}

platform::Dictionary ASSStaticInfoCollector::collectAllStaticData() const {
  platform::Dictionary all;
  // On a key held by two parts the later part would win. The keys filled in here do not overlap,
  // so the merge loses nothing; a new key must stay unique across all parts.
  for (const auto* part : {&environmentInfo_, &deviceInfo_, &appInfo_, &customInfo_, &dynamicInfo_})
    for (const auto& [key, value] : *part) all.insert_or_assign(key, value);
  return all;
}

std::string ASSStaticInfoCollector::generateHashForSensors() {
  return ASSCommonUtils::sha1FromString(Info::_16923bf24c2b4257b579fcc6bffd08883720170518L());
}

std::string ASSStaticInfoCollector::verifyStringNotNil(const std::optional<std::string>& text) {
  return text.value_or("");
}

std::string ASSStaticInfoCollector::currentBSSID() {
  // The local keeps the network information alive while bssid refers into it.
  Value network = Info::_16923bf24c2b4257b579fcc6bffd08882720170518L();
  const Value& bssid = network["BSSID"];
  return bssid.isString() ? *bssid.string() : "";
}

}  // namespace device
