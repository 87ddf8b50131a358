// How every paged list of the simulated channel server is cut: the rows of the asked
// page ("pagecode", from 1; anything less reads as 1) and the page count. Plain data.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/foundation/Value.h"

namespace sim {

struct ChannelPage {
  platform::Value rows = platform::Value::array();
  int page = 1;
  int total = 0;

  static ChannelPage slice(const std::vector<platform::Value>& all, int pageSize, const platform::Value& params) {
    ChannelPage out;
    const int size = std::max(1, pageSize);
    const int count = static_cast<int>(all.size());
    out.total = (count + size - 1) / size;
    out.page = std::max(1, params["pagecode"].intValue());
    for (int i = (out.page - 1) * size; i < std::min(out.page * size, count); ++i)
      out.rows.push(all[static_cast<std::size_t>(i)]);
    return out;
  }
};

}  // namespace sim
