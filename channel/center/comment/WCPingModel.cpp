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

std::string text(const Value& dic, const char* key) { return WCReplyEnvelope::textOrEmpty(dic, key); }

std::int64_t number(const Value& dic, const char* key) {
  const Value& v = dic[key];
  return v.isString() || v.isNumber() ? v.integerValue() : 0;
}

}  // namespace

double WCPingModel::headH() {
  if (headHValue != 0) return headHValue;
  const double width = platform::Screen::mainScreen().bounds().width() - kHeadWidthInset;
  headHValue = NSStringURLEncode::getHeightWithText(content, width, kHeadFontSize) + kHeadFixedHeight;
  return headHValue;
}

std::shared_ptr<WCPingModel> WCPingModel::mj_objectWithKeyValues(const Value& dic) {
  auto m = std::make_shared<WCPingModel>();
  m->setKeyValues(dic);
  return m;
}

void WCPingModel::setKeyValues(const Value& dic) {
  if (!dic.isDictionary()) return;
  const std::string oldContent = content;
  full_name = text(dic, "full_name");
  content = text(dic, "content");
  createtime = text(dic, "createtime");
  plpic = text(dic, "plpic");
  avatar = text(dic, "avatar");
  number_reply = number(dic, "number_reply");
  good = number(dic, "good");
  isgood = number(dic, "isgood");
  level = number(dic, "level");
  goldcoin = number(dic, "goldcoin");
  Id = number(dic, "id");
  vippic = text(dic, "vippic");
  paypic = dic["paypic"].isDictionary() ? dic["paypic"] : Value::dictionary();
  // The cached height belongs to the text it was measured for.
  if (content != oldContent) headHValue = 0;
}

}  // namespace channel
