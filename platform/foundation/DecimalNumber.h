// DecimalNumber: exact decimal numbers for money, read from and written as the text the
// screens and the server exchange ("19.99", "-2", "0.95"). A value is a sign, up to 38
// significant decimal digits and a power of ten from -128 up, so 0.1 + 0.2 is 0.3 and
// 19.99 x 3 is 59.97: no binary floating point is used inside. Results that need more
// than 38 digits are rounded by the operation's rounding mode; a result too large to
// hold, or a division by zero, is an error value. "Not a number" is a value of its own,
// as the lenient reader gives for text that is no number, and it passes through
// arithmetic. Immutable value; safe to copy and share across threads.
#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/foundation/Result.h"

namespace platform {

namespace ErrorDomain {
inline constexpr const char* kDecimal = "platform.decimal";  // arithmetic: range and division by zero
}  // namespace ErrorDomain

// Which way a result that does not fit is rounded. Down and Up are towards negative and
// positive infinity (-1.5 rounds down to -2); Plain takes the nearer value and goes away
// from zero at a half; Bankers takes the nearer value and the even one at a half.
enum class RoundingMode { Plain, Down, Up, Bankers };

// How an operation rounds its result: to `scale` digits after the point when given
// (a negative scale rounds to tens, hundreds, ...), else only to the 38 digits a value
// holds.
struct DecimalBehavior {
  RoundingMode mode = RoundingMode::Plain;
  std::optional<int> scale;
};

class DecimalNumber {
 public:
  static constexpr int kMaxDigits = 38;
  static constexpr int kMinExponent = -128;
  static constexpr int kMaxExponent = 127;

  DecimalNumber() = default;  // zero
  template <std::integral I>
  DecimalNumber(I integer) {
    if constexpr (std::is_signed_v<I>) {
      // The magnitude taken in unsigned arithmetic, so the most negative value has one too.
      setInteger(integer < 0,
                 integer < 0 ? 0 - static_cast<std::uint64_t>(integer) : static_cast<std::uint64_t>(integer));
    } else {
      setInteger(false, integer);
    }
  }
  // A binary number is not silently cut to an integer: it crosses through fromDouble.
  template <std::floating_point F>
  DecimalNumber(F) = delete;
  static DecimalNumber zero() { return {}; }
  static DecimalNumber one() { return DecimalNumber(1); }
  static DecimalNumber notANumber();

  // Strict reading of the whole text: an optional sign, digits with at most one ".",
  // and an optional exponent ("e" or "E", optional sign, digits); at least one digit
  // before the exponent, nothing before or after. Digits past the 38th are rounded
  // (Plain). Malformed text and values out of range are errors of ErrorDomain::kFormat.
  static Result<DecimalNumber> parse(std::string_view text);
  // The lenient reader the screens use on amounts: as parse, but text that is no
  // number (empty, "12a", "1.2.3") gives notANumber() instead of an error.
  static DecimalNumber fromString(std::string_view text);
  // The shortest decimal text that reads back as the same double, so 0.1 gives 0.1,
  // not the binary value's 55 digits. Infinities and NaN give notANumber().
  static DecimalNumber fromDouble(double value);

  bool isNaN() const { return nan_; }
  bool isZero() const { return !nan_ && mantissa_ == 0; }
  bool isNegative() const { return negative_; }

  // The plain text of the value, no exponent, no trailing zeros, no "+": "9.5",
  // "-2", "0.001", "0"; "NaN" for not a number.
  std::string description() const;
  // Exactly `places` digits after the point (none for 0 or less), rounded by `mode`:
  // "6.00" for 6 with 2 places. "NaN" for not a number.
  std::string stringWithPlaces(int places, RoundingMode mode = RoundingMode::Plain) const;
  // For a screen that asks for a binary number: the double nearest to the value; NaN for
  // not a number.
  double doubleValue() const;
  long double longDoubleValue() const;

  // Arithmetic with a result rounded as `behavior` says. An operand that is not a number
  // gives notANumber(); division by zero (ErrorCode::BadArgument) and a result beyond
  // the largest value (ErrorCode::TooLarge) are errors of ErrorDomain::kDecimal. A
  // result below the smallest non-zero value becomes zero.
  Result<DecimalNumber> adding(const DecimalNumber& other, DecimalBehavior behavior = {}) const;
  Result<DecimalNumber> subtracting(const DecimalNumber& other, DecimalBehavior behavior = {}) const;
  Result<DecimalNumber> multiplying(const DecimalNumber& other, DecimalBehavior behavior = {}) const;
  Result<DecimalNumber> dividing(const DecimalNumber& other, DecimalBehavior behavior = {}) const;
  // The value rounded to `scale` digits after the point.
  DecimalNumber rounded(int scale, RoundingMode mode) const;
  DecimalNumber negated() const;

  // Numeric order: 2.50 equals 2.5. Not a number is unordered with everything, itself
  // included, and equal to nothing.
  std::partial_ordering operator<=>(const DecimalNumber& other) const;
  bool operator==(const DecimalNumber& other) const { return (*this <=> other) == 0; }

 private:
  // (-1)^negative_ x mantissa_ x 10^exponent_, with trailing zeros moved into the
  // exponent so that equal values have one form; zero is never negative.
  unsigned __int128 mantissa_ = 0;
  int exponent_ = 0;
  bool negative_ = false;
  bool nan_ = false;

  void setInteger(bool negative, std::uint64_t magnitude);

  friend class DecimalArithmetic;
};

std::ostream& operator<<(std::ostream& out, const DecimalNumber& value);

}  // namespace platform
