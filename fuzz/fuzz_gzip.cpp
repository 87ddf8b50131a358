// Inflate of arbitrary bytes in every stream format: no crash, no runaway memory (the
// output limit holds), and whatever inflates also survives a compress round trip.
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzTarget.h"
#include "platform/security/Gzip.h"

using namespace platform;

CORV_FUZZ_TARGET(gzip) {
  constexpr std::size_t kLimit = 1 << 20;
  ByteView input(data, size);
  for (Gzip::Format format : {Gzip::Format::Gzip, Gzip::Format::AutoDetect, Gzip::Format::Zlib, Gzip::Format::Raw}) {
    auto out = Gzip::inflate(input, format, kLimit);
    if (!out) continue;
    if (out->size() > kLimit) std::abort();
    auto packed = Gzip::compress(*out, format);
    if (!packed) std::abort();
    auto back = Gzip::inflate(*packed, format, kLimit);
    if (!back || *back != *out) std::abort();
  }
  return 0;
}
