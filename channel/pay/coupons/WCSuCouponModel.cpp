/*
 * Reads one voucher from a reply dictionary; input of any other type gives a model with its
 * defaults.
 */
#include "channel/pay/coupons/WCSuCouponModel.h"

#include "channel/core/model/WCReplyEnvelope.h"

namespace channel {

WCSuCouponModel WCSuCouponModel::mj_objectWithKeyValues(const platform::Value& dic) {
  WCSuCouponModel model;
  if (!dic.isDictionary()) return model;
  model.gamename = WCReplyEnvelope::textOrEmpty(dic, "gamename");
  model.time = WCReplyEnvelope::textOrEmpty(dic, "time");
  const platform::Value& cid = dic["cid"];
  // The id keeps the type it arrived in, number or string, and cidText() makes the text later.
  if (cid.isNumber() || cid.isString()) model.cid = cid;
  model.coupon_money = WCReplyEnvelope::textOrEmpty(dic, "coupon_money");
  model.pay_money = WCReplyEnvelope::textOrEmpty(dic, "pay_money");
  model.is_get = WCReplyEnvelope::textOrEmpty(dic, "is_get");
  model.end_time = WCReplyEnvelope::textOrEmpty(dic, "end_time");
  return model;
}

}  // namespace channel
