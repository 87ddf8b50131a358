#include "channel/core/util/NSStringURLEncode.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using channel::NSStringURLEncode;

namespace {

struct MoneyCase {
  const char* money;
  const char* money1;
  const char* way;
  std::optional<std::string> result;
};

TEST(MoneyTest, SubtractsAndMultipliesExactlyRoundingDownToCents) {
  const MoneyCase cases[] = {
      {"10", "0.95", "*", "9.5"},          // a discount, without trailing zeros
      {"12.345", "0", "-", "12.34"},       // cut, not rounded to the nearer cent
      {"5", "7", "-", "-2"},
      {"-2.345", "0", "-", "-2.35"},       // down is towards negative infinity
      {"19.99", "3", "*", "59.97"},
      {"0.3", "0.1", "-", "0.2"},          // binary floating point gives 0.1999.. and so 0.19
      {"1.15", "100", "*", "115"},         // and 114.999.. here, so 114.99
      {"0.07", "0.5", "*", "0.03"},
      {"100", "100", "-", "0"},
      {"12.5", "", "-", std::nullopt},     // an empty amount is no number
      {"12a", "1", "-", std::nullopt},
      {"1.2.3", "1", "*", std::nullopt},
      {"10", "2", "/", std::nullopt},      // only "-" and "*" are operators
      {"10", "2", "+", std::nullopt},
      {"10", "2", "", std::nullopt},
      {"99999999999999999999999999999999999999e127", "100", "*", std::nullopt},  // beyond the largest value
  };
  for (const MoneyCase& c : cases) {
    SCOPED_TRACE(std::string(c.money) + " " + c.way + " " + c.money1);
    EXPECT_EQ(NSStringURLEncode::calculateMoney(c.money, c.money1, c.way), c.result);
  }
}

}  // namespace
