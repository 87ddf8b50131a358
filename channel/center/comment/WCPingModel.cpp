/*
 * Fills a comment from a server dictionary and works out its header height on demand.
 * mj_objectWithKeyValues makes a new object, while setKeyValues refills one in place, so its other
 * holders see the new values. The cached height links the two halves: new text has to reset it.
 */
#include "channel/center/comment/WCPingModel.h"

#include "channel/core/model/WCReplyEnvelope.h"
#include "channel/core/util/NSStringURLEncode.h"
#include "platform/ui/Screen.h"

namespace channel {

using platform::Value;

namespace {

constexpr double kHeadWidthInset = 32;
constexpr double kHeadFontSize = 13;
constexpr double kHeadFixedHeight = 147.5;

std::int64_t number(const Value& dic, const char* key) {
  const Value& v = dic[key];
  return v.isString() || v.isNumber() ? v.integerValue() : 0;
}

}  // namespace

double WCPingModel::headH() {
  if (headHValue != 0) return headHValue;
  const double width = platform::Screen::mainScreen().bounds().width() - kHeadWidthInset;
  // On a screen 375 wide the text gets 343; if it is 48 high there, the header is 195.5.
  headHValue = NSStringURLEncode::getHeightWithText(content, width, kHeadFontSize) + kHeadFixedHeight;
  return headHValue;
}

std::shared_ptr<WCPingModel> WCPingModel::mj_objectWithKeyValues(const Value& dic) {
  auto m = std::make_shared<WCPingModel>();
  m->setKeyValues(dic);
  return m;
}

void WCPingModel::setKeyValues(const Value& dic) {
  // Anything but a dictionary leaves the object as it was, whereas a key missing from a dictionary
  // clears its field.
  if (!dic.isDictionary()) return;
  const std::string oldContent = content;
  full_name = WCReplyEnvelope::textOrEmpty(dic, "full_name");
  content = WCReplyEnvelope::textOrEmpty(dic, "content");
  createtime = WCReplyEnvelope::textOrEmpty(dic, "createtime");
  plpic = WCReplyEnvelope::textOrEmpty(dic, "plpic");
  avatar = WCReplyEnvelope::textOrEmpty(dic, "avatar");
  number_reply = number(dic, "number_reply");
  good = number(dic, "good");
  isgood = number(dic, "isgood");
  level = number(dic, "level");
  goldcoin = number(dic, "goldcoin");
  Id = number(dic, "id");
  vippic = WCReplyEnvelope::textOrEmpty(dic, "vippic");
  // Stays a dictionary whatever was sent, so payPicURL can look up its key.
  paypic = dic["paypic"].isDictionary() ? dic["paypic"] : Value::dictionary();
  // The cached height belongs to the text it was measured for.
  if (content != oldContent) headHValue = 0;
}

}  // namespace channel
