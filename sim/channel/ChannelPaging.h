// How every paged list of the simulated channel server is cut: the rows of the asked
// page ("pagecode", from 1; anything less reads as 1) and the page count. A page past
// the last one has no rows; a page number past what the server counts in (a signed
// 32-bit number, as the client's) is refused in the list's envelope. Plain data.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "platform/foundation/Value.h"

namespace sim {

struct ChannelPage {
  static constexpr std::int64_t kLargestPage = std::numeric_limits<std::int32_t>::max();
  static constexpr const char* kOutOfRangeMessage = "页码超出范围";

  platform::Value rows = platform::Value::array();
  std::int64_t page = 1;
  std::int64_t total = 0;

  // None when the page number is out of range.
  static std::optional<ChannelPage> slice(const std::vector<platform::Value>& all, int pageSize,
                                          const platform::Value& params) {
    ChannelPage out;
    const std::int64_t size = std::max(1, pageSize);
    const auto count = static_cast<std::int64_t>(all.size());
    out.total = (count + size - 1) / size;
    out.page = std::max<std::int64_t>(1, params["pagecode"].integerValue());
    if (out.page > kLargestPage) return std::nullopt;
    // In 64 bits: the largest page times the largest size still fits.
    const std::int64_t first = (out.page - 1) * size;
    const std::int64_t end = std::min(first + size, count);
    for (std::int64_t i = first; i < end; ++i) out.rows.push(all[static_cast<std::size_t>(i)]);
    return out;
  }

  // What a list answers to a page number out of range.
  static platform::Value outOfRange() { return platform::Value{{"a", 0}, {"b", kOutOfRangeMessage}}; }
};

}  // namespace sim
