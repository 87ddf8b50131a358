/*
 * Checks both directions of the envelope's part framing: appendPart puts a five-digit decimal
 * length in front of the bytes it adds, and readLength reads such a field back from a given
 * offset.
 */
#include "orvipay/security/APayFraming.h"

#include <gtest/gtest.h>

using namespace orvipay;

namespace {

using platform::Bytes;

TEST(APayFramingTest, PartsBelowOneHundredThousandBytesAreFramedWithFiveDigits) {
  Bytes out = platform::toBytes("head");
  ASSERT_TRUE(APayFraming::appendPart(out, platform::toBytes("abc")));
  ASSERT_TRUE(APayFraming::appendPart(out, Bytes{}));
  EXPECT_EQ(platform::toString(out), "head00003abc00000");

  // 99999 is the last length five digits can hold; one byte more is refused and leaves the buffer
  // as it was.
  Bytes largest(99999, 'z');
  Bytes framed;
  ASSERT_TRUE(APayFraming::appendPart(framed, largest));
  EXPECT_EQ(platform::toString(Bytes(framed.begin(), framed.begin() + 5)), "99999");

  Bytes unchanged = platform::toBytes("keep");
  EXPECT_FALSE(APayFraming::appendPart(unchanged, Bytes(100000, 'z')));
  EXPECT_EQ(platform::toString(unchanged), "keep");
}

TEST(APayFramingTest, ALengthFieldIsExactlyFiveDigits) {
  struct Case {
    const char* body;
    std::size_t offset;
    std::optional<std::size_t> length;
  };
  // From offset 1 of "00012" only four characters remain. A minus sign or leading space is
  // refused, though strtoul would take both.
  for (const Case& c : {Case{"00012rest", 0, 12}, Case{"xx99999", 2, 99999}, Case{"00000", 0, 0},
                        Case{"0001", 0, std::nullopt}, Case{"00012", 1, std::nullopt}, Case{"00012", 9, std::nullopt},
                        Case{"0a012", 0, std::nullopt}, Case{" 0012", 0, std::nullopt},
                        Case{"-0012", 0, std::nullopt}}) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(APayFraming::readLength(std::string_view(c.body), c.offset), c.length);
  }
}

}  // namespace
