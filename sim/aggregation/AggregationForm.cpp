/*
 * Reads percent-encoded form text into a list of key and value pairs, and makes an MD5 digest over
 * a fixed set of its keys. parse refuses a repeated key, so the lookups can stop at the first
 * match.
 */
#include "sim/aggregation/AggregationForm.h"

#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/Strings.h"
#include "platform/security/crypto.h"

namespace sim {

namespace {

using platform::ErrorCode;
using platform::formatError;

std::string shown(std::string_view text) { return "\"" + std::string(text.substr(0, 32)) + "\""; }

}  // namespace

platform::Result<AggregationForm> AggregationForm::parse(std::string_view text) {
  AggregationForm out;
  for (std::string_view piece : platform::split(text, "&")) {
    // Stray separators, as in "a=1&&b=2", are let through.
    if (piece.empty()) continue;
    std::size_t eq = piece.find('=');
    if (eq == std::string_view::npos)
      return formatError(ErrorCode::Malformed, "pair " + shown(piece) + " has no \"=\"");
    // Decoding waits until the text is split, so an escaped separator stays data: "a=x%26y" gives
    // the value "x&y".
    auto key = platform::percentDecode(piece.substr(0, eq));
    auto value = platform::percentDecode(piece.substr(eq + 1));
    if (!key || !value) return formatError(ErrorCode::Malformed, "pair " + shown(piece) + " has a broken escape");
    if (key->empty()) return formatError(ErrorCode::Malformed, "pair " + shown(piece) + " has no key");
    // Compares decoded keys, so "a=1&%61=2" counts as a repeat.
    if (out.has(*key)) return formatError(ErrorCode::Malformed, "key " + shown(*key) + " given twice");
    out.fields.emplace_back(std::move(*key), std::move(*value));
  }
  return out;
}

platform::Value AggregationForm::dictionary() const {
  platform::Value out = platform::Value::dictionary();
  for (const auto& [k, v] : fields) out.set(k, v);
  return out;
}

std::string AggregationForm::value(std::string_view key) const {
  for (const auto& [k, v] : fields)
    if (k == key) return v;
  // A missing key reads the same as an empty value; has tells them apart.
  return {};
}

bool AggregationForm::has(std::string_view key) const {
  for (const auto& field : fields)
    if (field.first == key) return true;
  return false;
}

std::string AggregationForm::payDataSign() const {
  std::vector<std::string> pairs;
  // The order of kPayDataKeys fixes the digest, whatever order the form had. Values go in decoded,
  // and a missing key still adds its name and "=".
  for (const char* key : kPayDataKeys) pairs.push_back(std::string(key) + "=" + value(key));
  return platform::Crypto::md5Hex(platform::joined(pairs, "&"));
}

}  // namespace sim
