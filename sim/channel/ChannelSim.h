// ChannelSim: the channel SDK's server on loopback. Under "/sdkapicoupon2/" it serves
// the login side's API, coded calls (a ChannelCodec body both ways) and plain form
// calls (URL-encoded form in, JSON out), and the SDK's web pages (agreements, privacy,
// the anti-addiction rules, the signed tasks page, customer service); on the web side
// the box app's welcome page "/cdcloud/welcome/box", the update page and avatars.
//
// A request that cannot be read (not gzip, not framed numbers, not Base64, not JSON, a
// broken form) is answered 400 with the endpoint's own envelope saying so, coded where
// the endpoint is coded. Tests can script an endpoint's reply (the state is then left
// alone), use the harness's faults per endpoint, read every call with its decoded
// parameters, and read and change the state. A request that a fault answered never
// reaches the endpoint: it is in the harness's requests(), not in calls(). Thread-safe.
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
#include "sim/channel/ChannelCodec.h"
#include "sim/channel/ChannelSeed.h"
#include "sim/channel/ChannelState.h"
#include "sim/harness/SimServer.h"

namespace sim {

struct ChannelCall {
  std::string path;     // under the API base ("login/dologin"), or the web path ("/cdcloud/welcome/box")
  bool coded = false;   // the body was read as a coded body
  platform::Value params = platform::Value::dictionary();  // decoded body, form or query
  std::string readError;  // why the request could not be read; "" when it was
  bool scripted = false;
  int status = 0;
  platform::Value reply;  // the reply before coding (none for pages)
};

class ChannelSim : public SimServer {
 public:
  static constexpr const char* kApiPrefix = "/sdkapicoupon2/";
  static constexpr const char* kBoxWelcomePath = "/cdcloud/welcome/box";
  static constexpr const char* kUpdatePath = "/cdcloud/update";
  static constexpr const char* kAppKey = "tovelpa@!qrn";  // signs the tasks page

  explicit ChannelSim(ChannelSeed seed = {}, SimServerOptions options = {});
  ~ChannelSim() override;

  std::string apiBase() const { return url(kApiPrefix); }      // ends in "/sdkapicoupon2/"
  std::string apiURL(std::string_view path) const { return apiBase() + std::string(path); }
  std::string webBase() const { return baseURL(); }
  std::string updatePageURL() const { return url(kUpdatePath); }
  // The entries of the client's "servers.plist" that point it at this server.
  platform::Value serverEntries() const { return {{"channel.api", apiBase()}, {"channel.web", webBase()}}; }
  // Null when the key table could not be read; coded calls are then answered 500.
  const ChannelCodec* codec() const { return codec_.get(); }
  const std::string& codecError() const { return codecError_; }

  // Answers the next `times` calls of the API path (every one while negative) with
  // `reply`, coded for a coded path; the request is still read and logged.
  void script(std::string path, platform::Value reply, int times = -1, int status = 200);
  void clearScripts();
  // The harness's faults keyed by API path ("login/dologin").
  void fault(const std::string& path, RouteFault fault) { setFault("*", kApiPrefix + path, std::move(fault)); }
  void clearFault(const std::string& path) { SimServer::clearFault("*", kApiPrefix + path); }
  using SimServer::clearFault;  // for pages outside the API ("/cdcloud/head/*")

  std::vector<ChannelCall> calls() const;
  std::vector<ChannelCall> calls(std::string_view path) const;
  void clearCalls();

  // The state, read or changed under the server's lock, its time set to the server's clock.
  void withState(const std::function<void(ChannelState&)>& fn);
  std::optional<ChannelAccount> account(const std::string& userName) const;
  // The newest code issued to the phone for the type ("8" login, "5" reset, "4" bind, "7" unbind).
  std::optional<std::string> smsCode(const std::string& phone, const std::string& type = "8") const;
  std::vector<ChannelSubAccount> subAccounts(const std::string& userName) const;
  std::vector<ChannelLoginRecord> loginRecords() const;
  std::vector<ChannelRoleReport> roleReports() const;
  std::vector<std::string> logouts() const;
  void setPlayTimeOver(bool over);
  void setUpdateUrl(std::string url);
  void setNotice(std::optional<ChannelNotice> notice);

  // The tasks page's sign: MD5 hex of "username=U&appkey=K&logintime=T" over the raw values.
  static std::string taskSign(const std::string& userName, const std::string& loginTime);

 private:
  enum class Transport { Coded, Plain };
  enum class Envelope { Z, Code, AB };
  using Answer = std::function<platform::Value(ChannelState&, const platform::Value&)>;
  struct Endpoint {
    Transport transport;
    Envelope envelope;
    const char* messageKey;
    Answer answer;
  };
  struct Script {
    platform::Value reply;
    int times;
    int status;
  };

  // Each family of endpoints registers its own routes (API paths and pages).
  void addEndpoint(const std::string& path, Endpoint endpoint);
  void addLoginEndpoints();
  void addPayEndpoints();     // ChannelSimPay.cpp
  void addCouponEndpoints();  // ChannelSimCoupons.cpp
  void addLedgerEndpoints();  // ChannelSimLedgers.cpp
  void addMessageEndpoints();  // ChannelSimMessages.cpp
  void addGiftEndpoints();  // ChannelSimGifts.cpp
  void addWelfareEndpoints();  // ChannelSimWelfare.cpp
  void addCommentEndpoints();  // ChannelSimComments.cpp
  void addMineEndpoints();     // ChannelSimMine.cpp
  SimResponse serveApi(const std::string& path, const Endpoint& endpoint, const SimRequest& request);
  SimResponse servePage(const std::string& path, const SimRequest& request);
  SimResponse onTheWire(const Endpoint& endpoint, const platform::Value& reply, int status) const;
  static platform::Value refusal(const Endpoint& endpoint, const std::string& message);
  std::int64_t nowSeconds() const;
  void log(ChannelCall call);

  const platform::Clock* clock_;
  platform::RealClock realClock_;
  std::unique_ptr<ChannelCodec> codec_;
  std::string codecError_;

  mutable std::mutex mutex_;
  ChannelState state_;
  std::map<std::string, Script, std::less<>> scripts_;
  std::vector<ChannelCall> calls_;
};

}  // namespace sim
