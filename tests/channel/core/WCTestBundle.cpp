#include "tests/channel/core/WCTestBundle.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/foundation/PropertyList.h"

namespace wctest {

namespace {

void writePlist(const std::filesystem::path& path, const platform::Value& contents) {
  auto plist = platform::PropertyList::write(contents, platform::PropertyListFormat::XML);
  ASSERT_TRUE(plist);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(plist->data()), static_cast<std::streamsize>(plist->size()));
}

}  // namespace

void writeWCPlist(const corvtest::TestProcess& app, const platform::Value& contents) {
  writePlist(app.bundleDir() / "WC.plist", contents);
}

void writeInfoPlist(const corvtest::TestProcess& app, const platform::Value& contents) {
  writePlist(app.bundleDir() / "Info.plist", contents);
}

void addChannelFile(const corvtest::TestProcess& app, std::string_view channel) {
  std::filesystem::path folder = app.bundleDir() / "WCAppInfo" / "Channel";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / std::string(channel)).put('\n');
}

}  // namespace wctest
