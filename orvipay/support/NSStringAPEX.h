// NSStringAPEX: the text helpers the payment SDK leans on: JSON from text, the
// escaping of a value that travels inside another URL's query, random ids from the
// system CSPRNG and the fields of an order string. Stateless; thread-safe.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace orvipay {

class NSStringAPEX {
 public:
  static constexpr std::string_view kRandomAlphabet = "0123456789abcdefghijklmnopqrstuvwxyz";

  // The parsed JSON, or nothing when the text is not JSON.
  static std::optional<platform::Value> objectWithString(std::string_view text);
  // UTF-8 percent-encoding that also escapes each of "!*'();:@&=+$,/?%#[]".
  static std::string urlStrWithUnencode(std::string_view text);
  // count characters of kRandomAlphabet; "" for 0.
  static std::string randomNumWithCount(std::size_t count);
  // The "&"-separated key=value pairs of an order (double quotes removed from values;
  // pairs with an empty key or value skipped); nothing when the order has no pairs.
  static std::optional<platform::Value> parseOrder(std::string_view order);
};

}  // namespace orvipay
