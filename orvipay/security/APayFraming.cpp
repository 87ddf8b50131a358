/*
 * Writes and reads the five-digit length field that precedes each framed part.
 */
#include "orvipay/security/APayFraming.h"

namespace orvipay {

bool APayFraming::appendPart(platform::Bytes& out, platform::ByteView part) {
  if (part.size() > kMaxPartSize) return false;
  std::size_t n = part.size();
  std::uint8_t field[kFieldSize];
  // Fills from the last digit back, so 128 becomes "00128".
  for (std::size_t i = kFieldSize; i-- > 0; n /= 10) field[i] = static_cast<std::uint8_t>('0' + n % 10);
  out.insert(out.end(), field, field + kFieldSize);
  out.insert(out.end(), part.begin(), part.end());
  return true;
}

std::optional<std::size_t> APayFraming::readLength(platform::ByteView body, std::size_t offset) {
  // The offset is tested first because the unsigned subtraction would wrap for an offset past the
  // end.
  if (offset > body.size() || body.size() - offset < kFieldSize) return std::nullopt;
  std::size_t n = 0;
  for (std::size_t i = 0; i < kFieldSize; ++i) {
    std::uint8_t c = body.data()[offset + i];
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace orvipay
