/*
 * Checks the number box: what each initialiser stores, how accessors convert it, how boxes
 * compare, and how one is archived and restored. A box may hold no number, and that state has its
 * own description and archive result.
 */
#include "device/rpc/GWNumber.h"

#include <gtest/gtest.h>

#include <limits>

using namespace device;

namespace {

using platform::Value;

TEST(GWNumber, InitialisersStoreTheirTypeAndAccessorsConvert) {
  // One box is reused throughout: each initialiser replaces the stored number, and accessors
  // called on their own lines read the latest one.
  GWNumber n;
  EXPECT_EQ(n.description(), "(null)");
  EXPECT_EQ(n.initWithChar(-5).number(), Value(-5));
  EXPECT_EQ(n.initWithUnsignedChar(250).unsignedCharValue(), 250);
  // Still the 250 stored above: 250 - 256 = -6 where char is signed, and the cast keeps the check
  // right where it is not.
  EXPECT_EQ(n.charValue(), static_cast<char>(-6));
  // Negative values wrap modulo the target's width: 65536 - 2 = 65534.
  EXPECT_EQ(n.initWithShort(-2).unsignedShortValue(), 65534);
  EXPECT_EQ(n.initWithUnsignedInt(4000000000u).intValue(), static_cast<int>(4000000000u));
  EXPECT_EQ(n.initWithLongLong(-1).unsignedLongLongValue(), std::numeric_limits<unsigned long long>::max());
  EXPECT_EQ(n.initWithUnsignedLongLong(std::numeric_limits<unsigned long long>::max()).unsignedLongLongValue(),
            std::numeric_limits<unsigned long long>::max());
  // Conversion to an integer cuts towards zero, giving -2 and not -3.
  EXPECT_EQ(n.initWithDouble(-2.75).intValue(), -2);
  EXPECT_EQ(n.longValue(), -2);
  EXPECT_EQ(n.initWithBool(true).description(), "1");
  EXPECT_EQ(n.initWithInteger(-9).stringValue(), "-9");
  EXPECT_EQ(n.initWithUnsignedInteger(9).unsignedIntegerValue(), 9u);
  // A float keeps its own shortest form, not the wider double's digits.
  EXPECT_EQ(n.initWithFloat(0.1f).description(), "0.1");
  EXPECT_EQ(n.floatValue(), 0.1f);
}

TEST(GWNumber, ComparesNumbersAndEqualsOnlyPlainNumbers) {
  GWInteger three, alsoThree, four;
  three.initWithInt(3);
  // Stored as a double, yet equal to the int 3: numbers are compared by value, not by stored type.
  alsoThree.initWithDouble(3.0);
  four.initWithInt(4);
  EXPECT_EQ(three.compare(four), -1);
  EXPECT_EQ(four.compare(three), 1);
  EXPECT_TRUE(three.isEqualToNumber(alsoThree));
  EXPECT_TRUE(three.isEqual(GWValue(3)));
  EXPECT_TRUE(three.isEqual(GWValue(3.0)));
  EXPECT_FALSE(three.isEqual(GWValue("3")));
  auto box = std::make_shared<GWInteger>();
  box->initWithInt(3);
  // A box passed as the other value is unequal even when it holds the same 3.
  EXPECT_FALSE(three.isEqual(GWValue(box)));
}

TEST(GWNumber, ArchivesUnderValue) {
  GWLong n;
  n.initWithLongLong(12);
  Value coder = Value::dictionary();
  n.encodeWithCoder(coder);
  EXPECT_EQ(coder, (Value{{"value", 12}}));
  GWLong back;
  EXPECT_EQ(back.initWithCoder(coder).longLongValue(), 12);

  Value empty = Value::dictionary();
  // A box without a number writes no key at all, rather than a null.
  GWLong().encodeWithCoder(empty);
  EXPECT_TRUE(empty.empty());
  GWLong notANumber;
  // Text is not converted on restoring, so "12" leaves the box without a number.
  notANumber.initWithCoder(Value{{"value", "12"}});
  EXPECT_TRUE(notANumber.number().isNone());
}

}  // namespace
