/*
 * Turns a time point into calendar fields and fills them into a pattern. stringFromDate shifts the
 * time by the device's offset from GMT, splits it into day and time of day, then walks the pattern
 * one run of equal characters at a time.
 */
#include "device/VAZezUzedivarIRE/Sources/ASSDateFormatter.h"

#include <chrono>

#include "platform/device/DeviceInfo.h"
#include "platform/dispatch/Dispatch.h"

namespace device {

namespace {

std::string padded(long long value, std::size_t width) {
  std::string digits = std::to_string(value);
  // A longer number is never cut: 2024 at width 1 stays "2024", while 7 at width 2 becomes "07".
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

}  // namespace

std::string ASSDateFormatter::stringFromDate(std::string_view pattern, platform::TimePoint date) {
  using namespace std::chrono;
  // The offset is added before the cut to whole days, so the date changes at local midnight: 23:30
  // GMT at +3600 gives 00:30 of the next day.
  auto local = floor<seconds>(date) + seconds(platform::DeviceInfo::current().timeZone().secondsFromGMT);
  auto day = floor<days>(local);
  year_month_day ymd{day};
  hh_mm_ss<seconds> time{local - day};

  std::string out;
  for (std::size_t i = 0; i < pattern.size();) {
    char letter = pattern[i];
    std::size_t run = pattern.find_first_not_of(letter, i);
    // A run that reaches the end has no following character, so npos is replaced by the pattern's
    // size; "yyyyMMdd" splits into runs of 4, 2 and 2.
    run = (run == std::string_view::npos ? pattern.size() : run) - i;
    i += run;
    switch (letter) {
      case 'y': {
        int y = static_cast<int>(ymd.year());
        out += run == 2 ? padded(y % 100, 2) : padded(y, run);
        break;
      }
      case 'M': out += padded(static_cast<unsigned>(ymd.month()), run); break;
      case 'd': out += padded(static_cast<unsigned>(ymd.day()), run); break;
      case 'H': out += padded(time.hours().count(), run); break;
      case 'm': out += padded(time.minutes().count(), run); break;
      case 's': out += padded(time.seconds().count(), run); break;
      default: out.append(run, letter); break;
    }
  }
  return out;
}

platform::TimePoint ASSDateFormatter::now() { return platform::Dispatch::current().clock().now(); }

}  // namespace device
