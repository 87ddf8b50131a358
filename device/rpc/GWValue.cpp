/*
 * Sorts a platform value into one variant alternative at construction, recursing through
 * containers, so that the accessors and kindName() need only test which alternative is held.
 */
#include "device/rpc/GWValue.h"

#include <charconv>
#include <cstdlib>

#include "device/rpc/GWModel.h"

namespace device {

GWValue::GWValue(platform::Value plain) {
  switch (plain.type()) {
    case platform::Value::Type::None: return;
    case platform::Value::Type::Array: {
      List list;
      list.reserve(plain.size());
      for (const auto& item : plain.asArray()) list.emplace_back(item);
      v_ = std::move(list);
      return;
    }
    case platform::Value::Type::Dictionary: {
      Map map;
      for (const auto& [key, item] : plain.asDictionary()) map.emplace(key, GWValue(item));
      v_ = std::move(map);
      return;
    }
    // Null lands here too and is stored, so it stays distinct from missing.
    default: v_ = std::move(plain);
  }
}

GWValue::GWValue(std::shared_ptr<GWModel> object) {
  // Storing a null pointer would select the object alternative, making isMissing() false and
  // leaving kindName() to dereference a null plain().
  if (object) v_ = std::move(object);
}

platform::Value GWValue::floatNumber(float f) {
  char buf[32];
  // to_chars adds no terminator, so one byte is held back for the one strtod needs.
  auto res = std::to_chars(buf, buf + sizeof buf - 1, f);
  *res.ptr = '\0';
  return platform::Value(std::strtod(buf, nullptr));
}

std::shared_ptr<GWModel> GWValue::object() const {
  if (auto* o = std::get_if<std::shared_ptr<GWModel>>(&v_)) return *o;
  return nullptr;
}

std::string GWValue::kindName() const {
  if (isMissing()) return "missing";
  if (list()) return "list";
  if (map()) return "dictionary";
  if (auto o = object()) return o->className();
  // The checks above exclude the other alternatives, so plain() is non-null here.
  switch (plain()->type()) {
    case platform::Value::Type::Null: return "null";
    case platform::Value::Type::String: return "text";
    case platform::Value::Type::Date: return "date";
    case platform::Value::Type::Data: return "data";
    default: return "number";
  }
}

// Different alternatives never compare equal: an empty list is not a missing value.
bool GWValue::operator==(const GWValue& o) const { return v_ == o.v_; }

}  // namespace device
