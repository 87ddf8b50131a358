/*
 * Finds a message or a bookable game by scanning for its id; both answers point into the state's
 * own vectors, so adding or removing elements there can invalidate them.
 */
#include "sim/channel/ChannelMessageState.h"

namespace sim {

ChannelMessage* ChannelMessageState::message(const std::string& userName, std::int64_t id) {
  auto it = messages.find(userName);
  if (it == messages.end()) return nullptr;
  for (auto& m : it->second)
    if (m.id == id) return &m;
  return nullptr;
}

const ChannelBookingGame* ChannelMessageState::game(std::int64_t id) const {
  for (const auto& g : bookable)
    if (g.id == id) return &g;
  return nullptr;
}

}  // namespace sim
