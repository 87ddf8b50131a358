#include "sim/channel/ChannelSim.h"

namespace sim {

void ChannelSim::addPayEndpoints() {}

}  // namespace sim
