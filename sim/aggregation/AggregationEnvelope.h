// AggregationEnvelope: the aggregation server's reading of a signed request. The
// client posts "json_data=J&product_code=C&sign=S": J is the Base64 of the request's
// JSON object encrypted with single DES (ECB, PKCS#7, no IV) under the product key,
// with every "+" written "%2B" and nothing else escaped; S is the lower-case MD5 hex
// of "json_data=J&product_code=C&K" over J as sent and the product key K. The DES key
// is the key text's first 8 bytes, zero-padded when it is shorter. Plain data;
// the functions are stateless and thread-safe.
#pragma once

#include <string>
#include <string_view>

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"

namespace sim {

struct AggregationEnvelope {
  std::string jsonData;     // J exactly as sent ("%2B" kept)
  std::string productCode;  // C
  std::string sign;         // S

  // Splits the body into its three fields, each present once; any other field, a
  // piece without "=" or an empty field fails.
  static platform::Result<AggregationEnvelope> parse(std::string_view body);

  // The sign a client holding `productKey` makes for these fields.
  static std::string expectedSign(std::string_view jsonData, std::string_view productCode, std::string_view productKey);
  bool signMatches(std::string_view productKey) const;

  // The request's JSON object: "%2B" back to "+", strict Base64, DES, JSON. A raw "+"
  // (a form reader would take it for a space) or any other escape fails, as does a
  // body that is not a JSON object.
  platform::Result<platform::Value> open(std::string_view productKey) const;

  // The 8 DES key bytes made from a key text.
  static platform::Bytes desKey(std::string_view productKey);
};

}  // namespace sim
