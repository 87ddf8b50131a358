/*
 * Decides what each endpoint answers and records what clients did. A successful checkLogin()
 * appends a login, and order() accepts only a user, session and product that such a login holds,
 * so a client must verify before it orders. Each method checks its input first and changes records
 * only once nothing can be refused any more. Tokens and order ids draw on one shared sequence and
 * on the clock set by the caller. The two page answers return no value for an unknown product,
 * which the caller turns into a 404.
 */
#include "sim/aggregation/AggregationState.h"

#include <cstdio>

#include "platform/foundation/Base64.h"
#include "platform/security/crypto.h"

namespace sim {

namespace {

using platform::Value;

// Missing and null values both become "", so one empty() test covers a parameter that is absent,
// null or blank.
std::string text(const Value& v) { return v.isNoneOrNull() ? std::string() : v.description(); }

// Integer parameters arrive as JSON numbers; their text is the record's.
std::string integerText(const Value& v) { return v.isNumber() ? std::to_string(v.integerValue()) : text(v); }

}  // namespace

Value AggregationState::refusal(int id, const std::string& message) {
  return Value{{"result", false}, {"data", Value::dictionary()}, {"error", Value{{"id", id}, {"message", message}}}};
}

Value AggregationState::success(Value data) { return Value{{"result", true}, {"data", std::move(data)}}; }

// Returns the first problem only, numbers before strings. A "time" sent as the string "123" fails,
// while the number 0 passes; the strings must also be non-empty.
std::string AggregationState::missingPublicParameter(const Value& p) {
  for (const char* key : {"channel_code", "platform", "time"})
    if (!p[key].isNumber()) return std::string("公共参数") + key + "缺失或不是数字";
  for (const char* key : {"device_id", "session_id", "sdk_v"})
    if (!p[key].isString() || p[key].string()->empty()) return std::string("公共参数") + key + "缺失";
  return {};
}

// The pointer leads into seed_.products and lasts only until that vector changes.
const AggregationProduct* AggregationState::product(const std::string& code) const {
  for (const auto& product : seed_.products)
    if (product.code == code) return &product;
  return nullptr;
}

const AggregationLogin* AggregationState::verifiedLogin(const std::string& productCode, const std::string& uid,
                                                        const std::string& sessionId) const {
  // Searches from the newest login back. Logins are never removed, so a verified session stays
  // good for orders; the pointer lasts until the next login is appended.
  for (auto it = logins_.rbegin(); it != logins_.rend(); ++it)
    if (it->productCode == productCode && it->uid == uid && it->sessionId == sessionId) return &*it;
  return nullptr;
}

Value AggregationState::init(const std::string&, const Value&) {
  if (seed_.loginDisabled) return refusal(kLoginDisabled, seed_.loginDisabledMessage);
  return success(Value::dictionary());
}

Value AggregationState::checkLogin(const std::string& productCode, const Value& p) {
  // Comes before the credentials are looked at, so a disabled server gives the same answer to good
  // and bad logins.
  if (seed_.loginDisabled) return refusal(kLoginDisabled, seed_.loginDisabledMessage);
  std::string uid = text(p["uid"]);
  std::string sessionId = text(p["token"]);
  if (uid.empty() || sessionId.empty()) return refusal(kVerifyRefused, "用户认证失败：缺少用户或会话");
  std::string userName;
  bool known = false;
  // The loop runs to the end, so of several entries with the same uid and session id the last
  // one's user name counts.
  for (const auto& user : seed_.users) {
    if (user.uid == uid && user.sessionId == sessionId) {
      known = true;
      userName = user.userName;
    }
  }
  // Asked only about pairs that the seed's users lack, and even when acceptAnyLogin would let them
  // in.
  if (!known && seed_.channelCheck) known = seed_.channelCheck(uid, sessionId);
  if (!known && !seed_.acceptAnyLogin) return refusal(kVerifyRefused, "用户认证失败：会话无效");
  // Covers a seeded user without a name as well as logins accepted by the channel check or by
  // acceptAnyLogin.
  if (userName.empty()) userName = uid;

  // The sequence number in the hashed text keeps tokens apart when one user logs in twice within
  // the same millisecond.
  AggregationLogin login{productCode,
                         integerText(p["channel_code"]),
                         uid,
                         userName,
                         sessionId,
                         platform::Crypto::md5Hex(productCode + "|" + uid + "|" + sessionId + "|" +
                                                  std::to_string(nowMillis_) + "|" + std::to_string(++sequence_)),
                         text(p["device_id"])};
  // Built before login is moved into the records, as it still reads the token.
  Value data{{"uid", uid},          {"user_name", userName},      {"user_token", login.userToken},
             {"tesselonly", false}, {"tesselOnlyPluginName", ""}, {"stopCreateRole", seed_.stopCreateRole}};
  if (seed_.stopCreateRole) data.set("stopCreateTime", seed_.stopCreateTime);
  logins_.push_back(std::move(login));
  return success(std::move(data));
}

Value AggregationState::order(const std::string& productCode, const Value& p) {
  std::string uid = text(p["uid"]);
  std::string sessionId = text(p["token"]);
  // All three values must match, so a login verified under one product does not allow an order
  // under another.
  const AggregationLogin* login = verifiedLogin(productCode, uid, sessionId);
  if (!login) return refusal(kOrderRefused, "下单失败：用户未登录或登录已失效");
  for (const char* key : {"goods_id", "cp_order_id"})
    if (text(p[key]).empty()) return refusal(kOrderRefused, std::string("下单失败：缺少") + key);
  for (const char* key : {"price", "amount", "count"})
    if (!p[key].isNumber()) return refusal(kOrderRefused, std::string("下单失败：") + key + "不是数字");
  // Written as a negated comparison so that a NaN is refused too. Price and count only have to be
  // numbers.
  if (!(p["amount"].doubleValue() > 0)) return refusal(kOrderRefused, "下单失败：金额必须大于0");
  // The role arrives as base64 of a JSON object. When the base64 fails, the empty Value only fills
  // the type, and the check of roleBytes below refuses the order.
  auto roleBytes = platform::base64DecodeStrict(text(p["game_role_info"]));
  auto role = roleBytes ? Value::fromJSON(platform::toString(*roleBytes)) : platform::Result<Value>(Value());
  if (!roleBytes || !role || !role->isDictionary()) return refusal(kOrderRefused, "下单失败：角色信息无法读取");

  char serial[8];
  // Four digits and the terminator fit the buffer. Sequence 12 at 1712345678901 ms gives
  // "TS17123456789010012". Refused orders use up no number, but logins do, so order serials can
  // have gaps.
  std::snprintf(serial, sizeof serial, "%04lld", static_cast<long long>(++sequence_ % 10000));
  AggregationOrder order;
  order.orderId = "TS" + std::to_string(nowMillis_) + serial;
  order.productCode = productCode;
  order.channelCode = integerText(p["channel_code"]);
  order.uid = uid;
  order.userName = text(p["user_name"]);
  order.goodsId = text(p["goods_id"]);
  order.goodsName = text(p["goods_name"]);
  order.goodsDesc = text(p["goods_desc"]);
  order.cpOrderId = text(p["cp_order_id"]);
  order.callbackUrl = text(p["callback_url"]);
  order.extrasParams = text(p["extras_params"]);
  order.payParams = text(p["pay_params"]);
  order.price = p["price"].doubleValue();
  order.amount = p["amount"].doubleValue();
  order.count = p["count"].integerValue();
  order.role = *role;
  Value data{{"order_id", order.orderId}, {"cp_order_id", order.cpOrderId}, {"amount", order.amount}};
  orders_.push_back(std::move(order));
  return success(std::move(data));
}

// Gives one version answer to every product, even while logins are disabled.
Value AggregationState::checkVersion(const std::string&, const Value&) { return success(seed_.version); }

Value AggregationState::roleReport(const AggregationForm& query) {
  if (query.value("action") != "role") return refusal(kBadRequest, "action不是role");
  if (!product(query.value("productCode"))) return refusal(kUnknownProduct, "产品不存在");
  if (query.value("uid").empty()) return refusal(kBadRequest, "缺少uid");
  // Apart from the action, product and uid checked above, absent pairs are recorded as "". The
  // full query is kept too, so pairs without a field of their own are not lost.
  roleReports_.push_back(AggregationRoleReport{
      query.value("productCode"), query.value("channelCode"), query.value("uid"), query.value("username"),
      query.value("serverID"), query.value("serverName"), query.value("gameRoleID"), query.value("gameRoleName"),
      query.value("gameRoleLevel"), query.dictionary()});
  return success(Value::dictionary());
}

Value AggregationState::payData(const AggregationForm& form) {
  if (form.value("action") != "checkRealnamePay") return refusal(kBadRequest, "action不是checkRealnamePay");
  if (!product(form.value("productCode"))) return refusal(kUnknownProduct, "产品不存在");
  // The expected sign is computed from the received form itself, with an absent signed pair
  // counting as "".
  if (form.value("sign") != form.payDataSign()) return refusal(kBadSign, "签名错误");
  std::string uid = form.value("uid");
  if (uid.empty()) return refusal(kBadRequest, "缺少uid");
  auto paid = seed_.monthPaid.find(uid);
  // With a paid total of 300 for the uid the amount is 300; a uid without an entry gets 0, not a
  // refusal.
  return success(Value{{"uid", uid}, {"amount", paid == seed_.monthPaid.end() ? 0 : paid->second}});
}

std::optional<Value> AggregationState::antiAddiction(const std::string& productCode) const {
  if (!product(productCode)) return std::nullopt;
  return seed_.antiAddiction;
}

// The bare array is the whole answer, without the result and data wrapper. A known product with no
// listed servers gets an empty array, which is still an answer and not a 404.
std::optional<Value> AggregationState::serverList(const std::string& productCode) const {
  if (!product(productCode)) return std::nullopt;
  Value list = Value::array();
  for (const auto& base : listedServers_) list.push(base);
  return list;
}

}  // namespace sim
