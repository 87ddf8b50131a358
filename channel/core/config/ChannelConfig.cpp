#include "channel/core/config/ChannelConfig.h"

#include <filesystem>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Strings.h"

namespace channel {

namespace {

// Delivery files are written by hand: a number where text was meant reads as its digits.
std::optional<std::string> configText(const platform::Value& value) {
  if (value.isString()) return *value.string();
  if (value.type() == platform::Value::Type::Int || value.type() == platform::Value::Type::Double)
    return value.stringValue();
  return std::nullopt;
}

}  // namespace

platform::Value ChannelConfig::wcPlist() {
  std::optional<std::filesystem::path> path = platform::Bundle::mainBundle().pathForResource(kPlistName, "");
  if (!path) return {};
  platform::Result<platform::Value> plist = platform::PropertyList::readFile(*path);
  if (!plist) {
    platform::log("WCSDK", std::string(kPlistName) + " cannot be read: " + plist.error().description);
    return {};
  }
  if (!plist->isDictionary()) return {};
  return std::move(*plist);
}

std::optional<std::string> ChannelConfig::wcValue(std::string_view key) { return configText(wcPlist()[key]); }

std::optional<std::string> ChannelConfig::channelId() {
  platform::Bundle& bundle = platform::Bundle::mainBundle();
  std::filesystem::path folder = bundle.bundlePath() / kChannelFolder;
  bool isDirectory = false;
  auto& files = platform::FileManager::defaultManager();
  if (files.fileExistsAtPath(folder, &isDirectory) && isDirectory) {
    platform::Result<std::vector<std::string>> entries = files.subpathsOfDirectoryAtPath(folder);
    if (entries && !entries->empty() && !entries->front().empty()) return entries->front();
  }
  if (std::optional<std::string> info = configText(bundle.objectForInfoDictionaryKey(kInfoChannelKey));
      info && !info->empty())
    return info;
  std::optional<std::string> agent = wcValue(kAgent);
  if (!agent) return std::nullopt;
  return platform::replacingAll(platform::replacingAll(*agent, " ", ""), "\n", "");
}

}  // namespace channel
