// KeyedArchive: a Value serialised as a binary property list, where the client keeps
// objects as keyed archives (keychain data, pasteboard items, cookie copies, track
// files). Our own format, not the system archiver's:
//   {"$archiver": "CorvKeyedArchive", "$version": 1, "$top": {"root": <value>}}
// Null and missing values inside containers are kept as {"$null": true} and
// {"$nil": true}; dictionary keys that begin with "$" are written with one more "$".
// A missing root archives as an archive without "root" and unarchives as none.
// Unarchiving anything else (other property lists, truncated or damaged bytes) fails
// with a message. Stateless; thread-safe.
#pragma once

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"

namespace platform {

class KeyedArchive {
 public:
  // Fails when the value holds text a property list cannot carry (not UTF-8, NUL)
  // or a date outside the years 1932 to 2069.
  static Result<Bytes> archive(const Value& root);
  static Result<Value> unarchive(const Bytes& data);
};

}  // namespace platform
