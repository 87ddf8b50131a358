// Checks on raw property-list bytes that run before libplist sees them, for input that
// libplist would misread (XML numbers, dates and data it turns into zeros) or abort on
// (binary dictionary keys holding NUL trip an assertion inside the library; deep
// nesting overflows its recursion).
// Internal to PropertyList. Stateless; thread-safe.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/foundation/Result.h"

namespace platform::plistcheck {

// Every <integer>, <real>, <date> and <data> element holds text of its kind (dates
// real calendar times within what libplist can carry, 1932-12-13 to 2069-01-19), and
// containers nest at most maxDepth deep (libplist frees its trees recursively).
Result<void> checkXml(std::string_view xml, int maxDepth);

// No dictionary key holds a NUL character and containers nest at most maxDepth deep
// (libplist parses recursively). Structure that does not even reach that far is left
// for libplist to refuse.
Result<void> checkBinary(const std::uint8_t* data, std::size_t size, int maxDepth);

}  // namespace platform::plistcheck
