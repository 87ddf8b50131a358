#include "channel/core/net/WCHTTPDictionary.h"

namespace channel {

void setObjectForField(platform::Value& dictionary, const platform::Value& object, std::string_view field) {
  dictionary.set(field, object.isNone() ? platform::Value("") : object);
}

void setObjectForFKField(platform::Value& dictionary, const platform::Value& object, std::string_view field) {
  dictionary.set(field, object.isNone() ? platform::Value::null() : object);
}

void setObjectForTMField(platform::Value& dictionary, const platform::Value& object, std::string_view field) {
  dictionary.set(field, object.isNone() ? platform::Value(0) : object);
}

void setObjectForOPField(platform::Value& dictionary, const platform::Value& object, std::string_view field) {
  if (!object.isNone()) dictionary.set(field, object);
}

void setObjectForOPField(platform::Value& dictionary, const std::optional<std::string>& object, std::string_view field) {
  if (object) dictionary.set(field, *object);
}

}  // namespace channel
