// UUID: fresh random (version 4) UUIDs in the upper-case text form the phone gives
// its identifiers ("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"). Thread-safe.
#pragma once

#include <string>

namespace platform {

std::string makeUUIDString();

}  // namespace platform
