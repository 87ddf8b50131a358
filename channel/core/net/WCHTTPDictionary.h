// The four setters the channel SDK's request dictionaries are built with. They differ
// only in what a missing value (a none Value) becomes: "" (setObjectForField), a JSON
// null (setObjectForFKField), the number 0 (setObjectForTMField), or nothing, leaving the
// key as it was (setObjectForOPField). A value that is present is set as it is.
// Free functions on the dictionary: not thread-safe for one dictionary.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace channel {

void setObjectForField(platform::Value& dictionary, const platform::Value& object, std::string_view field);
void setObjectForFKField(platform::Value& dictionary, const platform::Value& object, std::string_view field);
void setObjectForTMField(platform::Value& dictionary, const platform::Value& object, std::string_view field);
void setObjectForOPField(platform::Value& dictionary, const platform::Value& object, std::string_view field);
// The same for a text that may be missing, as the SDK's stored values are.
void setObjectForOPField(platform::Value& dictionary, const std::optional<std::string>& object, std::string_view field);
// "username", "gid", "cpsId" and "appid" from the shared state, as most requests of the
// user center carry them; a field without a value is left out.
platform::Value userCenterParameters();

}  // namespace channel
