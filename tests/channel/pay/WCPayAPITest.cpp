// The pay API against the simulated channel server: the keys each operation sends, the
// models and failures each reply gives, and the edge cases of the replies' envelopes.
#include "channel/pay/api/WCPayAPI.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "channel/pay/model/DiscountPayWay.h"
#include "channel/pay/model/GetMyDiscountResult.h"
#include "channel/pay/model/GetMyPtbResult.h"
#include "channel/pay/model/NotifyServer.h"
#include "channel/pay/model/OrderRecords.h"
#include "channel/pay/model/OrvipayInfo.h"
#include "channel/pay/model/PtbPay.h"
#include "platform/device/DeviceInfo.h"
#include "tests/channel/pay/PayAPIFixture.h"

using channel::DiscountPayWay;
using channel::GetMyDiscountResult;
using channel::GetMyPtbResult;
using channel::NotifyServer;
using channel::OrderRecords;
using channel::OrvipayInfo;
using channel::PtbPay;
using channel::ShareVale;
using channel::WCPayAPI;
using paytest::OrderStatus;
using paytest::Outcome;
using paytest::purchase;
using platform::Value;

namespace {

class WCPayAPITest : public paytest::PayAPIFixture {};

TEST_F(WCPayAPITest, EachOperationSendsItsKeysFromItsArgumentsAndTheSharedState) {
  const std::string idfa = platform::DeviceInfo::current().advertisingIdentifier();
  ASSERT_FALSE(idfa.empty());
  ASSERT_NE(idfa, paytest::kDeviceId);
  WCPayAPI::PayOrder order = purchase();
  order.cid = "c-7";
  ShareVale::sharedInstance().setSubUserName("alt-2");

  // The order layout; "h" is filled per operation.
  Value orderKeys{{"p", "60"},         {"b", "54"},   {"cid", "c-7"},      {"sb", "0"},      {"xx", "0.90"},
                  {"x", "ORD-0001"},   {"c", "player01"}, {"d", "r-9"},    {"e", "s-3"},     {"f", "2001"},
                  {"j", "1001"},       {"k", "77"},   {"tr", "alt-2"},     {"l", "钻石礼包"}, {"y", "60钻石"},
                  {"n", "cp-ext"},     {"os", "ios"}};
  auto withKeys = [](Value base, std::initializer_list<std::pair<const char*, Value>> more) {
    for (const auto& [k, v] : more) base.set(k, v);
    return base;
  };
  Value walletKeys{{"p", "60"},       {"b", "54"},     {"cid", "c-7"}, {"sb", "0"},    {"xx", "0.90"},
                   {"c", paytest::kDeviceId}, {"d", "1001"}, {"e", "77"}, {"f", "player01"}, {"x", "r-9"},
                   {"h", "s-3"},      {"j", "2001"},   {"k", "钻石礼包"}, {"l", "60钻石"}, {"y", "cp-ext"},
                   {"tr", "alt-2"},   {"os", "ios"}};
  Value h5Keys = withKeys(orderKeys, {{"z", "h5-orvipay"}, {"h", idfa}});
  h5Keys.erase("sb");

  struct Case {
    std::string path;
    std::function<void()> send;
    Value keys;
  } cases[] = {
      {"OrvipayappBillion/apppay",
       [&] { WCPayAPI::doOrvipayAppPayWithMoney(order, "OrvipayappBillion/apppay", nullptr, nullptr); },
       withKeys(orderKeys, {{"z", "ovp"}, {"h", paytest::kDeviceId}})},
      {"OrvipayappotherBillion/apppay",
       [&] { WCPayAPI::doOrvipayAppPayWithMoney(order, "OrvipayappotherBillion/apppay", nullptr, nullptr); },
       withKeys(orderKeys, {{"z", "ovp"}, {"h", paytest::kDeviceId}})},
      {"Wxh5Billion/h5pay", [&] { WCPayAPI::doWxPayWithMoney(order, "Wxh5Billion/h5pay", nullptr, nullptr); },
       withKeys(orderKeys, {{"z", "wx"}, {"h", idfa}})},
      {"Wxh5otherBillion/h5pay",
       [&] { WCPayAPI::doWxPayWithMoney(order, "Wxh5otherBillion/h5pay", nullptr, nullptr); },
       withKeys(orderKeys, {{"z", "wx"}, {"h", idfa}})},
      {"H5pay/pay", [&] { WCPayAPI::doH5PayWithMoney(order, "h5-orvipay", nullptr, nullptr); }, h5Keys},
      {"TtbpayBillion/ttbnew", [&] { WCPayAPI::doPtbPayWithMoney(order, nullptr, nullptr); },
       withKeys(walletKeys, {{"z", "ptb"}})},
      {"TtbpayBillion/djqpay", [&] { WCPayAPI::doDjqPayWithMoney(order, nullptr, nullptr); },
       withKeys(walletKeys, {{"z", "djq"}})},
      {"TtbpayBillion/starcoinpay", [&] { WCPayAPI::doStarsPayWithMoney(order, nullptr, nullptr); },
       withKeys(walletKeys, {{"z", "xb"}})},
      {"Orvipay/orvipay", [] { WCPayAPI::doBuyPtbByOrvipayWithMoney("30", nullptr, nullptr); },
       Value{{"z", "ovp"}, {"b", "30"}, {"c", "player01"}, {"os", "ios"}, {"h", idfa}, {"j", "2001"}, {"k", "77"}}},
      {"Wxh5ptb/wxpay", [] { WCPayAPI::doBuyPtbByWxWithMoney("30", nullptr, nullptr); },
       Value{{"z", "wx"}, {"b", "30"}, {"c", "player01"}, {"os", "ios"}, {"h", idfa}, {"j", "2001"}, {"k", "77"}}},
      {"Ttbpay/getTTB", [] { WCPayAPI::GetMyPtbMoneyWithsuccess(nullptr, nullptr); },
       Value{{"z", "1001"}, {"b", "player01"}}},
      {"Ttbpay/getDJQ", [] { WCPayAPI::GetMyDiscountMoneyWithsuccess(nullptr, nullptr); },
       Value{{"z", "1001"}, {"b", "player01"}, {"c", "2001"}}},
      {"pay/payRecords", [] { WCPayAPI::payRecordsWithStatus("1", "2", nullptr, nullptr); },
       Value{{"z", "player01"}, {"b", "1001"}, {"c", "1"}, {"d", "2"}}},
      {"d", [] { WCPayAPI::getGameDetailInfosuccess(nullptr, nullptr); }, Value{{"z", "1001"}, {"b", "2001"}}},
      {"PayBillion/getPayWayios", [] { WCPayAPI::GetPayWayssuccess(nullptr, nullptr); },
       Value{{"z", "1001"}, {"b", "2001"}, {"h", idfa}, {"os", "ios"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    c.send();
    settle();
    ASSERT_EQ(channel->calls(c.path).size(), 1u);
    EXPECT_EQ(sent(c.path), c.keys);
    EXPECT_TRUE(channel->calls(c.path).back().coded);
  }

  // Missing values: left out of the orders and payments, empty texts in the reads.
  ShareVale::sharedInstance().setUserName(std::nullopt);
  ShareVale::sharedInstance().setSubUserName(std::nullopt);
  WCPayAPI::PayOrder sparse{.money = "6", .realMoney = "6"};
  WCPayAPI::doOrvipayAppPayWithMoney(sparse, "OrvipayappBillion/apppay", nullptr, nullptr);
  WCPayAPI::doDjqPayWithMoney(sparse, nullptr, nullptr);
  WCPayAPI::GetMyDiscountMoneyWithsuccess(nullptr, nullptr);
  WCPayAPI::payRecordsWithStatus(std::nullopt, std::nullopt, nullptr, nullptr);
  settle();
  EXPECT_EQ(sent("OrvipayappBillion/apppay"),
            (Value{{"z", "ovp"}, {"p", "6"}, {"b", "6"}, {"f", "2001"}, {"j", "1001"}, {"k", "77"},
                   {"h", paytest::kDeviceId}, {"os", "ios"}}));
  EXPECT_EQ(sent("TtbpayBillion/djqpay"), (Value{{"z", "djq"}, {"p", "6"}, {"b", "6"}, {"c", paytest::kDeviceId},
                                                 {"d", "1001"}, {"e", "77"}, {"j", "2001"}, {"os", "ios"}}));
  EXPECT_EQ(sent("Ttbpay/getDJQ"), (Value{{"z", "1001"}, {"b", ""}, {"c", "2001"}}));
  EXPECT_EQ(sent("pay/payRecords"), (Value{{"z", ""}, {"b", "1001"}, {"c", ""}, {"d", ""}}));

  // The two empty operations send nothing and call nothing.
  const std::size_t before = channel->calls().size();
  Outcome empty;
  WCPayAPI::getGiffCodeForInfoid("i-1", empty.onSuccess(), empty.onMessage());
  WCPayAPI::GetGamePresentHtmlsuccess(empty.onSuccess(), empty.onMessage());
  settle();
  EXPECT_EQ(channel->calls().size(), before);
  EXPECT_EQ(empty.successes + empty.failures, 0);
}

TEST_F(WCPayAPITest, OrdersGiveTheSignedOrderOrThePayPageAndTheFreePaymentTravelsAsAStatus) {
  WCPayAPI::PayOrder order = purchase("ORD-OVP-1");
  order.money = "6";
  order.realMoney = "5.4";

  std::optional<OrvipayInfo> info;
  WCPayAPI::doOrvipayAppPayWithMoney(order, "OrvipayappBillion/apppay", [&](const OrvipayInfo& i) { info = i; },
                                     nullptr);
  settle();  // one at a time, so the server records them in this order
  order.orderNumber = "ORD-WX-1";
  std::optional<NotifyServer> wx;
  WCPayAPI::doWxPayWithMoney(order, "Wxh5otherBillion/h5pay", [&](const NotifyServer& n) { wx = n; }, nullptr);
  settle();
  order.orderNumber = "ORD-H5-1";
  std::optional<NotifyServer> h5;
  WCPayAPI::doH5PayWithMoney(order, "h5", [&](const NotifyServer& n) { h5 = n; }, nullptr);
  settle();

  ASSERT_TRUE(info);
  EXPECT_TRUE(sim::ChannelPayState::signMatches(info->signStr)) << info->signStr;
  EXPECT_NE(info->signStr.find("out_trade_no=\"ORD-OVP-1\""), std::string::npos);
  EXPECT_NE(info->signStr.find("total_fee=\"5.40\""), std::string::npos);
  EXPECT_EQ(info->code, "");
  ASSERT_TRUE(wx);
  EXPECT_EQ(wx->url, channel->webBase() + "/wxpay/h5pay?order=ORD-WX-1");
  EXPECT_EQ(wx->messge, "");
  EXPECT_EQ(wx->code, "");
  ASSERT_TRUE(h5);
  EXPECT_EQ(h5->url, channel->webBase() + "/wxpay/h5pay?order=ORD-H5-1");
  EXPECT_EQ(h5->messge, "下单成功");

  std::vector<sim::ChannelPayOrder> placed = orders();
  ASSERT_EQ(placed.size(), 3u);
  EXPECT_EQ(placed[0].orderNumber, "ORD-OVP-1");
  EXPECT_EQ(placed[0].type, "ovp");
  EXPECT_EQ(placed[0].realMoney, "5.4");
  EXPECT_EQ(placed[0].role, "r-9");
  EXPECT_EQ(placed[0].server, "s-3");
  EXPECT_EQ(placed[0].discount, "0.90");
  EXPECT_FALSE(placed[0].paid);
  EXPECT_EQ(placed[1].path, "Wxh5otherBillion/h5pay");

  // Refusals carry the server's message with the status Refused; a free payment carries
  // the text "11" and the status FreePayment, for every order operation.
  struct Case {
    const char* name;
    std::function<void(sim::ChannelPayState&)> server;
    std::string orderNumber;
    std::string message;
    OrderStatus status;
  } cases[] = {
      {"a repeated order number", [](sim::ChannelPayState&) {}, "ORD-OVP-1", "订单号重复", OrderStatus::Refused},
      {"a refusal", [](sim::ChannelPayState& p) { p.refusal = "该游戏暂停充值"; }, "ORD-2", "该游戏暂停充值",
       OrderStatus::Refused},
      {"a free payment", [](sim::ChannelPayState& p) {
         p.refusal.reset();
         p.freePayment = true;
       }, "ORD-3", "11",
       OrderStatus::FreePayment},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    channel->withState([&](sim::ChannelState& s) { c.server(s.pay()); });
    Outcome ovp, wxOut, h5Out;
    WCPayAPI::PayOrder o = order;
    o.orderNumber = c.orderNumber;
    WCPayAPI::doOrvipayAppPayWithMoney(o, "OrvipayappBillion/apppay", ovp.onSuccess(), ovp.onOrder());
    if (c.orderNumber != "ORD-OVP-1") o.orderNumber = c.orderNumber + "-wx-" + std::to_string(++n);
    WCPayAPI::doWxPayWithMoney(o, "Wxh5Billion/h5pay", wxOut.onSuccess(), wxOut.onOrder());
    if (c.orderNumber != "ORD-OVP-1") o.orderNumber = c.orderNumber + "-h5-" + std::to_string(++n);
    WCPayAPI::doH5PayWithMoney(o, "h5", h5Out.onSuccess(), h5Out.onOrder());
    settle();
    for (const Outcome* out : {&ovp, &wxOut, &h5Out}) {
      EXPECT_EQ(out->successes, 0);
      EXPECT_EQ(out->failures, 1);
      EXPECT_EQ(out->message, c.message);
      EXPECT_EQ(out->status, c.status);
      EXPECT_TRUE(out->onMainThread);
    }
  }
}

TEST_F(WCPayAPITest, WalletPaymentsChargeTheirOwnBalanceOnceAndRefuseWhenItIsShort) {
  fund("100", "10", "3");
  WCPayAPI::PayOrder order = purchase();  // 60 platform coins, 54 to pay

  std::optional<PtbPay> ptb;
  WCPayAPI::doPtbPayWithMoney(order, [&](const PtbPay& r) { ptb = r; }, nullptr);
  settle();
  ASSERT_TRUE(ptb);
  EXPECT_EQ(ptb->code, "1");
  EXPECT_EQ(ptb->mesage, "支付成功");
  EXPECT_FALSE(ptb->orderID.empty());
  EXPECT_EQ(balances(), "46/10/3");

  order.money = "6";
  order.realMoney = "6";
  std::optional<DiscountPayWay> djq;
  WCPayAPI::doDjqPayWithMoney(order, [&](const DiscountPayWay& r) { djq = r; }, nullptr);
  settle();
  ASSERT_TRUE(djq);
  EXPECT_EQ(djq->mesage, "支付成功");
  EXPECT_EQ(balances(), "46/4/3");

  // Short balances are refused with the server's text and status 0; nothing is charged.
  struct Case {
    const char* name;
    std::function<void(Outcome&)> pay;
    std::string message;
  } cases[] = {
      {"platform coins", [&](Outcome& o) { WCPayAPI::doPtbPayWithMoney(purchase(), o.onSuccess(), o.onCode()); },
       "平台币余额不足"},
      {"vouchers", [&](Outcome& o) { WCPayAPI::doDjqPayWithMoney(order, o.onSuccess(), o.onCode()); }, "代金券余额不足"},
      {"star coins", [&](Outcome& o) { WCPayAPI::doStarsPayWithMoney(order, o.onSuccess(), o.onCode()); },
       "星币余额不足"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome out;
    c.pay(out);
    settle();
    EXPECT_EQ(out.successes, 0);
    EXPECT_EQ(out.failures, 1);
    EXPECT_EQ(out.message, c.message);
    EXPECT_EQ(out.code, "0");
    EXPECT_TRUE(out.onMainThread);
    EXPECT_EQ(balances(), "46/4/3");
  }

  order.realMoney = "3";
  Outcome stars;
  WCPayAPI::doStarsPayWithMoney(order, stars.onSuccess(), stars.onCode());
  settle();
  EXPECT_EQ(stars.successes, 1);
  EXPECT_EQ(balances(), "46/4/0");
  std::vector<sim::ChannelPayOrder> paid = orders();
  ASSERT_EQ(paid.size(), 3u);
  EXPECT_EQ(paid[0].type, "ptb");
  EXPECT_EQ(paid[0].realMoney, "54");
  EXPECT_EQ(paid[0].orderNumber, ptb->orderID);
  EXPECT_NE(paid[0].orderNumber, paid[1].orderNumber);
  EXPECT_EQ(paid[2].type, "xb");
}

TEST_F(WCPayAPITest, TopUpsBalancesRecordsDetailAndPayWaysReadTheServersState) {
  fund("25", "7.5", "0");

  std::optional<OrvipayInfo> byOrvipay;
  WCPayAPI::doBuyPtbByOrvipayWithMoney("30", [&](const OrvipayInfo& i) { byOrvipay = i; }, nullptr);
  settle();  // one at a time, so the records come newest first in a known order
  std::optional<NotifyServer> byWx;
  WCPayAPI::doBuyPtbByWxWithMoney("10", [&](const NotifyServer& n) { byWx = n; }, nullptr);
  Outcome refused;
  WCPayAPI::doBuyPtbByWxWithMoney("abc", refused.onSuccess(), refused.onMessage());
  settle();
  ASSERT_TRUE(byOrvipay);
  EXPECT_TRUE(sim::ChannelPayState::signMatches(byOrvipay->signStr));
  EXPECT_NE(byOrvipay->signStr.find("total_fee=\"30.00\""), std::string::npos);
  ASSERT_TRUE(byWx);
  EXPECT_EQ(byWx->code, "1");
  EXPECT_EQ(byWx->messge, "下单成功");
  EXPECT_NE(byWx->url.find("/wxpay/h5pay?order="), std::string::npos);
  EXPECT_EQ(refused.message, "金额错误");
  EXPECT_EQ(refused.failures, 1);

  // The Wx top-up's page pays it: ten platform coins to the yuan.
  channel->withState([&](sim::ChannelState& s) { EXPECT_TRUE(s.pay().loadPayPage(s.pay().orders[1].orderNumber)); });
  std::optional<GetMyPtbResult> ptb;
  WCPayAPI::GetMyPtbMoneyWithsuccess([&](const GetMyPtbResult& r) { ptb = r; }, nullptr);
  std::optional<GetMyDiscountResult> djq;
  WCPayAPI::GetMyDiscountMoneyWithsuccess([&](const GetMyDiscountResult& r) { djq = r; }, nullptr);
  std::optional<OrderRecords> records;
  WCPayAPI::payRecordsWithStatus("", "1", [&](const OrderRecords& r) { records = r; }, nullptr);
  std::optional<Value> detail;
  WCPayAPI::getGameDetailInfosuccess([&](const Value& v) { detail = v; }, nullptr);
  settle();
  ASSERT_TRUE(ptb);
  EXPECT_EQ(ptb->ptb, "125");
  ASSERT_TRUE(djq);
  EXPECT_EQ(djq->discountNum, "7.5");
  ASSERT_TRUE(records);
  ASSERT_EQ(records->dataArray.size(), 2u);
  EXPECT_EQ(records->dataArray[0].amount, "10.00");  // newest first
  EXPECT_EQ(records->dataArray[0].Paytype, "wx");
  EXPECT_EQ(records->dataArray[0].creatSinceTime, "1700000000");
  EXPECT_EQ(records->dataArray[0].creatTime, "2023-11-14 22:13:20");
  EXPECT_EQ(records->dataArray[1].amount, "30.00");
  ASSERT_TRUE(detail);
  EXPECT_EQ((*detail)["f"], Value("星海征途"));

  // Pay ways: the "d" of the first row whose "z" is 2; without one, neither callback.
  Outcome none;
  WCPayAPI::GetPayWayssuccess(none.onSuccess(), none.onMessage());
  settle();
  EXPECT_EQ(none.successes + none.failures, 0);
  channel->withState([](sim::ChannelState& s) {
    s.pay().payWays.push_back({2, "快捷支付", 0, Value{{"url", "first"}}});
    s.pay().payWays.push_back({2, "快捷支付2", 0, Value{{"url", "second"}}});
  });
  std::optional<Value> way;
  WCPayAPI::GetPayWayssuccess([&](const Value& v) { way = v; }, nullptr);
  settle();
  EXPECT_EQ(way, (Value{{"url", "first"}}));
}

// Replies scripted to the envelope's edges: statuses as numbers or texts, missing
// messages, "data" of the wrong kind.
TEST_F(WCPayAPITest, TheRepliesEdgesGiveTheSameAnswerWhateverTheStatusIsWrittenAs) {
  struct Case {
    const char* name;
    std::string path;
    Value reply;
    std::function<void(Outcome&)> send;
    int successes;
    std::string message;
    std::string code;
    std::optional<OrderStatus> status;
  };
  const WCPayAPI::PayOrder order = purchase();
  auto ovp = [&](Outcome& o) {
    WCPayAPI::doOrvipayAppPayWithMoney(order, "OrvipayappBillion/apppay", o.onSuccess(), o.onOrder());
  };
  auto wx = [&](Outcome& o) { WCPayAPI::doWxPayWithMoney(order, "Wxh5Billion/h5pay", o.onSuccess(), o.onOrder()); };
  auto ptb = [&](Outcome& o) { WCPayAPI::doPtbPayWithMoney(order, o.onSuccess(), o.onCode()); };
  auto balance = [](Outcome& o) { WCPayAPI::GetMyPtbMoneyWithsuccess(o.onSuccess(), o.onMessage()); };
  auto vouchers = [](Outcome& o) { WCPayAPI::GetMyDiscountMoneyWithsuccess(o.onSuccess(), o.onMessage()); };
  auto records = [](Outcome& o) { WCPayAPI::payRecordsWithStatus("1", "1", o.onSuccess(), o.onMessage()); };
  auto topUp = [](Outcome& o) { WCPayAPI::doBuyPtbByOrvipayWithMoney("6", o.onSuccess(), o.onMessage()); };
  auto h5 = [&](Outcome& o) { WCPayAPI::doH5PayWithMoney(order, "h5", o.onSuccess(), o.onOrder()); };
  auto wxTopUp = [](Outcome& o) { WCPayAPI::doBuyPtbByWxWithMoney("6", o.onSuccess(), o.onMessage()); };
  const std::optional<OrderStatus> noStatus;
  Case cases[] = {
      {"order status 11 as text", "OrvipayappBillion/apppay", Value{{"z", "11"}, {"b", "免单"}}, ovp, 0, "11", "",
       OrderStatus::FreePayment},
      {"order refused without a message", "OrvipayappBillion/apppay", Value{{"z", 0}}, ovp, 0, "服务器错误", "",
       OrderStatus::Refused},
      {"Wx code 11", "Wxh5Billion/h5pay", Value{{"code", 11}, {"msg", "免单"}}, wx, 0, "11", "",
       OrderStatus::FreePayment},
      {"Wx refusal", "Wxh5Billion/h5pay", Value{{"code", "2"}, {"msg", "商品已下架"}}, wx, 0, "商品已下架", "",
       OrderStatus::Refused},
      {"Wx reply that is not an object", "Wxh5Billion/h5pay", Value::array({1, 2}), wx, 0, "服务器错误", "",
       OrderStatus::NoAnswer},
      {"a status that is neither number nor text", "TtbpayBillion/ttbnew",
       Value{{"z", Value::array({1})}, {"c", "异常"}}, ptb, 0, "异常", "501", noStatus},
      {"payment status as text", "TtbpayBillion/ttbnew", Value{{"z", "1"}, {"c", "ok"}}, ptb, 1, "", "", noStatus},
      {"payment refused without a message", "TtbpayBillion/ttbnew", Value{{"z", 3}}, ptb, 0, "服务器错误", "3",
       noStatus},
      {"balance status as a number", "Ttbpay/getTTB", Value{{"z", 1}, {"b", 5}}, balance, 1, "", "", noStatus},
      {"balance status as text", "Ttbpay/getDJQ", Value{{"z", "1"}, {"b", "5"}}, vouchers, 1, "", "", noStatus},
      {"balance refused", "Ttbpay/getTTB", Value{{"z", 0}, {"c", "用户不存在"}}, balance, 0, "用户不存在", "",
       noStatus},
      {"balance refused without a message", "Ttbpay/getDJQ", Value{{"z", "0"}}, vouchers, 0, "无法连接服务器", "",
       noStatus},
      {"records refused", "pay/payRecords", Value{{"code", 0}, {"msg", "无记录"}}, records, 0, "无记录", "",
       noStatus},
      {"top-up refused", "Orvipay/orvipay", Value{{"z", 0}, {"b", "充值通道维护"}}, topUp, 0, "充值通道维护", "",
       noStatus},
      // A success that carries nothing to pay (no signed order, no pay page) made no
      // order: it fails as an unusable answer does.
      {"Orvipay order without its signed order", "OrvipayappBillion/apppay", Value{{"z", 1}}, ovp, 0, "服务器错误",
       "", OrderStatus::NoAnswer},
      {"Orvipay order with an empty signed order", "OrvipayappBillion/apppay", Value{{"z", "1"}, {"c", ""}}, ovp, 0,
       "服务器错误", "", OrderStatus::NoAnswer},
      {"Wx order without its pay page", "Wxh5Billion/h5pay", Value{{"code", 1}, {"msg", "ok"}}, wx, 0, "服务器错误",
       "", OrderStatus::NoAnswer},
      {"Wx order with a null pay page", "Wxh5Billion/h5pay", Value{{"code", 1}, {"data", Value::null()}}, wx, 0,
       "服务器错误", "", OrderStatus::NoAnswer},
      {"H5 order without its pay page", "H5pay/pay", Value{{"z", 1}, {"b", "下单成功"}}, h5, 0, "服务器错误", "",
       OrderStatus::NoAnswer},
      {"Orvipay top-up without its signed order", "Orvipay/orvipay", Value{{"z", 1}, {"c", ""}}, topUp, 0,
       "服务器错误", "", noStatus},
      {"Wx top-up without its pay page", "Wxh5ptb/wxpay", Value{{"z", 1}, {"b", "ok"}}, wxTopUp, 0, "服务器错误", "",
       noStatus},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    channel->script(c.path, c.reply, 1);
    Outcome out;
    c.send(out);
    settle();
    EXPECT_EQ(out.successes, c.successes);
    EXPECT_EQ(out.failures, 1 - c.successes);
    EXPECT_EQ(out.message, c.message);
    EXPECT_EQ(out.code, c.code);
    EXPECT_EQ(out.status, c.status);
    EXPECT_TRUE(out.onMainThread);
  }

  // Models read their keys; "data" that is not an array gives no records; elements that
  // are not dictionaries are skipped.
  channel->script("pay/payRecords", Value{{"code", 1}, {"data", "none"}}, 1);
  std::optional<OrderRecords> empty;
  WCPayAPI::payRecordsWithStatus("1", "1", [&](const OrderRecords& r) { empty = r; }, nullptr);
  channel->script("Ttbpay/getTTB", Value{{"z", 1}, {"b", 5}, {"c", "ok"}}, 1);
  std::optional<GetMyPtbResult> balanceResult;
  WCPayAPI::GetMyPtbMoneyWithsuccess([&](const GetMyPtbResult& r) { balanceResult = r; }, nullptr);
  channel->script("PayBillion/getPayWayios",
                  Value{{"code", 1}, {"data", Value::array({"x", Value{{"z", 1}, {"d", "no"}},
                                                            Value{{"z", "2"}, {"d", Value{{"k", 1}}}}})}},
                  1);
  std::optional<Value> way;
  WCPayAPI::GetPayWayssuccess([&](const Value& v) { way = v; }, nullptr);
  settle();
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->dataArray.empty());
  ASSERT_TRUE(balanceResult);
  EXPECT_EQ(balanceResult->ptb, "5");
  EXPECT_EQ(balanceResult->code, "1");
  EXPECT_EQ(balanceResult->mesage, "ok");
  EXPECT_EQ(way, (Value{{"k", 1}}));
}

}  // namespace
