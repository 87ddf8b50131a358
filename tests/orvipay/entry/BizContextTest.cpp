/*
 * Checks how the SDK's biz context is built, merged with the one an order brings along, and placed
 * at the end of that order. The merge picks one object out of free text, lays its entries over the
 * SDK's and gives nothing when the pick is not valid JSON; appending then leaves the order as it
 * was. Contexts are mostly compared as parsed values through json and withEntries, so key order
 * does not matter. Each of these tests builds an EntryTestHost first, because the context reads
 * the host's info plist and the stored payment type. The last tests cover the text helpers of
 * NSStringAPEX.
 */
#include "orvipay/entry/BizContext.h"

#include <gtest/gtest.h>

#include "orvipay/support/APayDefaultsKeys.h"
#include "orvipay/support/NSStringAPEX.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/orvipay/entry/EntryTestHost.h"

using namespace orvipay;

namespace {

using orvtest::EntryTestHost;
using platform::Value;

// The base of every expected context. "an" and "av" come from the host's info plist and turn empty
// without it; "sc" is missing because it is added for a stored type of "urlpay".
const Value kSdkContext{{"appkey", "4841933671911477"},
                        {"ty", "ios_lite"},
                        {"sv", "h.a.3.5.7"},
                        {"an", "com.corv.test"},
                        {"av", "42"}};

// Text that fails to parse is recorded as a failure and gives an empty Value, so the caller's
// comparison still runs instead of the test breaking off.
Value json(std::string_view text) {
  auto v = Value::fromJSON(text);
  EXPECT_TRUE(v) << text;
  return std::move(v).valueOr(Value());
}

std::string repeated(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// Takes base by value, so the shared kSdkContext is not altered. An entry of extra replaces one
// with the same key: {"ty":"mine"} over the SDK's entries leaves a single "ty" with "mine".
Value withEntries(Value base, const Value& extra) {
  for (const auto& [k, v] : extra.asDictionary()) base.set(k, v);
  return base;
}

TEST(BizContextTest, DictionaryNamesTheSdkAndTheHost) {
  EntryTestHost host({.launch = false});
  EXPECT_EQ(BizContext().getBizContextDict(), kSdkContext);
  EXPECT_EQ(json(BizContext::getBizContext()), kSdkContext);
  EXPECT_EQ(BizContext::getBizContext().find(' '), std::string::npos) << "compact JSON";

  // Set only after the comparisons above, since the extra "sc" entry would make the dictionary
  // differ from kSdkContext.
  platform::UserDefaults::standardUserDefaults().setObject("urlpay", APayDefaultsKeys::kType);
  EXPECT_EQ(BizContext().getBizContextDict()["sc"], Value("h5tonative"));
}

TEST(BizContextTest, MissingInfoPlistGivesEmptyHostFields) {
  EntryTestHost host({.infoPlist = false, .launch = false});
  Value dict = BizContext().getBizContextDict();
  // The keys stay in the dictionary with empty text.
  EXPECT_EQ(dict["an"], Value(""));
  EXPECT_EQ(dict["av"], Value(""));
}

TEST(BizContextTest, MergeTakesTheFirstShortestObjectAndLetsTheCallerWin) {
  EntryTestHost host({.launch = false});
  struct Case {
    const char* name;
    std::string text;
    std::optional<Value> merged;  // the caller's entries laid over the SDK's
  };
  // The pick is made once and not retried. In {"a":{"b":1}} it ends at the first closing brace,
  // giving {"a":{"b":1}, which is not valid JSON, so there is no merge at all; likewise a brace
  // inside a string spoils the pick even though {"b":2} follows. Empty braces do merge, and leave
  // the SDK's entries as they are. The long rows also bear on cost: scanning on from each of 5,000
  // open braces to the end of the line would take about 12.5 million steps.
  const Case cases[] = {
      {"empty", "", std::nullopt},
      {"no braces", "bizcontext=abc", std::nullopt},
      {"caller's keys", R"(bizcontext={"x":"1","ty":"mine"})", Value{{"x", "1"}, {"ty", "mine"}}},
      {"first object only", R"({"a":1} {"b":2})", Value{{"a", 1}}},
      {"nested object is cut at its first brace", R"({"a":{"b":1}})", std::nullopt},
      {"not JSON", "{not json}", std::nullopt},
      {"object across a line break", "{\"a\":\n1} {\"b\":2}", Value{{"b", 2}}},
      // The pick is the first "{" with a "}" after it on the same line, up to that "}",
      // whatever JSON the text holds.
      {"a closing brace before any opening one", R"(}x{"a":1}})", Value{{"a", 1}}},
      {"a closing brace inside a string cuts the object", R"({"a":"}"} {"b":2})", std::nullopt},
      {"empty braces", "x{}y", Value::dictionary()},
      {"an unclosed brace earlier on the line", R"({oops {"b":2})", std::nullopt},
      {"an unclosed brace on an earlier line", "{oops\n{\"b\":2}", Value{{"b", 2}}},
      {"a carriage return ends a line", "{oops\r{\"b\":2}", Value{{"b", 2}}},
      {"a line ending in CR LF", "{oops\r\n}{\"b\":2}", Value{{"b", 2}}},
      // Every line end of the pattern's "." ends a line, those beyond LF and CR too.
      {"a vertical tab ends a line", "{\v}{\"b\":2}", Value{{"b", 2}}},
      {"a form feed ends a line", "{oops\f{\"b\":2}", Value{{"b", 2}}},
      {"a next-line character ends a line", "{oops\u0085{\"b\":2}", Value{{"b", 2}}},
      {"a line separator ends a line, inside a string too", "{\"a\":\"x\u2028\"}{\"b\":2}", Value{{"b", 2}}},
      {"a paragraph separator ends a line", "{\"a\":\u2029 1}{\"b\":2}", Value{{"b", 2}}},
      {"closed on a later line only", "{\"a\":1\n}", std::nullopt},
      {"the closing brace missing at the end", "{\"a\":1}\n{\"b\":2", Value{{"a", 1}}},
      {"nothing closed at the end", "x\n{\"b\":2", std::nullopt},
      {"many opening braces, none closed", std::string(5000, '{'), std::nullopt},
      {"many opening braces, then an object on the next line", std::string(5000, '{') + "\n{\"b\":2}",
       Value{{"b", 2}}},
      {"an unclosed brace on each of many lines", repeated("{x\n", 2000) + R"({"b":2})", Value{{"b", 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto merged = BizContext().getBizContextWithExBizContext(c.text);
    // Asserted before the contents, because no merge and a merge that adds nothing are different
    // outcomes.
    ASSERT_EQ(merged.has_value(), c.merged.has_value());
    if (merged) {
      EXPECT_EQ(json(*merged), withEntries(kSdkContext, *c.merged));
    }
  }
}

// The order without its biz context, and the context it ends up with.
struct Split {
  std::string rest;
  std::string context;  // as it stands in the order
};
// Searches from the back because the context is appended last; a copy of the order's own context
// that was not removed then stays in rest and fails the comparison there.
Split splitOrder(const std::string& order, bool quoted) {
  const std::string marker = quoted ? "&bizcontext=\"" : "&bizcontext=";
  std::size_t pos = order.rfind(marker);
  EXPECT_NE(pos, std::string::npos) << order;
  // The expectation above only records the failure, so the missing marker still has to be caught
  // before pos is used in arithmetic.
  if (pos == std::string::npos) return {order, ""};
  std::string context = order.substr(pos + marker.size());
  if (quoted) {
    EXPECT_EQ(context.back(), '"');
    // Takes off just the final quote; the quotes of the JSON itself stand unescaped in the quoted
    // form and belong to the context.
    context.pop_back();
  }
  return {order.substr(0, pos), context};
}

TEST(BizContextTest, AppendMergesWithTheOrdersOwnContextInBothForms) {
  EntryTestHost host({.launch = false});
  const std::string ownEncoded = platform::percentEncode(R"({"x":"1"})", platform::PercentEncodeSet::Unreserved);
  struct Case {
    const char* name;
    std::string order;
    bool quoted;
    std::string rest;
    Value extra;  // the order's own entries expected in the context
  };
  // The context ends up last wherever it stood before, and the form follows the order: quoted
  // orders carry it in quotes, plain ones with a context of their own carry it escaped. Three
  // leading copies bring three "&", of which two remain, hence "&&b=2". The 20,000 plain copies of
  // 18 characters make some 360,000; shifting the remaining text for each removal would mean
  // billions of character moves.
  const Case cases[] = {
      {"plain, none", "a=1&b=2", false, "a=1&b=2", Value::dictionary()},
      {"plain, in the middle", "a=1&bizcontext=" + ownEncoded + "&b=2", false, "a=1&b=2", Value{{"x", "1"}}},
      {"plain, first", "bizcontext=" + ownEncoded + "&b=2", false, "b=2", Value{{"x", "1"}}},
      {"plain, last", "a=1&bizcontext=" + ownEncoded, false, "a=1", Value{{"x", "1"}}},
      {"quoted, none", R"(a="1"&b="2")", true, R"(a="1"&b="2")", Value::dictionary()},
      {"quoted, in the middle", R"(a="1"&bizcontext="{"x":"1"}"&b="2")", true, R"(a="1"&b="2")", Value{{"x", "1"}}},
      {"quoted, first", R"(bizcontext="{"x":"1"}"&b="2")", true, R"(b="2")", Value{{"x", "1"}}},
      {"quoted, last", R"(a="1"&bizcontext="{"x":"1"}")", true, R"(a="1")", Value{{"x", "1"}}},
      // Every copy of the order's own context goes, however many it carries.
      {"plain, repeated", "a=1" + repeated("&bizcontext=%7B%7D", 20000) + "&b=2", false, "a=1&b=2",
       Value::dictionary()},
      {"plain, repeated from the start", repeated("bizcontext=%7B%7D&", 3) + "b=2", false, "&&b=2",
       Value::dictionary()},
      {"quoted, repeated", R"(a="1")" + repeated(R"(&bizcontext="{"x":"1"}")", 20000) + R"(&b="2")", true,
       R"(a="1"&b="2")", Value{{"x", "1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string appended = BizContext::appendBizContextIntoOrderStr(c.order);
    Split split = splitOrder(appended, c.quoted);
    EXPECT_EQ(split.rest, c.rest);
    // A plain order without its own context carries unescaped JSON. Decoding it here is harmless,
    // as the SDK's entries contain no percent sign.
    std::string context = c.quoted ? split.context : platform::percentDecode(split.context).value_or("");
    EXPECT_EQ(json(context), withEntries(kSdkContext, c.extra)) << appended;
  }
  // Without a context of its own, a plain order carries the SDK's JSON as it is.
  EXPECT_EQ(BizContext::appendBizContextIntoOrderStr("a=1&b=2"), "a=1&b=2&bizcontext=" + BizContext::getBizContext());
}

TEST(BizContextTest, AnOwnContextThatCannotBeMergedLeavesTheOrderUnchanged) {
  EntryTestHost host({.launch = false});
  // Each order here fails at its own stage: no braces in the text, an object cut at its inner
  // closing brace, an escape that can't be decoded, an array instead of an object, and a context
  // that is the entire order. The last would merge by its contents, {"x":1}, yet it too comes back
  // as it was.
  const std::string orders[] = {
      "a=1&bizcontext=notjson&b=2",
      "a=1&bizcontext=%7B%22a%22%3A%7B%22b%22%3A1%7D%7D&b=2",  // a nested object
      "a=1&bizcontext=%7B%ZZ&b=2",                              // an invalid escape
      R"(a="1"&bizcontext="[1,2]"&b="2")",
      "bizcontext=%7B%22x%22%3A1%7D",                           // nothing else to keep it apart
  };
  for (const std::string& order : orders) EXPECT_EQ(BizContext::appendBizContextIntoOrderStr(order), order);
}

TEST(NSStringAPEXTest, RandomTextComesFromTheAlphabet) {
  EXPECT_EQ(NSStringAPEX::randomNumWithCount(0), "");
  std::string a = NSStringAPEX::randomNumWithCount(30);
  std::string b = NSStringAPEX::randomNumWithCount(30);
  ASSERT_EQ(a.size(), 30u);
  EXPECT_EQ(a.find_first_not_of(NSStringAPEX::kRandomAlphabet), std::string::npos);
  // With n characters drawn evenly, two texts of 30 agree by chance once in n to the power of 30,
  // so equal texts mean that the generator repeats itself.
  EXPECT_NE(a, b);
}

TEST(NSStringAPEXTest, UrlEncodingEscapesEveryReservedCharacter) {
  // Only letters, digits and "-._~" pass through. A space becomes %20 rather than "+", and "é"
  // becomes two escapes because it is two bytes in UTF-8.
  EXPECT_EQ(NSStringAPEX::urlStrWithUnencode("aZ0-._~ !*'();:@&=+$,/?%#[]{}\"é"),
            "aZ0-._~%20%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D%7B%7D%22%C3%A9");
}

TEST(NSStringAPEXTest, ParseOrderDropsQuotesAndEmptyPairs) {
  auto fields = NSStringAPEX::parseOrder(R"(partner="P4410"&out_trade_no=N1&=x&empty=""&bare&k=v=w)");
  ASSERT_TRUE(fields);
  // "=x" is dropped for its missing key, empty="" because nothing is left without the quotes, and
  // "bare" because it has no "=". From "k=v=w" only the part between the first and second "=" is
  // kept, so a value holding "=" comes out shortened.
  EXPECT_EQ(*fields, (Value{{"partner", "P4410"}, {"out_trade_no", "N1"}, {"k", "v"}}));
  // An empty order gives no dictionary at all, not an empty one.
  EXPECT_FALSE(NSStringAPEX::parseOrder(""));
  EXPECT_FALSE(NSStringAPEX::objectWithString("{oops"));
}

}  // namespace
