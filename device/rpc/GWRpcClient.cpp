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

using Chain = std::vector<std::shared_ptr<GWRpcInterceptor>>;

// A bounded call's end: shared by the caller and the operation's finish, so the finish can
// always mark it, even when the caller has stopped waiting and returned.
struct PendingCall {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  bool abandoned = false;
};

// Each interceptor's result replaces the operation for the next; none once one hands back none.
using Stage = std::shared_ptr<GWRpcOperation> (GWRpcInterceptor::*)(std::shared_ptr<GWRpcOperation>);
std::shared_ptr<GWRpcOperation> pass(const Chain& chain, Stage stage, std::shared_ptr<GWRpcOperation> operation) {
  for (const auto& interceptor : chain) {
    if (!operation) return nullptr;
    operation = ((*interceptor).*stage)(std::move(operation));
  }
  return operation;
}

bool stoppedBeforeSending(const std::shared_ptr<GWRpcOperation>& operation) {
  if (!operation) return true;
  auto error = operation->error();
  return error && error->code == GWRpcError::kCancelledCode;
}

// After the interceptors: the result, or the failure raised.
GWValue conclude(const Chain& chain, std::shared_ptr<GWRpcOperation> operation) {
  operation = pass(chain, &GWRpcInterceptor::afterRpcOperation, std::move(operation));
  if (!operation) return {};
  if (auto error = operation->error()) throw GWRpcException::fromError(*error, operation);
  return operation->resultObject();
}

}  // namespace

GWRpcClient::GWRpcClient(platform::Process& process) : process_(process) {
  // Made first, so that their shutdown hooks run after this client's: the client ends its
  // calls while the network thread and the HTTP client are still there.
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

std::shared_ptr<GWRpcOperation> GWRpcClient::makeSynchronousOperation(const GWRpcMethod& method,
                                                                      const std::optional<GWValue::List>& params) {
  GWRpcConfigPtr config = preferredConfig(method.operationType);
  auto operation = GWRpcOperation::make(config->gatewayURL.value_or(""), method, params, kSyncTimeout);
  operation->setNetworkActivityIndicatorVisible(config->networkActivityIndicatorVisible);
  operation->setRequestBodyGZip(config->requestGZip);
  return operation;
}

GWValue GWRpcClient::executeMethod(const GWRpcMethod& method, const std::optional<GWValue::List>& params) {
  return executeOperation(makeSynchronousOperation(method, params));
}

GWValue GWRpcClient::executeOperation(std::shared_ptr<GWRpcOperation> operation) {
  const Chain chain = interceptors();
  operation = pass(chain, &GWRpcInterceptor::beforeRpcOperation, std::move(operation));
  if (stoppedBeforeSending(operation)) return {};

  platform::Dispatch& dispatch = process_.singleton<platform::Dispatch>();
  operation->setStartTime(platform::secondsSince1970(dispatch.clock().now()));
  // The wait below blocks this thread. On the main thread, the one that moves virtual time,
  // no deadline on that clock could come: neither this call's nor those of the calls ahead
  // of it in a full queue. So it counts its time-out in real time from now, its time in the
  // queue included, and ends the call itself when the time-out passes.
  if (dispatch.isMainThread()) {
    operation->setTimeoutInRealTime(true);
    const auto deadline = platform::saturatedAfter(std::chrono::steady_clock::now(), operation->request().timeout);
    requestQueue_.addOperation(operation);
    if (!operation->waitUntilFinished(deadline)) operation->timeOut();
  } else {
    requestQueue_.addOperation(operation);
  }
  operation->waitUntilFinished();
  return conclude(chain, std::move(operation));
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

// The call is made and waited for on the caller's thread, with no block of its own on the
// pool: a caller on a worker of the pool waits for the network thread only, and a call that
// outlives its caller's wait holds no worker while the gateway keeps it.
GWRpcWaitResult GWRpcClient::executeMethodWaiting(const GWRpcMethod& method,
                                                  const std::optional<GWValue::List>& params,
                                                  platform::Duration limit) {
  GWRpcWaitResult outcome;
  try {
    const Chain chain = interceptors();
    std::shared_ptr<GWRpcOperation> operation = pass(chain, &GWRpcInterceptor::beforeRpcOperation, makeSynchronousOperation(method, params));
    if (stoppedBeforeSending(operation)) {
      outcome.answered = true;
      return outcome;
    }
    platform::Dispatch& dispatch = process_.singleton<platform::Dispatch>();
    operation->setStartTime(platform::secondsSince1970(dispatch.clock().now()));
    auto pending = std::make_shared<PendingCall>();
    operation->addFinishObserver([pending, type = method.operationType] {
      std::lock_guard<std::mutex> lock(pending->mutex);
      if (pending->abandoned)
        platform::log("GWRpc", "operationType=" + type + " answered after its caller stopped waiting; the answer is dropped");
      pending->finished = true;
      pending->done.notify_all();
    });
    // Refused by the ending process: nobody answered.
    if (!requestQueue_.addOperation(operation)) return outcome;
    platform::WaitLimit within(dispatch, limit);
    {
      std::unique_lock<std::mutex> lock(pending->mutex);
      if (!platform::waitWithin(pending->done, lock, within, [&] { return pending->finished; })) {
        pending->abandoned = true;
        return outcome;
      }
    }
    outcome.answered = true;
    outcome.result = conclude(chain, std::move(operation));
  } catch (const GWRpcException& e) {
    outcome.answered = true;
    outcome.failure = e;
  } catch (const std::exception& e) {
    outcome.answered = true;
    platform::log("GWRpc", "operationType=" + method.operationType + " raised: " + e.what());
  }
  return outcome;
}

void GWRpcClient::cancelAllOperationsInThread(std::thread::id thread) {
  for (const auto& operation : requestQueue_.operations()) {
    if (operation->createdThread() == thread) operation->cancel();
  }
}

}  // namespace device
