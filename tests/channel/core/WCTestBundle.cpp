/*
 * Fills a test app's bundle with the configuration a test needs, as files under its bundle
 * directory.
 */
#include "tests/channel/core/WCTestBundle.h"

#include <fstream>

#include "tests/support/BundleFiles.h"

namespace wctest {

using corvtest::writePlist;

void writeWCPlist(const corvtest::TestProcess& app, const platform::Value& contents) {
  writePlist(app.bundleDir() / "WC.plist", contents);
}

void writeInfoPlist(const corvtest::TestProcess& app, const platform::Value& contents) {
  writePlist(app.bundleDir() / "Info.plist", contents);
}

void addChannelFile(const corvtest::TestProcess& app, std::string_view channel) {
  std::filesystem::path folder = app.bundleDir() / "WCAppInfo" / "Channel";
  // An ofstream cannot create folders, so they must exist first; folders already there are no
  // error.
  std::filesystem::create_directories(folder);
  std::ofstream(folder / std::string(channel)).put('\n');
}

}  // namespace wctest
