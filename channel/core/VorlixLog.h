// The channel SDK's log lines, all under its one tag. A line may name the screen or
// class it comes from ("WCPayVC: ..."), where the message alone would not say.
#pragma once

#include <string>
#include <string_view>

#include "platform/foundation/Log.h"

namespace channel {

inline constexpr const char* kVorlixLogTag = "VorlixSDK";

inline void vorlixLog(std::string_view message) { platform::log(kVorlixLogTag, message); }

inline void vorlixLog(std::string_view from, std::string_view message) {
  std::string line(from);
  line += ": ";
  line += message;
  platform::log(kVorlixLogTag, line);
}

}  // namespace channel
