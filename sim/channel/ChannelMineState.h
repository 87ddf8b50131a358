// ChannelMineState: what the simulated channel server keeps for the mine page that no
// other family keeps: each account's card (avatar, nickname, VIP and title badges).
// The rest of the page is read where it already lives: balances in the pay state, the
// coupon summary in the coupon state, the unread count in the message state, the bound
// phone and real-name status in the account, sub-accounts in the login's sub-account
// state and a sub-account's role in its last role report. Plain data inside
// ChannelState; ChannelSim serialises every use.
#pragma once

#include <map>
#include <string>

namespace sim {

struct ChannelProfile {
  std::string avatar{};    // "" for the server's default head image of the account
  std::string nicename{};  // "" when the player set none
  std::string vippic{};    // "" when the account has no VIP badge
  std::string paypic{};    // the title badge; "" for the server's default
};

struct ChannelMineState {
  std::map<std::string, ChannelProfile> profiles;  // by user name; none: the default card

  // The account's card with the server's defaults filled in; `webBase` is
  // "http://127.0.0.1:PORT", where the head images are served.
  ChannelProfile profile(const std::string& userName, const std::string& webBase) const;
};

}  // namespace sim
