// PublisherSim: the publisher's own server on loopback. Its login endpoint turns an
// aggregation login (form fields "uid", "token", "channel_code", "product_code", with
// the publisher's app id as the whole query string) into the game page's URL with
// "uid" in its query, answered in the envelope {"code", "msg", "data"} or, when told
// to, as the bare URL text. Its order endpoint records the orders it is sent (form
// fields "amount", "getamount", "wareid", "userdata", "txid", "deviceid", "roleid",
// "rolename", "appid", "channelid", "source_type") and answers with an order id. It
// also serves the sample game page, whose script posts the role events and orders
// of a real game through the page's message handlers.
//
// Form bodies are read as a form client writes them ("+" a space, percent escapes
// decoded); a body that cannot be read is refused in the envelope with status 400.
// Tests script refusals for the next calls, use the harness's faults per endpoint and
// read every call with its decoded fields. A request that a fault answered never
// reaches the endpoint: it is in the harness's requests(), not in calls().
// Thread-safe.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"
#include "sim/harness/SimServer.h"

namespace sim {

struct PublisherCall {
  std::string path;
  std::string rawQuery;                                    // as sent: the login's is the publisher app id
  platform::Value params = platform::Value::dictionary();  // the decoded form
  std::string readError;                                   // why the body could not be read; "" when it was
  bool scripted = false;                                   // a scripted refusal answered
  platform::Value reply;                                   // the envelope sent (for a bare URL answer, the URL text)
};

struct PublisherOrder {
  std::string orderId;     // the publisher's own id
  platform::Value params;  // the order's form fields
};

// How the next logins are refused.
enum class PublisherLoginRefusal {
  CodeWithGameURL,  // "code" not 0, and still the game URL as payload
  NoGameURL,        // "code" not 0 and no "data" at all
  GameURLWithoutUid,
  CloseNotice,  // the game URL carries "CorvClosesuitCement" with the notice
};

class PublisherSim : public SimServer {
 public:
  static constexpr const char* kLoginPath = "/sdk/login.php";
  static constexpr const char* kOrderPath = "/BtCreateOrder.php";
  static constexpr const char* kGamePath = "/game/index.html";
  static constexpr const char* kPageFile = "sim/publisher/page/index.html";
  static constexpr const char* kDefaultNotice = "本服已关服维护，请留意官方公告";

  explicit PublisherSim(SimServerOptions options = {});
  ~PublisherSim() override;

  // "loginUrl" of the client's "CorvSuperSDK.plist".
  std::string loginUrl() const { return url(kLoginPath); }
  // "orderUrl" of "CorvSuperSDK.plist", and the compiled-in order endpoint.
  std::string orderUrl() const { return url(kOrderPath); }
  std::string gameUrl() const { return url(kGamePath); }
  // The entries of the client's "servers.plist" that point it at this server.
  platform::Value serverEntries() const { return {{"publisher.order", orderUrl()}}; }

  // Answer logins with the bare game URL as text instead of the envelope.
  void setPlainTextLogin(bool plain);
  // Adds "autopay=1" to the game URL: the sample page then places an order on load.
  void setAutoPay(bool autoPay);
  // The next `times` logins (every one while negative) are refused that way; `text`
  // is the notice of CloseNotice (raw in the URL, as the client reads it undecoded:
  // no "&", "=", "?" or "#") or the message of the others.
  void refuseLogin(PublisherLoginRefusal refusal, int times = 1, std::string text = {});
  // The next `times` orders (every one while negative) are refused with this code.
  void refuseOrder(int code = 1, std::string message = "订单创建失败", int times = 1);
  void clearRefusals();
  // The harness's faults keyed by the endpoint's path (kLoginPath, kOrderPath, kGamePath).
  void fault(const std::string& path, RouteFault fault) { setFault("*", path, std::move(fault)); }
  void clearFault(const std::string& path) { SimServer::clearFault("*", path); }

  std::vector<PublisherCall> calls() const;
  std::vector<PublisherCall> calls(std::string_view path) const;
  std::vector<PublisherOrder> orders() const;
  void clearCalls();

 private:
  struct LoginScript {
    PublisherLoginRefusal refusal;
    int times;
    std::string text;
  };
  struct OrderScript {
    int code;
    std::string message;
    int times;
  };

  SimResponse serveLogin(const SimRequest& request);
  SimResponse serveOrder(const SimRequest& request);
  SimResponse servePage(const SimRequest& request);
  // Reads the form; a call that cannot be read is logged and answered here.
  bool readCall(const SimRequest& request, PublisherCall& call, SimResponse& refusal);

  mutable std::mutex mutex_;
  bool plainTextLogin_ = false;
  bool autoPay_ = false;
  std::optional<LoginScript> loginScript_;
  std::optional<OrderScript> orderScript_;
  std::vector<PublisherCall> calls_;
  std::vector<PublisherOrder> orders_;
  int nextSession_ = 1;
  int nextOrder_ = 1;
};

}  // namespace sim
