// Small text helpers shared by the URL, query and property-list code. Stateless.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// As -[NSString componentsSeparatedByString:]: empty pieces are kept, so "" gives {""}
// and "a&&b" gives {"a", "", "b"}. An empty separator gives the whole text.
std::vector<std::string> componentsSeparatedByString(std::string_view text, std::string_view separator);

// Well-formed UTF-8 (no overlong forms, surrogates or code points above U+10FFFF).
bool isValidUTF8(std::string_view text);

}  // namespace platform
