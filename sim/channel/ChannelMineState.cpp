/*
 * Fills the defaults into a copy of the stored card, so an empty field stays empty in the state
 * and follows whatever webBase the next call passes.
 */
#include "sim/channel/ChannelMineState.h"

namespace sim {

ChannelProfile ChannelMineState::profile(const std::string& userName, const std::string& webBase) const {
  ChannelProfile card;
  if (auto it = profiles.find(userName); it != profiles.end()) card = it->second;
  if (card.avatar.empty()) card.avatar = webBase + "/cdcloud/head/" + userName + ".png";
  if (card.paypic.empty()) card.paypic = webBase + "/cdcloud/head/title0.png";
  return card;
}

}  // namespace sim
