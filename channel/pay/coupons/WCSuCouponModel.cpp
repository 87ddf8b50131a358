#include "channel/pay/coupons/WCSuCouponModel.h"

#include "channel/core/model/WCReplyEnvelope.h"

namespace channel {

namespace {

std::string textOf(const platform::Value& dic, const char* key) {
  return WCReplyEnvelope::text(dic, key).value_or(std::string());
}

}  // namespace

WCSuCouponModel WCSuCouponModel::mj_objectWithKeyValues(const platform::Value& dic) {
  WCSuCouponModel model;
  if (!dic.isDictionary()) return model;
  model.gamename = textOf(dic, "gamename");
  model.time = textOf(dic, "time");
  const platform::Value& cid = dic["cid"];
  if (cid.isNumber() || cid.isString()) model.cid = cid;
  model.coupon_money = textOf(dic, "coupon_money");
  model.pay_money = textOf(dic, "pay_money");
  model.is_get = textOf(dic, "is_get");
  model.end_time = textOf(dic, "end_time");
  return model;
}

}  // namespace channel
