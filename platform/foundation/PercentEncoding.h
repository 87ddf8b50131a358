// Percent encoding of UTF-8 text in the variants the client's callers use, and
// percent decoding that fails cleanly. Escapes are written in upper-case hex; bytes
// outside ASCII are always escaped. Stateless; thread-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class PercentEncodeSet {
  // Leaves every character that is legal anywhere in a URL: letters, digits,
  // "-_.!~*'()" and ";/?:@&=+$,". Escapes "%", "#", "[", "]", space, quotes, braces...
  // For text appended to a URL as a query.
  URLLegal,
  // URLLegal that also leaves "%#[]", so existing escapes, a fragment and brackets
  // survive: for a whole URL typed or received as text before it is loaded.
  URLLegalKeepingEscapes,
  // Leaves letters, digits, "-._~" and "/?": one key or value of a form body or query
  // built from a parameter dictionary.
  FormField,
  // Leaves only letters, digits and "-._~": a value that must survive inside another
  // URL's query unchanged (URL-legal minus "!*'();:@&=+$,/?%#[]").
  Unreserved,
};

std::string percentEncode(std::string_view text, PercentEncodeSet set);

// Replaces every "%XX" escape. Nullopt when a "%" is not followed by two hex digits or
// when the decoded bytes are not UTF-8. "+" stays "+".
std::optional<std::string> percentDecode(std::string_view text);

}  // namespace platform
