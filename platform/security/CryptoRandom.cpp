// The CSPRNG: the kernel's getrandom, which needs no seeding and no shared state.
#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/security/crypto.h"

namespace platform::Crypto {

// Draws random bytes from the kernel and builds numbers and text from them. Everything goes
// through fillRandom, which repeats short or interrupted reads until the buffer is full and aborts
// the process on other errors, so callers need no failure path.
void fillRandom(std::uint8_t* out, std::size_t size) {
  while (size > 0) {
    ssize_t got = ::getrandom(out, size, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      std::perror("platform::Crypto::fillRandom: getrandom");
      std::abort();
    }
    out += got;
    size -= static_cast<std::size_t>(got);
  }
}

Bytes randomBytes(std::size_t count) {
  Bytes out(count);
  fillRandom(out.data(), out.size());
  return out;
}

std::uint32_t randomUInt32() {
  std::uint32_t v;
  fillRandom(reinterpret_cast<std::uint8_t*>(&v), sizeof v);
  return v;
}

std::uint32_t randomBelow(std::uint32_t bound) {
  if (bound == 0) return 0;
  // Rejecting the top partial range keeps every residue equally likely.
  std::uint32_t limit = UINT32_MAX - (UINT32_MAX % bound + 1) % bound;
  std::uint32_t v;
  // With bound 10, limit is 4294967289, so the top six values are drawn again; with bound 256 none
  // are.
  do v = randomUInt32();
  while (v > limit);
  return v % bound;
}

std::string randomText(std::size_t count, std::string_view alphabet) {
  // Without this, randomBelow(0) would return 0 and index an empty alphabet.
  if (alphabet.empty()) return {};
  std::string out;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i)
    out += alphabet[randomBelow(static_cast<std::uint32_t>(alphabet.size()))];
  return out;
}

}  // namespace platform::Crypto
