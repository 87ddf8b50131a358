/*
 * Drives DecimalNumber through tables of text operands and expected text. Operands are parsed by a
 * helper, the operation is picked by a character, and the result's description is compared, so
 * parsing and printing are exercised along with the arithmetic. Further tests cover reading text
 * back, fixed places, errors, and conversion from and to binary numbers. Bad text and impossible
 * operations come back as a failed Result, while not-a-number is a value that travels on through
 * later operations.
 */
#include "platform/foundation/DecimalNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>

using namespace platform;

namespace {

// Text that does not parse fails the test but still returns a value, so the run goes on;
// not-a-number equals nothing, so later equality checks on it fail too.
DecimalNumber dec(std::string_view text) {
  auto r = DecimalNumber::parse(text);
  EXPECT_TRUE(r.ok()) << text;
  return r.valueOr(DecimalNumber::notANumber());
}

// The operation named by one character, as the money screens pass it.
Result<DecimalNumber> apply(const DecimalNumber& a, char op, const DecimalNumber& b, DecimalBehavior behavior) {
  switch (op) {
    case '+': return a.adding(b, behavior);
    case '-': return a.subtracting(b, behavior);
    case '*': return a.multiplying(b, behavior);
    // Any character other than the three above divides, so a mistyped operator in a table would
    // not be noticed here.
    default: return a.dividing(b, behavior);
  }
}

// No scale is given, so the result keeps its digits up to the limit of 38: 1/8 is 0.125 in full,
// while 1/3 stops after 38 threes.
constexpr DecimalBehavior kExact{};
// Down goes towards negative infinity and not towards zero: at two places 12.345 becomes 12.34,
// but -0.001 becomes -0.01.
constexpr DecimalBehavior kDown2{RoundingMode::Down, 2};

}  // namespace

TEST(DecimalNumber, ArithmeticIsExactWhereBinaryFloatingPointIsNot) {
  struct Case {
    const char* a;
    char op;
    const char* b;
    DecimalBehavior behavior;
    const char* want;
  } cases[] = {
      {"0.1", '+', "0.2", kExact, "0.3"},
      {"19.99", '*', "3", kExact, "59.97"},
      {"1.1", '*', "1.1", kExact, "1.21"},
      {"0.3", '-', "0.1", kExact, "0.2"},
      {"100", '*', "1.1", kExact, "110"},
      {"0.07", '*', "100", kExact, "7"},
      {"4.35", '*', "100", kExact, "435"},
      {"4.35", '*', "100", {RoundingMode::Down, 0}, "435"},
      {"1", '-', "0.9", kExact, "0.1"},
      // The money screens: a discount, a coupon taken off, cut down to fen.
      {"10", '*', "0.95", kDown2, "9.5"},
      {"12.345", '-', "0", kDown2, "12.34"},
      {"5", '-', "7", kDown2, "-2"},
      {"6.00", '*', "0.950000", kDown2, "5.7"},
      {"6.00", '*', "0.900000", kDown2, "5.4"},
      {"9.99", '*', "0.333333", kDown2, "3.32"},
      {"0.01", '*', "0.5", kDown2, "0"},
      {"1.005", '-', "2", kDown2, "-1"},  // -0.995 rounds down towards negative infinity
      {"-0.001", '*', "1", kDown2, "-0.01"},
      // The other roundings, at a half and off it.
      {"2.345", '+', "0", {RoundingMode::Plain, 2}, "2.35"},
      {"-2.345", '+', "0", {RoundingMode::Plain, 2}, "-2.35"},
      {"2.345", '+', "0", {RoundingMode::Bankers, 2}, "2.34"},
      {"2.355", '+', "0", {RoundingMode::Bankers, 2}, "2.36"},
      {"2.3451", '+', "0", {RoundingMode::Bankers, 2}, "2.35"},
      {"2.341", '+', "0", {RoundingMode::Up, 2}, "2.35"},
      {"-2.349", '+', "0", {RoundingMode::Up, 2}, "-2.34"},
      {"1250", '+', "0", {RoundingMode::Plain, -2}, "1300"},
      // Division to a stated scale.
      {"10", '/', "3", {RoundingMode::Plain, 2}, "3.33"},
      {"20", '/', "3", {RoundingMode::Plain, 2}, "6.67"},
      {"20", '/', "3", kDown2, "6.66"},
      {"-20", '/', "3", kDown2, "-6.67"},
      {"1", '/', "8", kExact, "0.125"},
      {"1", '/', "3", kExact, "0.33333333333333333333333333333333333333"},
      {"2", '/', "3", kExact, "0.66666666666666666666666666666666666667"},
      {"59.97", '/', "3", kExact, "19.99"},
      {"246913578024691357802469135780", '/', "123456789012345678901234567890", kExact, "2"},
      {"1", '/', "30000000000000000000001", kExact, "0.000000000000000000000033333333333333333333332222222222222222"},
      {"-7", '/', "98765432109876543210987", kExact, "-0.000000000000000000000070874999992026562500100137515703382877"},
      // Past 38 digits the operation's rounding mode applies.
      {"1e30", '+', "1e-30", kExact, "1000000000000000000000000000000"},
      {"1e30", '+', "1e-30", {RoundingMode::Up, std::nullopt}, "1000000000000000000000000000000.0000001"},
      {"1e30", '-', "1e-30", {RoundingMode::Down, std::nullopt}, "999999999999999999999999999999.99999999"},
      {"99999999999999999999999999999999999999", '+', "1", kExact, "100000000000000000000000000000000000000"},
  };
  for (const Case& c : cases) {
    auto r = apply(dec(c.a), c.op, dec(c.b), c.behavior);
    // The assert guards the dereference below; a failed operation ends the test at that row, with
    // the operands in the message.
    ASSERT_TRUE(r.ok()) << c.a << c.op << c.b << ": " << r.error();
    // Comparing the text also checks its form: 10 x 0.95 must print as 9.5, without the zero of
    // the second place.
    EXPECT_EQ(r->description(), c.want) << c.a << ' ' << c.op << ' ' << c.b;
  }
  // Binary floating point on the same values, to show what the table guards against:
  // 4.35 x 100 lands just below 435, so cutting it to whole fen loses one.
  EXPECT_NE(0.1 + 0.2, 0.3);
  // The product of the two doubles differs from the double nearest to 1.21 in its last bits.
  EXPECT_NE(1.1 * 1.1, 1.21);
  EXPECT_EQ(std::floor(4.35 * 100), 434);
}

TEST(DecimalNumber, TextReadsAndWritesBackTheSameValue) {
  struct Case {
    const char* text;
    const char* description;
  } cases[] = {
      {"19.99", "19.99"},   {"0.1", "0.1"},         {"6", "6"},          {"6.00", "6"},
      {"-2", "-2"},         {"+3.5", "3.5"},        {"007.50", "7.5"},   {"0.000", "0"},
      {"-0", "0"},          {".5", "0.5"},          {"5.", "5"},         {"1e3", "1000"},
      {"1.5E-3", "0.0015"}, {"12e+2", "1200"},      {"0.0001", "0.0001"},
      {"12345678901234567890123456789012345678", "12345678901234567890123456789012345678"},
      // Digits past the 38th are rounded.
      {"123456789012345678901234567890123456789", "123456789012345678901234567890123456790"},
      {"0.123456789012345678901234567890123456785", "0.12345678901234567890123456789012345679"},
  };
  for (const Case& c : cases) {
    DecimalNumber v = dec(c.text);
    EXPECT_EQ(v.description(), c.description) << c.text;
    // The printed form need not match the input, but it must parse to the same value: 007.50
    // prints as 7.5, and both read as equal.
    EXPECT_EQ(dec(v.description()), v) << c.text;
  }
  // Equality goes by value, so a trailing zero in the text makes no difference.
  EXPECT_EQ(dec("2.50"), dec("2.5"));
  // Between negative numbers the larger magnitude is the smaller value.
  EXPECT_LT(dec("-3"), dec("-2.99"));
  // The count of digits must not decide: 0.09999 has more of them and is still smaller.
  EXPECT_GT(dec("0.1"), dec("0.09999"));
  EXPECT_LT(dec("1e-5"), dec("1e5"));
  // Places are filled up with zeros here, whereas description drops them.
  EXPECT_EQ(dec("6").stringWithPlaces(2), "6.00");
  EXPECT_EQ(dec("0.1").stringWithPlaces(2), "0.10");
  EXPECT_EQ(dec("648").stringWithPlaces(2), "648.00");
  EXPECT_EQ(dec("12.34").stringWithPlaces(1), "12.3");
  // A half goes up here: 12.35 gives 12.4, while 12.34 above gives 12.3.
  EXPECT_EQ(dec("12.35").stringWithPlaces(1), "12.4");
  // The value rounds to zero and loses its sign, so no minus stands before 0.00.
  EXPECT_EQ(dec("-0.001").stringWithPlaces(2), "0.00");
  // Rounding may carry into a new leading digit: 9.5 becomes 10.
  EXPECT_EQ(dec("9.5").stringWithPlaces(0), "10");
}

TEST(DecimalNumber, MalformedTextAndImpossibleResultsAreErrorsNotCrashes) {
  for (const char* bad : {"", " 1", "1 ", "abc", "12a", "1.2.3", "-", "+", ".", "1e", "e5", "1e+", "--1", "1,5", "0x10",
                          "NaN", "inf"}) {
    auto r = DecimalNumber::parse(bad);
    ASSERT_FALSE(r.ok()) << bad;
    EXPECT_EQ(r.error().domain, ErrorDomain::kFormat);
    EXPECT_EQ(r.error().code, static_cast<int>(ErrorCode::Malformed)) << bad;
    // fromString has no error to return, so the text that parse refuses comes out as not-a-number.
    EXPECT_TRUE(DecimalNumber::fromString(bad).isNaN()) << bad;
  }
  // These are well formed but out of range, hence a code other than Malformed. A tiny value is
  // refused like a huge one, and the last exponent does not even fit in 32 bits.
  for (const char* huge : {"1e200", "1e-200", "1e99999999999"}) {
    auto r = DecimalNumber::parse(huge);
    ASSERT_FALSE(r.ok()) << huge;
    EXPECT_EQ(r.error().code, static_cast<int>(ErrorCode::TooLarge)) << huge;
  }

  auto byZero = dec("1").dividing(DecimalNumber::zero());
  ASSERT_FALSE(byZero.ok());
  EXPECT_EQ(byZero.error().domain, ErrorDomain::kDecimal);
  EXPECT_EQ(byZero.error().code, static_cast<int>(ErrorCode::BadArgument));
  // Zero divided by zero is an error as well, not not-a-number; the divisor written 0.00 counts as
  // zero.
  EXPECT_FALSE(DecimalNumber::zero().dividing(dec("0.00")).ok());

  // Each factor is in range, but the product is 8.1e301 and is refused.
  auto overflow = dec("9e150").multiplying(dec("9e150"));
  ASSERT_FALSE(overflow.ok());
  EXPECT_EQ(overflow.error().code, static_cast<int>(ErrorCode::TooLarge));
  // The product is 1e-200, which as text is refused above; reached by arithmetic it becomes zero
  // without an error.
  EXPECT_EQ(dec("1e-100").multiplying(dec("1e-100"))->description(), "0");  // underflow reads as zero

  // Not a number passes through arithmetic and compares equal to nothing.
  DecimalNumber nan = DecimalNumber::fromString("12a");
  EXPECT_EQ(nan.description(), "NaN");
  EXPECT_TRUE(nan.adding(dec("1"))->isNaN());
  EXPECT_TRUE(dec("1").multiplying(nan)->isNaN());
  // Not-a-number is dealt with before the zero divisor, so this succeeds where 1 divided by zero
  // fails.
  EXPECT_TRUE(nan.dividing(DecimalNumber::zero())->isNaN());
  EXPECT_FALSE(nan == nan);
  // Both orderings are false, so a caller must not take "not less" to mean "greater or equal".
  EXPECT_FALSE(nan < dec("1") || nan > dec("1"));
  EXPECT_TRUE(std::isnan(nan.doubleValue()));
}

TEST(DecimalNumber, BinaryNumbersCrossOnlyAtTheEdges) {
  EXPECT_EQ(DecimalNumber::fromDouble(0.1).description(), "0.1");
  // The float nearest to 0.95 is 0.949999988079071044921875; the expected text ends after 15
  // significant digits and does not return to 0.95.
  EXPECT_EQ(DecimalNumber::fromDouble(0.95f).description(), "0.949999988079071");  // a float widened, as sent
  EXPECT_EQ(DecimalNumber::fromDouble(-1234.5).description(), "-1234.5");
  EXPECT_EQ(DecimalNumber::fromDouble(1e-7).description(), "0.0000001");
  EXPECT_TRUE(DecimalNumber::fromDouble(std::numeric_limits<double>::infinity()).isNaN());
  EXPECT_EQ(dec("59.97").doubleValue(), 59.97);
  EXPECT_EQ(dec("-0.1").longDoubleValue(), -0.1L);
  // Written as a subtraction because 9223372036854775808 alone does not fit in a long long.
  EXPECT_EQ(DecimalNumber(-9223372036854775807LL - 1).description(), "-9223372036854775808");
  EXPECT_EQ(DecimalNumber(1200).description(), "1200");
  // The largest unsigned 64-bit value must not pass through a signed type, where it would turn
  // into -1.
  EXPECT_EQ(DecimalNumber(18446744073709551615ULL).description(), "18446744073709551615");
  EXPECT_EQ(DecimalNumber::parse("-3"), DecimalNumber(-3));
  EXPECT_FALSE(DecimalNumber(0).isNegative());
  // 0.95 given as a binary number must not become 0 on its way in.
  static_assert(!std::is_constructible_v<DecimalNumber, double>);
  // Checked at compile time: a float must not slip in through an implicit conversion either;
  // fromDouble is the explicit way.
  static_assert(!std::is_convertible_v<float, DecimalNumber>);
}
