// Base64 decoding of arbitrary text in both alphabets: no crash, and what decodes
// encodes back to text that decodes to the same bytes, in every encoding variant. The
// strict decoder reads what the lenient one reads, less any text with a blank in it.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/FuzzTarget.h"
#include "platform/foundation/Base64.h"

using namespace platform;

CORV_FUZZ_TARGET(base64) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (Base64Variant variant : {Base64Variant::Standard, Base64Variant::WebSafe}) {
    auto bytes = base64Decode(text, variant);
    auto strict = base64DecodeStrict(text, variant);
    bool blanks = text.find_first_of(" \t\r\n") != std::string_view::npos;
    if (strict && (blanks || !bytes || *strict != *bytes)) std::abort();
    if (!strict && bytes && !blanks) std::abort();
    if (!bytes) continue;
    for (bool padded : {true, false}) {
      for (bool lines : {false, true}) {
        std::string encoded = base64Encode(*bytes, {variant, padded, lines});
        auto again = base64Decode(encoded, variant);
        if (!again || *again != *bytes) std::abort();
        if (!lines && base64DecodeStrict(encoded, variant) != again) std::abort();
      }
    }
  }
  return 0;
}
