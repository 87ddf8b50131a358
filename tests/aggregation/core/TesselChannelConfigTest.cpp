#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "aggregation/core/Extend.h"
#include "aggregation/core/TesselChannelConfig.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TestProcess.h"

namespace {

void writeChannelCfg(const corvtest::TestProcess& app, const platform::Bytes& bytes) {
  std::ofstream(app.bundleDir() / "tesselChannel.cfg", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void writePlain(const corvtest::TestProcess& app, const platform::Value& settings) {
  auto plist = platform::PropertyList::write(settings, platform::PropertyListFormat::XML);
  ASSERT_TRUE(plist);
  writeChannelCfg(app, *plist);
}

// The packaged form: a keyed archive of the settings, DES-ECB under the file's key.
void writeEncrypted(const corvtest::TestProcess& app, const platform::Value& settings, std::string_view key) {
  auto archive = platform::KeyedArchive::archive(settings);
  ASSERT_TRUE(archive);
  std::optional<platform::Bytes> sealed = aggregation::Extend::des128Encryptt(*archive, key);
  ASSERT_TRUE(sealed);
  writeChannelCfg(app, *sealed);
}

const platform::Value kSettings{{"channel_type", "977"}, {"product_code", "73055"}, {"product_key", "pk-1"}};

TEST(TesselChannelConfigTest, ReadsThePlainAndTheEncryptedForm) {
  struct Case {
    const char* name;
    std::function<void(const corvtest::TestProcess&)> write;
    platform::Value expected;  // an empty dictionary: nothing read
  };
  platform::Value marked = kSettings;
  marked.set("version", "2");
  const Case cases[] = {
      {"plain with a mark", [&](auto& app) { writePlain(app, marked); }, marked},
      {"encrypted", [](auto& app) { writeEncrypted(app, kSettings, "qelbarvix"); }, kSettings},
      // Only the key's first 8 bytes enter the cipher.
      {"encrypted, 8-byte key", [](auto& app) { writeEncrypted(app, kSettings, "qelbarvi"); }, kSettings},
      {"encrypted, other key", [](auto& app) { writeEncrypted(app, kSettings, "otherkey"); },
       platform::Value::dictionary()},
      // Without "bundleID" or "version" the plain file is taken as encrypted, and fails.
      {"plain without a mark", [](auto& app) { writePlain(app, kSettings); }, platform::Value::dictionary()},
      {"encrypted array", [](auto& app) { writeEncrypted(app, platform::Value::array({"x"}), "qelbarvix"); },
       platform::Value::dictionary()},
      {"damaged",
       [](auto& app) {
         writeChannelCfg(app, {1, 2, 3, 4, 5, 6, 7, 8});
       },
       platform::Value::dictionary()},
      {"missing", [](auto&) {}, platform::Value::dictionary()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    corvtest::TestProcess app;
    c.write(app);
    platform::LogCapture capture;
    EXPECT_EQ(aggregation::readTesselChannelConfig(), c.expected);
    // Without the file there is nothing that failed to read: only a file that gives
    // nothing is worth the line.
    EXPECT_EQ(capture.contains("参数配置文件读取失败"), c.expected.empty() && std::string_view(c.name) != "missing");
  }
}

TEST(TesselChannelConfigTest, GetConfigValueReadsTheFileOnceIntoItsSlot) {
  corvtest::TestProcess app;
  writeEncrypted(app, kSettings, "qelbarvix");
  platform::LogCapture capture;
  platform::Value slot;
  EXPECT_EQ(aggregation::getConfigValue(slot, "product_code"), platform::Value("73055"));
  EXPECT_TRUE(capture.contains("调用获取自定义参数:product_code"));
  EXPECT_EQ(slot, kSettings);
  // Once held, the slot answers; the file is not read again.
  std::filesystem::remove(app.bundleDir() / "tesselChannel.cfg");
  EXPECT_EQ(aggregation::getConfigValue(slot, "channel_type"), platform::Value("977"));
  EXPECT_TRUE(aggregation::getConfigValue(slot, "nothing").isNone());

  // A file that gives nothing leaves an empty dictionary, not a slot read again. The
  // game asked for a setting there is none of, so the line is logged, once, also
  // without the file.
  platform::Value empty;
  platform::LogCapture missing;
  EXPECT_TRUE(aggregation::getConfigValue(empty, "product_code").isNone());
  EXPECT_EQ(missing.count("参数配置文件读取失败"), 1u);
  EXPECT_EQ(empty, platform::Value::dictionary());
  writeEncrypted(app, kSettings, "qelbarvix");
  EXPECT_TRUE(aggregation::getConfigValue(empty, "product_code").isNone());
}

// A file sealed with `openssl enc -des-ecb -K 71656c6261727669` ("qelbarvi").
TEST(TesselChannelConfigTest, OpensAFileSealedByOpenssl) {
  std::ifstream in(corvtest::sourcePath("fuzz/corpus/aggregation_core/encrypted.cfg"), std::ios::binary);
  platform::Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(aggregation::decodeTesselChannelConfig(file), kSettings);
  file.back() ^= 1;
  EXPECT_EQ(aggregation::decodeTesselChannelConfig(file), platform::Value::dictionary());
}

TEST(TesselChannelConfigTest, ThePackagedSampleIsPlainAndComplete) {
  auto sample = platform::PropertyList::readFile(corvtest::sourcePath("resources/tesselChannel.cfg"));
  ASSERT_TRUE(sample);
  for (const char* key : {"bundleID", "channel_type", "product_code", "product_key", "orientationPotrait",
                          "orientationPotraitDown", "orientationHomeLeft", "orientationHomeRight"}) {
    EXPECT_TRUE((*sample)[key].isString()) << key;
  }
}

}  // namespace
