// OspFrame: the cashier protocol's length fields as the gateway reads and writes
// them: exactly five ASCII decimal digits ("%05d") in front of each variable part.
// Five digits cannot say 100000, so a longer part cannot be framed. Stateless;
// thread-safe.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sim {

class OspFrame {
 public:
  static constexpr std::size_t kFieldSize = 5;
  static constexpr std::size_t kMaxPartSize = 99999;

  // The field at `offset` when it is five digits; nothing otherwise (also when the
  // body ends before the field does).
  static std::optional<std::size_t> readLength(std::string_view body, std::size_t offset);
  // "%05d" of n; nothing for n above kMaxPartSize.
  static std::optional<std::string> field(std::size_t n);
  // The field and the part; false, with `out` unchanged, for a part too long to frame.
  static bool appendPart(std::string& out, std::string_view part);
};

}  // namespace sim
