// Checks of text forms that several suites assert on.
#pragma once

#include <string>
#include <string_view>

namespace corvtest {

// 8-4-4-4-12 upper-case hex, as the phone writes UUIDs.
bool isUpperUUIDText(const std::string& id);
// The same in lower case, as the gateway's request headers carry them.
bool isLowerUUIDText(const std::string& id);
// An upper-case UUID of version 4 with the RFC 4122 variant.
bool isUpperUUIDv4Text(const std::string& id);

// Every character of `text` is one of `alphabet`.
bool isAllOf(std::string_view text, std::string_view alphabet);

}  // namespace corvtest
