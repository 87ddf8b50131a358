#include "channel/pay/coupons/WCCouponsModel.h"

#include "channel/core/model/WCReplyEnvelope.h"

namespace channel {

namespace {

std::string textOf(const platform::Value& dic, const char* key) {
  return WCReplyEnvelope::text(dic, key).value_or(std::string());
}

}  // namespace

WCCouponsModel WCCouponsModel::initWithDictionary(const platform::Value& dic) {
  WCCouponsModel model;
  if (!dic.isDictionary()) return model;
  model.gamename = textOf(dic, "gamename");
  model.cid = textOf(dic, "cid");
  model.coupon_name = textOf(dic, "coupon_name");
  model.pay_money = textOf(dic, "pay_money");
  model.coupon_money = textOf(dic, "coupon_money");
  model.av_time = textOf(dic, "av_time");
  model.av = textOf(dic, "av");
  model.gid = textOf(dic, "gid");
  return model;
}

bool WCCouponsModel::isGameOnly() const { return platform::Value(gid).intValue() != 0; }

}  // namespace channel
