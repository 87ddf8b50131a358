// DedAzaDDeviceInfoMXXTIY: the security module's numbered device-info getters, the
// guarded door to internal_DeviceInfoMXXTIY. Each getter is named
// "_16923bf24c2b4257b579fcc6bffd0888" + number + "20170518L". A platform exception
// (any std::exception) raised by a read gives the getter's default ("", 0, the number
// 0 or none) instead of reaching the caller. Stateless; thread-safe.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace device {

class DedAzaDDeviceInfoMXXTIY {
 public:
  // 1: the module's reachability status of the host (DedAzaDReachabilityMXXTIY); 0 for
  // anything above 5.
  static int _16923bf24c2b4257b579fcc6bffd0888120170518L(std::string_view hostName);
  // 2: OS version
  static std::string _16923bf24c2b4257b579fcc6bffd0888220170518L();
  // 3: OS name
  static std::string _16923bf24c2b4257b579fcc6bffd0888320170518L();
  // 4: main bundle identifier
  static std::string _16923bf24c2b4257b579fcc6bffd0888420170518L();
  // 5: "%.0f*%.0f" of the main screen's width and height (points)
  static std::string _16923bf24c2b4257b579fcc6bffd0888520170518L();
  // home carrier's name; "WiFi" without a cellular provider
  static std::string carrierName();
  // 9: the device's user-visible name
  static std::string _16923bf24c2b4257b579fcc6bffd0888920170518L();
  // 10: vendor identifier, none when the device offers none
  static std::optional<std::string> _16923bf24c2b4257b579fcc6bffd08881020170518L();
  // 11: advertising identifier
  static std::string _16923bf24c2b4257b579fcc6bffd08881120170518L();
  // 12: sysctl "hw.machine"
  static std::string _16923bf24c2b4257b579fcc6bffd08881220170518L();
  // 13: processor frequency, 0 when not reported
  static std::int64_t _16923bf24c2b4257b579fcc6bffd08881320170518L();
  // 14: number of processors
  static std::int64_t _16923bf24c2b4257b579fcc6bffd08881420170518L();
  // 15: total bytes of the home directory's volume, none when unknown
  static platform::Value _16923bf24c2b4257b579fcc6bffd08881520170518L();
  // 16: free bytes of that volume, none when unknown
  static platform::Value _16923bf24c2b4257b579fcc6bffd08881620170518L();
  // 17: battery level
  static float _16923bf24c2b4257b579fcc6bffd08881720170518L();
  // 18: battery state
  static int _16923bf24c2b4257b579fcc6bffd08881820170518L();
  // 19: BSSID of the current Wi-Fi network
  static std::string _16923bf24c2b4257b579fcc6bffd08881920170518L();
  // 20: sysctl "kern.hostname"
  static std::string _16923bf24c2b4257b579fcc6bffd08882020170518L();
  // 21: sysctl "hw.machine"
  static std::string _16923bf24c2b4257b579fcc6bffd08882120170518L();
  // 22: "%.0f" of the screen width
  static std::string _16923bf24c2b4257b579fcc6bffd08882220170518L();
  // 23: "%.0f" of the screen height
  static std::string _16923bf24c2b4257b579fcc6bffd08882320170518L();
  // 24: physical memory in bytes
  static std::uint64_t _16923bf24c2b4257b579fcc6bffd08882420170518L();
  // 25: main bundle identifier
  static std::string _16923bf24c2b4257b579fcc6bffd08882520170518L();
  // 26: main bundle's "CFBundleVersion"
  static std::optional<std::string> _16923bf24c2b4257b579fcc6bffd08882620170518L();
  // 27: current-network information of the last Wi-Fi interface
  static platform::Value _16923bf24c2b4257b579fcc6bffd08882720170518L();
  // 29: first entry of "AppleLanguages", none when there is none
  static std::optional<std::string> _16923bf24c2b4257b579fcc6bffd08882920170518L();
  // 30: description of the system time zone
  static std::string _16923bf24c2b4257b579fcc6bffd08883020170518L();
  // 31: home carrier's mobile network code, none without a provider
  static std::optional<std::string> _16923bf24c2b4257b579fcc6bffd08883120170518L();
  // 32: home carrier's mobile country code, none without a provider
  static std::optional<std::string> _16923bf24c2b4257b579fcc6bffd08883220170518L();
  // 33: boot time in whole seconds, "%f"
  static std::string _16923bf24c2b4257b579fcc6bffd08883320170518L();
  // 34: seconds since boot, "%f"
  static std::string _16923bf24c2b4257b579fcc6bffd08883420170518L();
  // 37: sensor text
  static std::string _16923bf24c2b4257b579fcc6bffd08883720170518L();
};

}  // namespace device
