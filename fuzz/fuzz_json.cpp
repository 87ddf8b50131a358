// JSON reader and writer: no crash, and what is written reads back as the same value.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/FuzzTarget.h"
#include "platform/foundation/Value.h"

using namespace platform;

CORV_FUZZ_TARGET(json) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto v = Value::fromJSON(text);
  if (!v) return 0;
  // A raw NUL is valid nowhere in JSON; a text that holds one read as a document would
  // be the part before it.
  if (text.find('\0') != std::string_view::npos) std::abort();
  // The first trip may turn non-finite numbers into null and -0.0 into 0; from then
  // on what is written reads back as the same value.
  for (JsonOptions options : {JsonOptions{}, JsonOptions{true, true}}) {
    auto back = Value::fromJSON(v->toJSON(options));
    if (!back) std::abort();
    auto again = Value::fromJSON(back->toJSON(options));
    if (!again || !(*again == *back)) std::abort();
  }
  v->description();
  return 0;
}
