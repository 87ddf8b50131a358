#include "app/ChannelSDK.h"

#include <cmath>
#include <limits>

#include "app/CorvLog.h"
#include "aggregation/core/SDKCooperater.h"
#include "aggregation/core/TesselSDK.h"
#include "aggregation/core/TesselSDKGameRoleInfo.h"
#include "aggregation/core/TesselSDKPayOrderInfo.h"
#include "app/CorvSDKOrderInfo.h"
#include "app/CorvSDKRoleInfo.h"
#include "app/CorvSuperSDKData.h"
#include "app/publisher/CorvNetwork.h"
#include "app/views/CorvSDKLoadingView.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/MainThread.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/ServerConfig.h"
#include "platform/foundation/Strings.h"

namespace app {

using aggregation::TesselSDK;
using platform::Value;

namespace {

constexpr const char* kAmountRefusedMessage = "订单金额超出范围，无法下单";

// The publisher order's "getamount": ten times the whole units of the amount the
// aggregation order charges (6.5 asks for 60, text that is no number for 0), so the
// publisher hears of the same money however the page wrote it ("100000", 100000.0,
// "1e+05"); none when that is past 64 bits or no number at all.
std::optional<std::int64_t> publisherTenfoldAmount(float charged) {
  const double tenfold = std::trunc(static_cast<double>(charged)) * 10;
  // 2^63 is the first value past the range; NaN and the infinities fail the test too.
  if (!(std::fabs(tenfold) < 0x1p63)) return std::nullopt;
  return static_cast<std::int64_t>(tenfold);
}

// The amount as the aggregation order charges it, a 32-bit float; past what one holds it
// is an infinity (the conversion itself would be undefined).
float chargedAmount(double amount) {
  if (amount > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
  if (amount < std::numeric_limits<float>::lowest()) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(amount);
}

// Why a publisher order reply does not let the order go on; none when it does. Only the
// envelope's own "code" of 0 says that the publisher recorded the order (read as the
// client reads every code, so "0" as text is 0): text that does not parse, other JSON
// and an object without a code say nothing, and paying on them would charge the player
// for an order the publisher never saw.
std::optional<std::string> publisherOrderStop(const CorvNetwork::Reply& reply) {
  if (!reply.object.isDictionary())
    return "publisher order dropped: the reply is not a JSON object: " + reply.payload.description();
  const Value& code = reply.object["code"];
  if (code.isNoneOrNull()) return "publisher order dropped: the reply has no \"code\": " + reply.object.toJSON();
  const bool number = (code.isNumber() && !code.isBool()) || (code.isString() && platform::isDecimalText(*code.string()));
  if (!number) return "publisher order dropped: its \"code\" is not a number: " + code.description();
  if (code.doubleValue() != 0)
    return "publisher order refused, code " + code.description() + ": " + reply.info["message"].description() + " " +
           reply.payload.description();
  return std::nullopt;
}

}  // namespace

ChannelSDK::ChannelSDK() {
  auto& data = CorvSuperSDKData::shareCorvSuperSDKData();
  Value config = readConfiguration(&data.configurationProblem);
  if (!data.configurationProblem.empty())
    corvLog("the publisher configuration cannot be used: " + data.configurationProblem);
  data.appid = config["appid"];
  data.channel = config["channelid"];
  data.subchid = config["subchid"];
  data.orderUrl = config["orderUrl"];
  data.loginUrl = config["loginUrl"];
  data.sdkappid = config["sdkappid"];
  data.sdkgameid = config["sdkgameid"];
  data.sdkappkey = config["sdkappkey"];
}

std::shared_ptr<ChannelSDK> ChannelSDK::create() {
  auto bridge = std::make_shared<ChannelSDK>();
  bridge->observe();
  return bridge;
}

Value ChannelSDK::readConfiguration(std::string* problem) {
  std::string found;
  Value config = Value::dictionary();
  platform::Bundle& bundle = platform::Bundle::mainBundle();
  if (auto path = bundle.pathForResource(kConfigName, "plist"); !path) {
    found = (bundle.bundlePath() / (std::string(kConfigName) + ".plist")).string() + " is missing";
  } else if (auto read = platform::PropertyList::readFile(*path); !read) {
    found = read.error().description;
  } else if (!read->isDictionary()) {
    found = path->string() + " does not hold a dictionary";
  } else {
    config = *std::move(read);
    if (!config["loginUrl"].isString() || config["loginUrl"].string()->empty())
      found = path->string() + " names no \"loginUrl\"";
  }
  if (problem) *problem = std::move(found);
  return config;
}

void ChannelSDK::observe() {
  auto& center = platform::NotificationCenter::defaultCenter();
  std::weak_ptr<ChannelSDK> weak = std::static_pointer_cast<ChannelSDK>(shared_from_this());
  auto handler = [weak](void (ChannelSDK::*method)(const platform::Notification&)) {
    return [weak, method](const platform::Notification& n) {
      if (auto self = weak.lock()) (self.get()->*method)(n);
    };
  };
  loginObservation_ = platform::NotificationObservation(
      center, center.addObserver(aggregation::kTesselTPLoginNotification, handler(&ChannelSDK::tesselTpLoginResult)));
  logoutObservation_ = platform::NotificationObservation(
      center, center.addObserver(aggregation::kTesselTPLogoutNotification, handler(&ChannelSDK::tesselTpLogoutResult)));
  rechargeObservation_ = platform::NotificationObservation(
      center, center.addObserver(aggregation::kTesselTPNotiRecharge, handler(&ChannelSDK::tesselTpRechargeResult)));
  pauseObservation_ = platform::NotificationObservation(
      center, center.addObserver(aggregation::kTesselTPPauseOverNotification, handler(&ChannelSDK::tesselTpPauseOver)));
}

void ChannelSDK::corvlogin() {
  CORV_ASSERT_MAIN_THREAD();
  TesselSDK::defaultInstance().login();
}

void ChannelSDK::corvlogout() {
  CORV_ASSERT_MAIN_THREAD();
  TesselSDK::defaultInstance().logout();
  TesselSDK::defaultInstance().hideToolBar();
}

std::shared_ptr<aggregation::TesselSDKGameRoleInfo> ChannelSDK::gameRoleInfo(const CorvSDKRoleInfo& role) {
  auto info = std::make_shared<aggregation::TesselSDKGameRoleInfo>();
  info->setServerName(Value(role.serverName));
  info->setGameRoleName(Value(role.roleName));
  info->setServerId(Value(role.serverID));
  info->setGameRoleID(Value(role.roleID));
  info->setGameUserBalance(Value("0"));
  info->setVipLevel(Value("0"));
  info->setGameUserLevel(Value(role.roleLevel));
  info->setPartyName(Value("无"));
  info->setCreatTime(Value("0"));
  return info;
}

std::shared_ptr<aggregation::TesselSDKGameRoleInfo> ChannelSDK::gameRoleInfo(const CorvSDKOrderInfo& order) {
  CorvSDKRoleInfo role;
  role.serverName = order.serverName;
  role.roleName = order.roleName;
  role.serverID = order.serverID;
  role.roleID = order.roleID;
  role.roleLevel = order.roleLevel;
  return gameRoleInfo(role);
}

std::shared_ptr<aggregation::TesselSDKPayOrderInfo> ChannelSDK::payOrderInfo(const CorvSDKOrderInfo& order) {
  auto info = aggregation::TesselSDKPayOrderInfo::info();
  info->setGoodsID(Value(order.productID));
  info->setProductName(Value(order.productName));
  info->setCpOrderID(Value(order.orderID));
  info->setCount(1);
  info->setAmount(chargedAmount(Value(order.amount).doubleValue()));
  info->setCallbackUrl(Value(""));
  info->setExtrasParams(Value(order.userdata));
  return info;
}

std::optional<Value> ChannelSDK::publisherOrderParameters(const CorvSDKOrderInfo& order) {
  auto getamount = publisherTenfoldAmount(payOrderInfo(order)->amount());
  if (!getamount) return std::nullopt;
  auto& data = CorvSuperSDKData::shareCorvSuperSDKData();
  return Value{{"amount", Value(order.amount)},
               {"getamount", Value(std::to_string(*getamount))},
               {"wareid", Value(order.productID)},
               {"userdata", Value(order.userdata)},
               {"txid", Value(order.orderID)},
               {"deviceid", Value(order.roleID)},  // the client puts the advertising id here
               {"roleid", Value(order.roleID)},
               {"rolename", Value(order.roleName)},
               {"appid", Value(data.appid.description())},
               {"channelid", Value(data.channel.description())}};
}

void ChannelSDK::pay(const CorvSDKOrderInfo& order) {
  CORV_ASSERT_MAIN_THREAD();
  auto roleInfo = gameRoleInfo(order);
  auto payInfo = payOrderInfo(order);
  // An order that cannot say what it charges would reach the server with a null amount.
  if (!std::isfinite(payInfo->amount())) {
    refuseOrderAmount(order);
    return;
  }
  const Value& orderUrl = CorvSuperSDKData::shareCorvSuperSDKData().orderUrl;
  std::string publisherOrder = platform::ServerConfig::current().url(kPublisherOrderKey);
  if (orderUrl.isString() && !publisherOrder.empty() && *orderUrl.string() == publisherOrder) {
    auto params = publisherOrderParameters(order);
    if (!params) {
      refuseOrderAmount(order);
      return;
    }
    createPublisherOrder(publisherOrder, *params, std::move(payInfo), std::move(roleInfo));
    return;
  }
  TesselSDK::defaultInstance().payOrderInfo(payInfo, roleInfo);
}

void ChannelSDK::refuseOrderAmount(const CorvSDKOrderInfo& order) {
  corvLog("order " + order.orderID + " refused: its amount " + order.amount + " is past what the order can carry");
  showNotice(kAmountRefusedMessage);
}

void ChannelSDK::createPublisherOrder(const std::string& orderUrl, const Value& params,
                                      std::shared_ptr<aggregation::TesselSDKPayOrderInfo> payInfo,
                                      std::shared_ptr<aggregation::TesselSDKGameRoleInfo> roleInfo) {
  CorvSDKLoadingView::show();
  std::weak_ptr<ChannelSDK> weak = std::static_pointer_cast<ChannelSDK>(shared_from_this());
  const std::uint64_t asked = ++publisherOrdersAsked_;
  // The overlay covers the latest order only: an older order's end leaves it up.
  auto latest = [weak, asked] {
    auto self = weak.lock();
    return !self || asked == self->publisherOrdersAsked_;
  };
  auto task = CorvNetwork::corvPOSTReply(
      orderUrl, params,
      [payInfo, roleInfo, weak, latest, login = loginMark()](const CorvNetwork::Reply& reply) {
        if (!latest()) {
          // The game asked for another order since: the player wants to pay for that one.
          corvLog("publisher order dropped: a newer order came after it");
          return;
        }
        CorvSDKLoadingView::hidden();
        auto self = weak.lock();
        if (!self || self->superseded(login)) {
          // The pay screen must not open for an order of a login that is over.
          corvLog("publisher order dropped: a logout or a newer login came after it");
          return;
        }
        if (auto stop = publisherOrderStop(reply)) {
          corvLog(*stop);
          return;
        }
        auto& tessel = TesselSDK::defaultInstance();
        if (tessel.channelType() == kTestChannelType) payInfo->setGoodsID(Value(kTestGoodsID));
        tessel.payOrderInfo(payInfo, roleInfo);
      },
      [latest](const platform::Error& error) {
        if (latest()) CorvSDKLoadingView::hidden();
        corvLog("publisher order failed: " + error.description);
      });
  if (!task) CorvSDKLoadingView::hidden();
}

void ChannelSDK::sendEvent(const std::string& eventName, const CorvSDKRoleInfo& role) {
  CORV_ASSERT_MAIN_THREAD();
  auto& tessel = TesselSDK::defaultInstance();
  tessel.updateRoleInfoWith(gameRoleInfo(role), eventName == kCreateRoleEvent);
  tessel.showToolBar(1);
}

void ChannelSDK::tesselTpLoginResult(const platform::Notification& notification) {
  CORV_ASSERT_MAIN_THREAD();
  auto& tessel = TesselSDK::defaultInstance();
  CorvSuperSDKData::shareCorvSuperSDKData().sdkchannel = Value(std::to_string(static_cast<int>(tessel.channelType())));
  const Value& info = notification.userInfo;
  int error = info["error"].intValue();
  if (error == 0) {
    loginSuccessUID(tessel.userId(), info["user_token"], info);
    return;
  }
  corvLog("aggregation login failed: " + info.description());
  // Other failures leave the channel's login window open for the player.
  if (error != kVerificationFailed) return;
  // A refusal that names an error id is the server's last word: its alert stays on top
  // (a channel closed to login ends the game from there), and a new login would cover
  // it only to be refused again. A refusal that logs the channel out restarts the loop
  // through that logout.
  if (aggregation::SDKCooperater::shareCooperater().lastVerifyRefused) return;
  // No server could answer: the player is logged in to the channel with no game. Unless
  // a logout follows by the next turn, the loop hears a failed login and tries again.
  std::weak_ptr<ChannelSDK> weak = std::static_pointer_cast<ChannelSDK>(shared_from_this());
  platform::mainQueue()->async([weak, logouts = logoutsHeard_] {
    auto self = weak.lock();
    if (self && self->logoutsHeard_ == logouts) self->loginFailDesc("login verification failed");
  });
}

void ChannelSDK::tesselTpLogoutResult(const platform::Notification& notification) {
  CORV_ASSERT_MAIN_THREAD();
  int error = notification.userInfo["error"].intValue();
  if (error == 0) {
    ++logoutsHeard_;
    logoutResult();
    return;
  }
  corvLog("logout error " + std::to_string(error));
}

void ChannelSDK::tesselTpRechargeResult(const platform::Notification& notification) {
  CORV_ASSERT_MAIN_THREAD();
  const Value& info = notification.userInfo;
  int error = info["error"].intValue();
  if (error == 0 || error == -400 || error == -401)
    corvLog("recharge result " + std::to_string(error) + " orderId " + info["orderId"].description() + " cpOrderId " +
            info["cpOrderId"].description());
}

void ChannelSDK::tesselTpPauseOver(const platform::Notification&) { corvLog("pause over"); }

}  // namespace app
