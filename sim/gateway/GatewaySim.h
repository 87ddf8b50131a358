// GatewaySim: the Orvipay mobile gateway's RPC side on loopback. It serves POST
// "/mgw.htm", decodes each call (GatewayCall: gzip or plain form body, operation
// type, percent-encoded JSON parameter list), hands it to the service of its
// operation type (the security-token service and the error-log collector) and wraps
// the answer in the gateway's JSON envelope. Every 200 reply with a body carries its
// entity tag ("ETag": quoted MD5 hex of the body), and a request whose
// "If-None-Match" names the tag of the reply it would get is answered 304 without a
// body (the call is still served: its effects happen).
//
// Tests can script the reply of one operation type (which then replaces its service),
// use the harness's route faults on the gateway path, and read the decoded calls.
// An unknown operation type is refused with GatewayStatus::UnknownOperation.
// Thread-safe; the services keep their state per device for the server's lifetime.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "sim/gateway/ErrorLogService.h"
#include "sim/gateway/GatewayCall.h"
#include "sim/gateway/GatewayReply.h"
#include "sim/gateway/SecurityService.h"
#include "sim/harness/SimServer.h"

namespace sim {

class GatewaySim : public SimServer {
 public:
  static constexpr const char* kPath = "/mgw.htm";
  static constexpr const char* kContentType = "application/json;charset=UTF-8";

  explicit GatewaySim(SimServerOptions options = {});
  ~GatewaySim() override;

  std::string gatewayURL() const { return url(kPath); }

  // Answers the next `times` calls of the operation type (every one while negative)
  // with `reply` instead of its service; the service's state is left alone.
  void script(std::string operationType, GatewayReply reply, int times = -1);
  void clearScript(const std::string& operationType);
  void clearScripts();

  // Calls that reached the gateway's handler (not those a route fault answered), in
  // the order they were answered.
  std::vector<GatewayCall> calls() const;
  std::vector<GatewayCall> calls(std::string_view operationType) const;
  void clearCalls();

  SecurityService& security() { return security_; }
  ErrorLogService& errorLog() { return errorLog_; }

 protected:
  // Answers one RPC call; for a server that shares the gateway path with another protocol.
  SimResponse serve(const SimRequest& request);

 private:
  struct Script {
    GatewayReply reply;
    int times;
  };
  using Operation = std::function<GatewayReply(const GatewayCall&)>;

  GatewayReply answer(const GatewayCall& call);
  static SimResponse onTheWire(const GatewayReply& reply, const SimRequest& request);

  SecurityService security_;
  ErrorLogService errorLog_;
  std::map<std::string, Operation, std::less<>> operations_;

  mutable std::mutex mutex_;
  std::map<std::string, Script, std::less<>> scripts_;
  std::vector<GatewayCall> calls_;
};

}  // namespace sim
