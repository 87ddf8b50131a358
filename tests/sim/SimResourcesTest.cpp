#include "sim/harness/SimResources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "tests/support/SourceTree.h"
#include "tests/support/TestProcess.h"

namespace {

std::string readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The executables ship with copies of these files; a copy that is missing or older
// than the checkout would have the simulators and the client disagree on keys.
TEST(SimResources, AreFoundFromTheExecutableWhateverTheWorkingDirectoryAndMatchTheCheckout) {
  corvtest::TempDir elsewhere;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(elsewhere.path());
  for (const char* relative : {"resources/orvipay.plist", "resources/servers.plist", "resources/VuvazuZOD.bundle/bridge.js",
                               "sim/harness/tls/ca.pem", "sim/harness/tls/server.pem", "sim/harness/tls/server-key.pem",
                               "sim/cashier/keys/orvipay_gateway_test.pem"}) {
    SCOPED_TRACE(relative);
    const auto path = sim::resourcePath(relative);
    EXPECT_TRUE(path.is_absolute()) << path;
    ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path;
    EXPECT_EQ(readAll(path), readAll(corvtest::sourcePath(relative)));
  }
  std::filesystem::current_path(previous);
}

}  // namespace
