/*
 * Forwards the game's calls to the channel adapter, the plug-ins and the server, and turns many of
 * their answers into small result codes. The adapter is looked up afresh by selector, so a missing
 * operation has a defined answer. Settings and login state live in the shared SDKCooperater, while
 * this class holds the last entered role and the count of orders asked. A payment runs in two
 * halves: payOrderInfo completes the order and asks the server for an id, and the reply callback
 * opens the channel's pay screen unless marks taken at the start have changed.
 */
#include "aggregation/core/TesselSDK.h"

#include <utility>

#include "aggregation/channel/TesselProductInfo.h"
#include "aggregation/channel/TesselRoleInfo.h"
#include "aggregation/core/AlertTool.h"
#include "aggregation/core/NetworkManager.h"
#include "aggregation/core/PlugManager.h"
#include "aggregation/core/SDKCooperater.h"
#include "aggregation/core/TMDevice.h"
#include "aggregation/core/TesselChannelConfig.h"
#include "aggregation/core/TesselChannelProtocol.h"
#include "aggregation/core/TesselSDKGameRoleInfo.h"
#include "aggregation/core/TesselSDKPayOrderInfo.h"
#include "aggregation/core/TesselSDKShareInfo.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace aggregation {

namespace {

constexpr const char* kTesselSDKTag = "TSLog:";
constexpr int kNotOffered = -100;

void logLine(std::string_view message) { platform::log(kTesselSDKTag, message); }

// The forwarding rule: -100 when the adapter lacks the operation, else 0 for the
// adapter's 0 and -1 for anything else.
template <class Call>
int forward(std::string_view selector, Call&& call) {
  // An adapter answer of 0 stays 0, while 1 and -4 both become -1, so the adapter's own codes do
  // not reach the game through here. The shared pointer keeps the adapter alive until the call
  // returns.
  auto channel = TesselChannelProtocol::offering(selector);
  if (!channel) return kNotOffered;
  return std::forward<Call>(call)(*channel) == 0 ? 0 : -1;
}

// A record's text as the channel's records keep it: none stays missing.
std::optional<std::string> copied(const platform::Value& value) {
  if (value.isNone()) return std::nullopt;
  return value.isString() ? *value.string() : value.description();
}

void buy(const std::string& orderId, const TesselProductInfo& product, const TesselRoleInfo& role) {
  if (auto channel = TesselChannelProtocol::offering("buyOrderId:productInfo:roleInfo:"))
    channel->buyOrderId(orderId, product, role);
}

PlugManager& plugs() { return PlugManager::sharedInstance(); }
SDKCooperater& sharedCooperater() { return SDKCooperater::shareCooperater(); }

}  // namespace

TesselSDK& TesselSDK::defaultInstance() {
  TesselSDK& sdk = platform::Process::current().singleton<TesselSDK>();
  logLine("defaultInstance");
  return sdk;
}

TesselSDK::TesselSDK() { SDKCooperater::shareCooperater(); }

int TesselSDK::initWithConfig(std::optional<TesselSDKInitConfigure> config, platform::Application& application,
                              const platform::Value& launchOptions) {
  (void)application;
  logLine("开始初始化");
  SDKCooperater& shared = sharedCooperater();
  // A repeated call returns here before anything is stored, so the first configuration stays in
  // force. The flag goes up before beginTesselSDKInit runs, which keeps a nested call from
  // starting over.
  if (shared.hasCallInit) return 0;
  shared.hasCallInit = true;

  platform::Value file = platform::Value::dictionary();
  if (tesselChannelConfigPath()) {
    file = readTesselChannelConfig(TesselPlainConfig::AnyEntries);
  } else if (channelType() == 9999) {
    logLine("测试母包");
  } else {
    logLine("没有找到渠道配置文件tesselChannel.cfg");
  }

  TesselSDKInitConfigure record = config.value_or(TesselSDKInitConfigure{});
  // The bundle's own product code and key are the build's, so they win over the game's.
  if (file.contains("product_code")) {
    // Code and key are replaced as a pair on the presence of product_code alone; a product_key
    // without it is ignored.
    record.productCode = file["product_code"];
    record.productKey = file["product_key"];
  }
  shared.platformCfg = std::move(record);
  shared.launchOptions = launchOptions;
  shared.paramsDic = file;
  shared.beginTesselSDKInit();
  return 0;
}

std::optional<platform::Bytes> TesselSDK::DES128DecryptData(const platform::Bytes& data, std::string_view key) {
  return aggregation::DES128DecryptData(data, key);
}

platform::Value TesselSDK::getConfigValue(std::string_view key) {
  // This slot is separate from the paramsDic filled by initWithConfig, and is read under the
  // Marked rule, so the two can hold different settings from the same file.
  return aggregation::getConfigValue(sharedCooperater().channelCfg, key);
}

// The tests run in a fixed order: -5 while login is disabled, 0 while init has not succeeded, -4
// while a login is being checked. A final 0 says the request was accepted, not that the player is
// logged in, and it is also given when the adapter offers no login.
int TesselSDK::login() {
  logLine("call login");
  SDKCooperater& shared = sharedCooperater();
  if (shared.isloginDisabled) {
    auto window = shared.baseGetCurrentShowWindow();
    // With no window the alert tool logs what the alert would have said.
    AlertTool::showAlertArrayWith(window ? window->rootViewController() : nullptr, "提示", "渠道禁止登录", nullptr,
                                  {"确定"});
    return -5;
  }
  // Plug-ins hear of the request even when it goes no further than the tests below. isCallLogin is
  // set before the init test, so a login asked too early leaves its mark in the shared state.
  plugs().willLogin(plugArgs(shared.channelCfg));
  shared.isCallLogin = true;
  if (!shared.isInitSuccess) return 0;
  if (shared.isCheckLogining) return -4;
  if (auto channel = TesselChannelProtocol::offering("login")) channel->login();
  return 0;
}

int TesselSDK::logout() {
  if (sharedCooperater().isCheckLogining) {
    logLine("can not call logout while under checking login");
    return -4;
  }
  auto channel = TesselChannelProtocol::offering("logout");
  if (!channel) return kNotOffered;
  return SDKCooperater::errorCode(static_cast<int>(channel->logout()));
}

std::string TesselSDK::userId() { return TesselChannelProtocol::offeredUserId().value_or(std::string()); }

std::string TesselSDK::userNick() {
  std::string nick = TesselChannelProtocol::offeredUserNick().value_or(std::string());
  return nick.empty() ? userId() : nick;
}

std::string TesselSDK::userToken() { return sharedCooperater().lastUserToken; }

platform::Value TesselSDK::realNameInfo() {
  auto channel = TesselChannelProtocol::offering("realNameInfo");
  // These defaults answer for an adapter without real-name data. payAntiIndulge reads age -1 as no
  // limit, so changing it would change who may pay.
  if (!channel) return platform::Value{{"realName", false}, {"age", -1}, {"resumeGame", true}, {"other", ""}};
  platform::Value given = channel->realNameInfo();
  platform::Value info = platform::Value::dictionary();
  // Only these four entries pass through, and realResumeGame is renamed to resumeGame. An entry
  // the adapter leaves out stays out, so the result may lack keys that the default answer has.
  for (auto [from, to] :
       {std::pair{"age", "age"}, {"realName", "realName"}, {"other", "other"}, {"realResumeGame", "resumeGame"}}) {
    const platform::Value& value = given[from];
    if (!value.isNone()) info.set(to, value);
  }
  return info;
}

int TesselSDK::realAuth() {
  return forward("realAuth", [](TesselChannelProtocol& c) { return c.realAuth(); });
}

std::int64_t TesselSDK::userType() {
  auto channel = TesselChannelProtocol::offering("userType");
  return channel ? channel->userType() : 0;
}

std::int64_t TesselSDK::getChannelUserLoginType() {
  std::int64_t type = userType();
  // Types outside this list are reported as 0: 7 and 16 pass unchanged, while 8 and 17 become 0.
  if ((type >= 1 && type <= 7) || type == 16 || type == 18) return type;
  return 0;
}

platform::Value TesselSDK::getChannelUserExtInfo() {
  auto channel = TesselChannelProtocol::offering("userExtInfo");
  platform::Value info = channel ? channel->userExtInfo() : platform::Value();
  return info.isDictionary() ? info : platform::Value::dictionary();
}

void TesselSDK::updateRoleInfoWith(const std::shared_ptr<TesselSDKGameRoleInfo>& role) {
  logLine("call updateroleInfoWith:");
  reportRole(role, false, false);
}

void TesselSDK::updateRoleInfoWith(const std::shared_ptr<TesselSDKGameRoleInfo>& role, bool isCreate) {
  logLine("call updateRoleInfoWith:isCreate:");
  reportRole(role, isCreate, true);
}

// The two public forms differ in order. The short form reports to server and channel first and
// then tells the plug-ins of an update. The form with isCreate tells the plug-ins first, in the
// order create, enter, update, and reports last.
void TesselSDK::reportRole(const std::shared_ptr<TesselSDKGameRoleInfo>& role, bool isCreate, bool createForm) {
  if (!role) {
    logLine("no role to report");
    return;
  }
  logLine(role->description());
  SDKCooperater& shared = sharedCooperater();
  // The plug-ins get the stop time wrapped as data.created_at beside the role's own creation time.
  // Nothing they answer is used, so the report goes on either way.
  if (shared.stopCreateRole) {
    platform::Value stop{{"data", platform::Value{{"created_at", shared.stopCreateTime}}}};
    plugs().comfirmAbleCreatRoleWithResult(plugArgs(shared.channelCfg, {stop, platform::Value(role->creatTime())}));
  }
  if (!createForm) {
    reportToServerAndChannel(*role, isCreate, createForm);
    plugs().updateRoleInfo(plugArgs(shared.channelCfg, {role}));
    return;
  }
  if (isCreate) plugs().createRoleInfo(plugArgs(shared.channelCfg, {role}));
  // Entering is announced when the role id differs from the last one announced. Reports for roles
  // A, A, B, A announce the first, third and fourth; the short form does not touch this memory.
  if (!lastEnteredRole_ || lastEnteredRole_->gameRoleID() != role->gameRoleID()) {
    lastEnteredRole_ = role;
    plugs().enterGameRoleInfo(plugArgs(shared.channelCfg, {role}));
  }
  plugs().updateRoleInfo(plugArgs(shared.channelCfg, {role}));
  reportToServerAndChannel(*role, isCreate, createForm);
}

void TesselSDK::reportToServerAndChannel(const TesselSDKGameRoleInfo& role, bool isCreate, bool createForm) {
  NetworkManager::sharedInstance().updateRoleWithUid(userId(), userNick(), role, [](std::optional<platform::Value>) {});
  TesselRoleInfo record;
  record.serverId = copied(role.serverId());
  record.vipLevel = role.vipLevel();
  record.gameUserLevel = role.gameUserLevel();
  record.setPartyName(role.partyName().description());
  record.serverName = role.serverName().description();
  record.gameRoleName = role.gameRoleName().description();
  record.gameRoleID = role.gameRoleID().description();
  record.gameUserBalance = role.gameUserBalance();
  record.setFightPower(role.fightPower());
  record.setRoleCreatTime(role.creatTime());
  record.setProfession(role.profession());
  // An adapter without the isCreate selector still gets the report through the plain one, without
  // the create mark. The return keeps an adapter that offers both from being told twice.
  if (createForm) {
    if (auto channel = TesselChannelProtocol::offering("updateRoleInfoWith:isCreate:")) {
      channel->updateRoleInfoWith(record, isCreate);
      return;
    }
  }
  if (auto channel = TesselChannelProtocol::offering("updateRoleInfoWith:")) channel->updateRoleInfoWith(record);
}

// Returns 0 at once, even when nothing can be paid; the order's fate shows in the log, the
// plug-ins and the channel's pay screen. The checks and defaults come first because both the
// server request and the channel's record are made from the completed order.
int TesselSDK::payOrderInfo(const std::shared_ptr<TesselSDKPayOrderInfo>& order,
                            const std::shared_ptr<TesselSDKGameRoleInfo>& role) {
  logLine("开始充值");
  if (!order || !role) {
    logLine("no order or role to pay");
    return 0;
  }
  logLine("原始orderInfo" + order->description() + "\nroleInfo:" + role->description());
  // A price of 0 is taken as not given and worked out as amount over count: amount 60 with count 3
  // gives 20, while count 0 becomes 1 and gives 60. The setters change the game's own order
  // object.
  if (order->price() == 0.0f) {
    // A count of 0 would divide by zero; the game meant one.
    if (order->count() == 0) order->setCount(1);
    order->setPrice(order->amount() / static_cast<float>(order->count()));
  }
  if (order->quantifier().isNoneOrNull()) order->setQuantifier(std::string());
  const platform::Value& desc = order->productDesc();
  if (desc.isNoneOrNull() || (desc.isString() && desc.string()->empty())) {
    std::string name = order->productName().description();
    order->setProductDesc(order->count() == 1 ? name : std::to_string(order->count()) + name);
  }
  plugs().willRecharge(plugArgs(sharedCooperater().channelCfg, {order, role}));
  // Both records are built now, so what the channel is asked to sell does not change if the game
  // edits its objects before the reply arrives. The plug-ins are handed the shared objects
  // instead.
  TesselProductInfo product = getProductInfoWithInfo(*order);
  TesselRoleInfo channelRole = getChannelRoleInfoWith(*role);
  // The two marks identify this request in the reply. If it takes number 5 and another order takes
  // 6 before the reply comes, the callback finds 5 against a counter of 6 and stops.
  const std::uint64_t login = sharedCooperater().loginMark();
  const std::uint64_t asked = ++ordersAsked_;
  NetworkManager::sharedInstance().orderInterface(
      *order, *role, [order, role, product, channelRole, login, asked](std::optional<platform::Value> reply) {
        platform::log(kTesselSDKTag,
                      "payOrderInfo 订单接口返回数据:" + (reply ? reply->description() : std::string("(null)")));
        // The player logged out or logged in again while the order was made: the pay
        // screen must not open for an order of a login that is over.
        if (login != sharedCooperater().loginMark()) {
          logLine("下单失败，a logout or a newer login came after the order");
          return;
        }
        // The game asked for another order since: the player wants to pay for that one,
        // and this one's screen would take its place or close it.
        if (asked != TesselSDK::defaultInstance().ordersAsked_) {
          logLine("下单失败，a newer order came after the order");
          return;
        }
        const platform::Value& channelCfg = sharedCooperater().channelCfg;
        // Plug-ins see the server's answer before it is judged, failures included; no reply at all
        // reaches them as an empty dictionary. Replies dropped above are not passed on.
        plugs().tesselGetOrderResult(plugArgs(channelCfg, {reply.value_or(platform::Value::dictionary())}));
        if (!reply || !(*reply)["result"].boolValue()) {
          std::string message = reply ? (*reply)["error"]["message"].stringValue() : std::string();
          logLine("下单失败，" + (message.empty() ? std::string("网络故障") : message));
          return;
        }
        const platform::Value& data = (*reply)["data"];
        // The server's order id is what the player pays for: without one no order was
        // made, whatever "result" says, and the pay screen must not open.
        const platform::Value& id = data["order_id"];
        if (!id.isString() || id.string()->empty()) {
          logLine("下单失败，the reply names no order id: " + reply->description());
          return;
        }
        const std::string orderId = *id.string();
        // The adapter gets the order's data before buyOrderId, so it has them at hand when the
        // purchase starts, and the plug-ins are told just before the pay screen is asked for.
        if (auto channel = TesselChannelProtocol::offering("updatePayDict:")) channel->updatePayDict(data);
        plugs().willRechargeOrdered(plugArgs(channelCfg, {order, role, platform::Value(orderId)}));
        buy(orderId, product, channelRole);
      });
  return 0;
}

TesselProductInfo TesselSDK::getProductInfoWithInfo(const TesselSDKPayOrderInfo& order) {
  TesselProductInfo product;
  product.goodsID = copied(order.goodsID());
  product.productDesc = copied(order.productDesc());
  product.count = order.count();
  product.amount = order.amount();
  product.callbackUrl = copied(order.callbackUrl());
  product.extrasParams = copied(order.extrasParams());
  // This id comes from the game's order. The server's order id is not in the record and reaches
  // the adapter as the first argument of buyOrderId.
  product.productOrderID = copied(order.cpOrderID());
  product.productName = copied(order.productName());
  product.quantifier = copied(order.quantifier());
  product.price = order.price();
  return product;
}

TesselRoleInfo TesselSDK::getChannelRoleInfoWith(const TesselSDKGameRoleInfo& role) {
  TesselRoleInfo record;
  record.serverId = copied(role.serverId());
  record.serverName = copied(role.serverName());
  record.vipLevel = role.vipLevel();
  record.gameUserLevel = role.gameUserLevel();
  record.setPartyName(role.partyName());
  record.gameRoleName = copied(role.gameRoleName());
  record.gameRoleID = copied(role.gameRoleID());
  record.gameUserBalance = role.gameUserBalance();
  record.setFightPower(role.fightPower());
  record.setRoleCreatTime(role.creatTime());
  record.setProfession(role.profession());
  return record;
}

void TesselSDK::payAntiIndulge(const std::string& orderId, const TesselProductInfo& product, const TesselRoleInfo& role,
                               const std::shared_ptr<TesselSDKPayOrderInfo>& order) {
  platform::Value settings = platform::UserDefaults::standardUserDefaults().objectForKey(kAntiIndulgeKey);
  platform::log("防沉迷信息：", settings.description());
  std::string checkPayTime = settings["realname"]["checkPayTime"].description();
  std::int64_t age = realNameInfo()["age"].integerValue();
  // Unless the stored settings hold checkPayTime "1", the purchase goes straight to the channel.
  // Otherwise the month's payments are asked for first and the purchase waits for that reply.
  if (checkPayTime != "1") {
    buy(orderId, product, role);
    return;
  }
  float amount = order ? order->amount() : product.amount;
  const std::uint64_t login = sharedCooperater().loginMark();
  // The counter is read but not raised here, since payOrderInfo is where a new order is counted;
  // raising it would make replies still pending for the current one look outdated.
  const std::uint64_t asked = ordersAsked_;
  NetworkManager::sharedInstance().getPayData(
      [orderId, product, role, age, amount, login, asked](std::optional<platform::Value> reply) {
        // As for the order's own answer: a logout, a newer login or a newer order since
        // leaves no one paying for this order.
        if (login != sharedCooperater().loginMark() || asked != TesselSDK::defaultInstance().ordersAsked_) {
          logLine("防沉迷 order " + orderId + " dropped: a logout, a newer login or a newer order came after it");
          return;
        }
        // A failed query counts as nothing paid this month: only the per-order limit holds.
        std::int64_t monthTotal = reply ? platform::Value((*reply)["data"]["amount"].description()).integerValue() : 0;
        bool refused = false;
        // Age -1 and ages from 18 up are not limited, and other ages below 8 are refused. From 8
        // to 15, a payment of 50 with 200 paid this month passes, while a payment of 51 or a total
        // of 201 is refused. For 16 and 17 the limits are 100 and 400, so a total of 401 is
        // refused. The month's total is compared as it comes, without adding this payment.
        if (age == -1 || age >= 18)
          refused = false;
        else if (age < 8)
          refused = true;
        else if (age <= 15)
          refused = amount > 50.0f || monthTotal > 200;
        else
          refused = amount > 100.0f || monthTotal >= 401;
        const platform::Value& channelCfg = sharedCooperater().channelCfg;
        const platform::Value& plug = channelCfg["tesselplugin_antiIndulge_iOS_default"];
        // A refusal takes effect by calling the configured plug-in. With no name under that key
        // there is nothing to show, and the purchase goes on to buy.
        if (refused && plug.isString() && !plug.string()->empty()) {
          plugs().showPayAntiIndulge(plugArgs(channelCfg));
          return;
        }
        buy(orderId, product, role);
      });
}

int TesselSDK::enterUserCenter() {
  logLine("进入个人中心");
  return forward("enterUserCenter", [](TesselChannelProtocol& c) { return c.enterUserCenter(); });
}

int TesselSDK::enterYunKeFuCenter(const platform::Value& object) {
  // callPlug puts the channel settings in front, so the plug-in receives three arguments: the
  // settings, "1" and the object. Its result is dropped.
  callPlug("CustomerServiceIOS", PlugArgs{platform::Value("1"), object});
  return 0;
}

int TesselSDK::callSDKShare(const TesselSDKShareInfo& share) {
  if (auto channel = TesselChannelProtocol::offering("callSDKShare:")) channel->callSDKShare(share);
  return 0;
}

int TesselSDK::callPlug(std::string_view name, const PlugArgs& params) {
  PlugArgs args{sharedCooperater().channelCfg};
  args.insert(args.end(), params.begin(), params.end());
  return plugs().callPlug(name, args);
}

void TesselSDK::Getlocalized(const platform::Value& value) {
  if (auto channel = TesselChannelProtocol::offering("Getlocalized:")) channel->Getlocalized(value);
}

void TesselSDK::setChannelOrientation(unsigned orientationMask) { (void)orientationMask; }

void TesselSDK::setAutoRotation(bool autoRotation) {
  if (auto channel = TesselChannelProtocol::offering("setAutoRotation:")) channel->setAutoRotation(autoRotation);
}

int TesselSDK::showToolBar(std::int64_t place) {
  logLine("调用显示浮动工具栏");
  return forward("showToolBar:", [place](TesselChannelProtocol& c) { return c.showToolBar(place); });
}

int TesselSDK::hideToolBar() {
  logLine("调用隐藏工具栏");
  return forward("hideToolBar", [](TesselChannelProtocol& c) { return c.hideToolBar(); });
}

bool TesselSDK::isFunctionSupported(std::string_view selector) {
  // These answer true without asking the adapter, so true here says the call may be made, not that
  // the adapter does something with it.
  static constexpr std::string_view kAlways[] = {
      "channelName",
      "channelVersion",
      "channelType",
      "initWithConfig:",
      "channelAppId",
      "channelAppKey",
      "appName",
      "login",
      "logout",
      "isLogined:",
      "userId",
      "userNick",
      "updateRoleInfoWith:",
      "payOrderInfo:roleInfo:",
      "setChannelOrientation:",
  };
  for (std::string_view name : kAlways)
    if (name == selector) return true;
  // The left name is what the game asks about and the right one what the adapter is asked; they
  // differ for pausedGame, which rests on the adapter's pause. A name in neither table gives
  // false.
  static constexpr std::pair<std::string_view, std::string_view> kAsked[] = {
      {"pausedGame", "pause"},
      {"enterUserCenter", "enterUserCenter"},
      {"enterBBS", "enterBBS"},
      {"openURL:sourceApplication:application:annotation:", "openURL:sourceApplication:application:annotation:"},
      {"openURL:sourceApplication:", "openURL:sourceApplication:"},
      {"showToolBar:", "showToolBar:"},
      {"hideToolBar", "hideToolBar"},
      {"cpsChannelId", "cpsChannelId"},
  };
  for (const auto& [name, adapterSelector] : kAsked)
    if (name == selector) return TesselChannelProtocol::offering(adapterSelector) != nullptr;
  return false;
}

bool TesselSDK::isFunctionTypeSupported(std::int64_t type) {
  logLine("isFunctionTypeSupported:" + std::to_string(type));
  static constexpr std::string_view kByType[] = {
      "cpsChannelId",
      "pause",
      "enterUserCenter",
      "enterBBS",
      "",
      "showToolBar:",
      "hideToolBar",
      "enterCustomerServiceCenter",
  };
  // The type is the table's index, so the empty entry at 4 keeps showToolBar: at 5. The range
  // tests come before the lookup because || stops at the first true one: -1 and 8 do not index the
  // table, and 4 ends at its empty entry.
  if (type < 0 || type >= static_cast<std::int64_t>(std::size(kByType)) || kByType[type].empty()) return false;
  return TesselChannelProtocol::offering(kByType[type]) != nullptr;
}

std::int64_t TesselSDK::callFunction(std::int64_t type, const platform::Value& args) {
  auto channel = TesselChannelProtocol::offering("callFunction:args:");
  return channel ? channel->callFunction(type, args) : kNotOffered;
}

std::string TesselSDK::getDeviceID() { return TMDevice::sharedInstance().updateDeviceID(); }

void TesselSDK::resetDeviceID() { TMDevice::sharedInstance().removeDataWithIdentifier(TMDevice::kDeviceIdItem); }

std::string TesselSDK::channelName() { return TesselChannelProtocol::offeredChannelName().value_or(std::string()); }

std::string TesselSDK::channelVersion() {
  return TesselChannelProtocol::offeredChannelVersion().value_or(std::string());
}

std::int64_t TesselSDK::channelType() {
  logLine("调用channelType");
  return TesselChannelProtocol::offeredChannelCode().integerValue();
}

std::string TesselSDK::cpsChannelId() {
  auto channel = TesselChannelProtocol::offering("cpsChannelId");
  return channel ? channel->cpsChannelId() : std::string("UNKNOWN");
}

bool TesselSDK::continueUserActivity(platform::Application& application, const platform::Value& activity) {
  if (auto channel = TesselChannelProtocol::offering("application:continueUserActivity:restorationHandler:"))
    channel->continueUserActivity(application, activity);
  return true;
}

int TesselSDK::openURL(const std::string& url, platform::Application& application) {
  logLine("-[TesselSDK(Extend) openURL:application:]");
  // The three openURL forms are asked for under separate selectors and do not fall back on each
  // other. The lambda may capture by reference because forward runs it before returning.
  return forward("openURL:application:", [&](TesselChannelProtocol& c) { return c.openURL(url, application); });
}

int TesselSDK::openURL(const std::string& url, const std::string& sourceApplication, platform::Application& application,
                       const platform::Value& annotation) {
  logLine("-[TesselSDK(Extend) openURL:sourceApplication:application:annotation:]");
  return forward("openURL:sourceApplication:application:annotation:",
                 [&](TesselChannelProtocol& c) { return c.openURL(url, sourceApplication, application, annotation); });
}

int TesselSDK::openURL(const std::string& url, platform::Application& application, const platform::Value& options) {
  return forward("openURL:application:options:",
                 [&](TesselChannelProtocol& c) { return c.openURL(url, application, options); });
}

int TesselSDK::didRegisterForRemoteNotificationsWithDeviceToken(platform::Application& application,
                                                                const platform::Bytes& token) {
  // The token is saved and the plug-ins are told before the adapter is asked, so both happen even
  // when the result is -100. Plug-ins get the raw bytes, while the saved copy and the adapter's
  // are base64 text.
  TMDevice::sharedInstance().savePushToken(platform::base64Encode(token));
  plugs().registeredPushToken(plugArgs(sharedCooperater().channelCfg, {platform::Value(token)}));
  return forward("application:didRegisterForRemoteNotificationsWithDeviceToken:", [&](TesselChannelProtocol& c) {
    return c.didRegisterForRemoteNotificationsWithDeviceToken(application, platform::base64Encode(token));
  });
}

int TesselSDK::didFailToRegisterForRemoteNotificationsWithError(platform::Application& application,
                                                                const std::string& error) {
  return forward("application:didFailToRegisterForRemoteNotificationsWithError:", [&](TesselChannelProtocol& c) {
    return c.didFailToRegisterForRemoteNotificationsWithError(application, error);
  });
}

int TesselSDK::didReceiveRemoteNotification(platform::Application& application, const platform::Value& notification) {
  return forward("application:didReceiveRemoteNotification:",
                 [&](TesselChannelProtocol& c) { return c.didReceiveRemoteNotification(application, notification); });
}

int TesselSDK::applicationWillResignActive(platform::Application& application) {
  return forward("applicationWillResignActive:",
                 [&](TesselChannelProtocol& c) { return c.applicationWillResignActive(application); });
}

int TesselSDK::applicationDidEnterBackground(platform::Application& application) {
  return forward("applicationDidEnterBackground:",
                 [&](TesselChannelProtocol& c) { return c.applicationDidEnterBackground(application); });
}

int TesselSDK::applicationWillEnterForeground(platform::Application& application) {
  return forward("applicationWillEnterForeground:",
                 [&](TesselChannelProtocol& c) { return c.applicationWillEnterForeground(application); });
}

int TesselSDK::applicationDidBecomeActive(platform::Application& application) {
  return forward("applicationDidBecomeActive:",
                 [&](TesselChannelProtocol& c) { return c.applicationDidBecomeActive(application); });
}

int TesselSDK::applicationWillTerminate(platform::Application& application) {
  return forward("applicationWillTerminate:",
                 [&](TesselChannelProtocol& c) { return c.applicationWillTerminate(application); });
}

unsigned TesselSDK::supportedInterfaceOrientationsForWindow(platform::Application& application,
                                                            platform::Window* window) {
  auto channel = TesselChannelProtocol::offering("application:supportedInterfaceOrientationsForWindow:");
  // An unsigned result cannot hold -100, so a missing operation comes out as 4294967196 where
  // unsigned has 32 bits. Compare with that value before reading the result as an orientation
  // mask.
  if (!channel) return static_cast<unsigned>(kNotOffered);
  return channel->supportedInterfaceOrientationsForWindow(application, window);
}

}  // namespace aggregation
