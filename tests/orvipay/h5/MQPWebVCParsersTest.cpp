/*
 * Checks the string parsers of MQPWebVC by passing them fixed text and comparing what comes back.
 * No page, window or process is set up, so each check stands alone. In the two tables a nullptr
 * expectation means that the key, or the whole result, must be absent. One exit payload comes from
 * the simulated cashier page and the others are built by hand, so the parser has to accept both.
 */
#include <gtest/gtest.h>

#include "orvipay/h5/MQPWebVC.h"
#include "platform/foundation/Base64.h"
#include "sim/h5/H5CashierPage.h"

using namespace orvipay;

using platform::Value;

namespace {

TEST(MQPWebVCParsers, ReturnQueryKeepsOnlyPairsWithOneEqualsSign) {
  // "bad=a=b" has two equals signs and "lonely" has none, so neither becomes an entry. The bridge
  // parser tested next differs: it keeps "result=a=b" with the value "a=b".
  Value r = MQPWebVC::resultDicWithQuery("resultStatus=9000&memo=ok%20x&bad=a=b&lonely&=v");
  EXPECT_EQ(r["resultStatus"].stringValue(), "9000");
  EXPECT_EQ(r["memo"].stringValue(), "ok%20x");  // taken as it stands
  EXPECT_FALSE(r.contains("bad"));
  EXPECT_FALSE(r.contains("lonely"));
}

TEST(MQPWebVCParsers, BridgeQueryDecodesAndIgnoresWhatDoesNotFit) {
  struct Case {
    const char* query;
    const char* key;
    const char* expected;  // nullptr: absent
  } cases[] = {
      {"title=%E6%94%AF%E4%BB%98", "title", "支付"},
      {"title=a%ZZb", "title", nullptr},       // invalid escape
      {"title=", "title", nullptr},            // empty value
      {"=x&title=t", "title", "t"},            // empty key skipped, rest kept
      {"result=a=b", "result", "a=b"},         // split at the first "="
      {"t", "t", nullptr},                     // too short
  };
  for (const auto& c : cases) {
    Value d = MQPWebVC::dictionaryFromString(c.query);
    if (c.expected)
      EXPECT_EQ(d[c.key].stringValue(), c.expected) << c.query;
    else
      EXPECT_FALSE(d.contains(c.key)) << c.query;
  }
}

TEST(MQPWebVCParsers, ExitResultTakesTheLastCommandWithAStatus) {
  auto payload = [](const std::string& name) {
    return Value(platform::base64Encode(Value{{"name", name}}.toJSON()));
  };
  // In the row with 'first' and 'second' the later command has an empty status, so the earlier one
  // with 9000 is taken. In the next row both have a status, so the later 'b' with 4000 wins, and
  // its missing third argument reads as an empty result.
  struct Case {
    Value text;
    const char* status;  // nullptr: no result
    const char* memo;
    const char* result;
  } cases[] = {
      {Value(sim::H5CashierPage::exitPayload("9000", "ok", "r=1")), "9000", "ok", "r=1"},
      {payload("loc:setResult('first','9000','x');loc:setResult('second','','y')"), "9000", "first", "x"},
      {payload("loc:setResult('a','6001','');loc:setResult('b','4000')"), "4000", "b", ""},
      {payload("loc:setResult('short')"), nullptr, nullptr, nullptr},
      {payload("loc:close"), nullptr, nullptr, nullptr},
      {Value(platform::base64Encode(std::string("[1,2]"))), nullptr, nullptr, nullptr},
      {Value(platform::base64Encode(std::string("{\"name\":7}"))), nullptr, nullptr, nullptr},
      {Value("***not base64***"), nullptr, nullptr, nullptr},
      {Value(""), nullptr, nullptr, nullptr},
      {Value(42), nullptr, nullptr, nullptr},
      {Value(), nullptr, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    Value r = MQPWebVC::exitResult(c.text);
    if (!c.status) {
      EXPECT_TRUE(r.isNone()) << c.text.description();
      continue;
    }
    EXPECT_EQ(r["resultStatus"].stringValue(), c.status);
    EXPECT_EQ(r["memo"].stringValue(), c.memo);
    EXPECT_EQ(r["result"].stringValue(), c.result);
  }
}

TEST(MQPWebVCParsers, SubStringBetweenMarkers) {
  EXPECT_EQ(MQPWebVC::subStrInStr("func=exit&cbId=3&data=", "func=", "&cbId="), "exit");
  // Without the end marker there is no value, not the rest of the text.
  EXPECT_FALSE(MQPWebVC::subStrInStr("func=exit", "func=", "&cbId="));
  EXPECT_FALSE(MQPWebVC::subStrInStr("cbId=1", "func=", "&cbId="));
}

}  // namespace
