/*
 * Gives the base a parser that derived classes hide, not override, since it is static.
 */
#include "channel/core/model/WCBaseResponse.h"

namespace channel {

WCBaseResponse WCBaseResponse::responseWithDic(const platform::Value&) { return {}; }

}  // namespace channel
