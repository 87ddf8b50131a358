// Base64 decoding of arbitrary text in both alphabets: no crash, and what decodes
// encodes back to text that decodes to the same bytes, in every encoding variant.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/foundation/Base64.h"

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (Base64Variant variant : {Base64Variant::Standard, Base64Variant::WebSafe}) {
    auto bytes = base64Decode(text, variant);
    if (!bytes) continue;
    for (bool padded : {true, false}) {
      for (bool lines : {false, true}) {
        auto again = base64Decode(base64Encode(*bytes, {variant, padded, lines}), variant);
        if (!again || *again != *bytes) std::abort();
      }
    }
  }
  return 0;
}
