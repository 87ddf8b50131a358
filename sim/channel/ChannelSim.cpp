/*
 * Turns each API path into a POST route whose handler reads the body, finds a reply, encodes it
 * and logs the call. The reply comes from a script when one is set for the path, and otherwise
 * from the endpoint's answer function run on the shared state. One mutex guards the state, the
 * scripts and the call log, so answers run one at a time and the query methods hand out copies
 * taken under it. The constructor tries to load the codec before it registers any route, and a
 * failed load only disables the coded endpoints.
 */
#include "sim/channel/ChannelSim.h"

#include <algorithm>
#include <chrono>

#include "platform/foundation/Log.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/Strings.h"

namespace sim {

namespace {

using platform::Value;

constexpr const char* kChannelSimTag = "ChannelSim";

// "k=v&k2=v2" with "+" for a space and percent escapes, as a form client writes it.
platform::Result<Value> readForm(const std::string& body) {
  Value fields = Value::dictionary();
  // The body is split at "&" and "=" before anything is decoded, so an escaped "%26" or "%3D"
  // stays inside its own field.
  for (const std::string& piece : platform::componentsSeparatedByString(body, "&")) {
    if (piece.empty()) continue;
    std::size_t eq = piece.find('=');
    // Only the first "=" separates: "a=b=c" gives key "a" and value "b=c". Without one, eq is
    // npos, the whole piece is the key and the value is "".
    std::string key = piece.substr(0, eq);
    std::string value = eq == std::string::npos ? "" : piece.substr(eq + 1);
    // "+" must become a space before percent decoding; the other way round, an escaped plus would
    // be lost. "1%2B2+3" reads as "1+2 3".
    std::replace(key.begin(), key.end(), '+', ' ');
    std::replace(value.begin(), value.end(), '+', ' ');
    auto k = platform::percentDecode(key);
    auto v = platform::percentDecode(value);
    // One bad escape or an empty key ("=x") refuses the whole form, so no endpoint sees half of
    // its fields. The error quotes at most 32 bytes of the piece.
    if (!k || !v || k->empty())
      return platform::formatError(platform::ErrorCode::Malformed, "form field \"" + piece.substr(0, 32) + "\" is broken");
    fields.set(*k, *v);
  }
  return fields;
}

}  // namespace

// A clock passed in the options is held by pointer and not owned, so it must outlive the server.
// Taking the address of realClock_ here is fine although that member is constructed after clock_,
// as nothing reads it yet.
ChannelSim::ChannelSim(ChannelSeed seed, SimServerOptions options)
    : SimServer(options), clock_(options.clock ? options.clock : &realClock_), state_(std::move(seed)) {
  if (auto keys = ChannelCodec::loadKeyTable()) {
    codec_ = std::make_unique<ChannelCodec>(*keys);
  } else {
    codecError_ = keys.error().description;
    platform::log(kChannelSimTag, "no key table, coded calls will fail: " + codecError_);
  }

  addLoginEndpoints();
  addPayEndpoints();
  addCouponEndpoints();
  addLedgerEndpoints();
  addMessageEndpoints();
  addGiftEndpoints();
  addWelfareEndpoints();
  addCommentEndpoints();
  addMineEndpoints();
}

void ChannelSim::addEndpoint(const std::string& path, Endpoint endpoint) {
  // The route is matched by the full path, while the handler keeps the bare one ("login/dologin"),
  // which is the key for scripts and the call log.
  route("POST", kApiPrefix + path,
        [this, path, endpoint = std::move(endpoint)](const SimRequest& r) { return serveApi(path, endpoint, r); });
}

void ChannelSim::addLoginEndpoints() {
  using S = ChannelState;
  // Each row holds the transport, the reply envelope, the message key and the state's method that
  // answers. refusal() uses the message key only for the Z envelope; the other two have fixed
  // keys.
  const std::map<std::string, Endpoint> endpoints = {
      {"Service/getkefu", {Transport::Coded, Envelope::Code, "msg", &S::sdkInfo}},
      {"login/dologin", {Transport::Coded, Envelope::Z, "x", &S::login}},
      {"login/register", {Transport::Coded, Envelope::Z, "d", &S::registerAccount}},
      {"Login/telregister", {Transport::Coded, Envelope::Z, "x", &S::phoneLogin}},
      {"Login/auto_login", {Transport::Coded, Envelope::Z, "x", &S::tokenLogin}},
      {"login/oneRegister", {Transport::Coded, Envelope::Z, "x", &S::suggestName}},
      {"Sdkhome/yzm", {Transport::Plain, Envelope::AB, "b", &S::smsCode}},
      {"login/idcheck", {Transport::Coded, Envelope::Z, "b", &S::realNameCheck}},
      {"Sdkmsg/getmsg", {Transport::Coded, Envelope::Code, "msg", &S::notice}},
      {"login/logout", {Transport::Coded, Envelope::Z, "b", &S::logout}},
      {"login/setTime", {Transport::Coded, Envelope::Z, "b", &S::onlineTime}},
      {"User/setRole", {Transport::Coded, Envelope::Code, "msg", &S::roleReport}},
      {"loginxiao/xiaohao", {Transport::Coded, Envelope::Code, "msg", &S::subAccountList}},
      {"loginxiao/addxiaohao", {Transport::Coded, Envelope::Code, "msg", &S::addSubAccount}},
      {"Index/adddllog", {Transport::Plain, Envelope::AB, "b", &S::subAccountLogin}},
      {"Sdkhome/forgetpassword", {Transport::Coded, Envelope::AB, "b", &S::resetPassword}},
  };
  for (const auto& [path, endpoint] : endpoints) addEndpoint(path, endpoint);
  for (const char* page :
       {"Agreement/xieyi", "User/yinsi", "Agreement/Information2", "Agreement/rw", "sdkservicesdk/sdk_kefu_index"})
    route("GET", kApiPrefix + std::string(page),
          [this, path = std::string(page)](const SimRequest& r) { return servePage(path, r); });
  // The last entry is a pattern, so the handler passes on the path that was requested instead of
  // the one registered.
  for (const char* page : {kBoxWelcomePath, kUpdatePath, "/cdcloud/head/*"})
    route("GET", page, [this](const SimRequest& r) { return servePage(r.path, r); });
  // The API's base answers a look at it (corv run's check that the server is there).
  route("GET", kApiPrefix, [](const SimRequest&) { return SimResponse::text("simulated channel server", 200); });
}

// The handlers use the state: no request may still run when it goes.
ChannelSim::~ChannelSim() { stop(); }

std::int64_t ChannelSim::nowSeconds() const {
  return std::chrono::duration_cast<std::chrono::seconds>(clock_->now().time_since_epoch()).count();
}

// Reading the body happens before the lock is taken. The two early exits go through log(), which
// locks by itself; the main path holds the lock from the script lookup until the call is recorded,
// so state changes and log entries come in the same order.
SimResponse ChannelSim::serveApi(const std::string& path, const Endpoint& endpoint, const SimRequest& request) {
  ChannelCall call;
  call.path = path;
  call.coded = endpoint.transport == Transport::Coded;
  // Without a codec not even a refusal can be encoded, hence the bare text answer.
  if (call.coded && !codec_) {
    call.readError = "no key table: " + codecError_;
    call.status = 500;
    log(call);
    return SimResponse::text("服务器密钥表不可用", 500);
  }
  auto params = call.coded ? codec_->decode(request.body) : readForm(request.body);
  if (!params) {
    call.readError = params.error().description;
    call.status = 400;
    call.reply = refusal(endpoint, "请求数据无法解析: " + call.readError);
    // The response is built first because the next line moves the call, reply included, into the
    // log.
    SimResponse out = onTheWire(endpoint, call.reply, call.status);
    log(std::move(call));
    return out;
  }
  call.params = *params;

  std::lock_guard<std::mutex> lock(mutex_);
  call.status = 200;
  // A scripted reply bypasses the endpoint altogether, so neither the state nor its time changes.
  if (auto it = scripts_.find(path); it != scripts_.end()) {
    call.scripted = true;
    call.reply = it->second.reply;
    call.status = it->second.status;
    // A script set for 2 calls goes to 1, then to 0 and is erased; a negative count is not
    // touched. The reply and status are copied above because erasing destroys them.
    if (it->second.times > 0 && --it->second.times == 0) scripts_.erase(it);
  } else {
    // Handlers take the time and the web address from the state, so both are refreshed before each
    // answer.
    state_.setNow(nowSeconds());
    state_.setWebBase(webBase());
    call.reply = endpoint.answer(state_, call.params);
  }
  SimResponse out = onTheWire(endpoint, call.reply, call.status);
  calls_.push_back(std::move(call));
  return out;
}

// Builds a failure in the endpoint's own envelope, with 0 as its status, so that a client can
// parse it like any other reply.
Value ChannelSim::refusal(const Endpoint& endpoint, const std::string& message) {
  switch (endpoint.envelope) {
    case Envelope::Z: {
      Value reply{{"z", 0}};
      reply.set(endpoint.messageKey, message);
      return reply;
    }
    case Envelope::Code: return Value{{"code", 0}, {"msg", message}, {"data", Value::dictionary()}};
    case Envelope::AB: return Value{{"a", 0}, {"b", message}, {"c", ""}};
  }
  return Value();
}

SimResponse ChannelSim::onTheWire(const Endpoint& endpoint, const Value& reply, int status) const {
  if (endpoint.transport == Transport::Plain) return SimResponse::json(reply.toJSON(), status);
  // codec_ must not be null here; serveApi has already turned coded calls away when it is.
  platform::Bytes body = codec_->encode(reply);
  return SimResponse{status, {}, std::string(body.begin(), body.end()), "text/html; charset=utf-8"};
}

// Takes the mutex, which is not recursive: calling this while holding it would deadlock.
void ChannelSim::log(ChannelCall call) {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back(std::move(call));
}

void ChannelSim::script(std::string path, Value reply, int times, int status) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Replaces an earlier script for the path together with what was left of its count.
  scripts_[std::move(path)] = Script{std::move(reply), times, status};
}

void ChannelSim::clearScripts() {
  std::lock_guard<std::mutex> lock(mutex_);
  scripts_.clear();
}

std::vector<ChannelCall> ChannelSim::calls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

std::vector<ChannelCall> ChannelSim::calls(std::string_view path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<ChannelCall> out;
  for (const auto& call : calls_)
    if (call.path == path) out.push_back(call);
  return out;
}

void ChannelSim::clearCalls() {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.clear();
}

// fn runs with the mutex held, so it must not call this object's other locking methods, such as
// account() or calls(). The reference it gets must not be used after it returns.
void ChannelSim::withState(const std::function<void(ChannelState&)>& fn) {
  std::lock_guard<std::mutex> lock(mutex_);
  // What is seeded or looked at is stamped with the server's time, as a request is.
  state_.setNow(nowSeconds());
  fn(state_);
}

std::optional<ChannelAccount> ChannelSim::account(const std::string& userName) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& account : state_.data().accounts)
    if (account.userName == userName) return account;
  return std::nullopt;
}

std::optional<std::string> ChannelSim::smsCode(const std::string& phone, const std::string& type) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto& codes = state_.smsCodes();
  // Searches from the back, so the last matching code in the list wins. Whether it has been used
  // is not looked at.
  for (auto it = codes.rbegin(); it != codes.rend(); ++it)
    if (it->phone == phone && it->type == type) return it->code;
  return std::nullopt;
}

std::vector<ChannelSubAccount> ChannelSim::subAccounts(const std::string& userName) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = state_.data().subAccounts.find(userName);
  // An account with no entry gives an empty list, the same as one whose list is empty.
  return it == state_.data().subAccounts.end() ? std::vector<ChannelSubAccount>{} : it->second;
}

std::vector<ChannelLoginRecord> ChannelSim::loginRecords() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_.loginRecords();
}

std::vector<ChannelRoleReport> ChannelSim::roleReports() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_.roleReports();
}

std::vector<std::string> ChannelSim::logouts() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_.logouts();
}

void ChannelSim::setPlayTimeOver(bool over) {
  std::lock_guard<std::mutex> lock(mutex_);
  state_.data().playTimeOver = over;
}

void ChannelSim::setUpdateUrl(std::string url) {
  std::lock_guard<std::mutex> lock(mutex_);
  state_.data().updateUrl = std::move(url);
}

void ChannelSim::setNotice(std::optional<ChannelNotice> notice) {
  std::lock_guard<std::mutex> lock(mutex_);
  // An empty optional takes the notice away.
  state_.data().notice = std::move(notice);
}

}  // namespace sim
