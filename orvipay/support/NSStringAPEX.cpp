/*
 * Turns text into JSON values, escaped text, random ids and order fields, each call working from
 * its arguments alone. Parsing, escaping and the random draw are handed to the platform. Only the
 * order parser has steps of its own: it splits at "&", splits each piece at "=", and gathers the
 * usable pairs in a dictionary.
 */
#include "orvipay/support/NSStringAPEX.h"

#include <algorithm>

#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/Strings.h"
#include "platform/security/crypto.h"

namespace orvipay {

std::optional<platform::Value> NSStringAPEX::objectWithString(std::string_view text) {
  return platform::Value::fromJSON(text).value();
}

std::string NSStringAPEX::urlStrWithUnencode(std::string_view text) {
  return platform::percentEncode(text, platform::PercentEncodeSet::Unreserved);
}

std::string NSStringAPEX::randomNumWithCount(std::size_t count) {
  return platform::Crypto::randomText(count, kRandomAlphabet);
}

std::optional<platform::Value> NSStringAPEX::parseOrder(std::string_view order) {
  std::vector<std::string> pieces = platform::componentsSeparatedByString(order, "&");
  if (order.empty() || pieces.empty()) return std::nullopt;
  platform::Value fields = platform::Value::dictionary();
  for (const std::string& piece : pieces) {
    std::vector<std::string> parts = platform::componentsSeparatedByString(piece, "=");
    if (parts.size() < 2) continue;
    std::string value = parts[1];
    // Quotes go before the emptiness test, so a quoted empty value counts as empty: a="1"&b=""
    // yields just a with 1.
    value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
    if (parts[0].empty() || value.empty()) continue;
    fields.set(parts[0], value);
  }
  return fields;
}

}  // namespace orvipay
