/*
 * Feeds values, containers, boxes and models to GWJsonEncoder and compares the exact text that
 * comes out. One table of named cases drives two tests, the first matching the text and the second
 * parsing it back, so a new row gets both checks. The remaining tests call encoder methods
 * directly for what the table cannot show: the comma after a value, text kept between calls,
 * properties that fail to read, and the naming rule.
 */
#include "device/rpc/GWJsonEncoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "GWTestModels.h"

using namespace device;

namespace {

using List = GWValue::List;
using Map = GWValue::Map;

// encodeObject returns all the text its encoder holds, so each case needs an encoder that starts
// empty; a shared one would run the cases together.
std::string encode(const GWValue& v) { return GWJsonEncoder::encoder().encodeObject(v); }

struct EncodeCase {
  const char* name;
  // A factory, not a value: both table tests call it, so each gets a newly built model and none is
  // built during static initialisation.
  std::function<GWValue()> value;
  const char* json;
};

// 200 exceeds 127, 60000 exceeds 32767 and 4000000000 exceeds 2147483647, so passing one of them
// through the signed type of its width would change the text.
std::shared_ptr<TCScalars> scalars() {
  auto s = std::make_shared<TCScalars>();
  s->flag = true;
  s->tiny = -3;
  s->byte = 200;
  s->small = -300;
  s->wide = 60000;
  s->count = -70000;
  s->ucount = 4000000000u;
  // Minus (2^53 + 1), which a double cannot hold: the expected text keeps the final 3, so this
  // value must not pass through a double.
  s->big = -9007199254740993;
  // 2^64 - 1. The table expects 18446744073709551616, the nearest double, so unlike big this one
  // does not keep its exact digits.
  s->ubig = 18446744073709551615ull;
  // Expected as 0.1; widened to double first, it would print as 0.10000000149011612.
  s->ratio = 0.1f;
  s->amount = 2.5;
  return s;
}

// Most scalars sit in a List because position changes the output. Text alone gives {} and a date
// alone gives nothing, yet both are written as values inside a list. A box is 42 in a list but
// {"number":42} under a dictionary key. A missing value becomes null in a list, which keeps later
// elements in place, but drops its key from a dictionary.
const EncodeCase kCases[] = {
    {"text", [] { return List{"abc", ""}; }, R"(["abc",""])"},
    {"quote and tab escaped", [] { return List{"a\tb\"c"}; }, R"(["a\tb\"c"])"},
    {"control characters", [] { return List{std::string("\x01\x0b\b\f\n\r\\", 7)}; },
     R"(["\u0001\u000b\b\f\n\r\\"])"},
    {"solidus and non-ASCII as they are", [] { return List{"a/b é 中"}; }, R"(["a/b é 中"])"},
    {"numbers and booleans", [] { return List{1, -7, 2.5, 1e100, true, false}; }, "[1,-7,2.5,1e+100,1,0]"},
    {"non-finite numbers as null",
     [] {
       // JSON has no spelling for NaN or infinity.
       return List{std::numeric_limits<double>::quiet_NaN(), HUGE_VAL, -HUGE_VAL};
     },
     "[null,null,null]"},
    {"nested containers", [] { return List{List{}, Map{}, List{1, List{2}}, Map{{"k", List{}}}}; },
     R"([[],{},[1,[2]],{"k":[]}])"},
    {"empty list", [] { return List{}; }, "[]"},
    {"empty dictionary", [] { return Map{}; }, "{}"},
    {"dictionary in key order", [] { return Map{{"b", 1}, {"a", "x"}, {"c", Map{{"d", false}}}}; },
     R"({"a":"x","b":1,"c":{"d":0}})"},
    {"dictionary keys escaped", [] { return Map{{"k\"ey\n", 1}}; }, R"({"k\"ey\n":1})"},
    {"null marker in a list", [] { return List{GWValue::null()}; }, "[null]"},
    {"null marker as a dictionary value", [] { return Map{{"n", GWValue::null()}}; }, R"({"n":{}})"},
    {"missing in a list", [] { return List{GWValue(), 1}; }, "[null,1]"},
    {"missing dictionary value left out", [] { return Map{{"m", GWValue()}, {"n", 1}}; }, R"({"n":1})"},
    {"box in a list", [] { return List{makeInteger(42), makeBoolean(true)}; }, "[42,1]"},
    {"box as a dictionary value", [] { return Map{{"v", makeInteger(42)}}; }, R"({"v":{"number":42}})"},
    {"empty box", [] { return List{std::make_shared<GWLong>()}; }, "[null]"},
    {"date in a list as milliseconds", [] { return List{platform::Date{1.5}, platform::Date{0.0005}}; },
     "[1500,0.5]"},
    {"date alone is skipped", [] { return platform::Date{1.5}; }, ""},
    {"missing alone", [] { return GWValue(); }, ""},
    {"model without properties set", [] { return std::make_shared<TCText>(); }, "{}"},
    {"empty text kept, missing text left out",
     [] {
       auto t = std::make_shared<TCText>();
       t->title = "";
       return t;
     },
     R"({"title":""})"},
    {"every scalar kind", [] { return scalars(); },
     R"({"flag":1,"tiny":-3,"byte":200,"small":-300,"wide":60000,"count":-70000,"ucount":4000000000,)"
     R"("big":-9007199254740993,"ubig":18446744073709551616,"ratio":0.1,"amount":2.5})"},
    {"inherited properties first, nested models, boxes, dates, containers",
     [] {
       auto r = std::make_shared<TCResult>();
       r->success = true;
       r->sdid = "s\"1";
       r->when = platform::Date{2};
       // As a model property a box is written as its bare number, unlike under a dictionary key.
       r->level = makeInteger(3);
       r->enabled = makeBoolean(false);
       r->child = std::make_shared<TCChild>();
       r->child->name = "c";
       // This child is untouched, yet gives {"count":0}: count is written even at zero, while the
       // unset name is left out.
       r->children = std::vector<std::shared_ptr<TCChild>>{std::make_shared<TCChild>()};
       r->tags = std::vector<std::string>{"x", "y"};
       r->dataMap = std::map<std::string, std::string>{{"IA1", "v"}};
       // Set but empty, so it is still written, as {}.
       r->extra = std::map<std::string, GWValue>{};
       // A null marker leaves the whole property out, so any is absent from the expected text;
       // under a dictionary key the same marker gives {}.
       r->any = GWValue::null();
       return r;
     },
     R"({"success":1,"sdid":"s\"1","when":2000,"level":3,"enabled":0,"child":{"name":"c","count":0},)"
     R"("children":[{"count":0}],"tags":["x","y"],"dataMap":{"IA1":"v"},"extra":{}})"},
    {"list of models", [] { return List{std::make_shared<TCText>(), std::make_shared<TCChild>()}; },
     R"([{},{"count":0}])"},
    {"a plain value alone has no properties", [] { return GWValue("text"); }, "{}"},
    {"a box alone is an object", [] { return makeInteger(7); }, R"({"number":7})"},
};

TEST(GWJsonEncoder, EncodesByTheTable) {
  for (const auto& c : kCases) {
    EXPECT_EQ(encode(c.value()), c.json) << c.name;
  }
}

TEST(GWJsonEncoder, EveryEncodedDocumentParses) {
  for (const auto& c : kCases) {
    std::string json = encode(c.value());
    // Some rows expect no output at all, and empty text is not a JSON document.
    if (json.empty()) continue;
    EXPECT_TRUE(platform::Value::fromJSON(json)) << c.name << ": " << json;
  }
}

// The comma belongs to the returned text, so code that closes a container after it has to drop the
// last one.
TEST(GWJsonEncoder, JsonValueFromQuotesAndEndsWithAComma) {
  EXPECT_EQ(GWJsonEncoder::jsonValueFrom("plain"), "\"plain\",");
  EXPECT_EQ(GWJsonEncoder::jsonValueFrom("a\tb\"c"), "\"a\\tb\\\"c\",");
  // The length 2 is needed: without it the string would end at the leading NUL and be empty.
  EXPECT_EQ(GWJsonEncoder::jsonValueFrom(std::string("\0\x1f", 2)), "\"\\u0000\\u001f\",");
}

// The text survives between calls, so one encoder serves one document; [1]{} is no longer valid
// JSON.
TEST(GWJsonEncoder, CallsAppendToOneDocument) {
  GWJsonEncoder encoder;
  encoder.encodeObject(List{1});
  EXPECT_EQ(encoder.encodeObject(Map{}), "[1]{}");
  EXPECT_EQ(encoder.JSONRepresentation(), "[1]{}");
}

TEST(GWJsonEncoder, PropertiesThatCannotBeReadAreLeftOut) {
  // Reading TCChild's properties from a TCText raises for each of them.
  GWJsonEncoder encoder;
  TCText text;
  text.title = "t";
  // The class passed in decides which properties are read, not the object's own class: title is
  // set here and still does not appear.
  encoder.encodeObject(text, TCChild::gwClass(), false);
  EXPECT_EQ(encoder.JSONRepresentation(), "{}");
}

// The prefix goes only when an upper-case letter follows "is", and just that letter is lowered:
// isURL becomes uRL. The match is case-sensitive, so IsOpen stays.
TEST(GWJsonEncoder, NormalizePropertyName) {
  const std::pair<const char*, const char*> cases[] = {
      {"isEnabled", "enabled"}, {"isA", "a"},   {"isURL", "uRL"}, {"is", "is"}, {"isa", "isa"},
      {"island", "island"},     {"is1x", "is1x"}, {"IsOpen", "IsOpen"}, {"name", "name"}, {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(GWJsonEncoder::normalizePropertyName(in), out) << in;
}

}  // namespace
