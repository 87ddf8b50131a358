// doGetSdkInfo: the channel SDK's launch request for its settings.
#pragma once

#include <functional>
#include <string>

#include "platform/foundation/Value.h"

namespace channel {

// "Service/getkefu", a coded call: success gets the reply's "data" when its "code" is
// 1 (any other code calls neither callback); a transport failure calls failed with
// "服务器错误". Callbacks run on the main queue.
void doGetSdkInfo(std::function<void(const platform::Value& data)> success,
                  std::function<void(const std::string& message)> failed);

}  // namespace channel
