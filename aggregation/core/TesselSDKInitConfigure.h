// TesselSDKInitConfigure: the product code and key that the game starts the aggregation
// SDK with (the key signs and seals every server request). A configuration file in the
// bundle may replace both at start-up. Plain value.
#pragma once

#include "platform/foundation/Value.h"

namespace aggregation {

class TesselSDKInitConfigure {
 public:
  // Kept as the game gave them: none when its own configuration lacks the key, and
  // whatever value it read otherwise, so that reports show it as its "%@" text.
  platform::Value productCode;
  platform::Value productKey;
};

}  // namespace aggregation
