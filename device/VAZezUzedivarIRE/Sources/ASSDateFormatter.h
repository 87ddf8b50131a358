// ASSDateFormatter: the security module's dates as text in the device's local time
// (the time zone the device reports), with date-format patterns: "y" year ("yy" its
// last two digits), "M" month, "d" day, "H" hour (0-23), "m" minute, "s" second, each
// padded with zeros to the length of its run ("d" has no padding, "dd" two digits);
// any other character stands for itself. Stateless; thread-safe.
#pragma once

#include <string>
#include <string_view>

#include "platform/dispatch/Clock.h"

namespace device {

class ASSDateFormatter {
 public:
  static std::string stringFromDate(std::string_view pattern, platform::TimePoint date);
  // The current time on the process clock.
  static platform::TimePoint now();
};

}  // namespace device
