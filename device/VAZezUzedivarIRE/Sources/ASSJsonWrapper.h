// ASSJsonWrapper: JSON to and from the module's values, with the rules of the
// platform's serializer: only an array or a dictionary is written or read at the top,
// only null, booleans, finite numbers, UTF-8 text, arrays and dictionaries inside,
// and "/" written as "\/". Anything else answers nothing. Stateless; thread-safe.
#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace device {

class ASSJsonWrapper {
 public:
  // Compact JSON.
  static std::optional<platform::Bytes> convertToJsonDataWithDictionary(const platform::Value& object);
  static std::optional<std::string> convertToJsonStringWithDictionary(const platform::Value& object);
  // The parsed array or dictionary.
  static std::optional<platform::Value> convertoDictionaryWithJsonData(const std::optional<platform::Bytes>& data);
  static std::optional<platform::Value> convertoDictionaryWithJsonString(const std::optional<std::string>& text);
};

}  // namespace device
