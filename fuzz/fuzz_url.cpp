// URL parsing, resolution and percent coding on arbitrary text: no crash; a parsed
// URL reads back from its own text and rebuilds from its components; encoding then
// decoding gives the text back.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/FuzzTarget.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/QueryString.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/URL.h"

using namespace platform;

CORV_FUZZ_TARGET(url) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto url = URL::parse(text)) {
    auto again = URL::parse(url->absoluteString());
    if (!again || !(again->components() == url->components())) std::abort();
    auto rebuilt = URL::fromComponents(url->components());
    if (!rebuilt || !(rebuilt->components() == url->components())) std::abort();
  }
  static const auto base = URL::parse("http://user@a.example:8080/b/c/d;p?q#f");
  if (auto resolved = base->resolve(text)) {
    if (!resolved->isAbsolute() || !URL::parse(resolved->absoluteString())) std::abort();
  }
  for (auto set : {PercentEncodeSet::URLLegal, PercentEncodeSet::URLLegalKeepingEscapes, PercentEncodeSet::FormField,
                   PercentEncodeSet::Unreserved}) {
    std::string encoded = percentEncode(text, set);
    if (set != PercentEncodeSet::URLLegalKeepingEscapes && isValidUTF8(text) && percentDecode(encoded) != text)
      std::abort();
  }
  percentDecode(text);
  queryPairs(text, QueryPairRule::ExactlyOneEquals);
  queryDictionary(text, QueryPairRule::FirstEquals);
  return 0;
}
