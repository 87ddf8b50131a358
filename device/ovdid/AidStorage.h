// AidStorage: the aid and the time it was stored, per application name, in the
// user defaults (written through at once). Class operations only; thread-safe.
#pragma once

#include <string>
#include <string_view>

namespace device {

class AidStorage {
 public:
  static constexpr std::string_view kAidKeyPrefix = "TyUkuhxiBqvzSZaz";
  static constexpr std::string_view kTimeKeyPrefix = "mBuXNwpEQzWdWAYp";

  // Stores the aid with the current time (seconds since 1970).
  static void setAid(const std::string& aid, const std::string& appName);
  // "" when none is stored.
  static std::string aidValue(const std::string& appName);
  // 0 when none is stored.
  static double aidGenTime(const std::string& appName);
  // Stores "" and 0.
  static void cleanAid(const std::string& appName);
};

}  // namespace device
