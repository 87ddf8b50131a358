#include <algorithm>
#include <string>

#include "sim/channel/ChannelPaging.h"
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
  std::vector<Value> rows;
  for (const auto& entry : ledgers.select(path, user, p["screen"].intValue()))
    rows.push_back(Value{{"time", entry.time}, {"remark", entry.remark}, {"money", entry.money}});
  const std::optional<ChannelPage> page = ChannelPage::slice(rows, ledgers.pageSize, p);
  if (!page) return ChannelPage::outOfRange();
  return Value{{"a", 1},
               {"b", "获取成功"},
               {"c", Value{{"lists", page->rows}, {"now_page", page->page}, {"total_page", page->total}}}};
}

}  // namespace

void ChannelSim::addLedgerEndpoints() {
  for (const auto& path : ChannelLedgerState::paths())
    addEndpoint(path, {Transport::Plain, Envelope::AB, "b",
                       [path](ChannelState& s, const Value& p) { return ledgerPage(s, path, p); }});
}

}  // namespace sim
