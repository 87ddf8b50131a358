// NSDictionaryLog: how the channel SDK logs a dictionary or an array: one entry a
// line, nested texts (Chinese included) as they are rather than escaped, and no comma
// after the last entry. Thread-safe.
#pragma once

#include <string>

namespace platform {
class Value;
}

namespace channel {

class NSDictionaryLog {
 public:
  // "{\n\tkey : value,\n...}" for a dictionary, "[\n\tvalue,\n...]" for an array, with
  // the last comma removed; other values in their plain text form.
  static std::string descriptionWithLocale(const platform::Value& value);
};

}  // namespace channel
