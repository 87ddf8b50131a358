/*
 * Answers the publisher's login, order and page requests from scripts, two flags and counters kept
 * in the object. Both POST handlers decode the body through readCall, then take the mutex, choose
 * a reply, append the call to the log and return. A pending script goes before the ordinary field
 * checks and is counted down under that same lock, so two requests at once cannot both use its
 * last turn. The setters and getters share the mutex, and the getters hand out copies. The page
 * handler takes no lock and leaves no entry in the log.
 */
#include "sim/publisher/PublisherSim.h"

#include <algorithm>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/Strings.h"
#include "sim/harness/SimResources.h"

namespace sim {

namespace {

using platform::Value;

// "k=v&k2=v2" with "+" for a space and percent escapes, as a form client writes it.
platform::Result<Value> readForm(const std::string& body) {
  Value fields = Value::dictionary();
  for (const std::string& piece : platform::componentsSeparatedByString(body, "&")) {
    // Empty pieces come from an empty body or from a doubled or trailing "&". They are skipped, so
    // an empty body reads as an empty dictionary and not as an error.
    if (piece.empty()) continue;
    std::size_t eq = piece.find('=');
    // Without "=" the position is npos, and substr then takes the whole piece as the key: "a&b=1"
    // gives "a" an empty value and "b" the value "1".
    std::string key = piece.substr(0, eq);
    std::string value = eq == std::string::npos ? "" : piece.substr(eq + 1);
    // The pluses must go before percent decoding. "a+b%2Bc" becomes "a b+c" this way; in the other
    // order the escaped plus would turn into a space too.
    std::replace(key.begin(), key.end(), '+', ' ');
    std::replace(value.begin(), value.end(), '+', ' ');
    auto k = platform::percentDecode(key);
    auto v = platform::percentDecode(value);
    // One bad field rejects the whole body, and an empty key such as "=x" counts as bad. The
    // message quotes at most 32 bytes of the piece.
    if (!k || !v || k->empty())
      return platform::formatError(platform::ErrorCode::Malformed,
                                   "form field \"" + piece.substr(0, 32) + "\" is broken");
    fields.set(*k, *v);
  }
  return fields;
}

// A none payload leaves the "data" key out altogether, which is what the NoGameURL refusal relies
// on.
Value envelope(int code, const std::string& message, Value data = Value()) {
  Value reply{{"code", code}, {"msg", message}};
  if (!data.isNone()) reply.set("data", std::move(data));
  return reply;
}

// The status is the HTTP one and independent of "code" in the envelope: a scripted or incomplete
// login still goes out with 200.
SimResponse json(const Value& reply, int status = 200) { return SimResponse::json(reply.toJSON(), status); }

std::string encoded(const std::string& text) {
  return platform::percentEncode(text, platform::PercentEncodeSet::Unreserved);
}

}  // namespace

PublisherSim::PublisherSim(SimServerOptions options) : SimServer(options) {
  route("POST", kLoginPath, [this](const SimRequest& r) { return serveLogin(r); });
  route("POST", kOrderPath, [this](const SimRequest& r) { return serveOrder(r); });
  route("GET", kGamePath, [this](const SimRequest& r) { return servePage(r); });
}

// The handlers use the members: no request may still run when they go.
PublisherSim::~PublisherSim() { stop(); }

// On success the call is not logged yet and the handler must append it itself. On failure it has
// been moved into the log, so the caller may only return the refusal. The mutex must not be held
// on entry, as the failure path locks it.
bool PublisherSim::readCall(const SimRequest& request, PublisherCall& call, SimResponse& refusal) {
  call.path = request.path;
  call.rawQuery = request.rawQuery;
  auto params = readForm(request.body);
  if (params) {
    call.params = std::move(*params);
    return true;
  }
  call.readError = params.error().description;
  call.reply = envelope(400, "请求数据无法解析: " + call.readError);
  refusal = json(call.reply, 400);
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back(std::move(call));
  return false;
}

SimResponse PublisherSim::serveLogin(const SimRequest& request) {
  PublisherCall call;
  SimResponse out;
  if (!readCall(request, call, out)) return out;

  const std::string uid = call.params["uid"].stringValue();
  const std::string token = call.params["token"].stringValue();
  std::lock_guard<std::mutex> lock(mutex_);
  // Every login that could be read draws a number, refused ones included. The lock is held until
  // the call is logged, so numbers rise in log order.
  const std::string session = "s" + std::to_string(nextSession_++);
  // The game URL's own query values are escaped; the client reads them undecoded,
  // so a plain user name comes back as it went.
  std::string game = gameUrl() + "?uid=" + encoded(uid) + "&session=" + session + "&appid=" + encoded(call.rawQuery);
  if (autoPay_) game += "&autopay=1";

  if (loginScript_) {
    call.scripted = true;
    // A copy, because the next line may reset the optional while the switch still needs the
    // refusal and text. With times 2 the count drops to 1 and the script stays; with 1 it drops to
    // 0 and goes. A negative count is never lowered.
    const LoginScript script = *loginScript_;
    if (loginScript_->times > 0 && --loginScript_->times == 0) loginScript_.reset();
    switch (script.refusal) {
      case PublisherLoginRefusal::CodeWithGameURL:
        call.reply = envelope(1, script.text.empty() ? "登录异常" : script.text, game);
        break;
      case PublisherLoginRefusal::NoGameURL:
        call.reply = envelope(1, script.text.empty() ? "登录验证失败" : script.text);
        break;
      case PublisherLoginRefusal::GameURLWithoutUid:
        // Built afresh from the base URL, so "appid" and "autopay" are missing here along with
        // "uid".
        call.reply = envelope(0, "success", gameUrl() + "?session=" + session);
        break;
      case PublisherLoginRefusal::CloseNotice:
        // The code stays 0: only the extra query value tells this answer from a successful login.
        call.reply = envelope(0, "success",
                              game + "&CorvClosesuitCement=" + (script.text.empty() ? kDefaultNotice : script.text));
        break;
    }
  } else if (uid.empty() || token.empty()) {
    // Both fields only have to be non-empty; the token is not compared with anything.
    call.reply = envelope(1001, "缺少用户信息");
  } else {
    call.reply = envelope(0, "success", game);
  }
  // Bare text replaces only an unscripted success, so a login without uid or token still gets the
  // envelope in this mode. The logged reply becomes the same text, copied before the string is
  // moved into the response.
  if (plainTextLogin_ && !call.scripted && call.reply["code"].intValue() == 0) {
    std::string text = call.reply["data"].stringValue();
    call.reply = Value(text);
    out = SimResponse{200, {}, std::move(text), "text/html; charset=utf-8"};
  } else {
    out = json(call.reply);
  }
  calls_.push_back(std::move(call));
  return out;
}

SimResponse PublisherSim::serveOrder(const SimRequest& request) {
  PublisherCall call;
  SimResponse out;
  if (!readCall(request, call, out)) return out;

  std::lock_guard<std::mutex> lock(mutex_);
  if (orderScript_) {
    call.scripted = true;
    // The envelope is made before the countdown, which may destroy the script it reads. A scripted
    // refusal adds nothing to orders_ and uses up no order number.
    call.reply = envelope(orderScript_->code, orderScript_->message);
    if (orderScript_->times > 0 && --orderScript_->times == 0) orderScript_.reset();
  } else if (call.params["txid"].stringValue().empty() || call.params["amount"].stringValue().empty()) {
    call.reply = envelope(1002, "订单参数不全");
  } else {
    // The counter starts at 1, so the first id is "P100001" and the second "P100002".
    PublisherOrder order{"P" + std::to_string(100000 + nextOrder_++), call.params};
    // The id is read here because the next line moves the order away.
    call.reply = envelope(0, "success", Value{{"orderid", order.orderId}});
    orders_.push_back(std::move(order));
  }
  out = json(call.reply);
  calls_.push_back(std::move(call));
  return out;
}

SimResponse PublisherSim::servePage(const SimRequest&) {
  auto html = platform::readWholeFile(resourcePath(kPageFile));
  if (!html.ok()) return SimResponse::text("game page missing: " + resourcePath(kPageFile).string(), 500);
  return SimResponse{200, {}, platform::toString(*html), "text/html; charset=utf-8"};
}

void PublisherSim::setPlainTextLogin(bool plain) {
  std::lock_guard<std::mutex> lock(mutex_);
  plainTextLogin_ = plain;
}

void PublisherSim::setAutoPay(bool autoPay) {
  std::lock_guard<std::mutex> lock(mutex_);
  autoPay_ = autoPay;
}

void PublisherSim::refuseLogin(PublisherLoginRefusal refusal, int times, std::string text) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A new script replaces the pending one, with whatever count it had left; scripts do not queue
  // up.
  loginScript_ = LoginScript{refusal, times, std::move(text)};
}

void PublisherSim::refuseOrder(int code, std::string message, int times) {
  std::lock_guard<std::mutex> lock(mutex_);
  orderScript_ = OrderScript{code, std::move(message), times};
}

// Drops both scripts but leaves the plain-text and autopay flags as they are.
void PublisherSim::clearRefusals() {
  std::lock_guard<std::mutex> lock(mutex_);
  loginScript_.reset();
  orderScript_.reset();
}

std::vector<PublisherCall> PublisherSim::calls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

std::vector<PublisherCall> PublisherSim::calls(std::string_view path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<PublisherCall> out;
  for (const auto& call : calls_)
    if (call.path == path) out.push_back(call);
  return out;
}

std::vector<PublisherOrder> PublisherSim::orders() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return orders_;
}

// The session and order counters run on, so ids handed out after a clear do not repeat earlier
// ones.
void PublisherSim::clearCalls() {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.clear();
  orders_.clear();
}

}  // namespace sim
