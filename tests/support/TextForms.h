// Checks of text forms that several suites assert on.
#pragma once

#include <initializer_list>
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

// U+1F600 (four UTF-8 bytes, a surrogate pair in UTF-16) and U+4E2D (three bytes, one
// unit): the two shapes text counted in code points and UTF-16 units must tell apart.
inline constexpr std::string_view kGrin = "\xF0\x9F\x98\x80";
inline constexpr std::string_view kZhong = "\xE4\xB8\xAD";
// The parts, one after another.
std::string cat(std::initializer_list<std::string_view> parts);

}  // namespace corvtest
