#include "app/publisher/CorvSuperSDKTools.h"

#include "app/publisher/CorvNetwork.h"
#include "platform/device/DeviceInfo.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/QueryString.h"
#include "platform/foundation/Strings.h"

namespace app {

namespace {

constexpr const char* kTag = "Corv Log";
constexpr int kTrackingPromptSystem = 14;

}  // namespace

std::optional<platform::Value> CorvSuperSDKTools::dictionaryWithUrlString(const std::optional<std::string>& url) {
  if (!url || url->empty() || url->find('?') == std::string::npos) return std::nullopt;
  auto parts = platform::componentsSeparatedByString(*url, "?");
  if (parts.size() != 2 || parts[1].empty()) return std::nullopt;
  return platform::queryDictionary(parts[1], platform::QueryPairRule::ExactlyOneEquals);
}

std::string CorvSuperSDKTools::loadIDFA() {
  auto& device = platform::DeviceInfo::current();
  if (platform::parseLeadingInteger(device.systemVersion()) >= kTrackingPromptSystem) {
    device.requestTrackingAuthorization([](platform::TrackingAuthorizationStatus status) {
      if (status != platform::TrackingAuthorizationStatus::Authorized) platform::log(kTag, kTrackingRefused);
    });
    // A permission given earlier counts now; only the first answer comes too late.
    if (device.trackingAuthorizationStatus() == platform::TrackingAuthorizationStatus::Authorized)
      return device.advertisingIdentifier();
    return "";
  }
  if (device.isAdvertisingTrackingEnabled()) return device.advertisingIdentifier();
  platform::log(kTag, kTrackingRefused);
  return "";
}

std::optional<std::string> CorvSuperSDKTools::keyValueStringWithDict(const platform::Value& dict) {
  if (!dict.isDictionary()) return std::nullopt;
  return "?" + CorvNetwork::formText(dict);
}

}  // namespace app
