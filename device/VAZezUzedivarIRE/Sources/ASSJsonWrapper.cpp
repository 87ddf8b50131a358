/*
 * Checks values before writing them as JSON, and checks the top level after parsing. Both
 * directions work on text, and the byte versions only convert before or after it, so the two forms
 * follow the same rules. A refusal is an empty optional for the whole object, never a partial
 * result.
 */
#include "device/VAZezUzedivarIRE/Sources/ASSJsonWrapper.h"

#include <cmath>

#include "platform/foundation/Strings.h"

namespace device {

using platform::Value;

namespace {

// Walks the value tree depth first; one bad leaf refuses the entire tree, so {"a": [1, NaN]} is
// not written at all.
bool isValidJsonValue(const Value& v) {
  switch (v.type()) {
    case Value::Type::Null:
    case Value::Type::Bool:
    case Value::Type::Int:
      return true;
    case Value::Type::Double:
      return std::isfinite(v.doubleValue());
    case Value::Type::String:
      return platform::isValidUTF8(*v.string());
    case Value::Type::Array:
      for (const Value& item : v.asArray())
        if (!isValidJsonValue(item)) return false;
      return true;
    case Value::Type::Dictionary:
      // Keys become JSON strings as well, so they must pass the same UTF-8 test as text values.
      for (const auto& [key, item] : v.asDictionary())
        if (!platform::isValidUTF8(key) || !isValidJsonValue(item)) return false;
      return true;
    default:
      return false;  // none, data and dates have no JSON form
  }
}

bool isContainer(const Value& v) { return v.isArray() || v.isDictionary(); }

}  // namespace

std::optional<platform::Bytes> ASSJsonWrapper::convertToJsonDataWithDictionary(const Value& object) {
  auto text = convertToJsonStringWithDictionary(object);
  if (!text) return std::nullopt;
  return platform::toBytes(*text);
}

std::optional<std::string> ASSJsonWrapper::convertToJsonStringWithDictionary(const Value& object) {
  if (!isContainer(object) || !isValidJsonValue(object)) return std::nullopt;
  platform::JsonOptions options;
  options.escapeSlashes = true;
  return object.toJSON(options);
}

std::optional<Value> ASSJsonWrapper::convertoDictionaryWithJsonData(const std::optional<platform::Bytes>& data) {
  if (!data) return std::nullopt;
  return convertoDictionaryWithJsonString(platform::toString(*data));
}

std::optional<Value> ASSJsonWrapper::convertoDictionaryWithJsonString(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  auto parsed = Value::fromJSON(*text);
  // A bare 5 is valid JSON but has no container at the top, so it is refused just like broken
  // text.
  if (!parsed || !isContainer(*parsed)) return std::nullopt;
  return std::move(parsed).value();
}

}  // namespace device
