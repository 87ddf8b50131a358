/*
 * Builds the log text by recursion: a container opens its bracket, describes each member through
 * the same function and closes, while other values end the descent.
 */
#include "channel/core/ui/NSDictionaryLog.h"

#include "platform/foundation/Value.h"

namespace channel {

namespace {

void dropLastComma(std::string& text) {
  if (auto at = text.rfind(','); at != std::string::npos) text.erase(at, 1);
}

}  // namespace

std::string NSDictionaryLog::descriptionWithLocale(const platform::Value& value) {
  if (value.isDictionary()) {
    std::string out = "{\n";
    for (const auto& [key, item] : value.asDictionary()) out += "\t" + key + " : " + descriptionWithLocale(item) + ",\n";
    out += "}";
    // Runs after the closing bracket is added: the last comma is then the one behind the final
    // entry, even if that entry's text has commas, and an empty container has none to lose.
    dropLastComma(out);
    return out;
  }
  if (value.isArray()) {
    std::string out = "[\n";
    for (const auto& item : value.asArray()) out += "\t" + descriptionWithLocale(item) + ",\n";
    out += "]";
    dropLastComma(out);
    return out;
  }
  if (value.isString() || value.isNumber()) return value.stringValue();
  return value.description();
}

}  // namespace channel
