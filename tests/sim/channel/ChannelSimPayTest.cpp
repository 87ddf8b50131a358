// The simulated channel server's pay endpoints, called by a hand-made client: what each
// answers from the pay state, the pay page, the result poll per order, and that money
// moves exactly once and exactly.
#include "platform/foundation/DecimalNumber.h"
#include "tests/sim/channel/ChannelFixture.h"

namespace channeltest {
namespace {

using platform::DecimalNumber;
using sim::ChannelPayState;

// Helpers for the pay tests. The request helpers send a full set of parameters, so a test names
// only what it varies; fund() and balances() reach the wallet through the server's state, so they
// don't depend on the endpoints under test.
class ChannelSimPayTest : public ChannelFixture {
 protected:
  // Sets the three balances rather than adding to them. Amounts are passed as text and parsed as
  // decimals, so 59.97 is held exactly.
  void fund(const std::string& user, const std::string& ptb, const std::string& vouchers,
            const std::string& starCoins) {
    channel.withState([&](sim::ChannelState& s) {
      sim::ChannelWallet& w = s.pay().wallet(user);
      w.ptb = DecimalNumber::fromString(ptb);
      w.vouchers = DecimalNumber::fromString(vouchers);
      w.starCoins = DecimalNumber::fromString(starCoins);
    });
  }
  // Joins the balances as platform coins, vouchers and star coins, for example "399.8/59.97/0.7".
  // One text comparison then catches money taken from the wrong currency, and a balance used up
  // exactly reads "0".
  std::string balances(const std::string& user) {
    std::string out;
    channel.withState([&](sim::ChannelState& s) {
      const sim::ChannelWallet& w = s.pay().wallet(user);
      out = w.ptb.description() + "/" + w.vouchers.description() + "/" + w.starCoins.description();
    });
    return out;
  }
  // Places an order under the caller's own number, sent as "x", and returns the whole reply. The
  // same amount goes into both "p" and "b".
  Value wxOrder(const std::string& number, const std::string& user = "player01", const std::string& money = "6") {
    return call("Wxh5Billion/h5pay", {{"z", "wx"}, {"p", money}, {"b", money}, {"x", number}, {"c", user},
                                      {"d", "r-1"}, {"e", "s-1"}, {"f", "2001"}, {"os", "ios"}});
  }
  // Without a number the "x" key is not sent at all; this is what makes the server fall back to
  // the newest Wx order.
  Value poll(const std::string& user, std::optional<std::string> number) {
    Value params{{"z", user}};
    if (number) params.set("x", *number);
    return call("Pay/getUserSuccess", params);
  }
  // Letters mean different things per endpoint: here "x" carries the role and "f" the account,
  // whereas wxOrder() sends the order number as "x" and the account as "c". No order number is
  // sent.
  Value walletPay(const std::string& path, const std::string& type, const std::string& realMoney) {
    return call(path, {{"z", type}, {"p", realMoney}, {"b", realMoney}, {"sb", "0"}, {"xx", "1.00"},
                       {"c", "DEV-1"}, {"d", "1001"}, {"e", "77"}, {"f", "player01"}, {"x", "r-1"}, {"h", "s-1"},
                       {"j", "2001"}, {"k", "钻石"}, {"l", "60钻石"}, {"y", "ext"}, {"os", "ios"}});
  }
};

TEST_F(ChannelSimPayTest, ThePayWayListAnswersThePayScreenAndTheApiInTheirOwnShapes) {
  fund("player01", "120", "7.5", "3");
  channel.withState([](sim::ChannelState& s) {
    ChannelPayState& p = s.pay();
    // The last pay way carries extra data, which shows up in only one of the two reply shapes
    // below.
    p.payWays = {{1, "平台币", 1, {}}, {5, "Orvipay支付", 0, {}}, {2, "快捷支付", 0, Value{{"u", "x"}}}};
    p.discount = "0.9";
    p.billion = true;
    p.billionDiscount = "0.7";
    p.billionCoupon = false;
  });
  // This request gives the player as "zz", and the reply includes the balances and discounts. The
  // full comparison also proves that the extra data of the last pay way is left out.
  Value screen = call("PayBillion/getPayWayios", {{"zz", "player01"}, {"z", "1001"}, {"b", "2001"}, {"bb", "77"}});
  EXPECT_EQ(screen, (Value{{"code", 1},
                           {"msg", "ok"},
                           {"data", Value::array({Value{{"z", 1}, {"b", "平台币"}, {"c", 1}},
                                                  Value{{"z", 5}, {"b", "Orvipay支付"}, {"c", 0}},
                                                  Value{{"z", 2}, {"b", "快捷支付"}, {"c", 0}}})},
                           {"ttb", "120"},
                           {"djq", "7.5"},
                           {"starcoin", "3"},
                           {"discount", "0.9"},
                           {"billion", true},
                           {"b_discount", "0.7"},
                           {"coupon", false}}));
  // The request without a player gets no balances, but here the last pay way has its extra data
  // under "d".
  Value api = call("PayBillion/getPayWayios", {{"z", "1001"}, {"b", "2001"}, {"h", "IDFA-1"}, {"os", "ios"}});
  EXPECT_FALSE(api.contains("ttb"));
  EXPECT_EQ(api["data"][2], (Value{{"z", 2}, {"b", "快捷支付"}, {"c", 0}, {"d", Value{{"u", "x"}}}}));
}

TEST_F(ChannelSimPayTest, TheResultPollAnswersPerOrderAndFallsBackToThePlayersNewestWxOrder) {
  // Both orders stay unpaid until their pages are loaded. WX-B is placed second, so it is the
  // newest.
  std::string pageA = wxOrder("WX-A")["data"].stringValue();
  std::string pageB = wxOrder("WX-B")["data"].stringValue();
  EXPECT_EQ(pageB, channel.webBase() + "/wxpay/h5pay?order=WX-B");
  // A number can be used once. The repeat is refused, and the first WX-A order remains and is
  // opened further down.
  EXPECT_EQ(wxOrder("WX-A")["msg"], Value("订单号重复"));

  EXPECT_EQ(poll("player01", "WX-B")["z"], Value(0));
  // Loading the pay page is the act of paying in this simulation: the poll just before says 0 and
  // the one after says 1.
  auto page = get(pageB);
  ASSERT_TRUE(page.ok());
  EXPECT_EQ(page.response.status, 200);
  EXPECT_NE(page.response.bodyText().find("支付成功"), std::string::npos);
  EXPECT_EQ(poll("player01", "WX-B"), (Value{{"z", 1}, {"b", "支付成功"}}));
  EXPECT_EQ(poll("player01", "WX-A")["z"], Value(0)) << "each order answers for itself";
  // WX-B is paid and WX-A is not, so the 1 tells which order was chosen.
  EXPECT_EQ(poll("player01", std::nullopt)["z"], Value(1)) << "no order named: the newest Wx order";
  // Gives 0 although WX-B is paid, so a player learns nothing about somebody else's payment.
  EXPECT_EQ(poll("player02", "WX-B")["z"], Value(0)) << "another player's order";
  EXPECT_EQ(poll("player01", "WX-NONE")["b"], Value("订单不存在"));

  // A player who leaves the page without paying leaves the order unpaid.
  channel.withState([](sim::ChannelState& s) { s.pay().leavePayPageUnpaid = true; });
  // WX-A's page is loaded for the first time here, with the switch on, so it shows the waiting
  // text and the order stays unpaid.
  auto unpaid = get(pageA);
  EXPECT_NE(unpaid.response.bodyText().find("等待支付"), std::string::npos);
  EXPECT_EQ(poll("player01", "WX-A")["z"], Value(0));
  EXPECT_EQ(get(channel.webBase() + "/wxpay/h5pay?order=WX-NONE").response.status, 404);
  channel.withState([](sim::ChannelState& s) {
    // Loads are recorded in order whatever their outcome: one paid, one left unpaid and one for an
    // unknown order.
    EXPECT_EQ(s.pay().payPageLoads, (std::vector<std::string>{"WX-B", "WX-A", "WX-NONE"}));
  });
  auto logged = channel.calls("/wxpay/h5pay");
  ASSERT_EQ(logged.size(), 3u);
  EXPECT_EQ(logged[0].params["order"], Value("WX-B"));
}

TEST_F(ChannelSimPayTest, WalletPaymentsMoveExactAmountsAndRefuseShortBalances) {
  // The amounts are chosen so that decimal arithmetic ends exactly: three payments of 19.99 use up
  // 59.97. Binary floating point could leave a tiny remainder and then refuse or accept wrongly at
  // the edge.
  fund("player01", "599.7", "59.97", "0.7");
  // The rows share one wallet and must run in this order, since "after" builds on the payments
  // before: 599.7 less 199.9 is 399.8, and 0.7 less 0.07 is 0.63. The refused 0.64 is one
  // hundredth too much. A refused row repeats the balances of the row before it.
  struct Case {
    std::string path, type, amount;
    int status;
    std::string message, after;
  } cases[] = {
      {"TtbpayBillion/ttbnew", "ptb", "199.9", 1, "支付成功", "399.8/59.97/0.7"},
      {"TtbpayBillion/djqpay", "djq", "19.99", 1, "支付成功", "399.8/39.98/0.7"},
      {"TtbpayBillion/djqpay", "djq", "19.99", 1, "支付成功", "399.8/19.99/0.7"},
      {"TtbpayBillion/djqpay", "djq", "19.99", 1, "支付成功", "399.8/0/0.7"},
      {"TtbpayBillion/djqpay", "djq", "0.01", 0, "代金券余额不足", "399.8/0/0.7"},
      {"TtbpayBillion/starcoinpay", "xb", "0.07", 1, "支付成功", "399.8/0/0.63"},
      {"TtbpayBillion/starcoinpay", "xb", "0.64", 0, "星币余额不足", "399.8/0/0.63"},
      {"TtbpayBillion/ttbnew", "ptb", "-1", 0, "金额错误", "399.8/0/0.63"},
      {"TtbpayBillion/ttbnew", "djq", "1", 0, "支付方式错误", "399.8/0/0.63"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type + " " + c.amount);
    Value reply = walletPay(c.path, c.type, c.amount);
    EXPECT_EQ(reply["z"], Value(c.status));
    EXPECT_EQ(reply["c"], Value(c.message));
    // The "b" field is present only when the payment went through, so clients can't take it from a
    // refusal.
    EXPECT_EQ(reply.contains("b"), c.status == 1);
    EXPECT_EQ(balances("player01"), c.after);
  }
  channel.withState([](sim::ChannelState& s) {
    const auto& orders = s.pay().orders;
    // Five of the nine rows succeed, and the refused ones leave no order. The size is asserted
    // before the first order is read.
    ASSERT_EQ(orders.size(), 5u);
    EXPECT_EQ(orders[0].role, "r-1");
    EXPECT_EQ(orders[0].server, "s-1");
    EXPECT_EQ(orders[0].productName, "钻石");
    EXPECT_TRUE(orders[0].paid);
    // Each payment is on the spending ledger of its currency, newest first; a refused one is not.
    auto remarksAndMoney = [&](const char* ledger) {
      std::vector<std::string> out;
      // The source filter of 0 selects all of the player's entries in that ledger.
      for (const auto& e : s.ledgers().select(ledger, "player01", 0)) out.push_back(e.remark + " " + e.money);
      return out;
    };
    EXPECT_EQ(remarksAndMoney("Userexpand/payptblog"), std::vector<std::string>{"购买钻石 199.9"});
    EXPECT_EQ(remarksAndMoney("Sdkhome/paydjqlog"),
              (std::vector<std::string>{"购买钻石 19.99", "购买钻石 19.99", "购买钻石 19.99"}));
    EXPECT_EQ(remarksAndMoney("Sdkhome/paystarcoinlog"), std::vector<std::string>{"购买钻石 0.07"});
  });

  // A refusal switch refuses every payment before it touches the balance.
  channel.withState([](sim::ChannelState& s) { s.pay().refusal = "支付维护中"; });
  // One coin is well within the 399.8 left, so nothing but the switch can be the reason for the
  // refusal.
  EXPECT_EQ(walletPay("TtbpayBillion/ttbnew", "ptb", "1")["c"], Value("支付维护中"));
  EXPECT_EQ(balances("player01"), "399.8/0/0.63");
}

TEST_F(ChannelSimPayTest, OrvipayOrdersCarryASignedOrderStringAndTopUpsCreditCoinsWhenPaid) {
  // The product name holds an ampersand and quotes, the characters that separate fields and values
  // in the order string. "p" and "b" differ on purpose, to show which of them is charged.
  Value reply = call("OrvipayappBillion/apppay",
                     {{"z", "ovp"}, {"p", "6"}, {"b", "5.7"}, {"x", "OVP-1"}, {"c", "player01"}, {"d", "r-1"},
                      {"e", "s-1"}, {"l", "钻石&\"礼包\""}, {"y", "desc"}, {"os", "ios"}});
  ASSERT_EQ(reply["z"], Value(1));
  const std::string order = reply["c"].stringValue();
  EXPECT_TRUE(ChannelPayState::signMatches(order)) << order;
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(order.rfind("partner=\"P4410\"&", 0), 0u);
  EXPECT_NE(order.find("&out_trade_no=\"OVP-1\"&"), std::string::npos);
  // The fee comes from "b", not "p", and is written with two decimals: 5.7 becomes 5.70.
  EXPECT_NE(order.find("&total_fee=\"5.70\"&"), std::string::npos);
  EXPECT_NE(order.find("&payment_inst=\"ORVIPAYCN\"&"), std::string::npos);
  // The product name cannot end a value early for the order string's readers.
  const std::size_t subject = order.find("subject=\"");
  ASSERT_NE(subject, std::string::npos);
  // The 9 is the length of the key with its equals sign and opening quote. The value is read up to
  // the next quote, as a simple reader would; an unescaped name would leave its ampersand in this
  // piece.
  const std::string value = order.substr(subject + 9, order.find('"', subject + 9) - subject - 9);
  EXPECT_EQ(value.find('&'), std::string::npos) << value;
  std::string tampered = order;
  // Swaps the amount for one of equal length and leaves the signature as it was, so the check
  // fails because the signed content changed.
  tampered.replace(tampered.find("5.70"), 4, "0.01");
  EXPECT_FALSE(ChannelPayState::signMatches(tampered));
  // Handing out a signed order string does not pay the order.
  EXPECT_EQ(poll("player01", "OVP-1")["z"], Value(0));

  // A top-up credits ten platform coins per yuan once it is paid, and only once.
  Value topUp = call("Orvipay/orvipay", {{"z", "ovp"}, {"b", "12.5"}, {"c", "player01"}, {"j", "2001"}});
  ASSERT_EQ(topUp["z"], Value(1));
  EXPECT_TRUE(ChannelPayState::signMatches(topUp["c"].stringValue()));
  // The top-up order exists by now, but nothing is credited before payment.
  EXPECT_EQ(call("Ttbpay/getTTB", {{"z", "1001"}, {"b", "player01"}})["b"], Value("0"));
  channel.withState([](sim::ChannelState& s) {
    // The top-up request carried no order number, so the one the server made is read from the
    // newest order.
    const std::string number = s.pay().orders.back().orderNumber;
    // The first call settles the order and the second reports that there was nothing to do. The
    // balance below is 125, from 12.5 times ten, and not 250.
    EXPECT_TRUE(s.pay().markPaid(number));
    EXPECT_FALSE(s.pay().markPaid(number));
  });
  EXPECT_EQ(call("Ttbpay/getTTB", {{"z", "1001"}, {"b", "player01"}}), (Value{{"z", 1}, {"c", "ok"}, {"b", "125"}}));
  Value wxTopUp = call("Wxh5ptb/wxpay", {{"z", "wx"}, {"b", "3"}, {"c", "player01"}});
  // Opening the page pays this top-up, which adds 3 times ten to the 125 and gives 155. The link
  // is in "c" here, while wxOrder() finds it in "data".
  ASSERT_TRUE(get(wxTopUp["c"].stringValue()).ok());
  EXPECT_EQ(call("Ttbpay/getTTB", {{"z", "1001"}, {"b", "player01"}})["b"], Value("155"));
  EXPECT_EQ(call("Wxh5ptb/wxpay", {{"z", "wx"}, {"b", "0"}, {"c", "player01"}})["b"], Value("金额错误"));

  // A free payment settles the order at once: status 11, and the poll finds it paid.
  channel.withState([](sim::ChannelState& s) { s.pay().freePayment = true; });
  // The same status 11 is under "code" in the Wx reply and under "z" in the Orvipay one.
  EXPECT_EQ(wxOrder("WX-FREE")["code"], Value(11));
  EXPECT_EQ(call("OrvipayappBillion/apppay", {{"z", "ovp"}, {"b", "1"}, {"x", "OVP-FREE"}, {"c", "player01"}})["z"],
            Value(11));
  // No pay page was opened for this order, so placing it was enough to settle it.
  EXPECT_EQ(poll("player01", "WX-FREE")["z"], Value(1));
}

TEST_F(ChannelSimPayTest, PayRecordsComeNewestFirstTenAPageAndFilterByStatus) {
  // Twelve orders split into a page of ten and a page of two; WX-3 is then the single paid one.
  for (int i = 1; i <= 12; ++i) wxOrder("WX-" + std::to_string(i));
  ASSERT_TRUE(get(channel.webBase() + "/wxpay/h5pay?order=WX-3").ok());
  // Returns just the "data" rows. An empty status means no filter, "1" selects paid orders and "0"
  // unpaid ones.
  auto records = [&](const std::string& status, const std::string& page) {
    return call("pay/payRecords", {{"z", "player01"}, {"b", "1001"}, {"c", status}, {"d", page}})["data"];
  };
  Value first = records("", "1");
  ASSERT_EQ(first.size(), 10u);
  EXPECT_EQ(first[0]["z"], Value("WX-12"));
  // The order was placed with "6"; records show amounts with two decimals.
  EXPECT_EQ(first[0]["b"], Value("6.00"));
  EXPECT_EQ(first[0]["paytype"], Value("wx"));
  Value second = records("", "2");
  ASSERT_EQ(second.size(), 2u);
  // The last row of the last page is the order placed first.
  EXPECT_EQ(second[1]["z"], Value("WX-1"));
  EXPECT_EQ(records("", "3").size(), 0u);
  Value paid = records("1", "1");
  ASSERT_EQ(paid.size(), 1u);
  EXPECT_EQ(paid[0]["z"], Value("WX-3"));
  // Eleven orders are unpaid, so the second page has one row: the filter applies before the pages
  // are cut.
  EXPECT_EQ(records("0", "2").size(), 1u);
  // An empty account name is refused instead of being answered with an empty list.
  EXPECT_EQ(call("pay/payRecords", {{"z", ""}})["code"], Value(0));
}

}  // namespace
}  // namespace channeltest
