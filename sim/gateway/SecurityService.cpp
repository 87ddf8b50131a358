/*
 * Keeps the device records that the report and app-list operations share. A report finds or
 * creates its record through deviceFor(), decides whether the token still holds, and stores the
 * new fingerprint for the next comparison. The app-list operations create nothing: authorised()
 * has to find a record whose token the request repeats, so a device must report first. One mutex
 * covers records, key index and settings, and each public operation holds it across its whole read
 * and update; the private helpers rely on that and do not lock.
 */
#include "sim/gateway/SecurityService.h"

#include <array>
#include <chrono>

#include "platform/security/crypto.h"

namespace sim {

namespace {

// Facts that change between reports of an unchanged device; they do not make it new.
constexpr std::array<std::string_view, 5> kDynamicKeys = {"IL3", "IE11", "IE12", "IE13", "IC5"};
// Fingerprint keys that name the device across lost tokens: the randomized client id
// and the device identifier.
constexpr std::array<std::string_view, 2> kDeviceKeys = {"IC4", "ID4"};

// Only JSON text counts as text, as the client's models read it.
std::string text(const platform::Value& v) { return v.string() ? *v.string() : std::string(); }

std::string randomHex(std::size_t bytes) { return platform::Crypto::toHex(platform::Crypto::randomBytes(bytes)); }

// Works on a copy, so the caller's report keeps its dynamic keys and can be stored whole as
// lastReport.
platform::Value staticPart(const platform::Value& dataMap) {
  platform::Value facts = dataMap;
  for (auto key : kDynamicKeys) facts.erase(key);
  return facts;
}

// Each key carries its name, as in "IC4=abc", so that an equal value under "ID4" stays a different
// index entry. The order of kDeviceKeys carries over, which makes deviceFor() try the client id
// first. Missing, empty and non-text values give no key.
std::vector<std::string> deviceKeys(const platform::Value& dataMap) {
  std::vector<std::string> keys;
  for (auto key : kDeviceKeys)
    if (std::string value = text(dataMap[key]); !value.empty()) keys.push_back(std::string(key) + "=" + value);
  return keys;
}

std::string millisecondsSince1970(platform::TimePoint t) {
  return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count());
}

platform::Value refusedResult(const char* resultCode) { return {{"success", false}, {"resultCode", resultCode}}; }

}  // namespace

GatewayReply SecurityService::report(const GatewayCall& call) {
  if (auto refusal = call.refuseUnlessFirstParamIs(platform::Value::Type::Dictionary)) return *refusal;
  const platform::Value& request = call.firstParam();
  const platform::Value& dataMap = request["dataMap"];
  // Refused before deviceFor() runs, so a report without a fingerprint leaves no device record
  // behind.
  if (!dataMap.isDictionary() || dataMap.empty()) return GatewayReply::success(refusedResult(kResultNoData));

  std::lock_guard<std::mutex> lock(mutex_);
  auto keys = deviceKeys(dataMap);
  SecurityDevice& device = deviceFor(text(request["sdid"]), keys);
  platform::Value facts = staticPart(dataMap);
  // A new record has an empty token, so its first report issues one and tokensIssued becomes 1. A
  // repeat with that token and equal facts keeps it; if one static fact then differs, a second
  // token replaces it and tokensIssued becomes 2.
  if (device.token.empty() || text(request["token"]) != device.token || facts != device.staticFacts) {
    device.token = randomHex(32);
    ++device.tokensIssued;
  }
  // Must follow the comparison above, which needs the facts of the previous report.
  device.staticFacts = std::move(facts);
  device.lastReport = request;
  ++device.reports;
  // The latest report wins: a key that pointed to another device now leads to this one.
  for (const auto& key : keys) sdidByKey_[key] = device.sdid;

  return GatewayReply::success(platform::Value{
      {"success", true},
      {"resultCode", kResultOK},
      {"sdid", device.sdid},
      {"token", device.token},
      {"currentTime", millisecondsSince1970(call.request.time)},
      {"version", text(request["version"])},
      {"wkeySwitch", settings_.wkeySwitch},
      {"bugTrackSwitch", settings_.bugTrackSwitch},
      {"appListVer", settings_.appListVer},
  });
}

// A known claimed sdid wins over the keys. Otherwise the first indexed key decides, even when the
// request claims an unknown sdid; that sdid is adopted only if no key matches. With neither a
// claim nor a match, a random one is made.
SecurityDevice& SecurityService::deviceFor(const std::string& claimedSdid, const std::vector<std::string>& keys) {
  std::string sdid;
  if (!claimedSdid.empty() && devices_.contains(claimedSdid)) {
    sdid = claimedSdid;
  } else {
    for (const auto& key : keys)
      if (auto it = sdidByKey_.find(key); it != sdidByKey_.end()) {
        sdid = it->second;
        break;
      }
    if (sdid.empty()) sdid = claimedSdid.empty() ? randomHex(16) : claimedSdid;
  }
  // The record and its place in order_ are added together, which devices() relies on. The returned
  // reference stays valid through later insertions because std::map does not move its elements.
  auto [it, created] = devices_.try_emplace(sdid);
  if (created) {
    it->second.sdid = sdid;
    order_.push_back(sdid);
  }
  return it->second;
}

SecurityDevice* SecurityService::authorised(const platform::Value& request) {
  auto it = devices_.find(text(request["sdid"]));
  // An empty token cannot match here: report() creates a record and gives it a token under a
  // single hold of the mutex.
  if (it == devices_.end() || text(request["token"]) != it->second.token) return nullptr;
  return &it->second;
}

GatewayReply SecurityService::appList(const GatewayCall& call) { return answerAppList(call, false); }

GatewayReply SecurityService::reGetAppList(const GatewayCall& call) { return answerAppList(call, true); }

GatewayReply SecurityService::answerAppList(const GatewayCall& call, bool keepScan) {
  if (auto refusal = call.refuseUnlessFirstParamIs(platform::Value::Type::Dictionary)) return *refusal;
  const platform::Value& request = call.firstParam();
  std::lock_guard<std::mutex> lock(mutex_);
  SecurityDevice* device = authorised(request);
  // The refusal travels inside a successful gateway reply; the client learns of it from "success"
  // and "resultCode" in the result.
  if (!device) return GatewayReply::success(refusedResult(kResultBadToken));
  if (keepScan) device->appListScan = text(request["applist"]);
  return GatewayReply::success(platform::Value{{"success", true},
                                               {"resultCode", kResultOK},
                                               {"appListData", settings_.appListData},
                                               {"appListVer", settings_.appListVer}});
}

void SecurityService::setSettings(SecuritySettings settings) {
  std::lock_guard<std::mutex> lock(mutex_);
  settings_ = std::move(settings);
}

SecuritySettings SecurityService::settings() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return settings_;
}

std::optional<SecurityDevice> SecurityService::device(std::string_view sdid) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = devices_.find(sdid);
  if (it == devices_.end()) return std::nullopt;
  return it->second;
}

std::vector<SecurityDevice> SecurityService::devices() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<SecurityDevice> out;
  // The lookup needs no end check, since every sdid in order_ has a record and records are not
  // removed.
  for (const auto& sdid : order_) out.push_back(devices_.find(sdid)->second);
  return out;
}

}  // namespace sim
