// The coupon replies as the channel SDK reads them, on arbitrary JSON (or, when the
// bytes are not JSON, on the text itself as a reply), at the top level and under each
// envelope's data key: the chooser's coupons, the coupon centre's one-page list and a
// page of my coupons, and the models made from their rows. No crash; no reader keeps
// more rows than its list has elements, a refused reply keeps none, and a page number
// is read only from a number or a text of digits.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "channel/pay/coupons/WCCouponsModel.h"
#include "channel/pay/coupons/WCCouponsVC.h"
#include "channel/pay/coupons/WCSuCouponModel.h"
#include "channel/pay/coupons/WCSuCouponVC.h"
#include "channel/pay/coupons/WCSuMyCouponVC.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/PagedReplyChecks.h"

using namespace channel;
using platform::Value;
using PageReply = WCRefreshViewController::PageReply;

namespace {

using fuzzcheck::elements;
using fuzzcheck::pageKeyReadable;

void readCoupons(const Value& reply) {
  auto coupons = WCCouponsVC::couponsFromReply(reply);
  if (coupons.size() > elements(reply["data"])) std::abort();
  if (!coupons.empty() && reply["code"].intValue() != 1) std::abort();
  for (const auto& coupon : coupons) (void)coupon.isGameOnly();

  PageReply list = WCSuCouponVC::voucherListFromReply(reply);
  if (list.rows.size() > elements(reply["c"]["data"])) std::abort();
  if (list.outcome != PageReply::Outcome::Success && !list.rows.empty()) std::abort();
  for (const auto& row : list.rows) (void)WCSuCouponModel::mj_objectWithKeyValues(row).isGet();

  PageReply page = WCSuMyCouponVC::pageFromReply(reply);
  if (page.rows.size() > elements(reply["lists"])) std::abort();
  if (page.nowPage.has_value() != pageKeyReadable(reply["now_page"])) std::abort();
  if (page.totalPage.has_value() != pageKeyReadable(reply["total_page"])) std::abort();
  for (const auto& row : page.rows) (void)WCSuCouponModel::mj_objectWithKeyValues(row).cidText();
}

}  // namespace

CORV_FUZZ_TARGET(coupon_replies) {
  std::string text(reinterpret_cast<const char*>(data), size);
  Value reply = Value::fromJSON(text).valueOr(Value(text));
  readCoupons(reply);
  readCoupons(Value{{"code", 1}, {"data", reply}});
  readCoupons(Value{{"a", 1}, {"c", Value{{"data", reply}}}});
  readCoupons(Value{{"lists", reply}, {"now_page", 1}, {"total_page", "2"}});
  return 0;
}
