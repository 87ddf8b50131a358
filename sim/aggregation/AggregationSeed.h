// AggregationSeed: what the simulated aggregation server knows when it starts (the
// products with their keys, the channel users whose logins verify, the login-disable,
// role-stop and anti-addiction settings, the version answer, each user's paid total of
// the month), and the records it keeps of what clients did (verified logins, orders,
// role reports). Plain data, but for the channel check.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace sim {

struct AggregationProduct {
  std::string code{};
  std::string key{};  // signs the envelope; its first 8 bytes are the DES key
};

// A channel login as the channel SDK hands it over: the sub-account's user name is the
// uid and its sign is the session id.
struct AggregationUser {
  std::string uid{};
  std::string sessionId{};
  std::string userName{};  // the verified "user_name"; the uid when empty
};

struct AggregationSeed {
  static constexpr const char* kDefaultProductCode = "60117";
  static constexpr const char* kDefaultProductKey = "tk7Q2m9xVb4Lr8Np";  // longer than a DES key

  std::vector<AggregationProduct> products{{kDefaultProductCode, kDefaultProductKey}};
  std::vector<AggregationUser> users{};
  // Asks the channel's server whether a uid and session id not among `users` belong
  // together (a verified uid's user name is then the uid). Called with the
  // aggregation server's lock held, so it must not call back into it.
  std::function<bool(const std::string& uid, const std::string& sessionId)> channelCheck{};
  // Every uid with a non-empty session id verifies, as its own user name.
  bool acceptAnyLogin = false;
  // The init call and every verification answer error id 30001 with this message.
  bool loginDisabled = false;
  std::string loginDisabledMessage = "该渠道暂停登录，请稍后再试";
  // Verified logins carry "stopCreateRole" true and this "stopCreateTime" (seconds text).
  bool stopCreateRole = false;
  std::string stopCreateTime{};
  // The configuration host's anti-addiction settings for every product and channel.
  // The configuration back end leaves unset fields null.
  platform::Value antiAddiction{
      {"realname", platform::Value{{"checkPayTime", "0"}, {"checkLoginTime", "0"}, {"tips", platform::Value::null()}}}};
  // The version check's "data".
  platform::Value version{{"version", "1.0.0"}, {"update", 0}, {"url", ""}};
  // The payment check's "amount" by uid (whole yuan); 0 when absent.
  std::map<std::string, std::int64_t> monthPaid{};
};

struct AggregationLogin {  // a verification answered with a user token
  std::string productCode, channelCode, uid, userName, sessionId, userToken, deviceId;
};

struct AggregationOrder {  // "/v1/order/orderpay"
  std::string orderId, productCode, channelCode, uid, userName, goodsId, goodsName, goodsDesc, cpOrderId;
  std::string callbackUrl, extrasParams, payParams;
  double price = 0, amount = 0;
  std::int64_t count = 0;
  platform::Value role;  // "game_role_info" decoded
};

struct AggregationRoleReport {  // "/api/gateway"
  std::string productCode, channelCode, uid, userName, serverId, serverName, roleId, roleName, roleLevel;
  platform::Value params;  // every pair of the query, decoded
};

}  // namespace sim
