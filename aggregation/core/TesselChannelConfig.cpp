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

platform::Value decodeTesselChannelConfig(const platform::Bytes& file) {
  platform::Result<platform::Value> plain = platform::PropertyList::read(file);
  if (plain.ok() && plain->isDictionary() && (plain->contains("bundleID") || plain->contains("version"))) {
    return *std::move(plain);
  }
  std::optional<platform::Bytes> opened = DES128DecryptData(file, kTesselChannelConfigKey);
  if (opened) {
    platform::Result<platform::Value> root = platform::KeyedArchive::unarchive(*opened);
    if (root.ok() && root->isDictionary() && !root->empty()) return *std::move(root);
  }
  return platform::Value::dictionary();
}

platform::Value readTesselChannelConfig() {
  std::optional<std::filesystem::path> path = tesselChannelConfigPath();
  platform::Bytes file;
  if (path) {
    if (auto read = platform::readWholeFile(*path); read.ok()) file = std::move(*read);
  }
  platform::Value settings = decodeTesselChannelConfig(file);
  if (settings.empty()) platform::log("TSLog:", "参数配置文件读取失败");
  return settings;
}

std::optional<platform::Bytes> DES128DecryptData(const platform::Bytes& data, std::string_view key) {
  return Extend::des128Decryptt(data, key);
}

platform::Value getConfigValue(platform::Value& channelCfg, std::string_view key) {
  platform::log("TSLog:", "调用获取自定义参数:" + std::string(key));
  if (channelCfg.isNoneOrNull()) channelCfg = readTesselChannelConfig();
  return channelCfg[key];
}

}  // namespace aggregation
