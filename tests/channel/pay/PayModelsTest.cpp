#include <gtest/gtest.h>

#include "channel/pay/model/DiscountPayWay.h"
#include "channel/pay/model/GetMyDiscountResult.h"
#include "channel/pay/model/GetMyPtbResult.h"
#include "channel/pay/model/NotifyServer.h"
#include "channel/pay/model/OrderRecords.h"
#include "channel/pay/model/OrvipayInfo.h"
#include "channel/pay/model/PayWay.h"
#include "channel/pay/model/PtbPay.h"
#include "channel/pay/model/QuickPay.h"
#include "channel/pay/model/WeiXinInfo.h"

using namespace channel;
using platform::Value;

namespace {

// Every model against one reply that holds every key once, numbers among them: each
// field is its key's text, and a missing key leaves it empty.
TEST(PayModelsTest, EachModelReadsItsOwnKeysAsText) {
  const Value reply{{"z", 1}, {"b", 250}, {"c", "c-text"}, {"d", "d-text"}, {"code", "1"}, {"msg", "m"}};
  struct Case {
    const char* model;
    std::vector<std::string> got, want;
  } cases[] = {
      {"OrvipayInfo", {OrvipayInfo::responseWithDic(reply).signStr, OrvipayInfo::responseWithDic(reply).code},
       {"c-text", ""}},
      {"NotifyServer",
       [&] {
         NotifyServer n = NotifyServer::responseWithDic(reply);
         return std::vector<std::string>{n.code, n.messge, n.url, n.mesage};
       }(),
       {"1", "250", "c-text", ""}},
      {"PtbPay",
       [&] {
         PtbPay p = PtbPay::responseWithDic(reply);
         return std::vector<std::string>{p.code, p.mesage, p.orderID};
       }(),
       {"1", "c-text", "250"}},
      {"DiscountPayWay",
       [&] {
         DiscountPayWay p = DiscountPayWay::responseWithDic(reply);
         return std::vector<std::string>{p.code, p.mesage, p.orderID};
       }(),
       {"1", "c-text", "250"}},
      {"GetMyPtbResult",
       [&] {
         GetMyPtbResult r = GetMyPtbResult::responseWithDic(reply);
         return std::vector<std::string>{r.code, r.ptb, r.mesage};
       }(),
       {"1", "250", "c-text"}},
      {"GetMyDiscountResult",
       [&] {
         GetMyDiscountResult r = GetMyDiscountResult::responseWithDic(reply);
         return std::vector<std::string>{r.code, r.discountNum, r.mesage};
       }(),
       {"1", "250", "c-text"}},
      {"QuickPay",
       [&] {
         QuickPay q = QuickPay::responseWithDic(reply);
         return std::vector<std::string>{q.code, q.url, q.mesage, q.orderID};
       }(),
       {"1", "250", "c-text", "d-text"}},
      {"empty reply",
       [&] {
         PtbPay p = PtbPay::responseWithDic(Value());
         return std::vector<std::string>{p.code, p.mesage, p.orderID};
       }(),
       {"", "", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.model;
}

TEST(PayModelsTest, ListModelsKeepTheOrderAndSkipElementsThatAreNotDictionaries) {
  Value reply{{"code", 1},
              {"msg", "ok"},
              {"data", Value::array({Value{{"z", "O-1"}, {"b", 6}, {"paytype", "wx"}, {"create_time", 1700000000},
                                           {"d", "2023-11-14"}},
                                     "stray", 7, Value::null(), Value{{"z", "O-2"}}})}};
  OrderRecords records = OrderRecords::responseWithDic(reply);
  ASSERT_EQ(records.dataArray.size(), 2u);
  EXPECT_EQ(records.dataArray[0].orderID, "O-1");
  EXPECT_EQ(records.dataArray[0].amount, "6");
  EXPECT_EQ(records.dataArray[0].Paytype, "wx");
  EXPECT_EQ(records.dataArray[0].creatSinceTime, "1700000000");
  EXPECT_EQ(records.dataArray[0].creatTime, "2023-11-14");
  EXPECT_EQ(records.dataArray[1].orderID, "O-2");
  EXPECT_EQ(records.dataArray[1].amount, "");
  for (const Value& data : {Value("x"), Value::dictionary(), Value()})
    EXPECT_TRUE(OrderRecords::responseWithDic(Value{{"data", data}}).dataArray.empty()) << data.description();

  Value ways{{"code", 1},
             {"msg", "ok"},
             {"data", Value::array({Value{{"z", 5}, {"b", "Orvipay"}}, Value::array(), Value{{"z", "6"}}})}};
  PayWay way = PayWay::responseWithDic(ways);
  EXPECT_EQ(way.code, "1");
  EXPECT_EQ(way.mesage, "ok");
  ASSERT_EQ(way.data.size(), 2u);
  EXPECT_EQ(way.data[0].code, "5");
  EXPECT_EQ(way.data[0].mesage, "Orvipay");
  EXPECT_EQ(way.data[1].code, "6");
  EXPECT_TRUE(PayWay::responseWithDic(Value{{"data", "x"}}).data.empty());
}

TEST(PayModelsTest, WeiXinInfoReadsTheDataObjectAndFormatsTheTimestamp) {
  Value reply{{"data", Value{{"appid", "wxapp"}, {"noncestr", "n"}, {"package", "Sign=WXPay"}, {"partnerid", 123},
                             {"prepayid", "pp"}, {"sign", "s"}, {"timestamp", 1700000000}}}};
  WeiXinInfo info = WeiXinInfo::responseWithDic(reply);
  EXPECT_EQ(info.appid, "wxapp");
  EXPECT_EQ(info.noncestr, "n");
  EXPECT_EQ(info.package, "Sign=WXPay");
  EXPECT_EQ(info.partnerid, "123");
  EXPECT_EQ(info.prepayid, "pp");
  EXPECT_EQ(info.sign, "s");
  EXPECT_EQ(info.timestamp, "1700000000");
  WeiXinInfo none = WeiXinInfo::responseWithDic(Value{{"data", "not an object"}});
  EXPECT_EQ(none.appid, "");
  EXPECT_EQ(none.timestamp, "(null)");
}

}  // namespace
