/*
 * Converts between query text and values in both directions. Reading splits at "&" and "=" and
 * decodes nothing; writing flattens nested values into escaped pairs, then joins them. The two are
 * not inverses, since bracketed names stay plain keys when read.
 */
#include "platform/foundation/QueryString.h"

#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/Strings.h"

namespace platform {

namespace {

// Recurses with the unescaped name and escapes it whole at the leaf, so no part is escaped twice.
// {"a": {"b": [1, 2]}} yields the name a[b][] twice before escaping. An empty array or dictionary
// adds no pair.
void formPairs(const std::string& field, const Value& v, std::vector<std::string>& out) {
  switch (v.type()) {
    case Value::Type::Dictionary:
      for (const auto& [key, item] : v.asDictionary()) formPairs(field + "[" + key + "]", item, out);
      return;
    case Value::Type::Array:
      for (const Value& item : v.asArray()) formPairs(field + "[]", item, out);
      return;
    case Value::Type::None:
    case Value::Type::Null: out.push_back(percentEncode(field, PercentEncodeSet::FormField)); return;
    default:
      out.push_back(percentEncode(field, PercentEncodeSet::FormField) + "=" +
                    percentEncode(v.description(), PercentEncodeSet::FormField));
  }
}

}  // namespace

std::vector<QueryPair> queryPairs(std::string_view query, QueryPairRule rule) {
  std::vector<QueryPair> pairs;
  for (const std::string& piece : componentsSeparatedByString(query, "&")) {
    std::size_t eq = piece.find('=');
    // Also drops the empty pieces that "a=1&&b=2" leaves. "=v" is kept, with an empty key.
    if (eq == std::string::npos) continue;
    if (rule == QueryPairRule::ExactlyOneEquals && piece.find('=', eq + 1) != std::string::npos) continue;
    pairs.emplace_back(piece.substr(0, eq), piece.substr(eq + 1));
  }
  return pairs;
}

Value queryDictionary(std::string_view query, QueryPairRule rule) {
  Value d = Value::dictionary();
  for (auto& [key, value] : queryPairs(query, rule)) d.set(key, Value(std::move(value)));
  return d;
}

std::string formURLEncode(const Value& parameters) {
  if (!parameters.isDictionary()) return "";
  std::vector<std::string> pairs;
  for (const auto& [key, item] : parameters.asDictionary()) formPairs(key, item, pairs);
  std::string out;
  for (const std::string& p : pairs) {
    if (!out.empty()) out += '&';
    out += p;
  }
  return out;
}

}  // namespace platform
