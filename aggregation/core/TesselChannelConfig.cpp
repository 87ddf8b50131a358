/*
 * Finds the channel settings file in the bundle, turns its bytes into a dictionary and answers
 * single keys from it. Decoding tries a plain property list first and decryption with unarchiving
 * second, and ends in an empty dictionary when neither gives settings. getConfigValue fills the
 * caller's slot on first use; the other functions keep nothing between calls.
 */
#include "aggregation/core/TesselChannelConfig.h"

#include <utility>

#include "aggregation/core/Extend.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace aggregation {

std::optional<std::filesystem::path> tesselChannelConfigPath() {
  return platform::Bundle::mainBundle().pathForResource(kTesselChannelConfigName, kTesselChannelConfigType);
}

namespace {

bool takenAsPlainConfig(const platform::Value& dict, TesselPlainConfig rule) {
  if (!dict.isDictionary()) return false;
  if (rule == TesselPlainConfig::AnyEntries) return !dict.empty();
  return dict.contains("bundleID") || dict.contains("version");
}

}  // namespace

// A plain list that the rule turns down is not an error yet, as its bytes go on to the decryption
// step. For example, a plain dictionary holding only "appId" is returned under AnyEntries, but
// under Marked it falls through to decryption.
platform::Value decodeTesselChannelConfig(const platform::Bytes& file, TesselPlainConfig plain) {
  platform::Result<platform::Value> dict = platform::PropertyList::read(file);
  if (dict.ok() && takenAsPlainConfig(*dict, plain)) return *std::move(dict);
  std::optional<platform::Bytes> opened = DES128DecryptData(file, kTesselChannelConfigKey);
  if (opened) {
    platform::Result<platform::Value> root = platform::KeyedArchive::unarchive(*opened);
    if (root.ok() && root->isDictionary() && !root->empty()) return *std::move(root);
  }
  return platform::Value::dictionary();
}

platform::Value readTesselChannelConfig(TesselPlainConfig plain) {
  std::optional<std::filesystem::path> path = tesselChannelConfigPath();
  platform::Bytes file;
  bool read = false;
  if (path) {
    if (auto bytes = platform::readWholeFile(*path); bytes.ok()) {
      file = std::move(*bytes);
      read = true;
    } else {
      platform::log("TSLog:", "channel configuration unusable: " + bytes.error().description);
    }
  }
  // Without the file nothing failed to read (start-up names the missing file once), and
  // the adapter reads it on every signed request: only a file that gives nothing is
  // worth the line.
  if (!path) return platform::Value::dictionary();
  platform::Value settings = decodeTesselChannelConfig(file, plain);
  // A failed read leaves the bytes empty and has logged its own reason, so `read` keeps the second
  // explanation for files that were read but held no settings.
  if (settings.empty()) {
    if (read)
      platform::log("TSLog:", "channel configuration unusable: " + path->string() +
                                  " is neither a property list with settings nor a sealed archive");
    platform::log("TSLog:", "参数配置文件读取失败");
  }
  return settings;
}

std::optional<platform::Bytes> DES128DecryptData(const platform::Bytes& data, std::string_view key) {
  return Extend::des128Decryptt(data, key);
}

platform::Value getConfigValue(platform::Value& channelCfg, std::string_view key) {
  platform::log("TSLog:", "调用获取自定义参数:" + std::string(key));
  // Only a none or null slot triggers a read. The empty dictionary stored after a failed one is
  // neither, so later calls answer from it without touching the file.
  if (channelCfg.isNoneOrNull()) {
    // The game asked for a setting and there is no file to hold any: it hears why.
    if (!tesselChannelConfigPath()) platform::log("TSLog:", "参数配置文件读取失败");
    channelCfg = readTesselChannelConfig();
  }
  return channelCfg[key];
}

}  // namespace aggregation
