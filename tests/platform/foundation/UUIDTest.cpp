#include "platform/foundation/UUID.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>

namespace {

// 8-4-4-4-12 upper-case hex, version 4, RFC 4122 variant.
bool hasVersion4Form(const std::string& id) {
  if (id.size() != 36) return false;
  for (std::size_t i = 0; i < id.size(); ++i) {
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash != (id[i] == '-')) return false;
    if (!dash && !(std::isdigit(static_cast<unsigned char>(id[i])) || (id[i] >= 'A' && id[i] <= 'F'))) return false;
  }
  return id[14] == '4' && std::string("89AB").find(id[19]) != std::string::npos;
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
