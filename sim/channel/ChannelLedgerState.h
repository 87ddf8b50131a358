// ChannelLedgerState: what the simulated channel server keeps of each account's three
// ledgers (platform coins, vouchers, star coins), income and spending apart, each
// under the path that lists it. An entry's source is the filter value the client
// sends as "screen" (1 for the first option of its drop-down); "screen" 0 lists every
// entry. Plain data inside ChannelState; ChannelSim serialises every use.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace sim {

struct ChannelLedgerEntry {
  std::string userName{};
  int source = 0;      // matched against "screen"; 0 lists under no filter but 0
  std::string time{};  // as shown
  std::string remark{};
  std::string money{};  // without sign
};

struct ChannelLedgerState {
  // The six ledger paths the client asks.
  static const std::vector<std::string>& paths();

  std::map<std::string, std::vector<ChannelLedgerEntry>> entries;  // by path, newest first
  int pageSize = 10;

  void add(const std::string& path, ChannelLedgerEntry entry) { entries[path].push_back(std::move(entry)); }
  // The account's entries of the ledger under the filter ("screen" 0: all).
  std::vector<ChannelLedgerEntry> select(const std::string& path, const std::string& userName, int screen) const;
};

}  // namespace sim
