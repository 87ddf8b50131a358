// The pay screen's log lines, from the screen, its routes and its result poll alike.
#pragma once

#include <string>

#include "platform/foundation/Log.h"

namespace channel {

inline void payScreenLog(const std::string& text) { platform::log("VorlixSDK", "WCPayVC: " + text); }

}  // namespace channel
