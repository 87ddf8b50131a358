/*
 * Turns the platform's reachability flags for one host into a small status code. The factory
 * refuses an empty name and otherwise builds an object whose watcher is tied to the current
 * process. A status read takes the flags once, rules out an unreachable host, sends cellular links
 * to cellularStatus and decides between Wi-Fi and not reachable for the rest.
 */
#include "device/VAZezUzedivarIRE/Sources/deviceInfoSrc/DedAzaDReachabilityMXXTIY.h"

#include <cstdint>

#include "platform/device/DeviceInfo.h"
#include "platform/foundation/Process.h"
#include "platform/net/Reachability.h"

namespace device {

namespace {

// Unscoped, so the values convert to the int that the public method returns. The facade compares
// them with its own upper limit.
enum Status { kNotReachable = 0, kWiFi = 1, kCellular = 2, kLTE = 3, kOtherCellular = 4, kSlowCellular = 5 };

// The radio kinds the telephony names from iOS 7 on.
constexpr int kFirstVersionWithRadioKinds = 7;

bool has(std::uint32_t flags, std::uint32_t flag) { return (flags & flag) != 0; }

// Expects flags that already carry the WWAN bit. The radio's name decides when it is usable, and
// the flags are only the second choice.
int cellularStatus(std::uint32_t flags) {
  platform::DeviceInfo& device = platform::DeviceInfo::current();
  std::string radio = device.currentRadioAccessTechnology();
  // An older system or an empty radio name skips this block and falls through to the flags.
  if (platform::parseLeadingInteger(device.systemVersion()) >= kFirstVersionWithRadioKinds && !radio.empty()) {
    using platform::RadioAccessTechnology;
    if (radio == platform::radioAccessTechnologyName(RadioAccessTechnology::LTE)) return kLTE;
    for (RadioAccessTechnology slow :
         {RadioAccessTechnology::Edge, RadioAccessTechnology::GPRS, RadioAccessTechnology::CDMA1x})
      if (radio == platform::radioAccessTechnologyName(slow)) return kSlowCellular;
    // A non-empty name that matches none of the four above ends here, including kinds this code
    // does not know.
    return kOtherCellular;
  }
  // Transient with connection required gives 5, transient alone gives 4, and neither gives 2.
  if (has(flags, platform::kReachabilityTransientConnection))
    return has(flags, platform::kReachabilityConnectionRequired) ? kSlowCellular : kOtherCellular;
  return kCellular;
}

}  // namespace

DedAzaDReachabilityMXXTIY::DedAzaDReachabilityMXXTIY(std::string hostName)
    : host_(platform::Process::current(), std::move(hostName)) {}

std::unique_ptr<DedAzaDReachabilityMXXTIY> DedAzaDReachabilityMXXTIY::reachabilityWithHostName(
    std::string_view hostName) {
  if (hostName.empty()) return nullptr;
  // std::make_unique needs a public constructor, which is why the class exposes one beside this
  // factory.
  return std::make_unique<DedAzaDReachabilityMXXTIY>(std::string(hostName));
}

int DedAzaDReachabilityMXXTIY::currentReachabilityStatus() const {
  // Read once, so that the tests below judge the same snapshot.
  std::uint32_t flags = host_.reachabilityFlags();
  if (!has(flags, platform::kReachabilityReachable)) return kNotReachable;
  if (has(flags, platform::kReachabilityIsWWAN)) return cellularStatus(flags);
  // A required connection still counts as Wi-Fi when it can come up by itself. Required plus
  // on-demand gives 1; required alone gives 0; required, on-demand and intervention together give
  // 0.
  bool needsSetUp = has(flags, platform::kReachabilityConnectionRequired) &&
                    (has(flags, platform::kReachabilityInterventionRequired) ||
                     !(has(flags, platform::kReachabilityConnectionOnDemand) ||
                       has(flags, platform::kReachabilityConnectionOnTraffic)));
  return needsSetUp ? kNotReachable : kWiFi;
}

}  // namespace device
