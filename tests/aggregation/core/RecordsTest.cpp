/*
 * Passes loose game-side values into the role and order records and checks the text or numbers
 * that the getters and description() give back. Tables drive the role setters, with a new record
 * for each row so that no value carries over. The main contract is how null and an absent value
 * read afterwards, since that differs from field to field. The last two tests fill one record step
 * by step and compare its whole description, which fixes line order, labels and number format.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "aggregation/core/TesselSDKGameRoleInfo.h"
#include "aggregation/core/TesselSDKPayOrderInfo.h"
#include "platform/foundation/Value.h"

using aggregation::TesselSDKGameRoleInfo;
using aggregation::TesselSDKPayOrderInfo;
using platform::Value;

namespace {

TEST(RecordsTest, CreationTimeIsStoredInWholeSeconds) {
  // The setter takes milliseconds or seconds, as text or number, and keeps seconds as text.
  // 1700000000999 is divided to 1700000000.999 and rounds up to 1700000001, while 1700000000 is
  // kept undivided. Text without a number becomes "0", but null and none become an empty string.
  struct {
    const char* name;
    Value given;
    std::string stored;
  } cases[] = {
      {"milliseconds text", "1700000000123", "1700000000"},
      {"milliseconds rounded", "1700000000500", "1700000000"},  // 1700000000.5 rounds to even
      {"milliseconds number", Value(1700000000999LL), "1700000001"},
      {"seconds text", "1700000000", "1700000000"},
      {"seconds number", 1700000000, "1700000000"},
      {"fraction", "12.6", "13"},
      {"no number", "abc", "0"},
      {"null", Value::null(), ""},
      {"none", Value(), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TesselSDKGameRoleInfo role;
    role.setCreatTime(c.given);
    EXPECT_EQ(role.creatTime(), c.stored);
  }
  // A record whose setter was never called reads "0", so leaving the time out is not the same as
  // passing null.
  EXPECT_EQ(TesselSDKGameRoleInfo().creatTime(), "0");
}

TEST(RecordsTest, RoleSettersTurnWhatTheGameGivesIntoText) {
  using Setter = std::function<void(TesselSDKGameRoleInfo&, const Value&)>;
  using Getter = std::function<Value(const TesselSDKGameRoleInfo&)>;
  // Each row sends one value through a setter and reads it back with the matching getter. Null has
  // no common result: the server name turns it into "<null>", the profession into "", the VIP
  // level into "0" and the gender into its default. The lambdas make the call with a Value
  // argument where the row does not name the setter directly.
  struct {
    const char* name;
    Setter set;
    Getter get;
    Value given;
    Value read;
  } cases[] = {
      {"role id number", &TesselSDKGameRoleInfo::setGameRoleID, &TesselSDKGameRoleInfo::gameRoleID, 42, "42"},
      {"server id text", &TesselSDKGameRoleInfo::setServerId, &TesselSDKGameRoleInfo::serverId, "s1", "s1"},
      {"server name null", &TesselSDKGameRoleInfo::setServerName, &TesselSDKGameRoleInfo::serverName, Value::null(),
       "<null>"},
      {"party id none", &TesselSDKGameRoleInfo::setPartyId, &TesselSDKGameRoleInfo::partyId, Value(), "(null)"},
      {"profession null", &TesselSDKGameRoleInfo::setProfession, &TesselSDKGameRoleInfo::profession, Value::null(), ""},
      {"profession id number", &TesselSDKGameRoleInfo::setProfessionId, &TesselSDKGameRoleInfo::professionId, 3, "3"},
      {"party role id none", &TesselSDKGameRoleInfo::setPartyRoleId, &TesselSDKGameRoleInfo::partyRoleId, Value(), ""},
      {"party role name text", &TesselSDKGameRoleInfo::setPartyRoleName, &TesselSDKGameRoleInfo::partyRoleName, "elder",
       "elder"},
      {"vip level number", [](auto& r, const Value& v) { r.setVipLevel(v); }, &TesselSDKGameRoleInfo::vipLevel, 7, "7"},
      {"vip level null", [](auto& r, const Value& v) { r.setVipLevel(v); }, &TesselSDKGameRoleInfo::vipLevel,
       Value::null(), "0"},
      {"balance decimal", [](auto& r, const Value& v) { r.setGameUserBalance(v); },
       &TesselSDKGameRoleInfo::gameUserBalance, 12.5, "12.5"},
      {"level text", [](auto& r, const Value& v) { r.setGameUserLevel(v); }, &TesselSDKGameRoleInfo::gameUserLevel,
       "30", "30"},
      {"fight power null", [](auto& r, const Value& v) { r.setFightPower(v); }, &TesselSDKGameRoleInfo::fightPower,
       Value::null(), "0"},
      {"gender null", [](auto& r, const Value& v) { r.setRoleGender(v); }, &TesselSDKGameRoleInfo::roleGender,
       Value::null(), "男"},
      {"gender text", [](auto& r, const Value& v) { r.setRoleGender(v); }, &TesselSDKGameRoleInfo::roleGender, "女",
       "女"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TesselSDKGameRoleInfo role;
    c.set(role, c.given);
    EXPECT_EQ(c.get(role), c.read);
  }
}

TEST(RecordsTest, FreshRoleHasItsDefaultsAndDescribesItself) {
  TesselSDKGameRoleInfo fresh;
  EXPECT_EQ(fresh.vipLevel(), "0");
  EXPECT_EQ(fresh.gameUserBalance(), "0");
  EXPECT_EQ(fresh.gameUserLevel(), "0");
  EXPECT_EQ(fresh.fightPower(), "0");
  EXPECT_EQ(fresh.roleGender(), "男");
  // Unlike the levels and balances above, the role id has no default and stays none until it is
  // set.
  EXPECT_TRUE(fresh.gameRoleID().isNone());

  // The gender is left unset on purpose of the description check below, which then has to show the
  // default.
  TesselSDKGameRoleInfo role;
  role.setServerId(1);
  role.setServerName("S1");
  role.setGameRoleName("Hero");
  role.setGameRoleID(42);
  role.setGameUserBalance(100);
  role.setVipLevel(2);
  role.setGameUserLevel(30);
  role.setPartyName("Guild");
  role.setPartyId(9);
  role.setPartyRoleId(Value::null());
  role.setPartyRoleName("elder");
  role.setProfession("mage");
  role.setProfessionId(5);
  role.setFightPower(9000);
  role.setCreatTime("1700000000000");
  // Lines follow the record's own order, not the order of the setter calls: the role name precedes
  // the role id, for example. The null party role id keeps its label with nothing after the colon,
  // and the millisecond creation time appears as 1700000000.
  EXPECT_EQ(role.description(),
            "角色信息:\n服务器ID:1\n服务器名称:S1\n角色名:Hero\n角色ID:42\n虚拟货品余额:100\nVIP等级:2\n玩家等级:30\n"
            "公会名称:Guild\n公会id:9\n公会角色id:\n公会角色名:elder\n职业名称:mage\n职业id:5\n角色性别:男\n"
            "角色战力值:9000\n角色创建时间:1700000000");
}

TEST(RecordsTest, OrderKeepsTextIdsAndDescribesItself) {
  auto order = TesselSDKPayOrderInfo::info();
  EXPECT_EQ(order->count(), 0u);
  EXPECT_EQ(order->price(), 0.0f);
  EXPECT_TRUE(order->quantifier().isNone());
  EXPECT_NE(order, TesselSDKPayOrderInfo::info());  // a new record each time

  order->setGoodsID(1001);
  order->setProductName("Gem");
  // Null becomes visible text in this field, whereas the quantifier below turns null into an empty
  // string.
  order->setCpOrderID(Value::null());
  order->setCount(3);
  order->setAmount(6.0f);
  order->setCallbackUrl("https://cp.example/cb");
  order->setExtrasParams("a=1&b=2");
  EXPECT_EQ(order->goodsID(), Value("1001"));
  EXPECT_EQ(order->cpOrderID(), Value("<null>"));

  // The quantifier has three distinct states: none before the first call, empty text after null,
  // and the number's text after a number.
  order->setQuantifier(Value::null());
  EXPECT_EQ(order->quantifier(), Value(""));
  order->setQuantifier(10);
  EXPECT_EQ(order->quantifier(), Value("10"));

  // The amount is printed with two decimals, so 6.0f gives 6.00, while the count stays a plain
  // integer. The quantifier was set to 10 above, yet it has no line here.
  EXPECT_EQ(
      order->description(),
      "订单信息：\n商品ID:1001\n商品名称:Gem\ncp订单ID:<null>\n数量:3\n总价:6.00\n回调地址:https://cp.example/cb\n"
      "扩展参数:a=1&b=2");
}

}  // namespace
