/*
 * Runs the simulated hosts and turns each request that reaches a handler into one logged
 * AggregationCall. The constructor binds the routes to three handlers: one opens signed envelopes,
 * one reads percent-encoded pairs, one maps page paths to products. Each handler holds mutex_ from
 * reading the request to logging it, so the state, the scripts and the log stay in step and the
 * log is in the order of handling. A scripted reply takes the place of the state's answer. The
 * accessors take the same mutex and return copies, so a test can use them while the servers run.
 */
#include "sim/aggregation/AggregationSim.h"

#include <algorithm>
#include <chrono>

#include "platform/foundation/Strings.h"
#include "sim/aggregation/AggregationEnvelope.h"
#include "sim/aggregation/AggregationForm.h"

namespace sim {

namespace {

using platform::Value;

constexpr const char* kNotFoundPage =
    "<html><head><title>404 Not Found</title></head><body>404 Not Found</body></html>";

// "/<product>/<channel>.html" on the configuration host, "/<product>-<channel>.html" on
// the server-IP host; the product code, or none when the path has another shape.
std::optional<std::string> productOfPage(AggregationHost host, std::string_view path) {
  constexpr std::string_view kSuffix = ".html";
  // The length test turns away "/.html" (six characters) and keeps the subtraction in the next
  // line from underflowing.
  if (path.size() <= 1 + kSuffix.size() || path.front() != '/' || !path.ends_with(kSuffix)) return std::nullopt;
  std::string_view name = path.substr(1, path.size() - 1 - kSuffix.size());
  // The first "/" ends the product on the configuration host, the last "-" on the server-IP host,
  // so there a product code may itself hold dashes: "/a-b-977.html" gives "a-b".
  std::size_t cut = host == AggregationHost::Config ? name.find('/') : name.rfind('-');
  // Both sides of the cut must be non-empty: "/-977.html" and "/60117-.html" name no product.
  if (cut == std::string_view::npos || cut == 0 || cut + 1 == name.size()) return std::nullopt;
  std::string_view channel = name.substr(cut + 1);
  if (channel.find('/') != std::string_view::npos) return std::nullopt;
  return std::string(name.substr(0, cut));
}

}  // namespace

AggregationSim::AggregationSim(AggregationSeed seed, AggregationSimOptions options)
    : clock_(options.clock ? options.clock : &realClock_), state_(std::move(seed)) {
  SimServerOptions apiOptions{.tls = options.tls, .clock = options.clock};
  SimServerOptions plainOptions{.tls = false, .clock = options.clock};
  // At least one API server is built even for a count of 0, because serverEntries() takes
  // api_.back() without a check.
  for (std::size_t i = 0; i < std::max<std::size_t>(options.apiServers, 1); ++i) {
    auto server = std::make_unique<SimServer>(apiOptions);
    const std::pair<const char*, SignedAnswer> endpoints[] = {
        {kInitPath, &AggregationState::init},
        {kCheckLoginPath, &AggregationState::checkLogin},
        {kOrderPath, &AggregationState::order},
        {kCheckVersionPath, &AggregationState::checkVersion},
    };
    // Each handler keeps its own copies of i and answer, since the loop variables are gone when a
    // request arrives.
    for (const auto& [path, answer] : endpoints)
      server->route("POST", path, [this, i, answer](const SimRequest& r) { return serveSigned(i, answer, r); });
    api_.push_back(std::move(server));
  }
  serverIp_ = std::make_unique<SimServer>(plainOptions);
  serverIp_->route("GET", "/*", [this](const SimRequest& r) { return servePage(AggregationHost::ServerIp, r); });
  config_ = std::make_unique<SimServer>(plainOptions);
  config_->route("GET", "/*", [this](const SimRequest& r) { return servePage(AggregationHost::Config, r); });
  gateway_ = std::make_unique<SimServer>(plainOptions);
  // Both gateway routes share one handler; only the source of the pairs differs, the raw query
  // here and the body for the payment check.
  gateway_->route("GET", kRoleReportPath,
                  [this](const SimRequest& r) { return serveGateway(r, r.rawQuery, &AggregationState::roleReport); });
  gateway_->route("POST", kPayDataPath,
                  [this](const SimRequest& r) { return serveGateway(r, r.body, &AggregationState::payData); });
}

// The handlers use the state: no request may still run when it goes.
AggregationSim::~AggregationSim() { stop(); }

// Non-owning pointers, valid while the sim lives. start(), stop() and clearFaults() all walk this
// list, so a new host must be added here too.
std::vector<SimServer*> AggregationSim::servers() const {
  std::vector<SimServer*> out;
  for (const auto& server : api_) out.push_back(server.get());
  out.insert(out.end(), {serverIp_.get(), gateway_.get(), config_.get()});
  return out;
}

// The first failure returns at once; servers started before it are left to stop() or the
// destructor.
bool AggregationSim::start() {
  for (SimServer* server : servers())
    if (!server->start()) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  // A list given to setListedServers() survives every start. One written through withState() does
  // not set the flag and is replaced here.
  if (!listedByTest_) {
    state_.listedServers().clear();
    // Ends one short: with three servers it lists 0 and 1, as server 2 is the client's built-in
    // base; with one server the list stays empty.
    for (std::size_t i = 0; i + 1 < api_.size(); ++i) state_.listedServers().push_back(api_[i]->baseURL());
  }
  return true;
}

void AggregationSim::stop() {
  // mutex_ is not taken here, so a handler still in progress can get it and finish.
  for (SimServer* server : servers()) server->stop();
}

Value AggregationSim::serverEntries() const {
  return {{"tessel.api", api_.back()->baseURL()},
          {"tessel.gateway", gateway_->baseURL()},
          {"tessel.config", config_->baseURL()},
          {"tessel.serverip", serverIp_->baseURL()},
          {"tessel.reachability", "127.0.0.1"}};
}

void AggregationSim::setListedServers(std::vector<std::string> bases) {
  std::lock_guard<std::mutex> lock(mutex_);
  listedByTest_ = true;
  state_.listedServers() = std::move(bases);
}

std::vector<std::string> AggregationSim::listedServers() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_.listedServers();
}

std::int64_t AggregationSim::nowMillis() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(clock_->now().time_since_epoch()).count();
}

// The caller must hold mutex_. The path is matched exactly as it was sent.
std::optional<AggregationSim::Script> AggregationSim::takeScript(const std::string& path) {
  auto it = scripts_.find(path);
  if (it == scripts_.end()) return std::nullopt;
  // Copied first, because the erase below destroys the entry. With times 2, the first call leaves
  // 1, the second reaches 0 and erases it, and the third finds no script; a negative count is
  // never used up.
  Script script = it->second;
  if (it->second.times > 0 && --it->second.times == 0) scripts_.erase(it);
  return script;
}

SimResponse AggregationSim::serveSigned(std::size_t server, SignedAnswer answer, const SimRequest& request) {
  AggregationCall call;
  call.host = AggregationHost::Api;
  call.server = server;
  call.path = request.path;
  auto refuseUnread = [&call](int id, std::string why, const std::string& message) {
    call.readError = std::move(why);
    call.status = 400;
    call.reply = AggregationState::refusal(id, message);
  };

  // Held through the answer as well: product points into the state's seed, which withState() could
  // otherwise change meanwhile.
  std::lock_guard<std::mutex> lock(mutex_);
  auto envelope = AggregationEnvelope::parse(request.body);
  const AggregationProduct* product = envelope ? state_.product(envelope->productCode) : nullptr;
  // The order matters: the product gives the key, the key checks the sign, and only then is the
  // content opened and its public parameters checked. The first failure sets a 400 and ends the
  // chain, so a refused request neither uses up a script nor reaches the state.
  if (!envelope) {
    refuseUnread(AggregationState::kBadRequest, envelope.error().description, "请求数据无法解析");
  } else if (call.productCode = envelope->productCode; !product) {
    refuseUnread(AggregationState::kUnknownProduct, "unknown product \"" + envelope->productCode + "\"", "产品不存在");
  } else if (!envelope->signMatches(product->key)) {
    refuseUnread(AggregationState::kBadSign, "the sign does not match", "签名错误");
  } else if (auto opened = envelope->open(product->key); !opened) {
    refuseUnread(AggregationState::kBadRequest, opened.error().description, "请求数据无法解析");
  } else if (call.params = *opened; !AggregationState::missingPublicParameter(call.params).empty()) {
    std::string missing = AggregationState::missingPublicParameter(call.params);
    refuseUnread(AggregationState::kBadRequest, missing, missing);
  } else if (auto script = takeScript(call.path)) {
    call.scripted = true;
    call.status = script->status;
    call.reply = script->reply;
  } else {
    // Set just before the answer, since checkLogin() and order() build the user token and the
    // order id from it. A refusal by the endpoint itself still goes out with status 200.
    state_.setNowMillis(nowMillis());
    call.status = 200;
    call.reply = (state_.*answer)(call.productCode, call.params);
  }
  SimResponse out = SimResponse::json(call.reply.toJSON(), call.status);
  calls_.push_back(std::move(call));
  return out;
}

SimResponse AggregationSim::serveGateway(const SimRequest& request, std::string_view pairs, GatewayAnswer answer) {
  AggregationCall call;
  call.host = AggregationHost::Gateway;
  call.path = request.path;
  std::lock_guard<std::mutex> lock(mutex_);
  auto form = AggregationForm::parse(pairs);
  if (!form) {
    call.readError = form.error().description;
    call.status = 400;
    call.reply = AggregationState::refusal(AggregationState::kBadRequest, "请求参数无法解析");
  } else {
    call.params = form->dictionary();
    call.productCode = form->value("productCode");
    // Only the form's syntax has been checked by now, so a script also answers a call whose
    // action, product or sign the state would refuse.
    if (auto script = takeScript(call.path)) {
      call.scripted = true;
      call.status = script->status;
      call.reply = script->reply;
    } else {
      call.status = 200;
      // The state's clock is not set here, as neither gateway answer reads it.
      call.reply = (state_.*answer)(*form);
    }
  }
  SimResponse out = SimResponse::json(call.reply.toJSON(), call.status);
  calls_.push_back(std::move(call));
  return out;
}

SimResponse AggregationSim::servePage(AggregationHost host, const SimRequest& request) {
  AggregationCall call;
  call.host = host;
  call.path = request.path;
  std::lock_guard<std::mutex> lock(mutex_);
  std::optional<std::string> productCode = productOfPage(host, request.path);
  std::optional<Value> reply;
  if (productCode) {
    call.productCode = *productCode;
    reply = host == AggregationHost::Config ? state_.antiAddiction(*productCode) : state_.serverList(*productCode);
  }
  SimResponse out;
  // Scripts come before the 404, so a test can script a page even for an unknown product or a path
  // of another shape.
  if (auto script = takeScript(call.path)) {
    call.scripted = true;
    call.status = script->status;
    call.reply = script->reply;
    out = SimResponse::json(call.reply.toJSON(), call.status);
  } else if (!reply) {
    // The two reasons tell a well-formed path with an unknown product from a path that names none.
    call.readError = productCode ? "unknown product \"" + *productCode + "\"" : "no such page";
    call.status = 404;
    out = SimResponse{404, {}, kNotFoundPage, "text/html"};
  } else {
    call.status = 200;
    call.reply = *reply;
    out = SimResponse::json(call.reply.toJSON());
  }
  calls_.push_back(std::move(call));
  return out;
}

void AggregationSim::script(std::string path, Value reply, int times, int status) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Replaces what was left of an earlier script for the same path; replies do not queue up.
  scripts_[std::move(path)] = Script{std::move(reply), times, status};
}

void AggregationSim::refuse(std::string path, int id, std::string message, int times) {
  // Uses script()'s default status 200, the same as a refusal by the state, not the 400 of an
  // unreadable request.
  script(std::move(path), AggregationState::refusal(id, message), times);
}

void AggregationSim::clearScripts() {
  std::lock_guard<std::mutex> lock(mutex_);
  scripts_.clear();
}

void AggregationSim::faultApi(std::size_t index, RouteFault fault, const std::string& path) {
  api_.at(index)->setFault("*", path == "*" ? "/*" : path, std::move(fault));
}

void AggregationSim::faultEveryApi(RouteFault fault, const std::string& path) {
  for (std::size_t i = 0; i < api_.size(); ++i) faultApi(i, fault, path);
}

void AggregationSim::clearFaults() {
  for (SimServer* server : servers()) server->clearFaults();
}

std::vector<AggregationCall> AggregationSim::calls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

std::vector<AggregationCall> AggregationSim::calls(std::string_view path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<AggregationCall> out;
  for (const auto& call : calls_)
    if (call.path == path) out.push_back(call);
  return out;
}

void AggregationSim::clearCalls() {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.clear();
}

// fn runs with mutex_ held and the mutex is not recursive, so fn must not call the sim's locking
// methods such as calls() or script(). References to the state must not be kept after it returns.
void AggregationSim::withState(const std::function<void(AggregationState&)>& fn) {
  std::lock_guard<std::mutex> lock(mutex_);
  fn(state_);
}

std::vector<AggregationLogin> AggregationSim::logins() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_.logins();
}

std::vector<AggregationOrder> AggregationSim::orders() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_.orders();
}

std::vector<AggregationRoleReport> AggregationSim::roleReports() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_.roleReports();
}

}  // namespace sim
