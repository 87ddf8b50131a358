/*
 * Takes each request on the gateway path through one pipeline: serve() decodes it, answer() picks
 * a reply, onTheWire() turns that into an HTTP response, and the finished call is logged before
 * the response goes back. The reply comes from the first source that has one: the refusal found
 * while decoding, a scripted reply, then the service registered for the operation type. One mutex
 * guards the scripts and the call log. The operation table is filled in the constructor and not
 * changed afterwards, so answer() reads it without the lock.
 */
#include "sim/gateway/GatewaySim.h"

namespace sim {

GatewaySim::GatewaySim(SimServerOptions options) : SimServer(options) {
  operations_ = {
      {SecurityService::kReport, [this](const GatewayCall& c) { return security_.report(c); }},
      {SecurityService::kAppListGet, [this](const GatewayCall& c) { return security_.appList(c); }},
      {SecurityService::kAppListCmdGet, [this](const GatewayCall& c) { return security_.appList(c); }},
      {SecurityService::kAppListCmdReGet, [this](const GatewayCall& c) { return security_.reGetAppList(c); }},
      {ErrorLogService::kCollect, [this](const GatewayCall& c) { return errorLog_.collect(c); }},
  };
  route("POST", kPath, [this](const SimRequest& request) { return serve(request); });
}

// The handlers use the services: no request may still run when they go.
GatewaySim::~GatewaySim() { stop(); }

void GatewaySim::script(std::string operationType, GatewayReply reply, int times) {
  std::lock_guard<std::mutex> lock(mutex_);
  scripts_[std::move(operationType)] = Script{std::move(reply), times};
}

void GatewaySim::clearScript(const std::string& operationType) {
  std::lock_guard<std::mutex> lock(mutex_);
  scripts_.erase(operationType);
}

void GatewaySim::clearScripts() {
  std::lock_guard<std::mutex> lock(mutex_);
  scripts_.clear();
}

std::vector<GatewayCall> GatewaySim::calls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

std::vector<GatewayCall> GatewaySim::calls(std::string_view operationType) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<GatewayCall> out;
  for (const auto& call : calls_)
    if (call.operationType == operationType) out.push_back(call);
  return out;
}

void GatewaySim::clearCalls() {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.clear();
}

SimResponse GatewaySim::serve(const SimRequest& request) {
  GatewayCall call = GatewayCall::decode(request);
  call.reply = onTheWire(answer(call), request);
  SimResponse reply = call.reply;
  // Taken this late because answer() locks the same non-recursive mutex. The log therefore follows
  // the order of answering, and each entry holds the reply as sent, a 304 included.
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back(std::move(call));
  return reply;
}

GatewayReply GatewaySim::answer(const GatewayCall& call) {
  if (call.refusal) return *call.refusal;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = scripts_.find(call.operationType); it != scripts_.end()) {
      GatewayReply reply = it->second.reply;
      // With times 2 the first call leaves 1, the second reaches 0 and erases the script, and the
      // third goes to the service. The reply is copied out first because erasing destroys it.
      if (it->second.times > 0 && --it->second.times == 0) scripts_.erase(it);
      return reply;
    }
  }
  auto operation = operations_.find(call.operationType);
  if (operation == operations_.end())
    return GatewayReply::failure(GatewayStatus::UnknownOperation, "未知的操作类型: " + call.operationType);
  return operation->second(call);
}

SimResponse GatewaySim::onTheWire(const GatewayReply& reply, const SimRequest& request) {
  SimResponse out{reply.status, reply.headers, reply.body, kContentType};
  if (!reply.entityTag || reply.status != 200 || reply.body.empty()) return out;
  std::string tag = gatewayEntityTag(reply.body);
  out.headers.emplace_back("ETag", tag);
  // The whole header value has to equal the tag; a list of tags gets the full reply.
  if (request.header("If-None-Match") == tag) {
    out.status = 304;
    out.body.clear();
  }
  return out;
}

}  // namespace sim
