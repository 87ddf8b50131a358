/*
 * Runs four dictionary setters through the same three inputs, a string, a number and a missing
 * value. Present values must be stored unchanged, while a missing one becomes the setter's own
 * default.
 */
#include "channel/core/net/WCHTTPDictionary.h"

#include <gtest/gtest.h>

using namespace channel;
using platform::Value;

namespace {

TEST(WCHTTPDictionaryTest, AMissingValueBecomesWhatEachSetterSays) {
  using Setter = void (*)(Value&, const Value&, std::string_view);
  struct Case {
    const char* name;
    Setter set;
    Value missing;  // what a missing value becomes; none: the key stays out
  } cases[] = {
      {"field", setObjectForField, Value("")},
      {"FK", setObjectForFKField, Value::null()},
      {"TM", setObjectForTMField, Value(0)},
      {"OP", setObjectForOPField, Value()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Value dict = Value::dictionary();
    c.set(dict, Value("v"), "a");
    c.set(dict, Value(7), "b");
    c.set(dict, Value(), "c");
    EXPECT_EQ(dict["a"], Value("v"));
    EXPECT_EQ(dict["b"], Value(7));
    // Only the OP row expects none, so there "c" must be absent, yet reading it must still equal
    // none.
    EXPECT_EQ(dict.contains("c"), !c.missing.isNone());
    EXPECT_EQ(dict["c"], c.missing);
  }
}

}  // namespace
