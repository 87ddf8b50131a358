/*
 * Builds an app bundle on disk inside a test process and looks things up in it through Bundle.
 * Each test writes its files before it first asks for the main bundle, then checks the info
 * dictionary, the resource paths and the nested bundles. A missing key, resource or bundle must
 * come back as an empty value, no path or a null pointer.
 */
#include "platform/foundation/Bundle.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "tests/support/TestProcess.h"

using namespace platform;

namespace {

// The ASSERT lines leave only this helper: a failed write is recorded, but the calling test goes
// on.
void writePlist(const std::filesystem::path& path, const Value& v, PropertyListFormat format) {
  std::filesystem::create_directories(path.parent_path());
  auto bytes = PropertyList::write(v, format);
  ASSERT_TRUE(bytes);
  ASSERT_TRUE(FileManager::defaultManager().createFileAtPath(path, *bytes));
}

void touch(const std::filesystem::path& path) {
  std::filesystem::create_directories(path.parent_path());
  // The temporary stream is closed at the end of the statement, so the file is complete when touch
  // returns.
  std::ofstream(path) << "x";
}

}  // namespace

TEST(Bundle, MainBundleReadsInfoPlistAndFindsResources) {
  corvtest::TestProcess tp;
  auto dir = tp.bundleDir();
  writePlist(dir / "Info.plist",
             Value{{"CFBundleIdentifier", "com.corv.game"},
                   {"CFBundleVersion", "17"},
                   {"UISupportedInterfaceOrientations", Value::array({"UIInterfaceOrientationPortrait"})}},
             PropertyListFormat::Binary);
  writePlist(dir / "WC.plist", Value{{"VORLIX_GAMEID", "42"}}, PropertyListFormat::XML);
  touch(dir / "tesselChannel.cfg");
  touch(dir / "WCAppInfo" / "Channel" / "1001");
  touch(dir / "WCSDK.bundle" / "bridge.js");
  touch(dir / "WCSDK.bundle" / "images" / "wc_suIcon_left.png");
  touch(dir / "WCSDK.bundle" / "images" / "wc_suIcon_right.png");
  touch(dir / "WCSDK.bundle" / "images" / "notes.txt");

  Bundle& main = Bundle::mainBundle();
  EXPECT_EQ(main.bundlePath(), dir);
  EXPECT_EQ(main.bundleIdentifier(), "com.corv.game");
  EXPECT_EQ(main.objectForInfoDictionaryKey("CFBundleVersion"), Value("17"));
  EXPECT_EQ(main.objectForInfoDictionaryKey("missing"), Value());

  EXPECT_EQ(main.pathForResource("tesselChannel", "cfg"), dir / "tesselChannel.cfg");
  // With an empty type the name is taken as it stands, extension included.
  EXPECT_EQ(main.pathForResource("WC.plist", ""), dir / "WC.plist");
  EXPECT_EQ(main.pathForResource("1001", "", "WCAppInfo/Channel"), dir / "WCAppInfo" / "Channel" / "1001");
  EXPECT_EQ(main.pathForResource("tesselPlugins", "cfg"), std::nullopt);
  EXPECT_EQ(main.pathForResource("", "cfg"), std::nullopt);
  // A directory is found like a file, so a nested bundle has a path of its own.
  EXPECT_EQ(main.pathForResource("WCSDK", "bundle"), dir / "WCSDK.bundle");

  auto sdk = main.resourceBundle("WCSDK");
  ASSERT_TRUE(sdk);
  EXPECT_EQ(sdk->pathForResource("bridge", "js"), dir / "WCSDK.bundle" / "bridge.js");
  EXPECT_EQ(sdk->infoDictionary(), Value());  // resource bundles need no Info.plist
  // Vectors are compared, so order counts: left comes before right, and notes.txt is filtered out
  // by type.
  EXPECT_EQ(sdk->pathsForResourcesOfType("png", "images"),
            (std::vector<std::filesystem::path>{dir / "WCSDK.bundle/images/wc_suIcon_left.png",
                                                dir / "WCSDK.bundle/images/wc_suIcon_right.png"}));
  // An empty type filters nothing: two images and the text file make three.
  EXPECT_EQ(sdk->pathsForResourcesOfType("", "images").size(), 3u);
  EXPECT_EQ(main.resourceBundle("VuvazuZOD"), nullptr);
  // The path exists but is a plain file, and a bundle has to be a directory.
  EXPECT_EQ(Bundle::bundleWithPath(dir / "tesselChannel.cfg"), nullptr);
}

TEST(Bundle, UnreadableInfoPlistIsNoInfoAndIsLogged) {
  corvtest::TestProcess tp;
  std::ofstream(tp.bundleDir() / "Info.plist") << "<plist><dict><key>broken";
  // Capture starts before the bundle is first asked for, so that the message of the failed read is
  // caught.
  LogCapture capture;
  Bundle& main = Bundle::mainBundle();
  EXPECT_EQ(main.infoDictionary(), Value());
  EXPECT_EQ(main.bundleIdentifier(), std::nullopt);
  EXPECT_TRUE(capture.contains("Info.plist unreadable"));

  // A directory with no Info.plist gives the same empty value as one whose file cannot be parsed.
  Bundle noInfo(tp.deviceRoot());
  EXPECT_EQ(noInfo.infoDictionary(), Value());
}
