// ChannelGiftState: what the simulated channel server keeps for the welfare pages' gift
// packs and server list: the packs on offer per game and category, the packs each
// account has claimed per sub-account with the code it was given, and the servers of
// each game with whether servers open on demand. A new state holds a catalogue, so any
// account that logs in finds packs and servers; its event category (2) holds eight
// packs, more than a phone's page shows at once. Tests replace it as they need.
// Plain data inside ChannelState; ChannelSim serialises every use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

struct ChannelGift {
  std::int64_t id = 0;
  std::string gid = "0";  // the game it belongs to; "0": every game
  int lx = 0;             // the category the page's tab buttons ask for
  std::string name{};
  std::string excerpt{};      // what the pack holds
  std::string endTime{};      // expiry text
  std::string cardContext{};  // how to use a claimed pack
  std::string codePrefix{};   // codes handed out are this prefix and a serial
};

// A pack an account claimed, for one of its sub-accounts ("" for none chosen).
struct ChannelGiftClaim {
  std::string userName{};
  std::string xiaohaoId{};
  std::int64_t id = 0;
  std::string code{};
};

struct ChannelServer {
  std::string gid = "0";  // "0": listed for every game
  std::string servername{};
  std::string day{};   // opening date text
  std::string hour{};  // opening time text
  bool open = false;
};

struct ChannelGiftState {
  std::vector<ChannelGift> gifts;
  std::vector<ChannelGiftClaim> claims;
  std::vector<ChannelServer> servers;
  bool autoOpen = true;  // servers open on demand: the list's "auto"
  int serverPageSize = 10;
  std::int64_t nextCode = 1;

  ChannelGiftState();

  const ChannelGift* gift(std::int64_t id) const;
  const ChannelGiftClaim* claim(const std::string& userName, const std::string& xiaohaoId, std::int64_t id) const;
  // Records the claim with a fresh code and answers it.
  const ChannelGiftClaim& addClaim(const std::string& userName, const std::string& xiaohaoId, const ChannelGift& gift);
  // Whether something listed under `ownGid` shows in the game `gid`.
  static bool validIn(const std::string& ownGid, const std::string& gid) { return ownGid == "0" || ownGid == gid; }
};

}  // namespace sim
