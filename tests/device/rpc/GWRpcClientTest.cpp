// The client's own rules: which configuration a call takes, interceptors, the queue's limit,
// asynchronous calls and cancelling, and a caller that stops waiting.
#include "device/rpc/GWRpcClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "GWRpcTestGateway.h"
#include "device/rpc/GWRpcInterceptor.h"
#include "device/rpc/GWRpcOperation.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/Sync.h"
#include "platform/foundation/Log.h"
#include "platform/net/HttpError.h"

using namespace device;

namespace {

using platform::mainLoop;
using platform::seconds;

GWRpcConfigPtr configFor(std::string url, std::string operationType = {}) {
  auto config = std::make_shared<GWRpcConfig>();
  config->gatewayURL = std::move(url);
  config->operationType = std::move(operationType);
  return config;
}

class GWRpcClientTest : public RpcGatewayTest {
 protected:
  explicit GWRpcClientTest(platform::ClockKind clock = platform::ClockKind::Virtual) : RpcGatewayTest(clock) {}
  GWRpcClient& client() { return GWRpcClient::defaultClient(); }
  std::string call(const std::string& operationType) {
    GWValue result = client().executeMethod(textMethod(operationType), GWValue::List{});
    return result.text() ? *result.text() : "";
  }
  std::vector<std::string> paths() const {
    std::vector<std::string> out;
    for (const auto& r : server.requests()) out.push_back(r.path);
    return out;
  }
};

TEST_F(GWRpcClientTest, AConfigurationNamingAnOperationServesThatOperationOnly) {
  GWRpcConfigPtr global = client().configForScope(0);
  EXPECT_TRUE(global->requestGZip);  // the default client compresses

  // Stored "globally", but it names an operation: filed under that operation instead.
  client().setConfig(configFor(server.url("/report.htm"), "op.report"), 0);
  EXPECT_EQ(client().configForScope(0), global);
  client().setConfig(configFor(server.url("/nowhere.htm")), 7);  // no such scope
  EXPECT_EQ(client().configForScope(0), global);

  // Each keeps its own compression setting: the operation's off, the global one on.
  GWValue::List big{GWValue(std::string(300, 'b'))};
  client().executeMethod(textMethod("op.report"), big);
  client().executeMethod(textMethod("op.other"), big);
  EXPECT_EQ(paths(), (std::vector<std::string>{"/report.htm", "/mgw.htm"}));
  auto requests = server.requests();
  EXPECT_FALSE(requests[0].hasHeader("Content-Encoding"));
  EXPECT_EQ(requests[1].header("Content-Encoding"), "gzip");
}

TEST_F(GWRpcClientTest, AThreadConfigurationServesExactlyOneCallOnThatThread) {
  client().setConfig(configFor(server.url("/thread.htm")), 1);
  client().setConfig(configFor(server.url("/typed.htm"), "op.typed"), 1);
  EXPECT_NE(client().configForScope(1), nullptr);

  std::thread other([&] { EXPECT_EQ(client().configForScope(1), nullptr); });
  other.join();
  call("op.typed");  // the operation's own configuration wins and leaves the slot alone
  call("op.plain");  // takes the slot
  call("op.plain");  // back to the global one
  EXPECT_EQ(client().configForScope(1), nullptr);
  // A bounded call is made on its caller's thread too, and takes the slot the same way.
  client().setConfig(configFor(server.url("/bounded.htm")), 1);
  EXPECT_TRUE(client().executeMethodWaiting(textMethod("op.bounded"), GWValue::List{}, seconds(10)).answered);
  EXPECT_EQ(client().configForScope(1), nullptr);
  EXPECT_EQ(paths(), (std::vector<std::string>{"/typed.htm", "/thread.htm", "/mgw.htm", "/bounded.htm"}));
}

// Records what it sees, and can replace or stop the operation before it is sent.
class TestInterceptor : public GWRpcInterceptor {
 public:
  std::function<std::shared_ptr<GWRpcOperation>(std::shared_ptr<GWRpcOperation>)> before;
  std::vector<std::string> seen;
  std::optional<platform::Duration> timeout;
  bool gzip = false;

  std::shared_ptr<GWRpcOperation> beforeRpcOperation(std::shared_ptr<GWRpcOperation> operation) override {
    seen.push_back("before " + operation->method().operationType);
    timeout = operation->request().timeout;
    gzip = operation->requestBodyGZip();
    return before ? before(std::move(operation)) : operation;
  }
  std::shared_ptr<GWRpcOperation> afterRpcOperation(std::shared_ptr<GWRpcOperation> operation) override {
    seen.push_back("after " + operation->method().operationType);
    return operation;
  }
};

TEST_F(GWRpcClientTest, InterceptorsMayReplaceOrStopACall) {
  auto interceptor = std::make_shared<TestInterceptor>();
  client().addInterceptor(interceptor);
  client().addInterceptor(nullptr);
  ASSERT_EQ(client().interceptors().size(), 1u);
  answer([](const sim::SimRequest& r) {
    return sim::SimResponse::json(R"({"resultStatus":1000,"result":")" + readForm(r).operationType + "\"}");
  });

  // A synchronous call is bounded by 10 s whatever its configuration says.
  client().configForScope(0)->timeout = 2;
  interceptor->before = [](std::shared_ptr<GWRpcOperation> op) {
    return GWRpcOperation::make(op->url(), RpcGatewayTest::textMethod("op.replaced"), GWValue::List{});
  };
  EXPECT_EQ(call("op.asked"), "op.replaced");
  EXPECT_EQ(interceptor->timeout, seconds(10));
  EXPECT_TRUE(interceptor->gzip);

  interceptor->before = [](std::shared_ptr<GWRpcOperation> op) {
    op->setError(GWRpcError::cancelled(op->url()));
    return op;
  };
  EXPECT_EQ(call("op.stopped"), "");
  EXPECT_EQ(interceptor->seen,
            (std::vector<std::string>{"before op.asked", "after op.replaced", "before op.stopped"}));
  EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(GWRpcClientTest, AtMostTenCallsRunAtOnce) {
  gate.close();
  std::vector<std::shared_ptr<GWRpcOperation>> ops;
  int answered = 0;
  for (int i = 0; i < 12; ++i) {
    ops.push_back(client().executeMethodAsync(textMethod("op.many"), GWValue::List{GWValue(i)},
                                              [&](const GWValue& result, const std::optional<GWRpcError>& error) {
                                                EXPECT_FALSE(error.has_value());
                                                EXPECT_EQ(result.text() ? *result.text() : "", "ok");
                                                ++answered;
                                              }));
  }
  EXPECT_EQ(client().requestQueue().operationCount(), 12u);
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(ops[i]->isExecuting()) << i;
  EXPECT_TRUE(ops[10]->isReady());
  EXPECT_TRUE(ops[11]->isReady());

  gate.open();
  ASSERT_TRUE(mainLoop().runUntil([&] { return answered == 12; }, seconds(10)));
  EXPECT_EQ(server.requestCount(), 12u);
  EXPECT_EQ(client().requestQueue().operationCount(), 0u);
}

// The main thread is the one that moves virtual time: a synchronous call that blocks it
// counts its fixed 10 s in real time, whatever the configuration says, and ends with the
// transport's time-out. Work due for the main thread meanwhile waits until it returns.
TEST_F(GWRpcClientTest, ASynchronousCallOnTheMainThreadToAGatewayThatNeverAnswersEndsAfterTenSeconds) {
  gate.close();
  client().configForScope(0)->timeout = 2;
  bool calling = false;
  std::optional<bool> tickDuringCall;
  platform::after(seconds(3), [&] { tickDuringCall = calling; });
  const auto startedAt = std::chrono::steady_clock::now();
  std::optional<GWRpcException> failure;
  calling = true;
  try {
    client().executeMethod(textMethod("op.unanswered"), GWValue::List{});
  } catch (const GWRpcException& e) {
    failure = e;
  }
  calling = false;
  EXPECT_GE(std::chrono::steady_clock::now() - startedAt, std::chrono::seconds(10));
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->code(), 0);
  EXPECT_EQ(failure->reason(), "网络无法连接");
  ASSERT_NE(failure->cause(), nullptr);
  EXPECT_EQ(failure->cause()->code, static_cast<int>(platform::HttpErrorCode::Timeout));
  EXPECT_EQ(gate.arrived(), 1);
  EXPECT_FALSE(tickDuringCall.has_value());
  mainLoop().advance(seconds(3));
  EXPECT_EQ(tickDuringCall, false);
  // The queue lets go of a finished operation on its own thread.
  EXPECT_TRUE(mainLoop().runUntil([&] { return client().requestQueue().operationCount() == 0u; }, seconds(10)));

  // The gateway answers the dropped call at last: nobody hears it, and the next call
  // gets its own answer.
  gate.open();
  EXPECT_EQ(call("op.after"), "ok");
  EXPECT_EQ(gate.arrived(), 2);
}

class GWRpcClientOnEachClockTest : public GWRpcClientTest,
                                   public ::testing::WithParamInterface<platform::ClockKind> {
 protected:
  GWRpcClientOnEachClockTest() : GWRpcClientTest(GetParam()) {}
};

// Ten calls hold every slot of the queue and are still out, on the virtual clock waiting for
// an advance that only the main thread could make. A synchronous call on the main thread
// counts its time-out in real time from the moment it is made, its time in the queue
// included: it ends with the time-out, unsent, while the ten are still out.
TEST_P(GWRpcClientOnEachClockTest, ASynchronousCallOnTheMainThreadBehindAFullQueueEndsWithinItsTimeout) {
  gate.close();
  client().configForScope(0)->timeout = 600;
  int answered = 0;
  std::vector<std::shared_ptr<GWRpcOperation>> ahead;
  for (std::size_t i = 0; i < GWRpcClient::kMaxConcurrentOperations; ++i) {
    ahead.push_back(client().executeMethodAsync(
        textMethod("op.ahead"), GWValue::List{GWValue(static_cast<int>(i))},
        [&](const GWValue&, const std::optional<GWRpcError>&) { ++answered; }));
  }
  for (const auto& op : ahead) ASSERT_TRUE(op->isExecuting());

  // The client's own synchronous calls take 10 s; a short one keeps this test quick.
  auto behind = GWRpcOperation::make(gatewayURL(), textMethod("op.behind"), GWValue::List{}, 0.1);
  std::optional<GWRpcException> failure;
  try {
    client().executeOperation(behind);
  } catch (const GWRpcException& e) {
    failure = e;
  }
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->code(), 0);
  EXPECT_EQ(failure->reason(), "网络无法连接");
  ASSERT_NE(failure->cause(), nullptr);
  EXPECT_EQ(failure->cause()->code, static_cast<int>(platform::HttpErrorCode::Timeout));
  EXPECT_TRUE(behind->isFinished());
  EXPECT_FALSE(behind->isCancelled());
  for (const auto& op : ahead) EXPECT_TRUE(op->isExecuting());
  EXPECT_EQ(client().requestQueue().operationCount(), 10u);
  EXPECT_EQ(answered, 0);

  // The ten are answered at last, and the queue goes on as before.
  gate.open();
  ASSERT_TRUE(mainLoop().runUntil([&] { return answered == 10; }, seconds(10)));
  EXPECT_EQ(call("op.after"), "ok");
  std::vector<std::string> sent;
  for (const auto& request : server.requests()) sent.push_back(readForm(request).operationType);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "op.ahead"), 10);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "op.behind"), 0) << "the call behind was never sent";
}

INSTANTIATE_TEST_SUITE_P(Clocks, GWRpcClientOnEachClockTest,
                         ::testing::Values(platform::ClockKind::Virtual, platform::ClockKind::Real),
                         [](const auto& info) {
                           return std::string(info.param == platform::ClockKind::Virtual ? "Virtual" : "Real");
                         });

TEST_F(GWRpcClientTest, AsynchronousCallsAnswerOnTheMainThreadWithTheConfigurationsTimeout) {
  client().configForScope(0)->timeout = 3;
  std::optional<std::string> got;
  bool onMain = false;
  auto op = client().executeMethodAsync(textMethod("op.async"), GWValue::List{},
                                        [&](const GWValue& result, const std::optional<GWRpcError>& error) {
                                          onMain = platform::isMainThread();
                                          got = error || !result.text() ? "error" : *result.text();
                                        });
  EXPECT_EQ(op->request().timeout, seconds(3));
  EXPECT_FALSE(op->requestBodyGZip());  // the operation's own default, not the configuration's
  ASSERT_TRUE(mainLoop().runUntil([&] { return got.has_value(); }, seconds(10)));
  EXPECT_EQ(got, "ok");
  EXPECT_TRUE(onMain);
}

TEST_F(GWRpcClientTest, CancellingARunningCallEndsItWithCodeFour) {
  gate.close();
  std::optional<GWRpcError> failure;
  bool done = false;
  auto op = client().executeMethodAsync(textMethod("op.cancel"), GWValue::List{},
                                        [&](const GWValue&, const std::optional<GWRpcError>& error) {
                                          failure = error;
                                          done = true;
                                        });
  auto queued = GWRpcOperation::make(gatewayURL(), textMethod("op.queued"), GWValue::List{});
  queued->cancel();  // still ready: no effect
  EXPECT_FALSE(queued->isCancelled());

  ASSERT_TRUE(mainLoop().runUntil([&] { return gate.arrived() == 1; }, seconds(10)));
  client().cancelAllOperationsInThread(std::this_thread::get_id());
  ASSERT_TRUE(mainLoop().runUntil([&] { return done; }, seconds(10)));
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->code, 4);
  EXPECT_EQ(failure->localizedDescription(), "网络已取消");
  EXPECT_EQ(failure->failureReason(), "网络已取消");
  ASSERT_NE(failure->cause, nullptr);
  EXPECT_EQ(failure->cause->code, GWRpcError::kCancelledCode);
  EXPECT_TRUE(op->isCancelled());
  EXPECT_TRUE(op->isFinished());
}

TEST_F(GWRpcClientTest, AnAnswerAfterTheCallerStoppedWaitingIsDroppedSafely) {
  platform::LogCapture log;
  gate.close();
  GWRpcWaitResult waited =
      client().executeMethodWaiting(textMethod("op.late"), GWValue::List{}, platform::milliseconds(50));
  EXPECT_FALSE(waited.answered);
  EXPECT_FALSE(waited.failure.has_value());

  // The caller's frame is gone. Ending the app ends the call (as cancelled) and waits for its
  // thread, so the outcome has been written, into the call's own state, when this returns.
  app.relaunch();
  EXPECT_TRUE(log.contains("op.late answered after its caller stopped waiting"));
}

// A bounded wait off the main thread ends when the process clock passes its limit, so a
// 5 s wait under the virtual clock ends on an advance, not after 5 real seconds.
TEST_F(GWRpcClientTest, ABoundedWaitOffTheMainThreadEndsOnTheProcessClock) {
  gate.close();
  auto outcome = std::make_shared<std::optional<bool>>();
  auto finished = std::make_shared<std::atomic<bool>>(false);
  platform::globalQueue()->async([outcome, finished] {
    *outcome = GWRpcClient::defaultClient()
                   .executeMethodWaiting(textMethod("op.hung"), GWValue::List{}, seconds(5))
                   .answered;
    *finished = true;
  });
  ASSERT_TRUE(mainLoop().runUntil([&] { return gate.arrived() == 1; }, seconds(10)));
  mainLoop().advance(seconds(4));
  EXPECT_FALSE(mainLoop().runUntil([&] { return finished->load(); }, platform::milliseconds(50)));
  mainLoop().advance(seconds(1));
  ASSERT_TRUE(mainLoop().runUntil([&] { return finished->load(); }, seconds(10)));
  EXPECT_FALSE(**outcome);
  gate.open();
}

// A task still running while its process ends makes a waiting call: the ending queue
// refuses it, and the task must go on at once, not after its whole time limit.
TEST_F(GWRpcClientTest, ACallTheEndingProcessRefusesReleasesItsWaiter) {
  auto started = std::make_shared<platform::Semaphore>();
  auto gate = std::make_shared<platform::Semaphore>();
  auto outcome = std::make_shared<std::optional<bool>>();
  platform::globalQueue()->async([started, gate, outcome] {
    started->signal();
    gate->wait();
    *outcome = GWRpcClient::defaultClient()
                   .executeMethodWaiting(textMethod("op.refused"), GWValue::List{}, seconds(600))
                   .answered;
  });
  started->wait();
  // Runs only once the process is ending: its main queue is served while workers finish.
  platform::mainQueue()->async([gate] { gate->signal(); });
  app.relaunch();
  ASSERT_TRUE(outcome->has_value());
  EXPECT_FALSE(**outcome);
}

TEST_F(GWRpcClientTest, APromptAnswerToABoundedWaitIsSeenFailuresIncluded) {
  answerJSON(R"({"resultStatus":1000,"result":"in time"})");
  GWRpcWaitResult waited = client().executeMethodWaiting(textMethod("op.prompt"), GWValue::List{}, seconds(10));
  EXPECT_TRUE(waited.answered);
  EXPECT_FALSE(waited.failure.has_value());
  EXPECT_EQ(*waited.result.text(), "in time");

  answerJSON(R"({"resultStatus":5000,"memo":"m"})");
  waited = client().executeMethodWaiting(textMethod("op.prompt"), GWValue::List{}, seconds(10));
  EXPECT_TRUE(waited.answered);
  ASSERT_TRUE(waited.failure.has_value());
  EXPECT_EQ(waited.failure->code(), 5000);
}

// Every worker of the pool may be blocked in a synchronous call: the transport has a thread
// of its own, so the calls are still sent and answered, and the pool is free again after.
TEST_F(GWRpcClientTest, SynchronousCallsHoldingEveryWorkerOfThePoolAreStillAnswered) {
  gate.close();
  constexpr std::size_t kWorkers = platform::Dispatch::kMaxPoolThreads;
  constexpr int kCalls = static_cast<int>(kWorkers) + 6;
  auto answered = std::make_shared<std::atomic<int>>(0);
  for (int i = 0; i < kCalls; ++i) {
    platform::globalQueue()->async([answered] {
      try {
        GWValue result = GWRpcClient::defaultClient().executeMethod(textMethod("op.pool"), GWValue::List{});
        if (result.text() && *result.text() == "ok") ++*answered;
      } catch (const GWRpcException&) {
      }
    });
  }
  // Each worker has made its call; the calls past the pool's size wait for a worker.
  ASSERT_TRUE(mainLoop().runUntil([&] { return client().requestQueue().operationCount() == kWorkers; }, seconds(10)));
  gate.open();
  EXPECT_TRUE(mainLoop().runUntil([&] { return answered->load() == kCalls; }, seconds(20)))
      << answered->load() << " of " << kCalls << " calls answered, " << gate.arrived() << " reached the gateway";
  auto ran = std::make_shared<std::atomic<bool>>(false);
  platform::globalQueue()->async([ran] { *ran = true; });
  EXPECT_TRUE(mainLoop().runUntil([&] { return ran->load(); }, seconds(10)));
}

// A bounded call that outlives its caller's wait holds no worker of the pool while the
// gateway keeps it: more such calls than the pool has workers leave the global queue
// free, and each is sent and ends once the gateway answers.
TEST_F(GWRpcClientTest, BoundedCallsThatOutliveTheirWaitHoldNoWorkerOfThePool) {
  gate.close();
  constexpr int kCalls = static_cast<int>(platform::Dispatch::kMaxPoolThreads) + 6;
  for (int i = 0; i < kCalls; ++i) {
    GWRpcWaitResult waited =
        client().executeMethodWaiting(textMethod("op.held"), GWValue::List{}, platform::milliseconds(1));
    EXPECT_FALSE(waited.answered);
  }
  auto ran = std::make_shared<std::atomic<bool>>(false);
  platform::globalQueue()->async([ran] { *ran = true; });
  EXPECT_TRUE(mainLoop().runUntil([&] { return ran->load(); }, seconds(10)))
      << "a block on the global queue waited for the gateway";
  gate.open();
  EXPECT_TRUE(mainLoop().runUntil([&] { return client().requestQueue().operationCount() == 0u; }, seconds(20)))
      << client().requestQueue().operationCount() << " calls never ended";
  EXPECT_EQ(gate.arrived(), kCalls);
}

TEST_F(GWRpcClientTest, SynchronousCallsStillWaitingWhenTheAppEndsAreLetGo) {
  gate.close();
  std::optional<int> code;
  std::thread caller([&, &process = app.process()] {
    platform::Process::Scope scope(process);
    try {
      GWRpcClient::defaultClient().executeMethod(textMethod("op.ending"), GWValue::List{});
    } catch (const GWRpcException& e) {
      code = e.code();
    }
  });
  ASSERT_TRUE(mainLoop().runUntil([&] { return gate.arrived() == 1; }, seconds(10)));
  app.relaunch();
  caller.join();
  EXPECT_EQ(code, 4);
}

}  // namespace
