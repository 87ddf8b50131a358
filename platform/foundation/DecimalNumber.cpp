#include "platform/foundation/DecimalNumber.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <ostream>

#include "platform/foundation/Strings.h"

namespace platform {

namespace {

using u128 = unsigned __int128;

// An unsigned 256-bit integer, least significant word first: wide enough for the exact
// product of two 38-digit mantissas and for a 38-digit mantissa scaled up by 10^39, so
// every operation is exact before its one rounding.
struct U256 {
  std::array<std::uint64_t, 4> w{};

  static U256 of(u128 v) {
    U256 r;
    r.w[0] = static_cast<std::uint64_t>(v);
    r.w[1] = static_cast<std::uint64_t>(v >> 64);
    return r;
  }
  bool isZero() const { return (w[0] | w[1] | w[2] | w[3]) == 0; }
  bool fitsU128() const { return (w[2] | w[3]) == 0; }
  u128 low128() const { return (static_cast<u128>(w[1]) << 64) | w[0]; }
  bool operator==(const U256&) const = default;
  std::strong_ordering operator<=>(const U256& o) const {
    for (int i = 3; i >= 0; --i) {
      if (w[i] != o.w[i]) return w[i] <=> o.w[i];
    }
    return std::strong_ordering::equal;
  }
};

// The callers keep every sum, difference and product below 2^256.
U256 add(const U256& a, const U256& b) {
  U256 r;
  u128 carry = 0;
  for (int i = 0; i < 4; ++i) {
    u128 t = static_cast<u128>(a.w[i]) + b.w[i] + carry;
    r.w[i] = static_cast<std::uint64_t>(t);
    carry = t >> 64;
  }
  return r;
}

U256 sub(const U256& a, const U256& b) {  // a >= b
  U256 r;
  std::uint64_t borrow = 0;
  for (int i = 0; i < 4; ++i) {
    std::uint64_t x = a.w[i], y = b.w[i];
    std::uint64_t d = x - y - borrow;
    borrow = (x < y || (x == y && borrow)) ? 1 : 0;
    r.w[i] = d;
  }
  return r;
}

U256 mul(const U256& a, const U256& b) {
  U256 r;
  for (int i = 0; i < 4; ++i) {
    if (a.w[i] == 0) continue;
    u128 carry = 0;
    for (int j = 0; i + j < 4; ++j) {
      u128 t = static_cast<u128>(a.w[i]) * b.w[j] + r.w[i + j] + carry;
      r.w[i + j] = static_cast<std::uint64_t>(t);
      carry = t >> 64;
    }
  }
  return r;
}

// a becomes a / d; returns a % d.
std::uint64_t divSmall(U256& a, std::uint64_t d) {
  u128 rem = 0;
  for (int i = 3; i >= 0; --i) {
    u128 cur = (rem << 64) | a.w[i];
    a.w[i] = static_cast<std::uint64_t>(cur / d);
    rem = cur % d;
  }
  return static_cast<std::uint64_t>(rem);
}

// a becomes a / d; returns a % d. Bit by bit: only division comes this way, and the
// divisor is below 10^38 < 2^127, so the running remainder never leaves 128 bits.
u128 divWide(U256& a, u128 d) {
  U256 q;
  u128 rem = 0;
  for (int bit = 255; bit >= 0; --bit) {
    rem = (rem << 1) | ((a.w[bit / 64] >> (bit % 64)) & 1);
    if (rem >= d) {
      rem -= d;
      q.w[bit / 64] |= std::uint64_t{1} << (bit % 64);
    }
  }
  a = q;
  return rem;
}

constexpr int kPow10Count = 78;  // 10^77 is the largest power of ten below 2^256

const std::array<U256, kPow10Count> kPow10 = [] {
  std::array<U256, kPow10Count> t;
  t[0] = U256::of(1);
  for (int i = 1; i < kPow10Count; ++i) t[i] = mul(t[i - 1], U256::of(10));
  return t;
}();

u128 pow10u128(int n) { return kPow10[n].low128(); }  // n <= 38

int bitLength(const U256& v) {
  for (int i = 3; i >= 0; --i) {
    if (v.w[i] != 0) return 64 * i + 64 - __builtin_clzll(v.w[i]);
  }
  return 0;
}

// Decimal digits of v > 0: the bit length times log10(2) (1233 / 4096) is the digit
// count or one more, which one comparison settles.
int digitCount(const U256& v) {
  int t = bitLength(v) * 1233 >> 12;
  return t - (v < kPow10[t] ? 1 : 0) + 1;
}

int digitCount(u128 v) { return digitCount(U256::of(v)); }

Error rangeError(const char* domain) { return makeError(domain, ErrorCode::TooLarge, "decimal number out of range"); }

}  // namespace

class DecimalArithmetic {
 public:
  // The one rounding of every result: `magnitude` x 10^exponent, plus a fraction of one
  // unit of the last place when `sticky` is set, rounded to at most 38 digits, no
  // exponent below the smallest, and no digit past `scale`.
  static Result<DecimalNumber> finish(U256 magnitude, int exponent, bool negative, bool sticky, RoundingMode mode,
                                      std::optional<int> scale, const char* domain) {
    int minExponent = DecimalNumber::kMinExponent;
    if (scale) minExponent = std::max(minExponent, -std::clamp(*scale, -100000, 100000));
    int digits = magnitude.isZero() ? 0 : digitCount(magnitude);
    int drop = std::max(digits - DecimalNumber::kMaxDigits, minExponent - exponent);
    if (drop > 0) {
      int first = 0;  // the first digit dropped decides rounding, the rest only break ties
      bool rest = sticky;
      if (drop > digits + 1) {
        rest = rest || !magnitude.isZero();
        magnitude = U256();
      } else {
        int n = drop - 1;
        for (; n >= 19; n -= 19) rest = divSmall(magnitude, 10'000'000'000'000'000'000ULL) != 0 || rest;
        if (n > 0) rest = divSmall(magnitude, kPow10[n].w[0]) != 0 || rest;
        first = static_cast<int>(divSmall(magnitude, 10));
      }
      exponent += drop;
      bool inexact = first != 0 || rest;
      bool odd = magnitude.w[0] & 1;
      bool up = false;
      switch (mode) {
        case RoundingMode::Plain:
          up = first >= 5;
          break;
        case RoundingMode::Bankers:
          up = first > 5 || (first == 5 && (rest || odd));
          break;
        case RoundingMode::Down:
          up = negative && inexact;
          break;
        case RoundingMode::Up:
          up = !negative && inexact;
          break;
      }
      if (up) magnitude = add(magnitude, U256::of(1));
    }
    // At most 38 digits are left, or 10^38 after rounding up a run of nines.
    u128 m = magnitude.low128();
    if (m == 0) return DecimalNumber();
    while (m % 10 == 0) {
      m /= 10;
      ++exponent;
    }
    if (exponent > DecimalNumber::kMaxExponent + DecimalNumber::kMaxDigits - digitCount(m)) return rangeError(domain);
    DecimalNumber r;
    r.mantissa_ = m;
    r.exponent_ = exponent;
    r.negative_ = negative;
    return r;
  }

  static Result<DecimalNumber> sum(const DecimalNumber& a, const DecimalNumber& b, bool negateB,
                                   DecimalBehavior behavior) {
    if (a.nan_ || b.nan_) return DecimalNumber::notANumber();
    bool bNegative = b.negative_ != negateB;
    if (b.mantissa_ == 0) return round(a.mantissa_, a.exponent_, a.negative_, behavior);
    if (a.mantissa_ == 0) return round(b.mantissa_, b.exponent_, bNegative, behavior);
    struct Operand {
      u128 m;
      int e;
      bool negative;
    } hi{a.mantissa_, a.exponent_, a.negative_}, lo{b.mantissa_, b.exponent_, bNegative};
    if (hi.e < lo.e) std::swap(hi, lo);
    int diff = hi.e - lo.e;
    U256 big, small;
    int exponent;
    bool sticky = false;
    if (diff <= 39) {
      big = mul(U256::of(hi.m), kPow10[diff]);
      small = U256::of(lo.m);
      exponent = lo.e;
    } else {
      // The smaller operand lies wholly below the 39th digit of the larger: its digits
      // beyond that matter only as "a little more", which is all rounding needs.
      big = mul(U256::of(hi.m), kPow10[39]);
      exponent = hi.e - 39;
      int shift = diff - 39;
      if (shift > DecimalNumber::kMaxDigits) {
        small = U256();
        sticky = true;
      } else {
        u128 p = pow10u128(shift);
        small = U256::of(lo.m / p);
        sticky = lo.m % p != 0;
      }
    }
    if (hi.negative == lo.negative) {
      return finish(add(big, small), exponent, hi.negative, sticky, behavior.mode, behavior.scale,
                    ErrorDomain::kDecimal);
    }
    if (big >= small) {
      U256 d = sub(big, small);
      // big - (small + f) with 0 < f < 1 is (big - small - 1) + (1 - f).
      if (sticky) d = sub(d, U256::of(1));
      return finish(d, exponent, hi.negative, sticky, behavior.mode, behavior.scale, ErrorDomain::kDecimal);
    }
    return finish(sub(small, big), exponent, lo.negative, false, behavior.mode, behavior.scale, ErrorDomain::kDecimal);
  }

  static Result<DecimalNumber> product(const DecimalNumber& a, const DecimalNumber& b, DecimalBehavior behavior) {
    if (a.nan_ || b.nan_) return DecimalNumber::notANumber();
    return finish(mul(U256::of(a.mantissa_), U256::of(b.mantissa_)), a.exponent_ + b.exponent_,
                  a.negative_ != b.negative_, false, behavior.mode, behavior.scale, ErrorDomain::kDecimal);
  }

  static Result<DecimalNumber> quotient(const DecimalNumber& a, const DecimalNumber& b, DecimalBehavior behavior) {
    if (a.nan_ || b.nan_) return DecimalNumber::notANumber();
    if (b.mantissa_ == 0) return makeError(ErrorDomain::kDecimal, ErrorCode::BadArgument, "division by zero");
    if (a.mantissa_ == 0) return DecimalNumber();
    // Scale the dividend so that the quotient has 39 digits or more: one beyond what a
    // value holds, with the remainder as the sticky fraction below it.
    int k = digitCount(b.mantissa_) + 39 - digitCount(a.mantissa_);
    U256 n = mul(U256::of(a.mantissa_), kPow10[k]);
    // Most divisors are short: a machine-word division per word instead of bit by bit.
    bool sticky = (b.mantissa_ >> 64) == 0 ? divSmall(n, static_cast<std::uint64_t>(b.mantissa_)) != 0
                                           : divWide(n, b.mantissa_) != 0;
    return finish(n, a.exponent_ - k - b.exponent_, a.negative_ != b.negative_, sticky, behavior.mode, behavior.scale,
                  ErrorDomain::kDecimal);
  }

  static Result<DecimalNumber> round(u128 m, int e, bool negative, DecimalBehavior behavior) {
    return finish(U256::of(m), e, negative, false, behavior.mode, behavior.scale, ErrorDomain::kDecimal);
  }

  static Result<DecimalNumber> parse(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Up to 76 significant digits are kept exactly; later ones only shift the exponent
    // and mark that something non-zero was left out.
    U256 m;
    int kept = 0, exponent = 0, digits = 0;
    bool sticky = false, point = false;
    for (; i < text.size(); ++i) {
      char c = text[i];
      if (c == '.' && !point) {
        point = true;
        continue;
      }
      if (!isAsciiDigit(c)) break;
      ++digits;
      int d = c - '0';
      if (kept < 76) {
        if (kept > 0 || d != 0) {
          m = add(mul(m, U256::of(10)), U256::of(static_cast<u128>(d)));
          ++kept;
        }
        if (point) --exponent;
      } else {
        sticky = sticky || d != 0;
        if (!point) ++exponent;
      }
    }
    if (digits == 0) return formatError(ErrorCode::Malformed, "not a decimal number");
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
      ++i;
      bool expNegative = false;
      if (i < text.size() && (text[i] == '+' || text[i] == '-')) expNegative = text[i++] == '-';
      std::size_t start = i;
      int value = 0;
      for (; i < text.size() && isAsciiDigit(text[i]); ++i) value = std::min(value * 10 + (text[i] - '0'), 1'000'000);
      if (i == start) return formatError(ErrorCode::Malformed, "not a decimal number");
      exponent += expNegative ? -value : value;
    }
    if (i != text.size()) return formatError(ErrorCode::Malformed, "not a decimal number");
    if (m.isZero()) return DecimalNumber();
    auto r = finish(m, exponent, negative, sticky, RoundingMode::Plain, std::nullopt, ErrorDomain::kFormat);
    // A non-zero text that would read as zero is as far out of range as one too large.
    if (r.ok() && r->isZero()) return rangeError(ErrorDomain::kFormat);
    return r;
  }

  static std::string digits(const DecimalNumber& v) {
    char buf[48];
    char* end = buf + sizeof buf;
    char* p = end;
    u128 m = v.mantissa_;
    do {
      *--p = static_cast<char>('0' + static_cast<int>(m % 10));
      m /= 10;
    } while (m != 0);
    return std::string(p, end);
  }

  static std::string description(const DecimalNumber& v) {
    if (v.nan_) return "NaN";
    std::string d = digits(v);
    std::string out = v.negative_ ? "-" : "";
    if (v.exponent_ >= 0) return out + d + std::string(static_cast<std::size_t>(v.exponent_), '0');
    std::size_t fraction = static_cast<std::size_t>(-v.exponent_);
    if (d.size() > fraction) return out + d.substr(0, d.size() - fraction) + "." + d.substr(d.size() - fraction);
    return out + "0." + std::string(fraction - d.size(), '0') + d;
  }

  // "<digits>e<exponent>", which the standard library reads correctly rounded.
  template <class Float>
  static Float toFloat(const DecimalNumber& v) {
    if (v.nan_) return std::numeric_limits<Float>::quiet_NaN();
    std::string text = (v.negative_ ? "-" : "") + digits(v) + "e" + std::to_string(v.exponent_);
    Float out{};
    std::from_chars(text.data(), text.data() + text.size(), out);
    return out;
  }

  static std::partial_ordering compare(const DecimalNumber& a, const DecimalNumber& b) {
    if (a.nan_ || b.nan_) return std::partial_ordering::unordered;
    if (a.negative_ != b.negative_) return a.negative_ ? std::partial_ordering::less : std::partial_ordering::greater;
    std::strong_ordering magnitude = compareMagnitude(a, b);
    if (a.negative_) magnitude = 0 <=> magnitude;
    return magnitude;
  }

  static std::strong_ordering compareMagnitude(const DecimalNumber& a, const DecimalNumber& b) {
    if (a.mantissa_ == 0 || b.mantissa_ == 0) return (a.mantissa_ != 0) <=> (b.mantissa_ != 0);
    int da = digitCount(a.mantissa_), db = digitCount(b.mantissa_);
    // The place of the leading digit first; then the mantissas brought to one length.
    if (a.exponent_ + da != b.exponent_ + db) return a.exponent_ + da <=> b.exponent_ + db;
    int n = std::max(da, db);
    return a.mantissa_ * pow10u128(n - da) <=> b.mantissa_ * pow10u128(n - db);
  }
};

void DecimalNumber::setInteger(bool negative, std::uint64_t magnitude) {
  mantissa_ = magnitude;
  exponent_ = 0;
  negative_ = negative && magnitude != 0;
  while (mantissa_ != 0 && mantissa_ % 10 == 0) {
    mantissa_ /= 10;
    ++exponent_;
  }
}

DecimalNumber DecimalNumber::notANumber() {
  DecimalNumber n;
  n.nan_ = true;
  return n;
}

Result<DecimalNumber> DecimalNumber::parse(std::string_view text) { return DecimalArithmetic::parse(text); }

DecimalNumber DecimalNumber::fromString(std::string_view text) {
  return DecimalArithmetic::parse(text).valueOr(notANumber());
}

DecimalNumber DecimalNumber::fromDouble(double value) {
  if (!std::isfinite(value)) return notANumber();
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  if (ec != std::errc()) return notANumber();
  return fromString(std::string_view(buf, static_cast<std::size_t>(end - buf)));
}

std::string DecimalNumber::description() const { return DecimalArithmetic::description(*this); }

std::string DecimalNumber::stringWithPlaces(int places, RoundingMode mode) const {
  if (nan_) return "NaN";
  DecimalNumber r = rounded(places, mode);
  std::string text = r.description();
  if (r.nan_ || places <= 0) return text;
  std::size_t point = text.find('.');
  std::size_t have = point == std::string::npos ? 0 : text.size() - point - 1;
  if (point == std::string::npos) text += '.';
  return text + std::string(static_cast<std::size_t>(places) - have, '0');
}

double DecimalNumber::doubleValue() const { return DecimalArithmetic::toFloat<double>(*this); }
long double DecimalNumber::longDoubleValue() const { return DecimalArithmetic::toFloat<long double>(*this); }

Result<DecimalNumber> DecimalNumber::adding(const DecimalNumber& other, DecimalBehavior behavior) const {
  return DecimalArithmetic::sum(*this, other, false, behavior);
}

Result<DecimalNumber> DecimalNumber::subtracting(const DecimalNumber& other, DecimalBehavior behavior) const {
  return DecimalArithmetic::sum(*this, other, true, behavior);
}

Result<DecimalNumber> DecimalNumber::multiplying(const DecimalNumber& other, DecimalBehavior behavior) const {
  return DecimalArithmetic::product(*this, other, behavior);
}

Result<DecimalNumber> DecimalNumber::dividing(const DecimalNumber& other, DecimalBehavior behavior) const {
  return DecimalArithmetic::quotient(*this, other, behavior);
}

DecimalNumber DecimalNumber::rounded(int scale, RoundingMode mode) const {
  if (nan_) return *this;
  return DecimalArithmetic::round(mantissa_, exponent_, negative_, {mode, scale}).valueOr(notANumber());
}

DecimalNumber DecimalNumber::negated() const {
  DecimalNumber r = *this;
  if (!nan_ && mantissa_ != 0) r.negative_ = !negative_;
  return r;
}

std::partial_ordering DecimalNumber::operator<=>(const DecimalNumber& other) const {
  return DecimalArithmetic::compare(*this, other);
}

std::ostream& operator<<(std::ostream& out, const DecimalNumber& value) { return out << value.description(); }

}  // namespace platform
