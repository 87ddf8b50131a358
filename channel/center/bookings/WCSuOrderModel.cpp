/*
 * Turns one reply dictionary into a game, field by field, so that a value of the wrong type costs
 * that field alone; anything but a dictionary gives an empty game.
 */
#include "channel/center/bookings/WCSuOrderModel.h"

#include "channel/core/model/WCReplyEnvelope.h"

namespace channel {

using platform::Value;

namespace {

bool scalar(const Value& v) { return v.isString() || v.isNumber(); }

}  // namespace

WCSuOrderModel WCSuOrderModel::mj_objectWithKeyValues(const Value& dic) {
  WCSuOrderModel m;
  if (!dic.isDictionary()) return m;
  if (scalar(dic["id"])) m.gid = dic["id"];
  if (scalar(dic["downloadnum"])) m.downloadnum = dic["downloadnum"];
  m.pic1 = WCReplyEnvelope::textOrEmpty(dic, "pic1");
  m.welfare = WCReplyEnvelope::textOrEmpty(dic, "welfare");
  m.booking = WCReplyEnvelope::textOrEmpty(dic, "booking");
  m.box_discount = WCReplyEnvelope::textOrEmpty(dic, "box_discount");
  m.gamesize = WCReplyEnvelope::textOrEmpty(dic, "gamesize");
  m.gamename = WCReplyEnvelope::textOrEmpty(dic, "gamename");
  // Elements that are neither text nor number are skipped and leave no gap: "a", a dictionary and
  // "b" give two tags, "a" and "b".
  const Value& tags = dic["fuli"];
  if (tags.isArray())
    for (std::size_t i = 0; i < tags.size(); ++i)
      if (scalar(tags[i])) m.fuli.push_back(tags[i].stringValue());
  return m;
}

}  // namespace channel
