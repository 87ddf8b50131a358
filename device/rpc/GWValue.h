// GWValue: any object the JSON model mapping reads or writes (what an untyped object reference
// holds there): missing, the null marker, a number, a text, a date, data, a list, a dictionary or
// a model object (GWNumber boxes included). Scalars keep their platform::Value form; lists and
// dictionaries hold GWValues so that model objects can sit inside them.
// A value type: copying shares the model objects inside. Not safe to mutate concurrently.
#pragma once

#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/foundation/Value.h"

namespace device {

class GWModel;

class GWValue {
 public:
  using List = std::vector<GWValue>;
  using Map = std::map<std::string, GWValue, std::less<>>;

  GWValue() = default;  // missing
  // Arrays and dictionaries become List and Map (recursively); none becomes missing.
  GWValue(platform::Value plain);
  template <class T>
    requires(std::constructible_from<platform::Value, T> && !std::is_same_v<std::decay_t<T>, std::nullptr_t> &&
             !std::is_same_v<std::decay_t<T>, platform::Value>)
  GWValue(T&& plain) : GWValue(platform::Value(std::forward<T>(plain))) {}
  GWValue(List list) : v_(std::move(list)) {}
  GWValue(Map map) : v_(std::move(map)) {}
  GWValue(std::shared_ptr<GWModel> object);  // a null pointer is missing
  template <class M>
    requires std::derived_from<M, GWModel>
  GWValue(std::shared_ptr<M> object) : GWValue(std::shared_ptr<GWModel>(std::move(object))) {}

  static GWValue null() { return GWValue(platform::Value::null()); }
  // A float as the platform number that prints in the float's own shortest form ("0.1", not
  // "0.10000000149011612") and reads back as the same float.
  static platform::Value floatNumber(float f);

  bool isMissing() const { return std::holds_alternative<std::monostate>(v_); }
  bool isNull() const { return plain() && plain()->isNull(); }
  // The null marker, a number, a text, a date or data; nullptr for the other kinds.
  const platform::Value* plain() const { return std::get_if<platform::Value>(&v_); }
  const std::string* text() const { return plain() ? plain()->string() : nullptr; }
  const List* list() const { return std::get_if<List>(&v_); }
  const Map* map() const { return std::get_if<Map>(&v_); }
  std::shared_ptr<GWModel> object() const;
  template <class M>
  std::shared_ptr<M> objectAs() const {
    return std::dynamic_pointer_cast<M>(object());
  }

  // For messages: "missing", "null", "number", "text", "date", "data", "list", "dictionary" or
  // the class name of a model object.
  std::string kindName() const;

  // Model objects compare by identity, everything else by value.
  bool operator==(const GWValue& o) const;

 private:
  std::variant<std::monostate, platform::Value, List, Map, std::shared_ptr<GWModel>> v_;
};

}  // namespace device
