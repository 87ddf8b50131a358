#include <algorithm>
#include <string>

#include "sim/channel/ChannelSim.h"

namespace sim {

namespace {

using platform::Value;

// One page of the account's ledger under the path, filtered by "screen"; the rows and
// page numbers stand under "c", as the ledgers' replies give them.
Value ledgerPage(ChannelState& state, const std::string& path, const Value& p) {
  const std::string user = p["username"].stringValue();
  if (!state.account(user)) return Value{{"a", 0}, {"b", "用户不存在"}};
  const ChannelLedgerState& ledgers = state.ledgers();
  const auto rows = ledgers.select(path, user, p["screen"].intValue());
  const int size = std::max(1, ledgers.pageSize);
  const int total = (static_cast<int>(rows.size()) + size - 1) / size;
  const int page = std::max(1, p["pagecode"].intValue());
  Value lists = Value::array();
  for (int i = (page - 1) * size; i < std::min(page * size, static_cast<int>(rows.size())); ++i) {
    const auto& entry = rows[static_cast<std::size_t>(i)];
    lists.push(Value{{"time", entry.time}, {"remark", entry.remark}, {"money", entry.money}});
  }
  return Value{{"a", 1}, {"b", "获取成功"}, {"c", Value{{"lists", lists}, {"now_page", page}, {"total_page", total}}}};
}

}  // namespace

void ChannelSim::addLedgerEndpoints() {
  for (const auto& path : ChannelLedgerState::paths())
    addEndpoint(path, {Transport::Plain, Envelope::AB, "b",
                       [path](ChannelState& s, const Value& p) { return ledgerPage(s, path, p); }});
}

}  // namespace sim
