// internal_DeviceInfoMXXTIY: the reads behind the security module's device-info
// getters, from the platform's device facts (DeviceInfo), main bundle and user
// defaults. Getters are numbered as the facade's and named
// "_16923bf24c2b4257b579fcc6bffd0888" + number + "20170518L"; 42 to 46 are helpers
// that the facade and the other getters call. Each may let a platform exception out;
// the facade (DedAzaDDeviceInfoMXXTIY) is the guarded door. Stateless; thread-safe.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace device {

class internal_DeviceInfoMXXTIY {
 public:
  // OS version
  static std::string _16923bf24c2b4257b579fcc6bffd0888220170518L();
  // OS name
  static std::string _16923bf24c2b4257b579fcc6bffd0888320170518L();
  // main bundle identifier
  static std::string _16923bf24c2b4257b579fcc6bffd0888420170518L();
  // "%.0f*%.0f" of the main screen's width and height (points)
  static std::string _16923bf24c2b4257b579fcc6bffd0888520170518L();
  // home carrier's name; "WiFi" without a cellular provider
  static std::string carrierName();
  // the device's user-visible name
  static std::string _16923bf24c2b4257b579fcc6bffd0888920170518L();
  // vendor identifier
  static std::optional<std::string> _16923bf24c2b4257b579fcc6bffd08881020170518L();
  // The advertising identifier as text; the platform answers all zeros unless the
  // player has authorized tracking for this app.
  static std::string internal_getAdvIdDisabled();
  // sysctl "hw.machine"
  static std::string _16923bf24c2b4257b579fcc6bffd08881220170518L();
  // processor frequency, 0 when not reported
  static std::int64_t _16923bf24c2b4257b579fcc6bffd08881320170518L();
  // number of processors
  static std::int64_t _16923bf24c2b4257b579fcc6bffd08881420170518L();
  // total bytes of the data volume; none when unknown
  static platform::Value _16923bf24c2b4257b579fcc6bffd08881520170518L();
  // free bytes of the data volume; none when unknown
  static platform::Value _16923bf24c2b4257b579fcc6bffd08881620170518L();
  // battery level, monitoring switched on for the read
  static float _16923bf24c2b4257b579fcc6bffd08881720170518L();
  // battery state, monitoring switched on for the read
  static int _16923bf24c2b4257b579fcc6bffd08881820170518L();
  // BSSID of the last interface that reports one; "" without
  static std::string _16923bf24c2b4257b579fcc6bffd08881920170518L();
  // sysctl "kern.hostname"
  static std::string _16923bf24c2b4257b579fcc6bffd08882020170518L();
  // sysctl "hw.machine"
  static std::string _16923bf24c2b4257b579fcc6bffd08882120170518L();
  // "%.0f" of the screen width
  static std::string _16923bf24c2b4257b579fcc6bffd08882220170518L();
  // "%.0f" of the screen height
  static std::string _16923bf24c2b4257b579fcc6bffd08882320170518L();
  // physical memory in bytes
  static std::uint64_t _16923bf24c2b4257b579fcc6bffd08882420170518L();
  // main bundle identifier
  static std::string _16923bf24c2b4257b579fcc6bffd08882520170518L();
  // main bundle's "CFBundleVersion"
  static std::optional<std::string> _16923bf24c2b4257b579fcc6bffd08882620170518L();
  // current-network information of the last Wi-Fi interface
  static platform::Value _16923bf24c2b4257b579fcc6bffd08882720170518L();
  // first of "AppleLanguages"
  static std::optional<std::string> _16923bf24c2b4257b579fcc6bffd08882920170518L();
  // home carrier's mobile network code
  static std::optional<std::string> _16923bf24c2b4257b579fcc6bffd08883120170518L();
  // home carrier's mobile country code
  static std::optional<std::string> _16923bf24c2b4257b579fcc6bffd08883220170518L();
  // description of the system time zone
  static std::string _16923bf24c2b4257b579fcc6bffd08884220170518L();
  // Boot time in whole seconds, "%f"; "-1.000000" when it cannot be read.
  static std::string _16923bf24c2b4257b579fcc6bffd08884320170518L();
  // seconds since boot, "%f"
  static std::string _16923bf24c2b4257b579fcc6bffd08884420170518L();
  // named sysctl text, "" when it fails
  static std::string _16923bf24c2b4257b579fcc6bffd08884520170518L(std::string_view name);
  // hardware sysctl integer, 0 when it fails
  static std::int64_t _16923bf24c2b4257b579fcc6bffd08884620170518L(int code);
  // "Sensors" followed by "Accelerometer", "Gyro" and "Magnetometer" for each one present.
  static std::string _16923bf24c2b4257b579fcc6bffd08883720170518L();
};

}  // namespace device
