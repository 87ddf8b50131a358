#include "channel/center/bookings/WCSuOrderModel.h"

#include "channel/core/model/WCReplyEnvelope.h"

namespace channel {

using platform::Value;

namespace {

bool scalar(const Value& v) { return v.isString() || v.isNumber(); }

std::string text(const Value& dic, const char* key) { return WCReplyEnvelope::textOrEmpty(dic, key); }

}  // namespace

WCSuOrderModel WCSuOrderModel::mj_objectWithKeyValues(const Value& dic) {
  WCSuOrderModel m;
  if (!dic.isDictionary()) return m;
  if (scalar(dic["id"])) m.gid = dic["id"];
  if (scalar(dic["downloadnum"])) m.downloadnum = dic["downloadnum"];
  m.pic1 = text(dic, "pic1");
  m.welfare = text(dic, "welfare");
  m.booking = text(dic, "booking");
  m.box_discount = text(dic, "box_discount");
  m.gamesize = text(dic, "gamesize");
  m.gamename = text(dic, "gamename");
  const Value& tags = dic["fuli"];
  if (tags.isArray())
    for (std::size_t i = 0; i < tags.size(); ++i)
      if (scalar(tags[i])) m.fuli.push_back(tags[i].stringValue());
  return m;
}

}  // namespace channel
