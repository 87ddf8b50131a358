// The publisher layer's log lines, all under its one tag.
#pragma once

#include <string_view>

#include "platform/foundation/Log.h"

namespace app {

inline constexpr const char* kCorvLogTag = "Corv Log";

inline void corvLog(std::string_view message) { platform::log(kCorvLogTag, message); }

}  // namespace app
