/*
 * Fills a test app's bundle from the source tree's resources and reads the gateway's key from
 * there too. Existing files are replaced, so a helper can be called again for the same app.
 */
#include "tests/orvipay/support/OrvipayTestBundle.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/foundation/PropertyList.h"
#include "tests/support/SourceTree.h"

namespace orvtest {

namespace {

const std::filesystem::path kSource = corvtest::sourcePath("");

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A non-fatal check, since gtest's ASSERT macros need a void function; an unreadable file fails
  // the test but still returns empty text.
  EXPECT_TRUE(in) << "cannot read " << path;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

void installBuildConfig(const corvtest::TestProcess& app) {
  std::filesystem::copy_file(kSource / "resources" / "orvipay.plist", app.bundleDir() / "orvipay.plist",
                             std::filesystem::copy_options::overwrite_existing);
}

void installBridgeScript(const corvtest::TestProcess& app) {
  // copy_file doesn't create directories, so the bundle folder must exist first; an existing one
  // is no error.
  std::filesystem::create_directories(app.bundleDir() / "VuvazuZOD.bundle");
  std::filesystem::copy_file(kSource / "resources" / "VuvazuZOD.bundle" / "bridge.js",
                             app.bundleDir() / "VuvazuZOD.bundle" / "bridge.js",
                             std::filesystem::copy_options::overwrite_existing);
}

void writeServers(const corvtest::TestProcess& app, const platform::Value& entries) {
  auto plist = platform::PropertyList::write(entries, platform::PropertyListFormat::XML);
  // A failure here leaves only this function, without writing the file; the calling test carries
  // on.
  ASSERT_TRUE(plist);
  std::ofstream(app.bundleDir() / "servers.plist", std::ios::binary)
      .write(reinterpret_cast<const char*>(plist->data()), static_cast<std::streamsize>(plist->size()));
}

std::string gatewayPrivateKeyPem() {
  return readFile(kSource / "sim" / "cashier" / "keys" / "orvipay_gateway_test.pem");
}

}  // namespace orvtest
