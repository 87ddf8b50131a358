/*
 * Pins down how platform::Value reads, prints and parses, mostly through tables of cases. The
 * loose accessors turn a value of another kind into a number, flag or text; description(),
 * stringValue() and toJSON() must agree on how a double is written; and fromJSON() gives either a
 * value or an error with a code. Each test builds its own values, so they share no state and can
 * run in any order.
 */
#include "platform/foundation/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

using platform::Value;

TEST(Value, LooseAccessorsReadRepliesTheWayTheOriginalDoes) {
  struct Case {
    Value v;
    int i;
    double d;
    bool b;
    std::string s;
  };
  // Text is read up to the end of its leading number, after blanks, so " -7abc" gives -7 while its
  // string stays as written. Fractions are cut toward zero: 2.5 gives 2 and -2.5 gives -2.
  // 99999999999 does not fit an int and stops at the largest one, though the double keeps it
  // whole. What has no number reads as 0, and only the word "true" is then still true.
  const Case cases[] = {
      {Value(), 0, 0, false, ""},
      {Value::null(), 0, 0, false, ""},
      {Value(12), 12, 12, true, "12"},
      {Value("12"), 12, 12, true, "12"},
      {Value(" -7abc"), -7, -7, true, " -7abc"},
      {Value("3.9"), 3, 3.9, true, "3.9"},
      {Value("abc"), 0, 0, false, "abc"},
      {Value("true"), 0, 0, true, "true"},
      {Value("false"), 0, 0, false, "false"},
      {Value("0"), 0, 0, false, "0"},
      {Value("007"), 7, 7, true, "007"},
      {Value(true), 1, 1, true, "1"},
      {Value(false), 0, 0, false, "0"},
      {Value(2.5), 2, 2.5, true, "2.5"},
      {Value(-2.5), -2, -2.5, true, "-2.5"},
      {Value("99999999999"), std::numeric_limits<int>::max(), 99999999999.0, true, "99999999999"},
      {Value::array({1}), 0, 0, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v.description());
    EXPECT_EQ(c.v.intValue(), c.i);
    EXPECT_DOUBLE_EQ(c.v.doubleValue(), c.d);
    EXPECT_EQ(c.v.boolValue(), c.b);
    EXPECT_EQ(c.v.stringValue(), c.s);
  }
}

TEST(Value, DescriptionIsThePercentAtTextForm) {
  // An absent value and an explicit null are told apart in text: "(null)" against "<null>".
  EXPECT_EQ(Value().description(), "(null)");
  EXPECT_EQ(Value::null().description(), "<null>");
  EXPECT_EQ(Value(true).description(), "1");
  EXPECT_EQ(Value(0.1).description(), "0.1");
  EXPECT_EQ(Value(3.0).description(), "3");
  EXPECT_EQ(Value(1e100).description(), "1e+100");
  // This is 2^53 + 1, which a double cannot hold, so the exact digits show that integers do not
  // pass through one.
  EXPECT_EQ(Value(std::int64_t{9007199254740993}).description(), "9007199254740993");
  // Hex digits are grouped by four bytes, which leaves the fifth byte on its own.
  EXPECT_EQ(Value(platform::Bytes{1, 2, 3, 4, 5}).description(), "<01020304 05>");
}

// A double's text is what servers, the game and the player read (an order's amount, a
// level, a timestamp): as the phone writes it, whole numbers in plain decimal, and the
// same text in a description and in JSON.
TEST(Value, ADoubleIsWrittenAsThePhoneWritesIt) {
  // Length alone does not pick the form: 100000 stays plain although 1e+05 is shorter, while 1e17
  // turns scientific. 2^64 is plain again, with 20 characters against 22 for
  // 1.8446744073709552e+19. On the small side 0.0001 is the last plain power of ten in the table.
  struct {
    double d;
    const char* text;
  } cases[] = {
      {100000.0, "100000"},
      {-100000.0, "-100000"},
      {1700000000.0, "1700000000"},
      {1700000000.5, "1700000000.5"},
      {9007199254740992.0, "9007199254740992"},
      {-9007199254740992.0, "-9007199254740992"},
      {99999999999999984.0, "99999999999999984"},
      {1e17, "1e+17"},
      {1e21, "1e+21"},
      {18446744073709551616.0, "18446744073709551616"},  // shorter than its scientific form
      {123456.5, "123456.5"},
      {6.5, "6.5"},
      {0.1, "0.1"},
      {0.0001, "0.0001"},
      {0.00001, "1e-05"},
      {0.0, "0"},
      {-0.0, "-0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Value(c.d).description(), c.text);
    EXPECT_EQ(Value(c.d).stringValue(), c.text);
    EXPECT_EQ(Value::array({c.d}).toJSON(), std::string("[") + c.text + "]");
    // Compared exactly, so the text must carry enough digits to restore the same double. As -0.0
    // equals 0.0, only the text checks above notice a lost sign.
    auto back = Value::fromJSON(Value(c.d).toJSON());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->doubleValue(), c.d) << "the text reads back as the same number";
  }
}

// A failed lookup gives a none value that can itself be looked up, so a chain such as
// v["missing"]["deeper"] needs no check at each step.
TEST(Value, MissingKeysAndWrongShapesReadAsNone) {
  Value v = {{"a", Value({{"b", 1}})}, {"list", Value::array({"x"})}};
  EXPECT_EQ(v["a"]["b"].intValue(), 1);
  EXPECT_TRUE(v["missing"]["deeper"].isNone());
  EXPECT_TRUE(v["list"]["key"].isNone());
  EXPECT_TRUE(v["list"][5].isNone());
  EXPECT_EQ(v["list"][0].stringValue(), "x");
  EXPECT_EQ(v["missing"].description(), "(null)");
}

TEST(Value, JsonRoundTripAndWriterRules) {
  auto parsed = Value::fromJSON(R"({"n":1,"d":1.5,"s":"a/b","list":[true,null],"big":18446744073709551615})");
  ASSERT_TRUE(parsed);
  EXPECT_EQ((*parsed)["n"].type(), Value::Type::Int);
  EXPECT_EQ((*parsed)["list"][1].type(), Value::Type::Null);
  // 2^64 - 1 is beyond a signed 64-bit integer, so it is read as a double and neither wraps nor
  // fails.
  EXPECT_EQ((*parsed)["big"].type(), Value::Type::Double);
  EXPECT_EQ(Value::fromJSON(parsed->toJSON()), parsed);

  Value special = {{"k\"/", "v\n/"}, {"inf", std::numeric_limits<double>::infinity()},
                   {"nan", std::nan("")}};
  // JSON has no infinity or NaN, so both become null. Keys come out sorted: "inf" precedes the "k"
  // key that was given first.
  EXPECT_EQ(special.toJSON(), R"({"inf":null,"k\"/":"v\n/","nan":null})");
  EXPECT_EQ(special.toJSON({.escapeSlashes = true}), R"({"inf":null,"k\"\/":"v\n\/","nan":null})");
}

TEST(Value, MalformedJsonIsAnErrorNotACrash) {
  const char* bad[] = {"", "{", "[1,", "{\"a\":}", "nul", "\"\\u12\"", "{\"a\" 1}", "1 2"};
  for (const char* text : bad) {
    auto parsed = Value::fromJSON(text);
    ASSERT_FALSE(parsed) << text;
    EXPECT_EQ(parsed.error().code, static_cast<int>(platform::ErrorCode::Malformed)) << text;
    EXPECT_FALSE(parsed.error().description.empty()) << text;
  }
  std::string deep(100000, '[');
  EXPECT_FALSE(Value::fromJSON(deep));
  // The brackets balance, so depth is the only thing wrong, and it has its own code, TooLarge in
  // place of Malformed.
  std::string nested = std::string(600, '[') + std::string(600, ']');
  auto tooDeep = Value::fromJSON(nested);
  ASSERT_FALSE(tooDeep);
  EXPECT_EQ(tooDeep.error().code, static_cast<int>(platform::ErrorCode::TooLarge));
}

// A NUL byte must not end the document early: what follows it would pass unread.
TEST(Value, ANulByteOnlyReadsEscapedInsideAString) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    std::string text;
    std::optional<Value> read;  // nothing: the document is malformed
  };
  // The s suffix keeps the length of the literal. Without it the std::string would end at the
  // first NUL, and the bytes after it would never reach the parser.
  const Case cases[] = {
      {"after an object", "{\"code\":1,\"msg\":\"refused\"}\0,\"extra\":true}"s, std::nullopt},
      {"after a number", "123\0"s, std::nullopt},
      {"after a literal", "true\0"s, std::nullopt},
      {"at the start", "\0{}"s, std::nullopt},
      {"after trailing whitespace", "{\"a\":1} \n\0"s, std::nullopt},
      {"between array elements", "[1,\0 2]"s, std::nullopt},
      {"inside a string, raw", "{\"a\":\"x\0y\"}"s, std::nullopt},
      {"inside a string, escaped", R"({"a":"x\u0000y"})", Value{{"a", "x\0y"s}}},
      {"inside a key, escaped", R"({"\u0000":1})", Value{{"\0"s, 1}}},
      {"trailing whitespace alone", "{\"a\":1} \n\t", Value{{"a", 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto parsed = Value::fromJSON(c.text);
    if (!c.read) {
      // The streamed message is evaluated only when the check fails, so parsed is dereferenced
      // only when it holds a value.
      EXPECT_FALSE(parsed) << "read as " << parsed->toJSON();
      if (!parsed) {
        EXPECT_EQ(parsed.error().code, static_cast<int>(platform::ErrorCode::Malformed));
      }
    } else {
      EXPECT_TRUE(parsed) << parsed.error().description;
      if (parsed) {
        EXPECT_EQ(*parsed, *c.read);
      }
    }
  }
}
