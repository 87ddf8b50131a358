// TSCENTERRpcService: base of the security-token service's client stubs. One service
// method is one gateway operation with a one-element parameter list (the request, or
// null without one), run by the default RPC client while the caller waits at most a
// given time (executeMethodWaiting). Stateless; thread-safe.
#pragma once

#include <string>

#include "device/rpc/GWRpcClient.h"
#include "device/rpc/GWValue.h"
#include "platform/dispatch/Clock.h"

namespace device {

class GWClass;

class TSCENTERRpcService {
 protected:
  // The result is decoded into `resultClass`, which the JSON decoder knows by name.
  static GWRpcWaitResult call(std::string operationType, const GWClass& resultClass, GWValue request,
                              platform::Duration waitLimit);
};

}  // namespace device
