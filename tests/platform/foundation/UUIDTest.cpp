/*
 * Draws 200 identifiers from makeUUIDString and checks each one's text form, then that the set
 * lost none to repeats.
 */
#include "platform/foundation/UUID.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/support/TextForms.h"

namespace {

TEST(UUID, IsUpperCaseVersion4TextAndDoesNotRepeat) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    std::string id = platform::makeUUIDString();
    EXPECT_TRUE(corvtest::isUpperUUIDv4Text(id)) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 200u);
}

}  // namespace
