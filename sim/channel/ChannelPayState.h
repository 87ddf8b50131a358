// ChannelPayState: what the simulated channel server keeps for payments (balances,
// pay ways, orders and their results). Plain data inside ChannelState; ChannelSim
// serialises every use.
#pragma once

namespace sim {

struct ChannelPayState {};

}  // namespace sim
