/*
 * Runs a loopback gateway whose reply a test can swap at any moment. Each request first passes the
 * gate, which counts it, wakes the app's main loop and may hold it, and then runs the handler
 * installed at that time. Test and server threads share the gate's state, the followed queue and
 * the handler, so each of these sits behind its own mutex. A default reply is in place before the
 * route exists, and the gate must be opened before the server is stopped.
 */
#include "GWRpcTestGateway.h"

#include <gtest/gtest.h>

#include <fstream>

#include "device/rpc/GWRpcClient.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/PropertyList.h"
#include "platform/security/Gzip.h"

using namespace device;

void RpcGate::close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
}

void RpcGate::open() {
  {
    std::lock_guard lock(mutex_);
    closed_ = false;
  }
  opened_.notify_all();
}

void RpcGate::pass() {
  {
    std::lock_guard lock(mutex_);
    ++arrived_;
  }
  // Runs with the mutex free, so the callback may itself use the gate without deadlocking.
  if (onArrival_) onArrival_();
  std::unique_lock lock(mutex_);
  // Returns at once when the gate is open; the condition also guards against spurious wakeups.
  opened_.wait(lock, [&] { return !closed_; });
}

int RpcGate::arrived() const {
  std::lock_guard lock(mutex_);
  return arrived_;
}

void MainLoopWake::follow(const platform::QueuePtr& main) {
  std::lock_guard lock(mutex_);
  main_ = main;
}

void MainLoopWake::operator()() const {
  platform::QueuePtr main;
  {
    std::lock_guard lock(mutex_);
    main = main_.lock();
  }
  // An empty task is enough to wake the loop. If the followed queue is already gone, nothing
  // happens.
  if (main) main->async([] {});
}

RpcForm readForm(const sim::SimRequest& request) {
  RpcForm form;
  form.rawBody = request.body;
  if (request.header("Content-Encoding") == "gzip") {
    auto inflated = platform::Gzip::inflate(request.body);
    form.rawBody = inflated ? platform::toString(*inflated) : "";
  }
  constexpr std::string_view kOperation = "operationType=";
  constexpr std::string_view kData = "&requestData=";
  auto data = form.rawBody.find(kData);
  // A body without both markers comes back with `rawBody` alone. For
  // "operationType=t&requestData=%5B%5D" the second marker is found at 15, so the type is the one
  // character from 14 and the data decodes to "[]".
  if (!form.rawBody.starts_with(kOperation) || data == std::string::npos) return form;
  form.operationType = form.rawBody.substr(kOperation.size(), data - kOperation.size());
  form.requestData = platform::percentDecode(form.rawBody.substr(data + kData.size())).value_or("");
  return form;
}

RpcGatewayTest::RpcGatewayTest(platform::ClockKind clock) : app({.clock = clock}) {
  EXPECT_TRUE(server.start());
  answerJSON(R"({"resultStatus":1000,"result":"ok"})");
  server.route("*", "/*", [this](const sim::SimRequest& request) {
    // The handler is read only after the gate lets go, so a reply scripted while a request is held
    // still applies to that request.
    gate.pass();
    Handler handler;
    {
      std::lock_guard lock(mutex_);
      // Copied under the lock and called outside it, so a slow handler does not block `answer`.
      handler = handler_;
    }
    return handler(request);
  });
  auto plist = platform::PropertyList::write(platform::Value{{"gateway.mgw", gatewayURL()}},
                                             platform::PropertyListFormat::XML);
  std::ofstream(app.bundleDir() / "servers.plist", std::ios::binary)
      .write(reinterpret_cast<const char*>(plist->data()), static_cast<std::streamsize>(plist->size()));
  configureClient();
}

RpcGatewayTest::~RpcGatewayTest() {
  // A held request would keep the server from stopping.
  gate.open();
  server.stop();
}

void RpcGatewayTest::answer(Handler handler) {
  std::lock_guard lock(mutex_);
  handler_ = std::move(handler);
}

void RpcGatewayTest::answerJSON(std::string body, int status) {
  answer([body = std::move(body), status](const sim::SimRequest&) { return sim::SimResponse::json(body, status); });
}

void RpcGatewayTest::configureClient() {
  wake->follow(app.process().singleton<platform::Dispatch>().mainQueue());
  GWRpcClient::defaultClient().configForScope(0)->gatewayURL = gatewayURL();
}

GWRpcMethod RpcGatewayTest::textMethod(std::string operationType) {
  return GWRpcMethod{std::move(operationType), nullptr, "@\"NSString\"", nullptr};
}
