#include "device/rpc/GWJsonEncoder.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>

#include "device/rpc/GWClass.h"
#include "device/rpc/GWModel.h"
#include "device/rpc/GWNumber.h"
#include "platform/foundation/Value.h"

namespace device {

namespace {

// A number's description, except that what JSON cannot hold (no number at all, NaN, the
// infinities) is written as null instead of breaking the document.
std::string numberJSON(const platform::Value& number) {
  if (!number.isNumber()) return "null";
  if (number.type() == platform::Value::Type::Double && !std::isfinite(number.doubleValue())) return "null";
  return number.description();
}

std::string dateJSON(const platform::Date& date) {
  double ms = date.secondsSince1970 * 1000;
  if (!std::isfinite(ms)) return "null";
  if (ms == std::floor(ms) && std::fabs(ms) < 0x1p53) return std::to_string(static_cast<std::int64_t>(ms));
  return platform::formatDouble(ms);
}

}  // namespace

const std::string& GWJsonEncoder::encodeObject(const GWValue& object) {
  if (object.isMissing() || (object.plain() && object.plain()->isDate())) return json_;
  if (auto* list = object.list()) {
    encodeArray(*list);
  } else if (auto* map = object.map()) {
    encodeDictionary(*map);
  } else if (auto model = object.object()) {
    encodeObject(*model, model->objectClass(), false);
  } else {
    json_ += "{}";  // the class of a plain value declares no properties
  }
  return json_;
}

void GWJsonEncoder::encodeArray(const GWValue::List& array) {
  json_ += '[';
  for (const auto& item : array) appendValue(item, Slot::List);
  close(']');
}

void GWJsonEncoder::encodeDictionary(const GWValue::Map& dictionary) {
  json_ += '{';
  for (const auto& [key, item] : dictionary) {
    if (item.isMissing()) continue;
    appendKey(key);
    appendValue(item, Slot::DictionaryValue);
  }
  close('}');
}

void GWJsonEncoder::encodeObject(const GWModel& object, const GWClass& ofClass, bool recusive) {
  if (!recusive) json_ += '{';
  const GWClass* superclass = ofClass.superclass();
  if (superclass && superclass->kind() != GWClass::Kind::Date) encodeObject(object, *superclass, true);
  for (const auto& property : ofClass.properties()) {
    GWValue value;
    try {
      value = property.get(object);
    } catch (const std::exception&) {
      continue;  // an unreadable property is left out, as key-value reading would
    }
    if (value.isMissing() || value.isNull()) continue;
    appendKey(property.name());
    appendValue(value, Slot::Property);
  }
  if (!recusive) close('}');
}

std::string GWJsonEncoder::jsonValueFrom(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 3);
  platform::appendJsonString(text, false, out);
  out += ',';
  return out;
}

std::string GWJsonEncoder::normalizePropertyName(std::string_view name) {
  if (name.size() >= 3 && name.substr(0, 2) == "is" && name[2] >= 'A' && name[2] <= 'Z') {
    std::string out(1, static_cast<char>(name[2] - 'A' + 'a'));
    out += name.substr(3);
    return out;
  }
  return std::string(name);
}

void GWJsonEncoder::appendValue(const GWValue& value, Slot slot) {
  if (value.isMissing()) {
    if (slot == Slot::List) json_ += "null,";
    return;
  }
  if (const platform::Value* plain = value.plain()) {
    switch (plain->type()) {
      case platform::Value::Type::Null:
        // As a dictionary value the null marker is written like any object of a class without
        // properties.
        json_ += slot == Slot::List ? "null," : "{},";
        return;
      case platform::Value::Type::String: json_ += jsonValueFrom(*plain->string()); return;
      case platform::Value::Type::Date: json_ += dateJSON(*plain->date()) + ","; return;
      case platform::Value::Type::Data: json_ += "{},"; return;  // data declares no properties
      default: json_ += numberJSON(*plain) + ","; return;
    }
  }
  if (auto* list = value.list()) {
    encodeArray(*list);
  } else if (auto* map = value.map()) {
    encodeDictionary(*map);
  } else {
    auto model = value.object();
    auto* box = dynamic_cast<const GWNumber*>(model.get());
    if (box && slot != Slot::DictionaryValue) {
      json_ += numberJSON(box->number());
    } else {
      encodeObject(*model, model->objectClass(), false);
    }
  }
  json_ += ',';
}

void GWJsonEncoder::appendKey(std::string_view key) {
  // Keys go through the same escaping as values: a quote mark in a key must not end the string.
  platform::appendJsonString(key, false, json_);
  json_ += ':';
}

void GWJsonEncoder::close(char bracket) {
  if (!json_.empty() && json_.back() == ',') json_.pop_back();
  json_ += bracket;
}

}  // namespace device
