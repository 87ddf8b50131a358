// GWRpcInterceptor: sees every synchronous gateway call before it is sent and after it has
// finished, and may hand back a different operation to continue with. Setting the cancel
// error (-999) on the operation before it is sent makes the call return nothing unsent.
// Called on the calling thread; an interceptor shared by several threads must be thread-safe.
#pragma once

#include <memory>

namespace device {

class GWRpcOperation;

class GWRpcInterceptor {
 public:
  virtual ~GWRpcInterceptor() = default;
  virtual std::shared_ptr<GWRpcOperation> beforeRpcOperation(std::shared_ptr<GWRpcOperation> operation) = 0;
  virtual std::shared_ptr<GWRpcOperation> afterRpcOperation(std::shared_ptr<GWRpcOperation> operation) = 0;
};

}  // namespace device
