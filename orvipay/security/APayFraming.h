// APayFraming: the payment SDK's byte framing, five ASCII decimal digits ("%05d")
// giving the byte length of the part that follows. Five digits cannot say 100000, so
// a longer part is refused rather than framed with a wrong length. Stateless;
// thread-safe.
#pragma once

#include <cstddef>
#include <optional>

#include "platform/foundation/Value.h"
#include "platform/security/ByteView.h"

namespace orvipay {

class APayFraming {
 public:
  static constexpr std::size_t kFieldSize = 5;
  static constexpr std::size_t kMaxPartSize = 99999;

  // Appends the length field and the part; false, with `out` unchanged, for a part
  // longer than kMaxPartSize.
  static bool appendPart(platform::Bytes& out, platform::ByteView part);
  // The length field at `offset`: five ASCII digits, else nothing (also when the
  // body ends before the field does).
  static std::optional<std::size_t> readLength(platform::ByteView body, std::size_t offset);
};

}  // namespace orvipay
