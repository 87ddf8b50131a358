/*
 * Serves device facts through static getters that turn a failed read into a fixed default. The
 * host status getter builds a DedAzaDReachabilityMXXTIY and asks it, while the others pass a
 * static function of internal_DeviceInfoMXXTIY. Both kinds go through guarded, which runs the read
 * and returns its result, or the getter's default when a std::exception comes out. Nothing is
 * cached or shared here, so the getters can be called in any order.
 */
#include "device/VAZezUzedivarIRE/Sources/deviceInfoSrc/DedAzaDDeviceInfoMXXTIY.h"

#include <exception>

#include "device/VAZezUzedivarIRE/Sources/deviceInfoSrc/DedAzaDReachabilityMXXTIY.h"
#include "device/VAZezUzedivarIRE/Sources/deviceInfoSrc/internal_DeviceInfoMXXTIY.h"

namespace device {

namespace {

// Must match the largest code in the Status enum of DedAzaDReachabilityMXXTIY.cpp, now
// kSlowCellular = 5. A code 6 added there would come out of the facade as 0 until this limit is
// raised too.
constexpr int kHighestStatus = 5;

// Callers name T and let Read be deduced, so both a lambda and a plain static function fit. T is
// fixed by the caller because the default often has another type: "" must become a std::string,
// and a std::string an optional.
template <class T, class Read>
T guarded(T fallback, Read read) {
  // Catches only what derives from std::exception; anything else thrown still reaches the caller.
  try {
    // The conversion of the result to T also happens inside the try, so an exception thrown by
    // that conversion gives the fallback as well.
    return read();
  } catch (const std::exception&) {
    return fallback;
  }
}

}  // namespace

// Returns 0 in four cases that the caller cannot tell apart: the host is not reachable, the host
// name is empty, the read throws, or the code is above the limit.
int DedAzaDDeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd0888120170518L(std::string_view hostName) {
  // Capturing by reference is sound because guarded runs the lambda before it returns, while
  // hostName is still alive.
  int status = guarded<int>(0, [&] {
    auto reachability = DedAzaDReachabilityMXXTIY::reachabilityWithHostName(hostName);
    // An empty host name yields a null pointer, so the test must come before the call.
    return reachability ? reachability->currentReachabilityStatus() : 0;
  });
  // A status of 5 passes unchanged, while 6 would become 0.
  return status > kHighestStatus ? 0 : status;
}

std::string DedAzaDDeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd0888220170518L() {
  // The static function is passed by name, not called here. Writing a call in its place would run
  // the read outside the try, and its exceptions would escape.
  return guarded<std::string>("", internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd0888220170518L);
}

std::string DedAzaDDeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd0888320170518L() {
  return guarded<std::string>("", internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd0888320170518L);
}

std::string DedAzaDDeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd0888420170518L() {
  return guarded<std::string>("", internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd0888420170518L);
}

std::string DedAzaDDeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd0888520170518L() {
  return guarded<std::string>("", internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd0888520170518L);
}

std::string DedAzaDDeviceInfoMXXTIY::carrierName() {
  // "" here means that the read threw or that the carrier has an empty name; a missing carrier
  // gives "WiFi" instead.
  return guarded<std::string>("", internal_DeviceInfoMXXTIY::carrierName);
}

std::string DedAzaDDeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd0888920170518L() {
  return guarded<std::string>("", internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd0888920170518L);
}

std::optional<std::string> DedAzaDDeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08881020170518L() {
  // The default is an optional that holds an empty string, not an empty optional. A caller
  // therefore sees none when the read worked but found no identifier, and "" when the read threw.
  // The other optional getters below follow the same rule.
  return guarded<std::optional<std::string>>(std::string(),
                                             internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08881020170518L);
}

std::string DedAzaDDeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08881120170518L() {
  // The target's name says disabled, yet it is the function that reads the advertising identifier.
  return guarded<std::string>("", internal_DeviceInfoMXXTIY::internal_getAdvIdDisabled);
}

std::string DedAzaDDeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08881220170518L() {
  return guarded<std::string>("", internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08881220170518L);
}

std::int64_t DedAzaDDeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08881320170518L() {
  // The 0 of a read that threw looks the same as the 0 the helper gives for a value the platform
  // does not report.
  return guarded<std::int64_t>(0, internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08881320170518L);
}

std::int64_t DedAzaDDeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08881420170518L() {
  return guarded<std::int64_t>(0, internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08881420170518L);
}

platform::Value DedAzaDDeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08881520170518L() {
  // A read that threw gives the number 0, whereas an unknown volume gives an empty Value. Test for
  // the empty Value as well as for 0 before using the result as a size.
  return guarded<platform::Value>(platform::Value(0),
                                  internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08881520170518L);
}

platform::Value DedAzaDDeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08881620170518L() {
  // Same two outcomes as for the total size, but here 0 can also be a real answer, from a full
  // volume.
  return guarded<platform::Value>(platform::Value(0),
                                  internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08881620170518L);
}

float DedAzaDDeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08881720170518L() {
  // A failed read gives 0.0, the same number as an empty battery would.
  return guarded<float>(0.0f, internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08881720170518L);
}

int DedAzaDDeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08881820170518L() {
  return guarded<int>(0, internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08881820170518L);
}

std::string DedAzaDDeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08881920170518L() {
  return guarded<std::string>("", internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08881920170518L);
}

std::string DedAzaDDeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08882020170518L() {
  return guarded<std::string>("", internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08882020170518L);
}

std::string DedAzaDDeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08882120170518L() {
  return guarded<std::string>("", internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08882120170518L);
}

std::string DedAzaDDeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08882220170518L() {
  return guarded<std::string>("", internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08882220170518L);
}

std::string DedAzaDDeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08882320170518L() {
  return guarded<std::string>("", internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08882320170518L);
}

std::uint64_t DedAzaDDeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08882420170518L() {
  // The default 0 is converted to the unsigned 64-bit type, so the full range of the memory size
  // is kept.
  return guarded<std::uint64_t>(0, internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08882420170518L);
}

std::string DedAzaDDeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08882520170518L() {
  return guarded<std::string>("", internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08882520170518L);
}

std::optional<std::string> DedAzaDDeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08882620170518L() {
  // None means the bundle has no text under that key; "" can also mean that the read threw.
  return guarded<std::optional<std::string>>(std::string(),
                                             internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08882620170518L);
}

platform::Value DedAzaDDeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08882720170518L() {
  // Unlike the two disk getters, this one falls back to an empty Value, which is also what the
  // read returns when there is no Wi-Fi interface. The two cases look alike to the caller.
  return guarded<platform::Value>(platform::Value(),
                                  internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08882720170518L);
}

std::optional<std::string> DedAzaDDeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08882920170518L() {
  return guarded<std::optional<std::string>>(std::string(),
                                             internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08882920170518L);
}

std::string DedAzaDDeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08883020170518L() {
  // The numbers differ here: getter 30 is served by internal function 42. Getters 33 and 34 are
  // likewise served by 43 and 44, so do not pair the two classes by number alone.
  return guarded<std::string>("", internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08884220170518L);
}

std::optional<std::string> DedAzaDDeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08883120170518L() {
  // None stands for a missing carrier, and the engaged "" for a read that threw.
  return guarded<std::optional<std::string>>(std::string(),
                                             internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08883120170518L);
}

std::optional<std::string> DedAzaDDeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08883220170518L() {
  return guarded<std::optional<std::string>>(std::string(),
                                             internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08883220170518L);
}

std::string DedAzaDDeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08883320170518L() {
  // The read reports an unreadable boot time as "-1.000000", so "" is left for a read that threw.
  return guarded<std::string>("", internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08884320170518L);
}

std::string DedAzaDDeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08883420170518L() {
  return guarded<std::string>("", internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08884420170518L);
}

std::string DedAzaDDeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08883720170518L() {
  // The read's text starts with "Sensors" even when no sensor is present, so "" can only come from
  // a read that threw.
  return guarded<std::string>("", internal_DeviceInfoMXXTIY::_16923bf24c2b4257b579fcc6bffd08883720170518L);
}

}  // namespace device
