/*
 * Encodes a filled model to text, parses the text, decodes it into a new TCResult and compares the
 * fields, then encodes that copy and expects identical text. The last step also covers differences
 * the field checks do not name. Set-but-empty and missing values are both present, because the
 * trip must keep them apart.
 */
#include <gtest/gtest.h>

#include "GWTestModels.h"
#include "device/rpc/GWJsonDecoder.h"
#include "device/rpc/GWJsonEncoder.h"

using namespace device;

namespace {

TEST(GWJsonRoundTrip, ModelWithNestedModelsComesBackEqual) {
  auto grandchild = std::make_shared<TCChild>();
  grandchild->name = "g\"\n\\";
  grandchild->count = -1;
  auto r = std::make_shared<TCResult>();
  r->success = true;
  r->resultCode = "";
  r->sdid = "中文 sdid";
  // A quarter second is exact in binary and is a whole 1700000000250 in milliseconds, so the date
  // can be compared for strict equality afterwards.
  r->when = platform::Date{1700000000.25};
  r->level = makeInteger(-12);
  r->enabled = makeBoolean(true);
  r->child = std::make_shared<TCChild>();
  r->child->count = 5;
  r->children = std::vector<std::shared_ptr<TCChild>>{grandchild, std::make_shared<TCChild>()};
  // Set but empty, whereas extra is never set; the first must return as an empty list, the second
  // as missing.
  r->tags = std::vector<std::string>{};
  r->dataMap = std::map<std::string, std::string>{{"IA1", "a"}, {"key \"q\"", "\t"}};
  r->any = GWValue(3);

  // The model travels inside a list because the decoder is asked for an NSArray whose elements are
  // TCResult.
  std::string json = GWJsonEncoder::encoder().encodeObject(GWValue::List{r});
  auto parsed = platform::Value::fromJSON(json);
  // Assertions stop the test here, since the following lines dereference the result.
  ASSERT_TRUE(parsed) << json;
  auto list = GWJsonDecoder::decoder().decodeWithClassName("NSArray", &TCResult::gwClass(), *parsed);
  ASSERT_TRUE(list.list()) << json;
  ASSERT_EQ(list.list()->size(), 1u);
  auto back = list.list()->front().objectAs<TCResult>();
  ASSERT_TRUE(back);

  EXPECT_EQ(back->success, true);
  EXPECT_EQ(back->resultCode, "");  // empty stays empty ...
  EXPECT_EQ(back->sdid, r->sdid);
  EXPECT_EQ(back->when, r->when);
  // Boxes are held by pointer, so the numbers inside are compared; the decoded box is a different
  // object.
  EXPECT_EQ(back->level->intValue(), -12);
  EXPECT_EQ(back->enabled->boolValue(), true);
  EXPECT_FALSE(back->child->name);  // ... and missing stays missing
  EXPECT_EQ(back->child->count, 5);
  ASSERT_TRUE(back->children);
  ASSERT_EQ(back->children->size(), 2u);
  EXPECT_EQ((*back->children)[0]->name, grandchild->name);
  EXPECT_EQ((*back->children)[0]->count, -1);
  EXPECT_FALSE((*back->children)[1]->name);
  EXPECT_EQ(back->tags, std::vector<std::string>{});
  EXPECT_EQ(back->dataMap, r->dataMap);
  EXPECT_FALSE(back->extra);
  EXPECT_EQ(back->any, GWValue(3));

  // And the second trip writes the same text.
  EXPECT_EQ(GWJsonEncoder::encoder().encodeObject(GWValue::List{back}), json);
}

}  // namespace
