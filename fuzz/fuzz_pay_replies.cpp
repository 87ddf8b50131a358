// The pay replies as the channel SDK reads them, on arbitrary JSON (or, when the bytes
// are not JSON, on the text itself as a reply): every pay model and the pay-way reading,
// on the reply and on its "data". No crash; list models never hold more entries than
// "data" has elements, and the pay way found is the "d" of an element of "data".
#include <cstdint>
#include <cstdlib>
#include <string>

#include "channel/pay/api/WCPayAPI.h"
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
#include "fuzz/FuzzTarget.h"

using namespace channel;
using platform::Value;

namespace {

void readPayReplies(const Value& reply) {
  (void)OrvipayInfo::responseWithDic(reply);
  (void)NotifyServer::responseWithDic(reply);
  (void)PtbPay::responseWithDic(reply);
  (void)DiscountPayWay::responseWithDic(reply);
  (void)GetMyPtbResult::responseWithDic(reply);
  (void)GetMyDiscountResult::responseWithDic(reply);
  (void)QuickPay::responseWithDic(reply);
  (void)WeiXinInfo::responseWithDic(reply);

  const Value& data = reply["data"];
  const std::size_t elements = data.isArray() ? data.size() : 0;
  if (OrderRecords::responseWithDic(reply).dataArray.size() > elements) std::abort();
  if (PayWay::responseWithDic(reply).data.size() > elements) std::abort();
  std::optional<Value> way = WCPayAPI::firstPayWayDetail(data);
  if (way) {
    bool found = false;
    for (std::size_t i = 0; i < elements && !found; ++i) found = data.at(i)["d"] == *way;
    if (!found) std::abort();
  }
}

}  // namespace

CORV_FUZZ_TARGET(pay_replies) {
  std::string text(reinterpret_cast<const char*>(data), size);
  Value reply = Value::fromJSON(text).valueOr(Value(text));
  readPayReplies(reply);
  readPayReplies(Value{{"data", reply}});
  return 0;
}
