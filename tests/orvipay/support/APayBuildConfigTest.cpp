/*
 * Reads the SDK's settings from the bundle's orvipay.plist, first from the build's real file and
 * then from absent or unusable ones. Failures surface as empty strings and a log line rather than
 * an error, and sealing then gives no envelope.
 */
#include "orvipay/support/APayBuildConfig.h"

#include <gtest/gtest.h>

#include <fstream>

#include "orvipay/security/APaySecurity.h"
#include "platform/foundation/Log.h"
#include "tests/orvipay/support/OrvipayTestBundle.h"

using namespace orvipay;

namespace {

TEST(APayBuildConfigTest, TheBuildsBundleFileCarriesTheKeyAndAddress) {
  corvtest::TestProcess app;
  orvtest::installBuildConfig(app);
  const APayBuildConfig& config = APayBuildConfig::current();
  EXPECT_EQ(config.builtInPublicKey().size(), 216u);
  // rfind with position 0 can match only at the start, so a result of 0 means the text has this
  // prefix.
  EXPECT_EQ(config.builtInPublicKey().rfind("MIGfMA0GCSqGSIb3DQEBAQUAA4GN", 0), 0u);  // 1024-bit RSA SPKI
  EXPECT_EQ(config.appStoreURL().rfind("https://", 0), 0u);
}

TEST(APayBuildConfigTest, AMissingFileOrKeyReadsEmptyAndNothingIsSealed) {
  struct Case {
    const char* what;
    const char* plist;  // nullptr: no file
    const char* logged;
  };
  for (const Case& c : {Case{"no file", nullptr, "orvipay.plist missing"},
                        Case{"not a plist", "garbage", "orvipay.plist unreadable"},
                        Case{"no key", "<plist><dict><key>Other</key><string>x</string></dict></plist>",
                             "orvipay.plist has no OrvipayPublicKey"}}) {
    SCOPED_TRACE(c.what);
    // Capture starts before the app exists, so messages from the first configuration read are
    // included.
    platform::LogCapture logs;
    corvtest::TestProcess app;
    if (c.plist) std::ofstream(app.bundleDir() / "orvipay.plist") << c.plist;
    EXPECT_EQ(APayBuildConfig::current().builtInPublicKey(), "");
    EXPECT_EQ(APayBuildConfig::current().appStoreURL(), "");
    EXPECT_TRUE(logs.contains(c.logged));
    // The session key has a valid length and the data isn't empty, which leaves the absent public
    // key as the reason for refusal.
    EXPECT_FALSE(APaySecurity::sharedSecurity().encryptData(platform::toBytes("data"), "0123456789abcdefghijklmn"));
  }
}

}  // namespace
