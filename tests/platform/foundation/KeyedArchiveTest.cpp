/*
 * Archives Values and reads them back, then feeds unarchive a range of bytes it must turn down.
 * The round trip is compared with the original by equality, and the refusals must come as format
 * errors with a description.
 */
#include "platform/foundation/KeyedArchive.h"

#include <gtest/gtest.h>

#include "platform/foundation/PropertyList.h"

using namespace platform;

TEST(KeyedArchive, RoundTripsValuesThatPropertyListsCannotHold) {
  // Keys such as $class, $$ and $null look like the archive's own markers and must return as plain
  // data.
  Value v{{"ziz.qelbarvix.data", "6F9619FF-8B86-D011-B42D-00C04FC964FF"},
          {"$class", "looks like a marker"},
          {"$$", Value::array({Value::null(), Value(), Value{{"$null", true}}})},
          {"cookies", Value::array({Value{{"Name", "sid"}, {"Expires", Value(Date{1800000000})}}})},
          {"raw", Value(Bytes{1, 2, 3})}};
  // A root need not be a dictionary: text, null and an empty Value go through the same way.
  for (const Value& root : {v, Value("a plain string"), Value::null(), Value()}) {
    SCOPED_TRACE(root.description());
    auto bytes = KeyedArchive::archive(root);
    ASSERT_TRUE(bytes) << bytes.error();
    auto back = KeyedArchive::unarchive(*bytes);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, root);
  }
}

TEST(KeyedArchive, UnarchivingSomethingElseFailsCleanly) {
  auto archived = KeyedArchive::archive(Value{{"k", "v"}});
  ASSERT_TRUE(archived);
  auto encodeBinary = [](const Value& v) { return *PropertyList::write(v, PropertyListFormat::Binary); };
  // From "other version" on, the archiver name is right and one thing differs per row: version 2,
  // no $top, or a $class named X inside root.
  const std::pair<const char*, Bytes> cases[] = {
      {"empty", {}},
      {"garbage", toBytes("not an archive")},
      {"truncated", Bytes(archived->begin(), archived->end() - 10)},
      {"plain property list", encodeBinary(Value{{"k", "v"}})},
      {"other archiver", encodeBinary(Value{{"$archiver", "NSKeyedArchiver"}, {"$version", 100000}})},
      {"other version", encodeBinary(Value{{"$archiver", "CorvKeyedArchive"}, {"$version", 2}, {"$top", Value::dictionary()}})},
      {"no top", encodeBinary(Value{{"$archiver", "CorvKeyedArchive"}, {"$version", 1}})},
      {"unknown marker", encodeBinary(Value{{"$archiver", "CorvKeyedArchive"}, {"$version", 1},
                                            {"$top", Value{{"root", Value{{"$class", "X"}}}}}})},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    auto back = KeyedArchive::unarchive(bytes);
    ASSERT_FALSE(back);
    EXPECT_EQ(back.error().domain, ErrorDomain::kFormat);
    EXPECT_FALSE(back.error().description.empty());
  }
}
