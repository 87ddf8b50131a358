/*
 * Turns one dictionary of the coupon reply into a plain model and tells from its game id whether
 * it is tied to a game.
 */
#include "channel/pay/coupons/WCCouponsModel.h"

#include "channel/core/model/WCReplyEnvelope.h"

namespace channel {

WCCouponsModel WCCouponsModel::initWithDictionary(const platform::Value& dic) {
  WCCouponsModel model;
  // Anything but a dictionary yields a model of empty texts, which isUsable() reports as not
  // usable.
  if (!dic.isDictionary()) return model;
  model.gamename = WCReplyEnvelope::textOrEmpty(dic, "gamename");
  model.cid = WCReplyEnvelope::textOrEmpty(dic, "cid");
  model.coupon_name = WCReplyEnvelope::textOrEmpty(dic, "coupon_name");
  model.pay_money = WCReplyEnvelope::textOrEmpty(dic, "pay_money");
  model.coupon_money = WCReplyEnvelope::textOrEmpty(dic, "coupon_money");
  model.av_time = WCReplyEnvelope::textOrEmpty(dic, "av_time");
  model.av = WCReplyEnvelope::textOrEmpty(dic, "av");
  model.gid = WCReplyEnvelope::textOrEmpty(dic, "gid");
  return model;
}

bool WCCouponsModel::isGameOnly() const { return platform::Value(gid).intValue() != 0; }

}  // namespace channel
