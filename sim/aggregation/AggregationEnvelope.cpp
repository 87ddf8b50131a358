/*
 * Takes a signed form body apart, checks its digest and decrypts the JSON it carries. parse fills
 * the three strings without undoing any escape, because signMatches and open both start from the
 * text as sent. Those two steps are independent: open does not look at sign, so a caller that
 * relies on the signature has to call signMatches itself. parse and open report each refusal as
 * Malformed, with a text naming the step that failed.
 */
#include "sim/aggregation/AggregationEnvelope.h"

#include <algorithm>

#include "platform/foundation/Base64.h"
#include "platform/foundation/Strings.h"
#include "platform/security/crypto.h"

namespace sim {

namespace {

using platform::ErrorCode;
using platform::formatError;

constexpr std::size_t kDesKeySize = 8;

}  // namespace

platform::Result<AggregationEnvelope> AggregationEnvelope::parse(std::string_view body) {
  AggregationEnvelope out;
  bool seen[3] = {false, false, false};
  for (std::string_view piece : platform::split(body, "&")) {
    // Only the first "=" divides the piece, so Base64 padding stays in the value: "json_data=QQ=="
    // gives the value "QQ==".
    std::size_t eq = piece.find('=');
    if (eq == std::string_view::npos)
      return formatError(ErrorCode::Malformed, "field \"" + std::string(piece.substr(0, 32)) + "\" has no \"=\"");
    std::string_view key = piece.substr(0, eq);
    std::string_view value = piece.substr(eq + 1);
    // The index picks both the seen flag and the member to fill, so the fields may come in any
    // order.
    int index = key == "json_data" ? 0 : key == "product_code" ? 1 : key == "sign" ? 2 : -1;
    if (index < 0)
      return formatError(ErrorCode::Malformed, "unexpected field \"" + std::string(key.substr(0, 32)) + "\"");
    if (seen[index]) return formatError(ErrorCode::Malformed, "field \"" + std::string(key) + "\" given twice");
    if (value.empty()) return formatError(ErrorCode::Malformed, "field \"" + std::string(key) + "\" is empty");
    seen[index] = true;
    (index == 0 ? out.jsonData : index == 1 ? out.productCode : out.sign) = std::string(value);
  }
  for (int i = 0; i < 3; ++i)
    if (!seen[i])
      return formatError(ErrorCode::Malformed, std::string("field \"") +
                                                   (i == 0   ? "json_data"
                                                    : i == 1 ? "product_code"
                                                             : "sign") +
                                                   "\" is missing");
  return out;
}

std::string AggregationEnvelope::expectedSign(std::string_view jsonData, std::string_view productCode,
                                              std::string_view productKey) {
  // The key goes last and bare, without a name: J "a%2Bb", C "7" and K "k" make
  // "json_data=a%2Bb&product_code=7&k".
  std::string text = "json_data=" + std::string(jsonData) + "&product_code=" + std::string(productCode) + "&" +
                     std::string(productKey);
  return platform::Crypto::md5Hex(text);
}

bool AggregationEnvelope::signMatches(std::string_view productKey) const {
  // The client writes the digest in lower case; an upper-case one is another text.
  return sign == expectedSign(jsonData, productCode, productKey);
}

platform::Bytes AggregationEnvelope::desKey(std::string_view productKey) {
  platform::Bytes key(kDesKeySize, 0);
  // The min bounds the copy on both sides: "abc" fills three bytes and leaves five zeros, while of
  // twelve characters the last four are ignored.
  std::copy_n(productKey.begin(), std::min(productKey.size(), kDesKeySize), key.begin());
  return key;
}

platform::Result<platform::Value> AggregationEnvelope::open(std::string_view productKey) const {
  // This must come before the unescaping, after which a raw "+" could not be told from a decoded
  // one.
  if (jsonData.find('+') != std::string::npos)
    return formatError(ErrorCode::Malformed, "json_data holds a raw \"+\", which reads as a space");
  std::string base64;
  base64.reserve(jsonData.size());
  for (std::size_t i = 0; i < jsonData.size(); ++i) {
    // compare stops at the end of the string, so a cut-off "%2" is refused and not read past; a
    // lower-case "%2b" is refused too.
    if (jsonData[i] != '%') {
      base64 += jsonData[i];
    } else if (jsonData.compare(i, 3, "%2B") == 0) {
      base64 += '+';
      // With the loop's own step this passes all three characters of the escape.
      i += 2;
    } else {
      return formatError(ErrorCode::Malformed, "json_data holds an escape other than \"%2B\"");
    }
  }
  auto cipher = platform::base64DecodeStrict(base64);
  if (!cipher) return formatError(ErrorCode::Malformed, "json_data is not Base64");
  // A wrong key can still leave padding that happens to fit, and then the JSON checks below have
  // to refuse the result.
  auto plain = platform::Crypto::decrypt(platform::Crypto::Cipher::DES, desKey(productKey), *cipher);
  if (!plain) return formatError(ErrorCode::Malformed, "json_data does not decrypt under the product key");
  auto json = platform::Value::fromJSON(platform::toString(*plain));
  if (!json) return formatError(ErrorCode::Malformed, "json_data is not JSON: " + json.error().description);
  if (!json->isDictionary()) return formatError(ErrorCode::Malformed, "json_data is not a JSON object");
  return json;
}

}  // namespace sim
