#include "channel/core/net/WCHTTPDictionary.h"

#include "channel/core/ShareVale.h"

namespace channel {

void setObjectForField(platform::Value& dictionary, const platform::Value& object, std::string_view field) {
  // Only a none Value counts as missing; a present "" or 0 is stored as given.
  dictionary.set(field, object.isNone() ? platform::Value("") : object);
}

void setObjectForFKField(platform::Value& dictionary, const platform::Value& object, std::string_view field) {
  dictionary.set(field, object.isNone() ? platform::Value::null() : object);
}

void setObjectForTMField(platform::Value& dictionary, const platform::Value& object, std::string_view field) {
  dictionary.set(field, object.isNone() ? platform::Value(0) : object);
}

void setObjectForOPField(platform::Value& dictionary, const platform::Value& object, std::string_view field) {
  // Skipping the set leaves an earlier value under the same field in place.
  if (!object.isNone()) dictionary.set(field, object);
}

void setObjectForOPField(platform::Value& dictionary, const std::optional<std::string>& object, std::string_view field) {
  // An optional that holds "" is present, so the field is sent empty.
  if (object) dictionary.set(field, *object);
}

platform::Value userCenterParameters() {
  // The values are read at this moment; a dictionary built earlier does not follow later changes.
  ShareVale& share = ShareVale::sharedInstance();
  platform::Value parameters = platform::Value::dictionary();
  setObjectForOPField(parameters, share.userName(), "username");
  setObjectForOPField(parameters, share.gameID(), "gid");
  setObjectForOPField(parameters, share.chanelid(), "cpsId");
  setObjectForOPField(parameters, share.appID(), "appid");
  return parameters;
}

}  // namespace channel
