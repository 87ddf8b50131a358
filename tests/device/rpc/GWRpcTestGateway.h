// A small gateway for the RPC client tests: one loopback server answering POST "/mgw.htm"
// (and any other path) with a reply the test scripts, a gate that holds replies back until
// opened, and the client's global configuration pointed at it.
#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "device/rpc/GWRpcMethod.h"
#include "platform/dispatch/Dispatch.h"
#include "sim/harness/SimServer.h"
#include "tests/support/TestProcess.h"

using namespace device;

// Holds every request that reaches a gated route until opened. Each arrival runs
// `onArrival` first (the fixture wakes the main loop with it).
class RpcGate {
 public:
  explicit RpcGate(std::function<void()> onArrival) : onArrival_(std::move(onArrival)) {}
  void close();
  void open();
  // Called by a handler: counts the arrival, then waits for the gate.
  void pass();
  int arrived() const;

 private:
  std::function<void()> onArrival_;
  mutable std::mutex mutex_;
  std::condition_variable opened_;
  bool closed_ = false;
  int arrived_ = 0;
};

// Wakes the main loop of the app that runs now. Server threads call it while the test may
// be relaunching the app, so it holds the main queue itself, never the app.
class MainLoopWake {
 public:
  void follow(const platform::QueuePtr& main);
  void operator()() const;

 private:
  mutable std::mutex mutex_;
  std::weak_ptr<platform::Queue> main_;
};

// The operation type and the form data of a gateway request, the body inflated first when
// it came gzipped.
struct RpcForm {
  std::string operationType;
  std::string requestData;  // percent escapes decoded
  std::string rawBody;      // as the form reads once inflated
};
RpcForm readForm(const sim::SimRequest& request);

class RpcGatewayTest : public ::testing::Test {
 protected:
  using Handler = std::function<sim::SimResponse(const sim::SimRequest&)>;

  explicit RpcGatewayTest(platform::ClockKind clock = platform::ClockKind::Virtual);
  ~RpcGatewayTest() override;

  // How the gateway answers from now on (every path).
  void answer(Handler handler);
  void answerJSON(std::string body, int status = 200);
  // Points the client's global configuration at the server, and the gate's wake at the
  // app's main loop (again, after a relaunch).
  void configureClient();
  std::string gatewayURL() const { return server.url("/mgw.htm"); }

  static GWRpcMethod textMethod(std::string operationType);

  corvtest::TestProcess app;
  std::shared_ptr<MainLoopWake> wake = std::make_shared<MainLoopWake>();
  RpcGate gate{[wake = wake] { (*wake)(); }};
  sim::SimServer server;

 private:
  std::mutex mutex_;
  Handler handler_;
};
