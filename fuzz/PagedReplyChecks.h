// What the fuzz targets of the channel SDK's paged lists hold a page reader to, written
// apart from the readers themselves: how many rows a list could give, and which page
// numbers a reply may be taken at.
#pragma once

#include <cstddef>
#include <string>

#include "platform/foundation/Value.h"

namespace fuzzcheck {

inline std::size_t elements(const platform::Value& list) { return list.isArray() ? list.size() : 0; }

// A number, or a text of digits.
inline bool pageKeyReadable(const platform::Value& v) {
  if (v.isNumber()) return true;
  const std::string s = v.isString() ? v.stringValue() : std::string();
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace fuzzcheck
