#include "device/rpc/GWRpcClient.h"

#include <chrono>
#include <condition_variable>
#include <exception>

#include "device/rpc/GWRpcInterceptor.h"
#include "device/rpc/GWRpcOperation.h"
#include "device/rpc/GWURLRequestOperation.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/Sync.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/net/HttpClient.h"

namespace device {

namespace {

// A bounded call's outcome: owned jointly by the caller and the call, so the call can always
// write it, even when the caller has stopped waiting and returned.
struct PendingCall {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  bool abandoned = false;
  GWRpcWaitResult outcome;
};

}  // namespace

GWRpcClient::GWRpcClient(platform::Process& process) : process_(process) {
  // Made first, so that their shutdown hooks run after this client's: the client ends its
  // calls while the network queue and the HTTP client are still there.
  process.singleton<platform::HttpClient>();
  GWURLRequestOperation::URLRequestThread();
  configManager_.globalConfig()->requestGZip = true;
  process.addShutdownHook([this] { requestQueue_.shutdown(); });
}

GWRpcClient& GWRpcClient::defaultClient() { return platform::Process::current().singleton<GWRpcClient>(); }

void GWRpcClient::addInterceptor(std::shared_ptr<GWRpcInterceptor> interceptor) {
  if (!interceptor) return;
  std::lock_guard<std::mutex> lock(lock_);
  interceptors_.push_back(std::move(interceptor));
}

std::vector<std::shared_ptr<GWRpcInterceptor>> GWRpcClient::interceptors() const {
  std::lock_guard<std::mutex> lock(lock_);
  return interceptors_;
}

void GWRpcClient::setInterceptors(std::vector<std::shared_ptr<GWRpcInterceptor>> interceptors) {
  std::lock_guard<std::mutex> lock(lock_);
  interceptors_ = std::move(interceptors);
}

GWValue GWRpcClient::executeMethod(const GWRpcMethod& method, const std::optional<GWValue::List>& params) {
  GWRpcConfigPtr config = preferredConfig(method.operationType);
  auto operation = GWRpcOperation::make(config->gatewayURL.value_or(""), method, params, kSyncTimeout);
  operation->setNetworkActivityIndicatorVisible(config->networkActivityIndicatorVisible);
  operation->setRequestBodyGZip(config->requestGZip);
  return executeOperation(std::move(operation));
}

GWValue GWRpcClient::executeOperation(std::shared_ptr<GWRpcOperation> operation) {
  auto chain = interceptors();
  for (const auto& interceptor : chain) {
    if (!operation) return {};
    operation = interceptor->beforeRpcOperation(std::move(operation));
  }
  if (!operation) return {};
  if (auto error = operation->error(); error && error->code == GWRpcError::kCancelledCode) return {};

  platform::Dispatch& dispatch = process_.singleton<platform::Dispatch>();
  operation->setStartTime(platform::secondsSince1970(dispatch.clock().now()));
  // The wait below blocks this thread. On the main thread, the one that moves virtual time,
  // no deadline on that clock could come: neither this call's nor those of the calls ahead
  // of it in a full queue. So it counts its time-out in real time from now, its time in the
  // queue included, and ends the call itself when the time-out passes.
  if (dispatch.isMainThread()) {
    operation->setTimeoutInRealTime(true);
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(operation->request().timeout);
    requestQueue_.addOperation(operation);
    if (!operation->waitUntilFinished(deadline)) operation->timeOut();
  } else {
    requestQueue_.addOperation(operation);
  }
  operation->waitUntilFinished();

  for (const auto& interceptor : chain) {
    if (!operation) return {};
    operation = interceptor->afterRpcOperation(std::move(operation));
  }
  if (!operation) return {};
  if (auto error = operation->error()) throw GWRpcException::fromError(*error, operation);
  return operation->resultObject();
}

std::shared_ptr<GWRpcOperation> GWRpcClient::executeMethodAsync(const GWRpcMethod& method,
                                                                const std::optional<GWValue::List>& params,
                                                                Completion completionBlock) {
  GWRpcConfigPtr config = preferredConfig(method.operationType);
  auto operation = GWRpcOperation::make(config->gatewayURL.value_or(""), method, params, config->timeout);
  std::weak_ptr<GWRpcOperation> weak = operation;
  platform::QueuePtr main = process_.singleton<platform::Dispatch>().mainQueue();
  operation->setCompletionBlock([weak, main, completionBlock = std::move(completionBlock)] {
    auto finished = weak.lock();
    if (!finished || !completionBlock) return;
    main->async([completionBlock, result = finished->resultObject(), error = finished->error()] {
      try {
        completionBlock(result, error);
      } catch (const std::exception& e) {
        platform::log("GWRpc", std::string("completion block raised: ") + e.what());
      }
    });
  });
  requestQueue_.addOperation(operation);
  return operation;
}

GWRpcWaitResult GWRpcClient::executeMethodWaiting(const GWRpcMethod& method,
                                                  const std::optional<GWValue::List>& params,
                                                  platform::Duration limit) {
  auto pending = std::make_shared<PendingCall>();
  // A call dropped unrun (the process is ending) must still release its waiter at once.
  struct ReleaseOnDrop {
    std::shared_ptr<PendingCall> pending;
    ~ReleaseOnDrop() {
      std::lock_guard<std::mutex> lock(pending->mutex);
      if (pending->finished) return;
      pending->finished = true;
      pending->done.notify_all();
    }
  };
  // Only the call holds the releaser: a queue that refuses the call (the process is
  // ending) destroys it at once and the wait below ends.
  auto release = std::shared_ptr<ReleaseOnDrop>(new ReleaseOnDrop{pending});
  process_.singleton<platform::Dispatch>().globalQueue()->async(
      [this, pending, release = std::move(release), method, params] {
    GWRpcWaitResult outcome;
    outcome.answered = true;
    try {
      outcome.result = executeMethod(method, params);
    } catch (const GWRpcException& e) {
      outcome.failure = e;
    } catch (const std::exception& e) {
      platform::log("GWRpc", "operationType=" + method.operationType + " raised: " + e.what());
    }
    std::lock_guard<std::mutex> lock(pending->mutex);
    if (pending->abandoned) {
      platform::log("GWRpc", "operationType=" + method.operationType +
                                 " answered after its caller stopped waiting; the answer is dropped");
    }
    pending->outcome = std::move(outcome);
    pending->finished = true;
    pending->done.notify_all();
  });
  platform::WaitLimit within(platform::Dispatch::current(), limit);
  std::unique_lock<std::mutex> lock(pending->mutex);
  if (!platform::waitWithin(pending->done, lock, within, [&] { return pending->finished; })) {
    pending->abandoned = true;
    return {};
  }
  return std::move(pending->outcome);
}

void GWRpcClient::cancelAllOperationsInThread(std::thread::id thread) {
  for (const auto& operation : requestQueue_.operations()) {
    if (operation->createdThread() == thread) operation->cancel();
  }
}

}  // namespace device
