/*
 * Finds an account's rows by scanning the list stored under one ledger path, and names the paths a
 * client may ask for.
 */
#include "sim/channel/ChannelLedgerState.h"

namespace sim {

const std::vector<std::string>& ChannelLedgerState::paths() {
  static const std::vector<std::string> kPaths = {"Userexpand/getptblog",   "Userexpand/payptblog",
                                                  "Sdkhome/getstarcoinlog", "Sdkhome/paystarcoinlog",
                                                  "Sdkhome/getdjqlog",      "Sdkhome/paydjqlog"};
  return kPaths;
}

// A path without a list gives an empty result, and the lookup never creates one. Matches are
// copied out in stored order, so the result stays valid when the ledger changes.
std::vector<ChannelLedgerEntry> ChannelLedgerState::select(const std::string& path, const std::string& userName,
                                                           int screen) const {
  std::vector<ChannelLedgerEntry> out;
  auto it = entries.find(path);
  if (it == entries.end()) return out;
  for (const auto& entry : it->second)
    if (entry.userName == userName && (screen == 0 || entry.source == screen)) out.push_back(entry);
  return out;
}

}  // namespace sim
