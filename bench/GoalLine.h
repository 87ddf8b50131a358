// The line a benchmark ends with for each of its goals, the same for every benchmark:
// "goal <name>: <measured> <unit>, target <= <target> <unit>: met" (or "missed"). A goal
// that could not be measured says why and counts as missed.
#pragma once

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace benchgoal {

inline void printGoalLine(const std::string& name, std::optional<double> measured, const std::string& unit,
                          double target, int decimals = 1, const std::string& whyNot = "") {
  if (!measured) {
    std::printf("goal %s: not measured%s, target <= %g %s: missed\n", name.c_str(),
                whyNot.empty() ? "" : (" (" + whyNot + ")").c_str(), target, unit.c_str());
    return;
  }
  std::printf("goal %s: %.*f %s, target <= %g %s: %s\n", name.c_str(), decimals, *measured, unit.c_str(), target,
              unit.c_str(), *measured <= target ? "met" : "missed");
}

// The middle value (the mean of the two middle ones for an even count); 0 for none.
inline double medianOf(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

}  // namespace benchgoal
