// Query strings: splitting "a=1&b=2" into pairs the way the client's callers do (no
// percent decoding; callers decode where they must), and building a form body or
// query from a parameter dictionary. Stateless; thread-safe.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform {

enum class QueryPairRule {
  ExactlyOneEquals,  // "k=v" only: pieces without "=" or with a second "=" are skipped
  FirstEquals,       // split at the first "=": "k=a=b" gives ("k", "a=b"); pieces without "=" are skipped
};

using QueryPair = std::pair<std::string, std::string>;

// Splits at "&" and each piece by the rule, in order; empty pieces are skipped.
std::vector<QueryPair> queryPairs(std::string_view query, QueryPairRule rule = QueryPairRule::ExactlyOneEquals);
// The pairs as a dictionary of strings; a later key replaces an earlier one.
Value queryDictionary(std::string_view query, QueryPairRule rule = QueryPairRule::ExactlyOneEquals);

// A parameter dictionary as a form body or query, the way the channel's form client
// writes it: keys in ascending order, "key=value" joined by "&", keys and values
// escaped with PercentEncodeSet::FormField, nested dictionaries as "key[sub]", arrays
// as "key[]", null as the bare key, other values in their "%@" text form.
// A non-dictionary gives "".
std::string formURLEncode(const Value& parameters);

}  // namespace platform
