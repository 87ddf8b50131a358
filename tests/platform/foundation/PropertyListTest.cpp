/*
 * Checks that values survive a trip through the XML and binary property list formats, and that
 * unsupported or damaged input ends in an Error. sample() supplies the value that is written, read
 * back and compared, and its binary form is also the good input that the malformed-input test
 * damages, so a change to it affects both. nestedBinaryArrays() assembles binary lists byte by
 * byte with putBigEndian() for the nesting test. Written bytes are asserted before they are
 * dereferenced, since a failed result holds no value.
 */
#include "platform/foundation/PropertyList.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "tests/support/SourceTree.h"
#include "tests/support/TestProcess.h"

using namespace platform;

namespace {

// Several entries are chosen for their edges. 9007199254740993 is 2^53 + 1, which a double cannot
// hold: passing through one would give 9007199254740992. 946684800 is the start of 2000, a
// negative offset in the binary format, which counts seconds from 2001. The empty key, text and
// data must come back present but empty. The carriage return has to be escaped in XML, where a
// parser turns a bare one into a newline.
Value sample() {
  Value nested{{"level", 3}, {"list", Value::array({Value("a"), Value(Bytes{0, 1, 255}), Value(Date{1700000000})})}};
  return Value{{"string", "文本 <&> \"q\""},
               {"empty", ""},
               {"", "empty key"},
               {"int", 42},
               {"negative", -5},
               {"big", 9007199254740993LL},
               {"double", 0.1},
               {"whole double", 3.0},
               {"true", true},
               {"false", false},
               {"data", Value(Bytes{0xde, 0xad, 0, 0xbe, 0xef})},
               {"no data", Value(Bytes{})},
               {"date", Value(Date{1700000000.0})},
               {"before 2001", Value(Date{946684800.0})},
               {"array", Value::array({1, "two", Value::array({}), Value::dictionary()})},
               {"nested", nested},
               {"whitespace", "tab\there\nline\r"}};
}

// Writes the most significant byte first, as binary property lists store numbers: v = 0x0102 with
// width 4 appends 00 00 01 02. Bytes of v above the width are dropped, and width must not exceed
// 8, or the shift would reach 64 bits.
void putBigEndian(Bytes& out, std::uint64_t v, int width) {
  for (int i = width - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A binary list of `depth` arrays, each holding the next (the last one itself when
// `cycle` is set), written by hand since our writer refuses such input.
Bytes nestedBinaryArrays(std::uint32_t depth, bool cycle) {
  // For depth 3 without a cycle the objects start at 8, 13 and 18: the header takes 8 bytes, each
  // one-element array 5 and the empty one 1, which puts the offset table at 19. With a cycle the
  // last array takes 5 bytes too, and the table starts at 23.
  Bytes out = toBytes("bplist00");
  std::vector<std::uint32_t> offsets;
  for (std::uint32_t i = 0; i < depth; ++i) {
    offsets.push_back(static_cast<std::uint32_t>(out.size()));
    bool last = i + 1 == depth;
    // The high nibble A marks an array and the low nibble is its count, so A0 stands alone and A1
    // must be followed by one reference.
    out.push_back(last && !cycle ? 0xA0 : 0xA1);
    // References are object numbers, not byte offsets. Four bytes are needed because the deep test
    // numbers its objects up to 299999, more than two bytes hold.
    if (!last || cycle) putBigEndian(out, last ? i : i + 1, 4);
  }
  std::uint64_t table = out.size();
  for (auto o : offsets) putBigEndian(out, o, 4);
  // The 32-byte trailer begins here: six zero bytes, the sizes of an offset and of a reference,
  // the object count, the number of the top object (0, the outermost array) and the position of
  // the offset table. Readers locate it from the end of the data, so nothing may be appended after
  // it.
  out.insert(out.end(), 6, 0);
  out.push_back(4);
  out.push_back(4);
  putBigEndian(out, depth, 8);
  putBigEndian(out, 0, 8);
  putBigEndian(out, table, 8);
  return out;
}

}  // namespace

TEST(PropertyList, RoundTripsEveryTypeInBothFormats) {
  for (auto format : {PropertyListFormat::XML, PropertyListFormat::Binary}) {
    SCOPED_TRACE(format == PropertyListFormat::XML ? "xml" : "binary");
    auto bytes = PropertyList::write(sample(), format);
    ASSERT_TRUE(bytes) << bytes.error();
    PropertyListFormat seen{};
    auto back = PropertyList::read(*bytes, &seen);
    ASSERT_TRUE(back) << back.error();
    // read() is not told which format was written, so this checks that it recognises the format
    // from the bytes.
    EXPECT_EQ(seen, format);
    EXPECT_EQ(*back, sample());
    // Integers, reals and booleans keep their kind, not only their value.
    EXPECT_EQ((*back)["whole double"].type(), Value::Type::Double);
    EXPECT_EQ((*back)["int"].type(), Value::Type::Int);
    EXPECT_EQ((*back)["true"].type(), Value::Type::Bool);
  }
}

TEST(PropertyList, DatesKeepFractionsInBinaryAndWholeSecondsInXml) {
  // 978307200 is the start of 2001, so the middle two lie 1.25 seconds before and half a second
  // after the binary format's zero point, and 0.5 gives a large negative offset.
  const double times[] = {1700000000.25, 978307198.75, 978307200.5, 0.5};
  for (double t : times) {
    SCOPED_TRACE(t);
    auto bin = PropertyList::write(Value(Date{t}), PropertyListFormat::Binary);
    ASSERT_TRUE(bin);
    EXPECT_NEAR(PropertyList::read(*bin)->date()->secondsSince1970, t, 1e-6);
    auto xml = PropertyList::write(Value(Date{t}), PropertyListFormat::XML);
    ASSERT_TRUE(xml);
    // The one-second tolerance lets the fraction be rounded either way or cut off.
    EXPECT_NEAR(PropertyList::read(*xml)->date()->secondsSince1970, t, 1.0);
  }
  // Within the last second before 2001 the fraction cannot travel; the nearest whole
  // second does, rather than a date on the wrong side of the epoch.
  auto edge = PropertyList::write(Value(Date{978307199.75}), PropertyListFormat::Binary);
  ASSERT_TRUE(edge);
  EXPECT_EQ(PropertyList::read(*edge)->date()->secondsSince1970, 978307200.0);
  std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>when</key><date>2023-11-14T22:13:20Z</date></dict></plist>)";
  auto v = PropertyList::read(xml);
  ASSERT_TRUE(v);
  EXPECT_EQ((*v)["when"], Value(Date{1700000000}));
  // 2024 is a leap year, so this day must be accepted; the malformed cases hold the same day in
  // 2023, which must not be.
  EXPECT_EQ(PropertyList::read("<plist><date>2024-02-29T00:00:00Z</date></plist>").value(), Value(Date{1709164800}));
}

TEST(PropertyList, RefusesWhatItCannotCarry) {
  struct Case {
    const char* name;
    Value value;
    PropertyListFormat format;
    const char* fragment;
  };
  // The fragments also check the path in the message: "root.k" for a dictionary entry, "root[1]"
  // for an array's second item. "a\0b" is given its length, or the string would end at the NUL.
  // "\xc0\xaf" is an overlong "/", and 5e9 seconds falls in 2128.
  const Case cases[] = {
      {"null", Value{{"k", Value::null()}}, PropertyListFormat::Binary, "root.k: null"},
      {"missing", Value(), PropertyListFormat::Binary, "root: missing"},
      {"not utf-8", Value::array({Value("ok"), Value(std::string("\xff\xfe"))}), PropertyListFormat::Binary, "root[1]: text is not valid UTF-8"},
      {"nul", Value(std::string("a\0b", 3)), PropertyListFormat::Binary, "NUL"},
      {"bad key", Value{{std::string("\xc0\xaf"), 1}}, PropertyListFormat::Binary, "(key)"},
      {"control in xml", Value("bell\x07"), PropertyListFormat::XML, "control character"},
      {"far date", Value(Date{5e9}), PropertyListFormat::Binary, "1932 to 2069"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto written = PropertyList::write(c.value, c.format);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().code, static_cast<int>(ErrorCode::Unsupported)) << written.error();
    EXPECT_NE(written.error().description.find(c.fragment), std::string::npos) << written.error();
  }
  // What XML cannot carry, binary can.
  EXPECT_TRUE(PropertyList::write(Value("bell\x07"), PropertyListFormat::Binary));
}

TEST(PropertyList, MalformedInputGivesAnError) {
  auto good = PropertyList::write(sample(), PropertyListFormat::Binary);
  ASSERT_TRUE(good);
  // Half the file keeps the header but loses the trailer, so it still looks like a binary list.
  Bytes truncated(good->begin(), good->begin() + static_cast<long>(good->size() / 2));
  Bytes badOffsets = *good;
  // The last 26 bytes are the trailer without its six leading zero bytes: two size bytes and three
  // 8-byte numbers. All become huge, so a reader that trusted them would look far outside the
  // data.
  for (std::size_t i = badOffsets.size() - 26; i < badOffsets.size(); ++i) badOffsets[i] = 0xff;
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"text", "hello"},
      {"json", "{\"a\": 1}"},
      {"unclosed xml", "<plist><dict><key>a</key><string>b</string>"},
      {"bad date", "<plist><date>yesterday</date></plist>"},
      {"no such day", "<plist><date>2023-02-29T00:00:00Z</date></plist>"},
      {"no such month", "<plist><date>2023-13-01T00:00:00Z</date></plist>"},
      {"date beyond 2069", "<plist><date>2150-01-01T00:00:00Z</date></plist>"},
      {"bad integer", "<plist><dict><key>n</key><integer>12a</integer></dict></plist>"},
      {"bad real", "<plist><real>abc</real></plist>"},
      {"empty integer", "<plist><integer/></plist>"},
      {"bad data", "<plist><data>!!!</data></plist>"},
      {"binary header only", "bplist00"},
      {"truncated binary", std::string(truncated.begin(), truncated.end())},
      {"binary with bad trailer", std::string(badOffsets.begin(), badOffsets.end())},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    auto read = PropertyList::read(text);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().domain, ErrorDomain::kFormat);
    EXPECT_EQ(read.error().code, static_cast<int>(ErrorCode::Malformed)) << read.error();
    EXPECT_FALSE(read.error().description.empty());
  }
  corvtest::TempDir dir;
  auto missing = PropertyList::readFile(dir.path() / "missing.plist");
  ASSERT_FALSE(missing);
  // A file that cannot be opened is reported with the system's error code, which tells it apart
  // from a file whose content is bad.
  EXPECT_EQ(missing.error().domain, ErrorDomain::kPOSIX);
  EXPECT_EQ(missing.error().code, ENOENT);
  EXPECT_NE(missing.error().description.find("missing.plist"), std::string::npos);
}

TEST(PropertyList, DeepNestingIsRefusedBeforeItCanExhaustTheStack) {
  // libplist recurses on nesting; a few hundred thousand levels crash it.
  const std::size_t levels = 300000;
  std::string xml = "<plist>";
  for (std::size_t i = 0; i < levels; ++i) xml += "<array>";
  for (std::size_t i = 0; i < levels; ++i) xml += "</array>";
  // The tags balance, so depth is the one thing wrong with this text.
  xml += "</plist>";
  const Error tooDeep = formatError(ErrorCode::TooLarge, "property list nested too deeply");
  auto deepXml = PropertyList::read(xml);
  ASSERT_FALSE(deepXml);
  EXPECT_EQ(deepXml.error(), tooDeep);
  auto deepBinary = PropertyList::read(nestedBinaryArrays(levels, false));
  ASSERT_FALSE(deepBinary);
  EXPECT_EQ(deepBinary.error(), tooDeep);
  // Any error will do for a cycle: the last array refers to itself, so following it has no end.
  EXPECT_FALSE(PropertyList::read(nestedBinaryArrays(levels, true)));
  // Shallow ones read, and a cycle is refused.
  auto shallow = PropertyList::read(nestedBinaryArrays(3, false));
  ASSERT_TRUE(shallow) << shallow.error();
  EXPECT_EQ(*shallow, Value::array({Value::array({Value::array({})})}));
  EXPECT_FALSE(PropertyList::read(nestedBinaryArrays(3, true)));
}

// Inputs that once crashed the fuzzer (fuzz/fuzz_plist.cpp) stay here as fixtures.
TEST(PropertyList, InputsThatOnceCrashedFailCleanly) {
  const auto dir = corvtest::sourcePath("tests/platform/foundation/fixtures/plist");
  const std::pair<const char*, const char*> cases[] = {
      // libplist asserts and aborts when asked for a key holding NUL.
      {"binary-key-with-nul.bin", "a dictionary key holds a NUL character"},
  };
  for (const auto& [file, fragment] : cases) {
    SCOPED_TRACE(file);
    auto read = PropertyList::readFile(dir / file);
    ASSERT_FALSE(read);
    // The message is checked because a missing fixture would also make readFile() fail, and the
    // test would then pass without reading it.
    EXPECT_NE(read.error().description.find(fragment), std::string::npos) << read.error();
  }
}
