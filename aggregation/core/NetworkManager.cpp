/*
 * Collects device, channel, order and role data into requests and sends them to the servers. Most
 * payloads start from publicDict(), are encrypted and signed by envelopeBody() and go through
 * requestUrlInterface(), which walks the host list until one answers. Role updates and pay checks
 * go to the gateway, whose single address is repeated instead. The blocking exchanges run on the
 * global queue, and their replies return to the queue the call came from. serveUrls_,
 * selectedIndex_ and publicDict_ are shared between threads under mutex_, which is not held during
 * an exchange.
 */
#include "aggregation/core/NetworkManager.h"

#include <chrono>
#include <cstdio>

#include "aggregation/core/Extend.h"
#include "aggregation/core/NetworkInterface.h"
#include "aggregation/core/TMDevice.h"
#include "aggregation/core/TesselChannelProtocol.h"
#include "aggregation/core/TesselSDKGameRoleInfo.h"
#include "aggregation/core/TesselSDKPayOrderInfo.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/ServerConfig.h"
#include "platform/security/crypto.h"

namespace aggregation {

namespace {

// Guards the one set of hooks, which belongs to the program and not to a NetworkManager.
std::mutex g_cooperaterMutex;
// Hold g_cooperaterMutex for as long as the returned reference is in use. The slot is built on
// first use, so it does not depend on the order in which static objects are made.
NetworkManager::Cooperater& cooperaterSlot() {
  static NetworkManager::Cooperater slot;
  return slot;
}

// Returns a copy, so the hooks run after the lock is released. A hook that itself calls
// setCooperater would otherwise deadlock on this mutex.
NetworkManager::Cooperater installedCooperater() {
  std::lock_guard<std::mutex> lock(g_cooperaterMutex);
  return cooperaterSlot();
}

TesselSDKInitConfigure platformCfg() {
  NetworkManager::Cooperater c = installedCooperater();
  // Without a hook the configuration is a default one, and requests are still built from it.
  return c.platformCfg ? c.platformCfg() : TesselSDKInitConfigure{};
}

platform::Value textValue(const std::optional<std::string>& text) {
  // A missing text becomes a none value, which putIfPresent and the gateway's pair list can carry.
  return text ? platform::Value(*text) : platform::Value();
}

// An installed hook comes first, then a channel that offers the information, and last a fixed
// answer: not verified, age -1.
platform::Value realNameInfo() {
  NetworkManager::Cooperater c = installedCooperater();
  if (c.realNameInfo) return c.realNameInfo();
  if (auto channel = TesselChannelProtocol::offering("realNameInfo")) return channel->realNameInfo();
  return platform::Value{{"realName", false}, {"age", -1}};
}

std::int64_t nowMilliseconds() {
  // Reads the platform's current clock and not the system's, so request times follow a virtual
  // clock where one is in use.
  return std::chrono::duration_cast<std::chrono::milliseconds>(platform::currentClock().now().time_since_epoch())
      .count();
}

// The queue an operation was called on, where its callback goes.
platform::QueuePtr callerQueue() {
  // Call this before moving to the global queue; inside the task it would find the worker's queue.
  // A thread that runs no queue gets the main queue.
  platform::Queue* queue = platform::currentQueue();
  return queue ? queue->shared_from_this() : platform::mainQueue();
}

void deliver(const platform::QueuePtr& queue, const NetworkManager::Reply& reply,
             std::optional<platform::Value> value) {
  if (!reply) return;
  // The reply is queued even when the outcome is known at once, so a callback does not run inside
  // the call that asked for it, and it runs where the caller's own state is used.
  queue->async([reply, value = std::move(value)] { reply(value); });
}

void putIfPresent(platform::Value& dict, std::string_view key, const platform::Value& value) {
  // A none value leaves the key out, which differs from sending it as "".
  if (!value.isNone()) dict.set(key, value);
}

std::string gameVersion() {
  const platform::Value& version =
      platform::Bundle::mainBundle().objectForInfoDictionaryKey("CFBundleShortVersionString");
  // A missing, non-text or empty version is reported as "1.0.0".
  return version.isString() && !version.string()->empty() ? *version.string() : "1.0.0";
}

std::string gatewayBase() { return platform::ServerConfig::current().url("tessel.gateway") + "/api"; }

// One value of the gateway's query or form, escaped once so that "&", "=", "+" and
// text beyond ASCII arrive as they were.
std::string formValue(const platform::Value& value) {
  // "a&b=c" becomes "a%26b%3Dc", so it stays one value when joined with others.
  return platform::percentEncode(value.description(), platform::PercentEncodeSet::Unreserved);
}

}  // namespace

// The state of one staggered request, shared by its timer and its running attempts. The hosts are
// a snapshot, so indexes into `urls` hold even if the manager's list changes meanwhile. The flags
// need no lock because, once the request has started, they change on the main thread.
struct NetworkManager::TimedRequest {
  std::string path, param, method;
  Reply reply;
  platform::QueuePtr caller;
  std::vector<std::string> urls;
  // Set when the outcome has been handed over; later answers and timer ticks then do nothing.
  bool isResult = false;           // main thread
  // Hosts not yet given up, counting the one tried last: it starts at the list's size and falls by
  // one per new attempt.
  std::size_t leftoverCounts = 0;  // main thread
  std::size_t ckUserServeIndex = 0;
  platform::Timer requestTimer;
};

// After the swap `replacement` holds the former hooks, so a caller can keep the result and put
// them back later.
NetworkManager::Cooperater NetworkManager::setCooperater(Cooperater replacement) {
  std::lock_guard<std::mutex> lock(g_cooperaterMutex);
  std::swap(cooperaterSlot(), replacement);
  return replacement;
}

NetworkManager::NetworkManager(platform::Process& process) : process_(process) {
  TMDevice& device = TMDevice::sharedInstance();
  // From the CSPRNG, in the range of the C library's random().
  std::uint32_t random = platform::Crypto::randomUInt32() & 0x7fffffffu;
  // The mask leaves 31 bits, 0 to 2147483647. The id is made once here, so requests from this
  // manager carry the same session.
  session_id_ = Extend::md5Stringg(device.deviceID + "_" + std::to_string(random));
  // The configured address is the first host; updateServerListWithChannelParams may replace it or
  // put others before it.
  serveUrls_.push_back(platform::ServerConfig::current().url("tessel.api"));

  publicDict_ = platform::Value::dictionary();
  publicDict_.set("channel_code", TesselChannelProtocol::offeredChannelCode().intValue());
  publicDict_.set("platform", 1);
  publicDict_.set("device_id", device.deviceID);
  publicDict_.set("idfa", device.idfa);
  publicDict_.set("session_id", session_id_);
  publicDict_.set("sdk_v", kSdkVersion);
  // The version keys are left out when no channel offers them.
  if (auto v = TesselChannelProtocol::offeredFrameworkVersion()) publicDict_.set("sdk_sub_v", *v);
  if (auto v = TesselChannelProtocol::offeredChannelVersion()) publicDict_.set("channel_sdk_v", *v);
  publicDict_.set("product_v", "");
  publicDict_.set("device_os", device.osName);
  publicDict_.set("device_os_v", device.os_version);
  publicDict_.set("device_name", device.deviceName);
  publicDict_.set("debug", true);
  publicDict_.set("screen_height", device.screen_Height);
  publicDict_.set("screen_width", device.screen_Width);
  publicDict_.set("dpi", device.deviceDpi);
  publicDict_.set("net_type", 1);
}

NetworkManager::~NetworkManager() = default;

NetworkManager& NetworkManager::sharedInstance() { return platform::Process::current().singleton<NetworkManager>(); }

// Call with mutex_ held. The time must be fresh for a request, and the channel code is read again
// because the channel on offer can differ from the one at construction.
void NetworkManager::refreshPublicDict() {
  publicDict_.set("time", nowMilliseconds());
  publicDict_.set("channel_code", TesselChannelProtocol::offeredChannelCode().intValue());
}

platform::Value NetworkManager::publicDict() {
  std::lock_guard<std::mutex> lock(mutex_);
  // The refresh and the read share one lock, so another thread's refresh cannot fall between them.
  refreshPublicDict();
  return publicDict_;
}

std::vector<std::string> NetworkManager::serveUrls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return serveUrls_;
}

void NetworkManager::setServeUrls(std::vector<std::string> urls) {
  std::lock_guard<std::mutex> lock(mutex_);
  serveUrls_ = std::move(urls);
}

std::uint64_t NetworkManager::selectedIndex() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return selectedIndex_;
}

void NetworkManager::setSelectedIndex(std::uint64_t index) {
  std::lock_guard<std::mutex> lock(mutex_);
  // No range check is made here: the senders take the index modulo the size of their list.
  selectedIndex_ = index;
}

// The signature covers the encrypted text in its escaped form, then the code, then the key. With
// json "x%2By", code "7" and key "k" the MD5 is taken of "json_data=x%2By&product_code=7&k", and
// the body ends in "&sign=" and the digest where the key stood. Changing the escape or the order
// changes the signature. The cipher uses the key's first 8 bytes, the signature more of it when it
// is longer.
std::string NetworkManager::envelopeBody(const platform::Value& payload, std::string_view productCode,
                                         std::string_view productKey) {
  std::string json = Extend::urlEncodeFromBase64StrOfDES128Encryptt(Extend::jsonString(payload), productKey);
  std::string code(productCode);
  std::string sign = Extend::md5Stringg("json_data=" + json + "&product_code=" + code + "&" + std::string(productKey));
  return "json_data=" + json + "&product_code=" + code + "&sign=" + sign;
}

void NetworkManager::sendSigned(std::string_view path, const platform::Value& payload, Reply reply) {
  // The configuration is read for each send, so newly installed hooks take effect with the next
  // request.
  TesselSDKInitConfigure cfg = platformCfg();
  requestUrlInterface(path, envelopeBody(payload, cfg.productCode.description(), cfg.productKey.description()), "POST",
                      std::move(reply));
}

void NetworkManager::initInterface(Reply reply) {
  TMDevice& device = TMDevice::sharedInstance();
  platform::Value payload = publicDict();
  payload.set("deviceCustomeName", device.deviceCustomeName);
  payload.set("mobileProviderCode", device.mobileProviderCode);
  payload.set("wifiName", device.wifiName);
  payload.set("wifiIP", device.wifiIP);
  // Sizes go as text with two decimals and the battery level with none: 64 becomes "64.00", 85.4
  // becomes "85". snprintf cuts a longer result to fit the buffer.
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(device.capacityAll));
  payload.set("capacityAll", text);
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(device.capacityLast));
  payload.set("capacityLast", text);
  std::snprintf(text, sizeof text, "%.0f", static_cast<double>(device.powerLast));
  payload.set("powerLast", text);
  payload.set("os_language", device.osLanguage);
  payload.set("country_code", device.osCountryCode);
  payload.set("ismobiledevice", device.deviceIsMobile);
  // These keys are sent with empty values, not left out.
  for (const char* key : {"imei", "imsi", "wifimac", "bluetooth_mac"}) payload.set(key, "");
  payload.set("push_token", device.device_pushToken());
  sendSigned(kInitPath, payload, std::move(reply));
}

void NetworkManager::loginVerifyInterface(const platform::Value& params, Reply reply) {
  platform::Value payload = publicDict();
  // Runs after the public fields are in place, so a parameter with the same key replaces the
  // public one.
  for (const auto& [key, value] : params.asDictionary()) payload.set(key, value);
  platform::log("TSLog:", "TesselSDK 用户认证 JSON_DATA明文:" + Extend::jsonString(payload));
  sendSigned(kCheckLoginPath, payload, std::move(reply));
}

void NetworkManager::orderInterface(const TesselSDKPayOrderInfo& order, const TesselSDKGameRoleInfo& role,
                                    Reply reply) {
  platform::Value payload = publicDict();
  std::string payParams;
  // Pay parameters are optional: without a hook, or with an empty text from it, the key is left
  // out.
  if (Cooperater c = installedCooperater(); c.getPaayParams) payParams = c.getPaayParams();
  if (!payParams.empty()) payload.set("pay_params", payParams);

  // A missing user id goes as "" rather than failing the whole order.
  payload.set("uid", TesselChannelProtocol::offeredUserId().value_or(""));
  payload.set("user_name", TesselChannelProtocol::offeredUserNick().value_or(""));
  payload.set("token", TesselChannelProtocol::offeredSessionId().value_or(""));
  // Absent goods fields are left out, while the description below is sent as "" when it is
  // missing.
  putIfPresent(payload, "goods_id", order.goodsID());
  putIfPresent(payload, "goods_name", order.productName());
  payload.set("goods_desc", order.productDesc().isNone() ? platform::Value("") : order.productDesc());
  putIfPresent(payload, "cp_order_id", order.cpOrderID());
  // Amounts go as JSON numbers and the count as an integer, so the server does not have to parse
  // text.
  payload.set("price", static_cast<double>(order.price()));
  payload.set("count", static_cast<std::int64_t>(order.count()));
  payload.set("amount", static_cast<double>(order.amount()));
  putIfPresent(payload, "callback_url", order.callbackUrl());
  putIfPresent(payload, "extras_params", order.extrasParams());

  platform::Value roleObject = platform::Value::dictionary();
  putIfPresent(roleObject, "server_name", role.serverName());
  putIfPresent(roleObject, "server_id", role.serverId());
  putIfPresent(roleObject, "game_role_name", role.gameRoleName());
  putIfPresent(roleObject, "game_role_id", role.gameRoleID());
  roleObject.set("game_role_balance", role.gameUserBalance());
  roleObject.set("vip_level", role.vipLevel());
  roleObject.set("game_role_level", role.gameUserLevel());
  putIfPresent(roleObject, "party_name", role.partyName());
  // The role is turned into JSON and Base64 first and goes in as one text value. The payload
  // around it is then encrypted and encoded again, so the server must unpack the role in a second
  // step.
  payload.set("game_role_info", platform::base64Encode(Extend::jsonString(roleObject)));
  sendSigned(kOrderPayPath, payload, std::move(reply));
}

void NetworkManager::checkGameVersion(Reply reply) { sendSigned(kCheckVersionPath, publicDict(), std::move(reply)); }

void NetworkManager::updateRoleWithUid(std::string_view uid, std::string_view name, const TesselSDKGameRoleInfo& role,
                                       Reply reply) {
  // Starts from an empty dictionary and not publicDict(): the gateway uses other key names, such
  // as "channelCode" for "channel_code".
  platform::Value params = platform::Value::dictionary();
  params.set("uid", uid);
  params.set("username", name);
  params.set("serverID", role.serverId());
  params.set("serverName", role.serverName());
  params.set("gameRoleName", role.gameRoleName());
  params.set("gameRoleID", role.gameRoleID());
  params.set("gameRoleBalance", role.gameUserBalance());
  params.set("vipLevel", role.vipLevel());
  params.set("gameRoleLevel", role.gameUserLevel());
  params.set("partyName", role.partyName());
  params.set("partyId", role.partyId());
  params.set("roleCreateTime", role.creatTime());
  params.set("gameRoleGender", role.roleGender());
  params.set("gameRolePower", role.fightPower());
  params.set("partyRoleId", role.partyRoleId());
  params.set("partyRoleName", role.partyRoleName());
  params.set("profession", role.profession());
  params.set("professionId", role.professionId());
  params.set("time", nowMilliseconds());
  params.set("channelCode", TesselChannelProtocol::offeredChannelCode().intValue());
  params.set("productCode", platformCfg().productCode);
  params.set("action", "role");
  params.set("channelVersion", textValue(TesselChannelProtocol::offeredChannelVersion()));
  params.set("sdkVersion", kSdkVersion);
  params.set("gameVersion", gameVersion());
  params.set("deviceId", TMDevice::sharedInstance().deviceID);

  // Every value escaped here, once: the query goes out as it stands.
  std::string query;
  for (const auto& [key, value] : params.asDictionary()) query += key + "=" + formValue(value) + "&";
  // Drops the last "&": "a=1&b=2&" becomes "a=1&b=2".
  if (!query.empty()) query.pop_back();
  // The query is part of the URL and the parameter text is empty, so buildRequest neither adds a
  // second "?" nor escapes the values again.
  sendToGateway(gatewayBase() + "/gateway?" + query, "", "GET", std::move(reply));
}

void NetworkManager::getPayData(Reply reply) {
  platform::Value realName = realNameInfo();
  const platform::Value& shortVersion =
      platform::Bundle::mainBundle().objectForInfoDictionaryKey("CFBundleShortVersionString");
  // A list and not a dictionary, because its order is the order of the signed text. Moving, adding
  // or removing a pair changes the signature, so the server must expect the same order.
  const std::vector<std::pair<const char*, platform::Value>> pairs = {
      {"uid", textValue(TesselChannelProtocol::offeredUserId())},
      {"productCode", platformCfg().productCode},
      {"realStatus", realName["realName"]},
      {"action", "checkRealnamePay"},
      {"gameVersion", shortVersion},
      {"sdkVersion", kSdkVersion},
      {"channelVersion", textValue(TesselChannelProtocol::offeredChannelVersion())},
      {"time", nowMilliseconds()},
      {"deviceId", TMDevice::sharedInstance().deviceID},
      {"age", realName["age"]},
      {"channelCode", TesselChannelProtocol::offeredChannelCode()},
  };
  // The sign covers the values as they are; the body carries them escaped once.
  std::string signed_, body;
  for (const auto& [key, value] : pairs) {
    // The separator goes before each pair but the first, so the signed text neither starts nor
    // ends with "&".
    signed_ += std::string(signed_.empty() ? "" : "&") + key + "=" + value.description();
    body += std::string(key) + "=" + formValue(value) + "&";
  }
  // The body's last "&" is still there and joins the signature, which does not cover itself.
  body += "sign=" + Extend::md5Stringg(signed_);
  sendToGateway(gatewayBase() + "/getData", body, "POST", std::move(reply));
}

// Repeats one URL instead of walking the hosts; the length of the host list only sets how often.
// With three hosts and the 6 s default a dead gateway can take about 18 s before the reply gets
// none. With an empty list nothing is sent.
void NetworkManager::sendToGateway(std::string url, std::string body, std::string method, Reply reply) {
  platform::QueuePtr caller = callerQueue();
  // Both are read before the task starts: the queue because it must be the caller's, the count so
  // that a list changed later does not alter this request.
  std::size_t tries = serveUrls().size();
  platform::globalQueue()->async([url = std::move(url), body = std::move(body), method = std::move(method),
                                  reply = std::move(reply), caller, tries] {
    for (std::size_t i = 0; i < tries; ++i) {
      std::optional<platform::Value> answer = NetworkInterface::sharedInstance().addSyncHttpRequest(url, body, method);
      // An empty dictionary is an answer too, so a reply without a JSON object ends the tries.
      if (answer) return deliver(caller, reply, std::move(answer));
    }
    deliver(caller, reply, std::nullopt);
  });
}

// Starts at the host that last answered and goes once round the list, one blocking try after the
// other. With hosts A, B, C and index 1 the order is B, C, A. Hosts and path are joined as they
// stand, so the slash between them must come from one of the two. The task uses `this`, so the
// manager must outlive it.
void NetworkManager::requestUrlInterface(std::string_view path, std::string_view param, std::string_view method,
                                         Reply reply) {
  platform::QueuePtr caller = callerQueue();
  platform::globalQueue()->async([this, path = std::string(path), param = std::string(param),
                                  method = std::string(method), reply = std::move(reply), caller] {
    std::vector<std::string> urls;
    std::size_t index = 0;
    {
      // List and index are read under one lock so that they belong together; the copy lets the
      // exchanges run unlocked.
      std::lock_guard<std::mutex> lock(mutex_);
      urls = serveUrls_;
      // The index may be left from a longer list: 5 with three hosts starts at 2. An empty list
      // must not reach the modulo, which would divide by zero; the loop then does not run and the
      // reply gets none.
      index = urls.empty() ? 0 : static_cast<std::size_t>(selectedIndex_ % urls.size());
    }
    for (std::size_t attempt = 0; attempt < urls.size(); ++attempt) {
      std::optional<platform::Value> answer =
          NetworkInterface::sharedInstance().addSyncHttpRequest(urls[index] + path, param, method);
      if (answer) {
        // The next request starts at this host and does not wait again for the ones that failed
        // before it.
        setSelectedIndex(index);
        return deliver(caller, reply, std::move(answer));
      }
      index = (index + 1) % urls.size();
    }
    deliver(caller, reply, std::nullopt);
  });
}

// Staggers its attempts: while no answer is in, a timer starts the next host and leaves the
// earlier attempts running. The first success settles the request, whichever host it comes from.
// Compared with requestUrlInterface, a slow host costs one 6 s step before another is tried, at
// the price of several exchanges at once.
void NetworkManager::timerRequestUrlInterface(std::string_view path, std::string_view param, std::string_view method,
                                              Reply reply) {
  auto request = std::make_shared<TimedRequest>();
  request->path = std::string(path);
  request->param = std::string(param);
  request->method = std::string(method);
  request->reply = std::move(reply);
  request->caller = callerQueue();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    request->urls = serveUrls_;
    request->ckUserServeIndex = request->urls.empty() ? 0 : selectedIndex_ % request->urls.size();
  }
  // Without hosts there is nothing to time: leave before the timer is made and before a host is
  // read by index.
  if (request->urls.empty()) return deliver(request->caller, request->reply, std::nullopt);
  const double ckUserTimeout = NetworkInterface::defaultRequesTimeOut();
  request->leftoverCounts = request->urls.size();
  // The request owns the timer, so the timer's closure holds it weakly; a shared pointer here
  // would keep both alive in a cycle.
  std::weak_ptr<TimedRequest> weak = request;
  request->requestTimer =
      platform::Timer(platform::mainQueue(), platform::seconds(ckUserTimeout), {}, [this, weak, ckUserTimeout] {
        auto request = weak.lock();
        if (!request) return;
        // The last host has already been started when one is left over, so the tick has nothing
        // more to do and stops the timer.
        if (request->isResult || request->leftoverCounts == 1) return request->requestTimer.cancel();
        --request->leftoverCounts;
        request->ckUserServeIndex = (request->ckUserServeIndex + 1) % request->urls.size();
        // Time-outs shrink so that the attempts end together. With three hosts the first gets 18
        // s, the second starts at 6 s with 12 s, and the third starts at 12 s with 6 s: each runs
        // out at 18 s.
        timedAttempt(request, request->ckUserServeIndex, ckUserTimeout * static_cast<double>(request->leftoverCounts));
      });
  timed_ = request;
  timedAttempt(request, request->ckUserServeIndex, ckUserTimeout * static_cast<double>(request->leftoverCounts));
}

void NetworkManager::timedAttempt(const std::shared_ptr<TimedRequest>& request, std::size_t index, double timeout) {
  // Worked out before the task is queued, because the timer changes both values later. The count
  // equals the list's size only until the first tick, which marks the opening attempt.
  const bool first = index == request->ckUserServeIndex && request->leftoverCounts == request->urls.size();
  std::string url = request->urls[index] + request->path;
  // The closure shares ownership of the request, so it stays alive until this attempt has
  // reported.
  platform::globalQueue()->async([this, request, index, timeout, first, url = std::move(url)] {
    std::optional<platform::Value> answer = NetworkInterface::sharedInstance().addSyncHttpRequest(
        url, request->param, request->method, platform::seconds(timeout));
    // Settled on the main thread, where the timer reads the same flags. The callback
    // is called once: a failed first attempt answers none and ends the request.
    platform::mainQueue()->async([this, request, index, first, answer = std::move(answer)] {
      // A slower host may answer after the request is settled; its reply is dropped and
      // selectedIndex_ keeps the faster one.
      if (request->isResult) return;
      if (answer) {
        request->isResult = true;
        setSelectedIndex(index);
      } else if (first) {
        request->isResult = true;
      } else {
        // A later attempt that fails stays silent, since an earlier one may still succeed. The
        // caller is not left waiting: the first attempt has the longest time-out, and its own
        // failure settles the request.
        return;
      }
      request->requestTimer.cancel();
      deliver(request->caller, request->reply, answer);
    });
  });
}

void NetworkManager::getAntiIndulgeMessage(Reply reply) {
  // The address has the form base/product/channel.html, one page per product and channel.
  std::string url = platform::ServerConfig::current().url("tessel.config") + "/" +
                    platformCfg().productCode.description() + "/" +
                    TesselChannelProtocol::offeredChannelCode().description() + ".html";
  // Goes out directly, with no host list, signature or second try. The reply runs on the main
  // queue, unlike the other calls here, which return to the caller's queue.
  NetworkInterface::sharedInstance().addHttpRequest(url, "", "GET", std::move(reply));
}

// Rebuilds the host list in two steps: a list in the channel's configuration replaces the current
// one, then hosts fetched from the list server go in front. With A and B configured and C fetched
// the result is C, A, B.
void NetworkManager::updateServerListWithChannelParams(const platform::Value& channelCfg, std::function<void()> done) {
  platform::QueuePtr caller = callerQueue();
  std::string code = platformCfg().productCode.description();
  std::string channel = TesselChannelProtocol::offeredChannelCode().description();
  platform::globalQueue()->async([this, channelCfg, done = std::move(done), caller, code, channel] {
    // An address in the channel's configuration wins over the one in the server settings; a value
    // that is empty or not text counts as absent.
    const platform::Value& configuredHost = channelCfg["tesselsdk_server_ip_config"];
    std::string host = configuredHost.isString() && !configuredHost.string()->empty()
                           ? *configuredHost.string()
                           : platform::ServerConfig::current().url("tessel.serverip");
    const platform::Value& configuredList = channelCfg["tessel_server_config"];
    // An empty or missing list leaves the current hosts in place, so there is still something to
    // send to if the fetch fails.
    if (configuredList.isArray() && !configuredList.empty()) {
      std::vector<std::string> urls;
      for (const platform::Value& entry : configuredList.asArray()) urls.push_back(entry.description());
      setServeUrls(std::move(urls));
    }
    platform::Value fetched =
        NetworkInterface::sharedInstance().addSyncHttpRequest2(host + "/" + code + "-" + channel + ".html", "", "GET");
    // A failed fetch comes back as an empty array and changes nothing.
    if (!fetched.empty()) {
      // One lock covers reading the old list and storing the new one, so an update from another
      // thread is not lost. Use the fields directly here: setServeUrls would take the same mutex
      // again and deadlock.
      std::lock_guard<std::mutex> lock(mutex_);
      std::vector<std::string> urls;
      for (const platform::Value& entry : fetched.asArray()) urls.push_back(entry.description());
      urls.insert(urls.end(), serveUrls_.begin(), serveUrls_.end());
      serveUrls_ = std::move(urls);
      // The old index pointed into the shorter list; starting at 0 makes the first fetched host
      // the next one tried.
      selectedIndex_ = 0;
    }
    // Runs whether or not new hosts were found, so it tells the caller that the update is over and
    // not that it succeeded.
    if (done) caller->async(done);
  });
}

}  // namespace aggregation
