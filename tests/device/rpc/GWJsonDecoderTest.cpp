/*
 * Checks how GWJsonDecoder turns parsed JSON into models, number boxes, dates, lists and
 * dictionaries, and which inputs leave a value missing and which raise. Many tests go through
 * decode(), which parses a text and passes it on with a class name and an optional element class,
 * and decodeModel adds the cast to a model type. A failure that raises does so with a
 * GWJsonException, whose name raisedName returns for comparison. The last test calls the setters
 * for single properties directly, where the rules are stricter than in a full decode.
 */
#include "device/rpc/GWJsonDecoder.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "GWTestModels.h"
#include "device/rpc/GWJsonException.h"
#include "device/rpc/GWModelRegistry.h"
#include "platform/foundation/Log.h"

using namespace device;

namespace {

using platform::Value;

Value json(std::string_view text) {
  auto v = Value::fromJSON(text);
  EXPECT_TRUE(v) << text;
  // A text that does not parse has already failed the test, and an empty value lets the caller go
  // on.
  return v ? *v : Value();
}

GWValue decode(std::string_view className, std::string_view text, const GWClass* elementClass = nullptr) {
  return GWJsonDecoder::decoder().decodeWithClassName(className, elementClass, json(text));
}

template <class M>
std::shared_ptr<M> decodeModel(std::string_view text) {
  // The word "template" is needed because the argument depends on M. Without it the compiler would
  // read the "<" as a comparison.
  auto m = decode(M::kClassName, text).template objectAs<M>();
  EXPECT_TRUE(m) << text;
  // After a failed cast an empty model is returned, so callers can dereference the result without
  // a check of their own.
  return m ? m : std::make_shared<M>();
}

// Raises a GWJsonException with this name, or fails the test.
std::string raisedName(const std::function<void()>& fn) {
  // Exceptions of other types are not caught here and fail the test by themselves.
  try {
    fn();
  } catch (const GWJsonException& e) {
    return e.name();
  }
  return "(nothing raised)";
}

TEST(GWJsonDecoder, FillsEveryPropertyKind) {
  // Boxes convert, so "level" takes the text "12" and "enabled" the number 1. The date is in
  // milliseconds, so 1500 becomes 1.5 seconds. "success" and "resultCode" belong to the superclass
  // and are filled in the same pass, and a key without a property is skipped.
  auto r = decodeModel<TCResult>(R"({
      "success": true, "resultCode": "ok", "sdid": "S1", "when": 1500,
      "level": "12", "enabled": 1, "child": {"name": "c", "count": 2},
      "children": [{"name": "a"}, {"count": 3}], "tags": ["x", "y"],
      "dataMap": {"IA1": "v1", "IC2": ""}, "any": 4.5, "unknown": 1})");
  EXPECT_TRUE(r->success);
  EXPECT_EQ(r->resultCode, "ok");
  EXPECT_EQ(r->sdid, "S1");
  ASSERT_TRUE(r->when);
  EXPECT_DOUBLE_EQ(r->when->secondsSince1970, 1.5);
  ASSERT_TRUE(r->level && r->enabled && r->child);
  EXPECT_EQ(r->level->intValue(), 12);
  EXPECT_TRUE(r->enabled->boolValue());
  EXPECT_EQ(r->child->name, "c");
  EXPECT_EQ(r->child->count, 2);
  ASSERT_TRUE(r->children);
  ASSERT_EQ(r->children->size(), 2u);
  EXPECT_EQ((*r->children)[0]->name, "a");
  EXPECT_EQ((*r->children)[1]->count, 3);
  EXPECT_EQ(r->tags, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(r->dataMap, (std::map<std::string, std::string>{{"IA1", "v1"}, {"IC2", ""}}));
  EXPECT_EQ(r->any, GWValue(4.5));
}

TEST(GWJsonDecoder, ScalarsFromNumbersAndTexts) {
  struct Case {
    const char* json;
    std::function<bool(const TCScalars&)> check;
  };
  // Narrow integers keep the low bits: 300 - 256 = 44 in one byte, 70000 - 65536 = 4464 in two,
  // and -1 becomes 65535 when unsigned. Text is read up to the first character that does not
  // belong to the number, and an int is held to its range, so "99999999999" gives 2147483647. The
  // text "true" holds no number and gives false. 9007199254740993 is 2^53 + 1, which a double
  // cannot hold, so that case fails if the value passes through one.
  const Case cases[] = {
      {R"({"count": "42"})", [](auto& s) { return s.count == 42; }},
      {R"({"count": 7.9})", [](auto& s) { return s.count == 7; }},
      {R"({"count": " -12abc"})", [](auto& s) { return s.count == -12; }},
      {R"({"count": "99999999999"})", [](auto& s) { return s.count == 2147483647; }},
      {R"({"flag": 1})", [](auto& s) { return s.flag; }},
      {R"({"flag": true})", [](auto& s) { return s.flag; }},
      {R"({"flag": "true"})", [](auto& s) { return !s.flag; }},
      {R"({"tiny": "300"})", [](auto& s) { return s.tiny == 44; }},
      {R"({"byte": "300"})", [](auto& s) { return s.byte == 44; }},
      {R"({"small": "70000"})", [](auto& s) { return s.small == 4464; }},
      {R"({"wide": "-1"})", [](auto& s) { return s.wide == 65535; }},
      {R"({"ucount": "-1"})", [](auto& s) { return s.ucount == 4294967295u; }},
      {R"({"big": " -9000000000x"})", [](auto& s) { return s.big == -9000000000; }},
      {R"({"big": 9007199254740993})", [](auto& s) { return s.big == 9007199254740993; }},
      {R"({"ubig": "18"})", [](auto& s) { return s.ubig == 18u; }},
      {R"({"ubig": 18446744073709551615})",
       [](auto& s) { return s.ubig == std::numeric_limits<std::uint64_t>::max(); }},
      {R"({"ratio": "0.5"})", [](auto& s) { return s.ratio == 0.5f; }},
      {R"({"ratio": 1e300})", [](auto& s) { return s.ratio == std::numeric_limits<float>::infinity(); }},
      {R"({"amount": "1e3"})", [](auto& s) { return s.amount == 1000; }},
      {R"({"amount": -0.25})", [](auto& s) { return s.amount == -0.25; }},
  };
  for (const auto& c : cases) EXPECT_TRUE(c.check(*decodeModel<TCScalars>(c.json))) << c.json;
}

TEST(GWJsonDecoder, WrongJsonTypesLeavePropertiesUnset) {
  // "any" takes the number 4.5 in the test above, but neither a text nor an object. A "dataMap" of
  // the wrong type is not in this list because it raises.
  const char* texts[] = {
      R"({"sdid": 5})",         R"({"sdid": {"a": 1}})", R"({"sdid": ["x"]})", R"({"sdid": true})",
      R"({"sdid": null})",      R"({"when": "2020"})",   R"({"level": [1]})",  R"({"enabled": {}})",
      R"({"tags": "x"})",       R"({"children": {}})",   R"({"any": "text"})", R"({"any": {"a": 1}})",
      R"({"success": "true"})", R"({"success": [1]})",   R"({"resultCode": 0})",
  };
  for (const char* text : texts) {
    auto r = decodeModel<TCResult>(text);
    // Looks at every property and not just the one named in the text, so a value that lands in the
    // wrong place is noticed as well.
    EXPECT_FALSE(r->success || r->resultCode || r->sdid || r->when || r->level || r->enabled || r->child ||
                 r->children || r->tags || r->dataMap || r->extra || !r->any.isMissing())
        << text;
  }
}

TEST(GWJsonDecoder, ContainerElementsFollowTheElementClass) {
  // Has to exist before the decoding starts, to collect the message that is checked at the end.
  platform::LogCapture log;
  auto r = decodeModel<TCResult>(R"({
      "tags": ["a", 1, null, "b"], "dataMap": {"a": "x", "b": 2},
      "children": [{"name": "n"}, 5], "extra": {"k": 1}})");
  // Texts only in a list or dictionary of texts.
  EXPECT_EQ(r->tags, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(r->dataMap, (std::map<std::string, std::string>{{"a", "x"}}));
  // Any JSON value makes an instance of a model element class; a non-object one stays empty.
  ASSERT_TRUE(r->children);
  // The 5 keeps its place as an empty TCChild, whereas the list of texts dropped its 1 and null
  // and became shorter.
  ASSERT_EQ(r->children->size(), 2u);
  EXPECT_FALSE((*r->children)[1]->name);
  // No "extraElementClass" method: the dictionary stays unset, which is logged.
  EXPECT_FALSE(r->extra);
  EXPECT_TRUE(log.contains("+[TCResult extraElementClass]: unrecognized selector"));
}

TEST(GWJsonDecoder, DecodesByClassName) {
  const GWClass* child = &TCChild::gwClass();
  EXPECT_EQ(decode("B", "true").objectAs<GWBoolean>()->boolValue(), true);
  // Decoding by the class name "B" reads a word like "yes" as true, unlike a bool property, for
  // which the text "true" gives false.
  EXPECT_EQ(decode("B", R"("yes")").objectAs<GWBoolean>()->boolValue(), true);
  EXPECT_TRUE(decode("B", "[]").isMissing());
  // Text and untyped dictionaries come back as they are, whatever their JSON type.
  EXPECT_EQ(decode(R"(@"NSString")", "5"), GWValue(5));
  EXPECT_EQ(decode("NSString", R"({"a":[1]})"), GWValue(json(R"({"a":[1]})")));
  EXPECT_EQ(decode("NSDictionary", "7"), GWValue(7));
  // A class can be named bare or in the quoted form that property encodings use.
  EXPECT_TRUE(decode(R"(@"TCResult")", "{}").objectAs<TCResult>());
  EXPECT_TRUE(decode("TCResult", "{}").objectAs<TCResult>());
  EXPECT_EQ(decode("TCChild", R"({"name":"n"})").objectAs<TCChild>()->name, "n");
  // An unclosed quote, an empty quoted name and an empty text lead to no class, just like an
  // unknown name. The result is then missing and nothing is raised.
  for (const char* unknown : {R"(@"NoSuchClass")", "NoSuchClass", "", R"(@"TCResult)", "@\"\""}) {
    EXPECT_TRUE(decode(unknown, "{}").isMissing()) << unknown;
  }
  auto list = decode("NSArray", R"([{"name":"a"},{"name":"b"}])", child);
  ASSERT_TRUE(list.list());
  ASSERT_EQ(list.list()->size(), 2u);
  EXPECT_EQ((*list.list())[1].objectAs<TCChild>()->name, "b");
  // Without an element class there is nothing to make from the elements, so the list comes back
  // empty. A value that is not a list gives a missing result instead.
  EXPECT_EQ(decode("NSArray", "[1,2]"), GWValue(GWValue::List{}));
  EXPECT_TRUE(decode("NSArray", "{}", child).isMissing());
  auto dict = decode("NSDictionary", R"({"x":{"count":4}})", child);
  ASSERT_TRUE(dict.map());
  EXPECT_EQ(dict.map()->at("x").objectAs<TCChild>()->count, 4);
  EXPECT_EQ(decode("NSDate", "1500"), GWValue(platform::Date{1.5}));
  EXPECT_TRUE(decode("NSDate", R"("2020-01-01")").isMissing());
  EXPECT_EQ(decode("NSNumber", "5"), GWValue(5));
}

TEST(GWJsonDecoder, BoxFactories) {
  struct Case {
    const char* className;
    const char* json;
    std::function<bool(const GWNumber&)> check;
  };
  // Boxes cut wide numbers as scalar properties do: 300 - 256 = 44, 65601 - 65536 = 65 and 40000 -
  // 65536 = -25536. The description of the GWFloat is compared too, because 0.1f widened to a
  // double is about 0.10000000149 and must not be printed that way.
  const Case cases[] = {
      {"GWLong", R"("12345678901")", [](auto& n) { return n.longLongValue() == 12345678901; }},
      {"GWInteger", "true", [](auto& n) { return n.intValue() == 1; }},
      {"GWInteger", R"("42")", [](auto& n) { return n.intValue() == 42; }},
      {"GWByte", "300", [](auto& n) { return n.unsignedCharValue() == 44; }},
      {"GWCharacter", "65601", [](auto& n) { return n.unsignedShortValue() == 65; }},
      {"GWShort", "40000", [](auto& n) { return n.shortValue() == -25536; }},
      {"GWFloat", R"("0.1")", [](auto& n) { return n.floatValue() == 0.1f && n.description() == "0.1"; }},
      {"GWDouble", "2.5", [](auto& n) { return n.doubleValue() == 2.5; }},
      {"GWBoolean", "0", [](auto& n) { return !n.boolValue(); }},
  };
  for (const auto& c : cases) {
    auto box = decode(c.className, c.json).objectAs<GWNumber>();
    ASSERT_TRUE(box) << c.className << " " << c.json;
    // The checks go through GWNumber, whose getters convert to any type, so only the class name
    // shows that the right kind of box was made.
    EXPECT_EQ(box->className(), c.className);
    EXPECT_TRUE(c.check(*box)) << c.className << " " << c.json;
  }
  for (const char* name : {"GWInteger", "GWLong", "GWBoolean", "GWDouble"}) {
    EXPECT_TRUE(decode(name, "{}").isMissing()) << name;
    EXPECT_TRUE(decode(name, "null").isMissing()) << name;
  }
}

TEST(GWJsonDecoder, FailuresRaise) {
  const GWJsonDecoder decoder;
  struct Case {
    const char* what;
    std::function<void()> fn;
    const char* name;
  };
  // The names are compared letter for letter, so a name changed in the decoder has to change here
  // too. A list decoded as a GWInteger is only missing by itself. It becomes a failure when a
  // dictionary has to store the result under a key. NSNumber refuses the text "5", which the GW
  // boxes would convert.
  const Case cases[] = {
      {"a dictionary property given a number", [] { decode("TCResult", R"({"dataMap": 5})"); },
       "NSClassCastExpcetion"},
      {"a dictionary with an element class given a list",
       [] { decode("NSDictionary", "[]", &TCChild::gwClass()); }, "NSClassCastExpcetion"},
      {"a dictionary value that decodes to nothing",
       [] { decode("NSDictionary", R"({"a": [1]})", &GWInteger::gwClass()); }, "NSInvalidArgumentException"},
      {"null for a class with a scalar property", [] { decode("TCResult", "null"); }, "NSInvalidArgumentException"},
      {"a platform number that is not a number", [] { decode("NSNumber", R"("5")"); }, "NSMallocException"},
      {"a missing value", [&] { decoder.decodeObjectOfClass(TCChild::gwClass(), Value()); },
       "NSInvalidArgumentException"},
  };
  for (const auto& c : cases) EXPECT_EQ(raisedName(c.fn), c.name) << c.what;
}

TEST(GWJsonDecoder, NullForAClassWithObjectPropertiesOnlyLeavesThemUnset) {
  // Both properties of TCText are objects and can stay unset. TCResult raises on null because it
  // inherits a scalar, which cannot.
  auto t = decode("TCText", "null").objectAs<TCText>();
  ASSERT_TRUE(t);
  EXPECT_FALSE(t->title);
  EXPECT_FALSE(t->note);
}

TEST(GWJsonDecoder, FromJsonString) {
  const GWJsonDecoder decoder;
  const GWClass* cls = &TCText::gwClass();
  {
    platform::LogCapture log;
    auto t = decoder.decodeWithClassFromJSONString(cls, nullptr, R"({"title":"t"})").objectAs<TCText>();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->title, "t");
    EXPECT_TRUE(log.contains("dict:"));
  }
  // An empty text or a missing class gives a missing value, while a text that does not parse
  // raises.
  EXPECT_TRUE(decoder.decodeWithClassFromJSONString(cls, nullptr, "").isMissing());
  EXPECT_TRUE(decoder.decodeWithClassFromJSONString(nullptr, nullptr, "{}").isMissing());
  // The last text is a quoted byte FF, which cannot occur in UTF-8, so it fails although its
  // quotes are in order.
  for (std::string_view bad : {std::string_view("{bad"), std::string_view("[1,]"), std::string_view("\"\xff\"")}) {
    platform::LogCapture log;
    try {
      decoder.decodeWithClassFromJSONString(cls, nullptr, bad);
      ADD_FAILURE() << bad << " decoded";
    } catch (const GWJsonException& e) {
      EXPECT_EQ(e.reason(), "The specified string is not a valid JSON string");
    }
    EXPECT_TRUE(log.contains("-JSONValue failed. Error is: ")) << bad;
  }
}

TEST(GWJsonDecoder, SinglePropertySetters) {
  const GWJsonDecoder decoder;
  // The setters below pick properties by index, so these tables must keep their order.
  const auto& childProps = TCChild::gwClass().properties();  // name, count
  const auto& resultProps = TCResult::gwClass().properties();  // sdid, when, ...
  TCChild child;
  decoder.setNumberValue(Value("42"), childProps[1], child);
  EXPECT_EQ(child.count, 42);
  decoder.setNumberValue(Value(7), childProps[1], child);
  EXPECT_EQ(child.count, 7);
  decoder.setStringValue(Value("n"), childProps[0], child);
  EXPECT_EQ(child.name, "n");
  TCResult result;
  // The number is taken as seconds here, so 1.5 stays 1.5, while decoding a date by class takes
  // milliseconds and divides by 1000.
  decoder.setDateValue(Value(1.5), resultProps[1], result);
  EXPECT_EQ(result.when, platform::Date{1.5});
  // Called directly, a setter raises on a value of the wrong type. In a full decode the same
  // mismatch leaves the property unset, as with a number given for "sdid".
  EXPECT_EQ(raisedName([&] { decoder.setNumberValue(Value::array(), childProps[1], child); }), "NSGenericException");
  EXPECT_EQ(raisedName([&] { decoder.setStringValue(Value(1), childProps[0], child); }), "NSGenericException");
  EXPECT_EQ(raisedName([&] { decoder.setDateValue(Value("1"), resultProps[1], result); }), "NSGenericException");
}

}  // namespace
