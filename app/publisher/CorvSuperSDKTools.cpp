/*
 * Reads a URL's query, fetches the advertising id under the consent rules of the running system,
 * and builds query text with CorvNetwork's encoder. The parser and the builder are not inverses:
 * {"a": "1&2"} is built as "?a=1%262" and parsed back as "1%262", because only the builder deals
 * with escapes.
 */
#include "app/publisher/CorvSuperSDKTools.h"

#include "app/CorvLog.h"
#include "app/publisher/CorvNetwork.h"
#include "platform/device/DeviceInfo.h"
#include "platform/foundation/QueryString.h"
#include "platform/foundation/Strings.h"

namespace app {

namespace {

constexpr int kTrackingPromptSystem = 14;

}  // namespace

std::optional<platform::Value> CorvSuperSDKTools::dictionaryWithUrlString(const std::optional<std::string>& url) {
  if (!url || url->empty() || url->find('?') == std::string::npos) return std::nullopt;
  auto parts = platform::componentsSeparatedByString(*url, "?");
  // "u?a=1" splits into two parts and is read; "u?a=1?b=2" splits into three and is refused as a
  // whole.
  if (parts.size() != 2 || parts[1].empty()) return std::nullopt;
  return platform::queryDictionary(parts[1], platform::QueryPairRule::ExactlyOneEquals);
}

std::string CorvSuperSDKTools::loadIDFA() {
  auto& device = platform::DeviceInfo::current();
  // Only the leading number counts, so "14.5" compares as 14.
  if (platform::parseLeadingInteger(device.systemVersion()) >= kTrackingPromptSystem) {
    // A permission given earlier counts now; the answer to this call's own request
    // comes too late for it.
    std::string idfa = device.trackingAuthorizationStatus() == platform::TrackingAuthorizationStatus::Authorized
                           ? device.advertisingIdentifier()
                           : "";
    device.requestTrackingAuthorization([](platform::TrackingAuthorizationStatus status) {
      if (status != platform::TrackingAuthorizationStatus::Authorized) corvLog(kTrackingRefused);
    });
    return idfa;
  }
  // Older systems have a plain switch to read, so nothing is asked on this path.
  if (device.isAdvertisingTrackingEnabled()) return device.advertisingIdentifier();
  corvLog(kTrackingRefused);
  return "";
}

std::optional<std::string> CorvSuperSDKTools::keyValueStringWithDict(const platform::Value& dict) {
  if (!dict.isDictionary()) return std::nullopt;
  return "?" + CorvNetwork::formText(dict);
}

}  // namespace app
