// ChannelConfig: where the channel SDK's delivery configuration comes from: the bundle
// file "WC.plist" (app key, game id, app id, agent), read again on each lookup, and the
// channel id: the name of the file in the bundle folder "WCAppInfo/Channel", else
// Info.plist "channel", else the agent of "WC.plist" without blanks and newlines.
// Reads the current process's main bundle; thread-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace channel {

class ChannelConfig {
 public:
  static constexpr std::string_view kPlistName = "WC.plist";
  static constexpr std::string_view kAppKey = "VORLIX_APPKEY";
  static constexpr std::string_view kGameId = "VORLIX_GAMEID";
  static constexpr std::string_view kAppId = "VORLIX_APPID";
  static constexpr std::string_view kAgent = "VORLIX_AGENT";
  static constexpr std::string_view kChannelFolder = "WCAppInfo/Channel";
  static constexpr std::string_view kInfoChannelKey = "channel";

  // The dictionary of "WC.plist"; none when the file is missing or holds no dictionary.
  static platform::Value wcPlist();
  // A value of "WC.plist" as text (a number written as one reads as its digits);
  // nothing when the file, the key or a text is missing.
  static std::optional<std::string> wcValue(std::string_view key);
  // Nothing when no source names a channel.
  static std::optional<std::string> channelId();
};

}  // namespace channel
