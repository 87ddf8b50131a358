// GWRpcClient: the mobile gateway's RPC client, one per process (defaultClient). A call
// "operation type + parameter list" becomes one request operation on the client's queue (at
// most 10 at once, the rest wait; the transfers share the RPC network thread and the HTTP
// client's one thread, neither of them the pool's) and ends as a decoded result or a
// "GWRpcErrorDomain" error. No call holds a worker of the pool but its caller's own.
// Synchronous calls raise GWRpcException for every failure and run the interceptors;
// asynchronous calls report to a block on the main queue. The global configuration compresses
// request bodies. When the process ends, calls still in flight end as cancelled.
// Thread-safe.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "device/rpc/GWOperationQueue.h"
#include "device/rpc/GWRpcConfigManager.h"
#include "device/rpc/GWRpcError.h"
#include "device/rpc/GWRpcException.h"
#include "device/rpc/GWRpcMethod.h"
#include "device/rpc/GWValue.h"
#include "platform/dispatch/Clock.h"

namespace platform {
class Process;
}

namespace device {

class GWRpcInterceptor;
class GWRpcOperation;


// What a bounded wait for a synchronous call found.
struct GWRpcWaitResult {
  bool answered = false;  // false: the wait ran out; the call goes on and its outcome is dropped
  GWValue result;
  std::optional<GWRpcException> failure;
};

class GWRpcClient {
 public:
  static constexpr std::size_t kMaxConcurrentOperations = 10;
  // Synchronous calls always use this time-out, whatever the configuration says.
  static constexpr double kSyncTimeout = 10.0;
  using Completion = std::function<void(const GWValue& result, const std::optional<GWRpcError>& error)>;

  explicit GWRpcClient(platform::Process& process);
  GWRpcClient(const GWRpcClient&) = delete;
  GWRpcClient& operator=(const GWRpcClient&) = delete;
  static GWRpcClient& defaultClient();  // the current process's

  void addInterceptor(std::shared_ptr<GWRpcInterceptor> interceptor);  // null is ignored
  std::vector<std::shared_ptr<GWRpcInterceptor>> interceptors() const;
  void setInterceptors(std::vector<std::shared_ptr<GWRpcInterceptor>> interceptors);

  GWRpcConfigPtr configForScope(int scope) const { return configManager_.configForScope(scope); }
  void setConfig(GWRpcConfigPtr config, int scope) { configManager_.setConfig(std::move(config), scope); }
  GWRpcConfigPtr preferredConfig(std::string_view operationType = {}) {
    return configManager_.preferredConfig(operationType);
  }
  GWRpcConfigManager& configManager() { return configManager_; }

  // Blocks until the call has finished; returns the result (missing for an empty result) or
  // raises GWRpcException. On the main thread the time-out is counted in real time from the
  // call, its wait for a place in the queue included (a time-out raises code 0).
  GWValue executeMethod(const GWRpcMethod& method, const std::optional<GWValue::List>& params);
  // Runs a built operation through the interceptors and the queue. Missing, unsent, when an
  // interceptor cancelled it (error -999) or handed back none.
  GWValue executeOperation(std::shared_ptr<GWRpcOperation> operation);
  // Starts the call and returns its operation; the block gets (result, error) on the main
  // queue. Uses the configuration's time-out; no interceptors; flags at the operation's defaults.
  std::shared_ptr<GWRpcOperation> executeMethodAsync(const GWRpcMethod& method,
                                                     const std::optional<GWValue::List>& params,
                                                     Completion completionBlock);
  // executeMethod, while the caller waits at most `limit` on the process clock (counted in
  // real time on the main thread, which alone moves a virtual clock). A call still out when
  // the wait ends goes on, holding no thread, and its outcome is dropped (and logged); one
  // the ending process refuses is not answered either. Made on the caller's thread, as
  // executeMethod: a configuration in the caller's thread slot serves it.
  GWRpcWaitResult executeMethodWaiting(const GWRpcMethod& method, const std::optional<GWValue::List>& params,
                                       platform::Duration limit);
  // Cancels the queue's operations created on that thread (queued ones that are still ready
  // are left to run, as cancel() does).
  void cancelAllOperationsInThread(std::thread::id thread);

  GWOperationQueue& requestQueue() { return requestQueue_; }

 private:
  // The operation of a synchronous call: the preferred configuration, the fixed time-out.
  std::shared_ptr<GWRpcOperation> makeSynchronousOperation(const GWRpcMethod& method,
                                                           const std::optional<GWValue::List>& params);

  platform::Process& process_;
  GWOperationQueue requestQueue_{kMaxConcurrentOperations};
  GWRpcConfigManager configManager_;
  mutable std::mutex lock_;  // guards interceptors_
  std::vector<std::shared_ptr<GWRpcInterceptor>> interceptors_;
};

}  // namespace device
