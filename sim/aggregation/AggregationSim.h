// AggregationSim: the aggregation SDK's servers on loopback, each on its own port:
// - several API servers, each serving the signed endpoints (POST "/v1/api/init",
//   "/v2/users/checklogin", "/v1/order/orderpay", "/v2/users/checkversion"), HTTPS in
//   the TLS variant;
// - the server-IP host: GET "/<product code>-<channel code>.html" answers the JSON
//   array of API bases that the client puts before its built-in one;
// - the reporting gateway: GET "/api/gateway" (role reports, unsigned query) and POST
//   "/api/getData" (the minors' payment check, signed form);
// - the configuration host: GET "/<product code>/<channel code>.html" answers the
//   anti-addiction settings.
// All of them share one state. The client's built-in API base ("tessel.api") is the
// last API server and the server list names the others in port order, so the client
// tries the API servers in the order 0, 1, ..., N-1 and a test makes one of them fail
// with the harness's faults to show the failover.
//
// A signed request whose envelope cannot be read, whose product is unknown or whose
// sign does not match is answered 400 with the protocol's refusal; the endpoint does
// not run. Tests can script an endpoint's reply (the request is still read and
// logged; the state is left alone), use the harness's faults per server and route,
// read every call with its decoded parameters, and read and change the state.
// A request that a fault answered never reaches the endpoint: it is in that server's
// requests(), not in calls(). Thread-safe.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"
#include "sim/aggregation/AggregationSeed.h"
#include "sim/aggregation/AggregationState.h"
#include "sim/harness/SimServer.h"

namespace sim {

enum class AggregationHost { Api, ServerIp, Gateway, Config };

struct AggregationCall {
  AggregationHost host = AggregationHost::Api;
  std::size_t server = 0;  // which API server; 0 for the other hosts
  std::string path;        // as sent ("/v1/api/init", "/60117-977.html")
  std::string productCode;
  platform::Value params = platform::Value::dictionary();  // decrypted JSON, or decoded pairs
  std::string readError;  // why the request was refused before its endpoint; "" when it was read
  bool scripted = false;
  int status = 0;
  platform::Value reply;  // the JSON answered; none for a page
};

struct AggregationSimOptions {
  std::size_t apiServers = 3;  // at least one
  // The API servers speak HTTPS with the harness's test CA (SimServer::caBundlePath());
  // the other hosts stay plain HTTP, as the client reaches them.
  bool tls = false;
  // Stamps the request log and the records; the real clock when null. Must outlive the sim.
  const platform::Clock* clock = nullptr;
};

class AggregationSim {
 public:
  static constexpr const char* kInitPath = "/v1/api/init";
  static constexpr const char* kCheckLoginPath = "/v2/users/checklogin";
  static constexpr const char* kOrderPath = "/v1/order/orderpay";
  static constexpr const char* kCheckVersionPath = "/v2/users/checkversion";
  static constexpr const char* kRoleReportPath = "/api/gateway";
  static constexpr const char* kPayDataPath = "/api/getData";

  explicit AggregationSim(AggregationSeed seed = {}, AggregationSimOptions options = {});
  ~AggregationSim();
  AggregationSim(const AggregationSim&) = delete;
  AggregationSim& operator=(const AggregationSim&) = delete;

  // Starts every server; false when one cannot. The server list then names the API
  // servers but the last.
  bool start();
  void stop();

  std::size_t apiServerCount() const { return api_.size(); }
  SimServer& apiServer(std::size_t index) { return *api_.at(index); }
  SimServer& serverIpHost() { return *serverIp_; }
  SimServer& gateway() { return *gateway_; }
  SimServer& configHost() { return *config_; }
  std::string apiBase(std::size_t index) const { return api_.at(index)->baseURL(); }
  std::string gatewayBase() const { return gateway_->baseURL(); }  // the client appends "/api"
  // The entries of the client's "servers.plist" that point it at these servers.
  platform::Value serverEntries() const;

  // What the server-list endpoint names from now on.
  void setListedServers(std::vector<std::string> bases);
  std::vector<std::string> listedServers() const;

  // Answers the next `times` calls of the path (every one while negative) with
  // `reply`; on the API servers for a signed path, on the host that serves it for the
  // others ("/60117/977.html" on the configuration host).
  void script(std::string path, platform::Value reply, int times = 1, int status = 200);
  // Scripts {"result": false, "error": {"id", "message"}}: a verification refused with
  // 30001 or 1001, an order refused with 1000.
  void refuse(std::string path, int id, std::string message, int times = 1);
  void clearScripts();

  // The harness's faults on one API server or all of them; path "*" is every route.
  void faultApi(std::size_t index, RouteFault fault, const std::string& path = "*");
  void faultEveryApi(RouteFault fault, const std::string& path = "*");
  void clearFaults();  // on every server

  std::vector<AggregationCall> calls() const;
  std::vector<AggregationCall> calls(std::string_view path) const;
  void clearCalls();

  // The state, read or changed under the servers' lock.
  void withState(const std::function<void(AggregationState&)>& fn);
  std::vector<AggregationLogin> logins() const;
  std::vector<AggregationOrder> orders() const;
  std::vector<AggregationRoleReport> roleReports() const;

 private:
  struct Script {
    platform::Value reply;
    int times;
    int status;
  };
  using SignedAnswer = platform::Value (AggregationState::*)(const std::string&, const platform::Value&);
  using GatewayAnswer = platform::Value (AggregationState::*)(const AggregationForm&);

  SimResponse serveSigned(std::size_t server, SignedAnswer answer, const SimRequest& request);
  // The role report's query or the payment check's body.
  SimResponse serveGateway(const SimRequest& request, std::string_view pairs, GatewayAnswer answer);
  SimResponse servePage(AggregationHost host, const SimRequest& request);
  // The scripted reply of the path, when one is left; under the lock.
  std::optional<Script> takeScript(const std::string& path);
  std::int64_t nowMillis() const;
  std::vector<SimServer*> servers() const;

  const platform::Clock* clock_;
  platform::RealClock realClock_;
  std::vector<std::unique_ptr<SimServer>> api_;
  std::unique_ptr<SimServer> serverIp_, gateway_, config_;

  mutable std::mutex mutex_;
  AggregationState state_;
  bool listedByTest_ = false;
  std::map<std::string, Script, std::less<>> scripts_;
  std::vector<AggregationCall> calls_;
};

}  // namespace sim
