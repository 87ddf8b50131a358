// CashierService: the cashier side of the simulated mobile gateway, behind the
// gateway path and the log path (MobileGatewaySim routes both here). It opens each
// request with its current private key (CashierCall), records it, and answers sealed
// under the request's session key: the first reply queued for the request's kind, else
// the kind's responder, else the kind's default:
//   main: loc:openweb to the H5 cashier page ("收银台");
//   tid:  a new terminal id with the request's "new_client_key" as client key, both at
//         the answer's top level and in a js://update command;
//   info: {"st_sdk_config": the settings};
//   log:  {"result": true}, confirming the upload.
// A reply asking for a new public key makes the service generate a 1024-bit pair and
// switch to it before answering, so only requests sealed under the new key open
// afterwards. A request that cannot be opened gets the refusal reply. Thread-safe;
// handlers run on the server's threads.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"
#include "sim/cashier/CashierCall.h"
#include "sim/cashier/CashierKeyPair.h"
#include "sim/cashier/CashierReply.h"
#include "sim/harness/SimExchange.h"

namespace sim {

class CashierService {
 public:
  static constexpr const char* kH5CashierPath = "/h5/cashier.htm";
  static constexpr const char* kReturnPagePath = "/h5/return.htm";
  // The address of a path on the server the service runs on.
  using UrlOf = std::function<std::string(std::string_view path)>;
  using Responder = std::function<CashierReply(const CashierCall&)>;

  explicit CashierService(UrlOf urlOf, CashierKeyPair keys = CashierKeyPair::builtIn());

  SimResponse serve(const SimRequest& request, CashierEndpoint endpoint);

  // Queues `reply` for the next `times` requests of the kind; a negative count keeps
  // it first in the queue (answering every request) until the scripts are cleared.
  void script(CashierKind kind, CashierReply reply, int times = -1);
  void clearScripts(CashierKind kind);
  void clearScripts();
  // Answers the kind when nothing is queued; an empty function restores the default.
  void setResponder(CashierKind kind, Responder responder);

  // The settings object of the info answer. Default: "tbreturl" a return page on this
  // server with "bizOrderId=$OrderId$&", "configQueryInterval" 10, and the two area-0
  // wallet schemes under "launchAppSwitch".
  void setSettings(platform::Value settings);
  platform::Value settings() const;
  // The page the default main answer opens; default kH5CashierPath on this server
  // (MobileGatewaySim serves a cashier page there).
  void setH5CashierURL(std::string url);
  std::string h5CashierURL() const;

  std::string publicKey() const;
  CashierKeyPair keys() const;
  // Replaces the key pair (for a client holding a key the gateway no longer has).
  void setKeys(CashierKeyPair keys);
  int keyRotations() const;

  // Every request that reached the service, decoded or refused, in answering order.
  std::vector<CashierCall> calls() const;
  std::vector<CashierCall> calls(CashierKind kind) const;
  void clearCalls();

 private:
  struct Queued {
    CashierReply reply;
    int times;
  };

  CashierReply replyFor(const CashierCall& call);
  platform::Value defaultAnswer(const CashierCall& call) const;

  UrlOf urlOf_;
  mutable std::mutex mutex_;
  CashierKeyPair keys_;
  int rotations_ = 0;
  std::map<CashierKind, std::deque<Queued>> scripts_;
  std::map<CashierKind, Responder> responders_;
  platform::Value settings_;
  std::string h5CashierURL_;
  std::vector<CashierCall> calls_;
};

}  // namespace sim
