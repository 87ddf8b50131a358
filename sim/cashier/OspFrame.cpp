/*
 * Converts between a part's byte count and the zero-padded field in front of it, so 42 is written
 * as "00042" and reads back as 42.
 */
#include "sim/cashier/OspFrame.h"

namespace sim {

std::optional<std::size_t> OspFrame::readLength(std::string_view body, std::size_t offset) {
  // The offset is tested first because the unsigned subtraction would wrap for an offset past the
  // end.
  if (offset > body.size() || body.size() - offset < kFieldSize) return std::nullopt;
  std::size_t n = 0;
  for (char c : body.substr(offset, kFieldSize)) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<std::size_t>(c - '0');
  }
  return n;
}

std::optional<std::string> OspFrame::field(std::size_t n) {
  if (n > kMaxPartSize) return std::nullopt;
  std::string out(kFieldSize, '0');
  for (std::size_t i = kFieldSize; i-- > 0 && n > 0; n /= 10) out[i] = static_cast<char>('0' + n % 10);
  return out;
}

bool OspFrame::appendPart(std::string& out, std::string_view part) {
  auto length = field(part.size());
  if (!length) return false;
  out += *length;
  out += part;
  return true;
}

}  // namespace sim
