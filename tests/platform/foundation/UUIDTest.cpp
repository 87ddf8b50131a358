#include "platform/foundation/UUID.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/support/TextForms.h"

namespace {

// Version 4, RFC 4122 variant.
bool hasVersion4Form(const std::string& id) {
  return corvtest::isUpperUUIDText(id) && id[14] == '4' && std::string("89AB").find(id[19]) != std::string::npos;
}

TEST(UUID, IsUpperCaseVersion4TextAndDoesNotRepeat) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    std::string id = platform::makeUUIDString();
    EXPECT_TRUE(hasVersion4Form(id)) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 200u);
}

}  // namespace
