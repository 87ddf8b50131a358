// GWFieldTraits<F>: how a data member of C++ type F appears to the JSON model mapping, for
// GWProperty::field. Supported member types and their type encodings:
//   bool "B"; integers "c" "C" "s" "S" "i" "I" "q" "Q" by size and sign; float "f"; double "d";
//   std::optional<std::string> `@"NSString"`; std::optional<platform::Date> `@"NSDate"`;
//   std::shared_ptr<M> for a model class M `@"<M::kClassName>"`;
//   std::optional<std::vector<E>> `@"NSArray"`; std::optional<std::map<std::string, E>> `@"NSDictionary"`
//     with E one of std::string, std::shared_ptr<M>, GWValue;
//   GWValue "@" (any object; from JSON it takes numbers only, as the type names no class to read into).
// An empty optional or null pointer is a missing value, so an unset text is never confused
// with "". Container elements that do not fit E (a number in a list of texts) are left out.
// Stateless; safe from any thread.
#pragma once

#include <cfloat>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "device/rpc/GWJsonException.h"
#include "device/rpc/GWModel.h"
#include "device/rpc/GWValue.h"
#include "platform/foundation/Value.h"

namespace device {

class GWClass;
using GWClassRef = const GWClass& (*)();

namespace gwfield {

template <class T>
concept Scalar = std::is_same_v<T, bool> || std::is_same_v<T, float> || std::is_same_v<T, double> ||
                 (std::is_integral_v<T> && sizeof(T) <= 8);

template <class M>
concept Model = std::derived_from<M, GWModel>;

[[noreturn]] inline void typeMismatch(const std::string& property, const GWValue& value) {
  throw GWJsonException("NSInvalidArgumentException",
                        "The property \"" + property + "\" cannot take a value of kind " + value.kindName() + ".");
}

// The declaring class's part of an object, as key-value coding would find it.
template <class M>
M& owner(std::conditional_t<std::is_const_v<M>, const GWModel&, GWModel&> object, const std::string& key) {
  if (auto* m = dynamic_cast<M*>(&object)) return *m;
  throw GWJsonException("NSUnknownKeyException", "[<" + object.className() +
                                                     "> valueForUndefinedKey:]: this class is not key value "
                                                     "coding-compliant for the key " +
                                                     key + ".");
}

template <Scalar T>
constexpr char scalarEncoding() {
  if constexpr (std::is_same_v<T, bool>) return 'B';
  else if constexpr (std::is_same_v<T, float>) return 'f';
  else if constexpr (std::is_same_v<T, double>) return 'd';
  else if constexpr (sizeof(T) == 1) return std::is_signed_v<T> ? 'c' : 'C';
  else if constexpr (sizeof(T) == 2) return std::is_signed_v<T> ? 's' : 'S';
  else if constexpr (sizeof(T) == 4) return std::is_signed_v<T> ? 'i' : 'I';
  else return std::is_signed_v<T> ? 'q' : 'Q';
}

// Unboxing a platform number into a C scalar the way the platform number's accessors do:
// integers narrow by truncation, fractions toward zero (saturating), out-of-range floats to infinity.
template <Scalar T>
T scalarFrom(const platform::Value& n) {
  if constexpr (std::is_same_v<T, bool>) {
    return n.boolValue();
  } else if constexpr (std::is_same_v<T, float>) {
    double d = n.doubleValue();
    if (std::isfinite(d) && std::fabs(d) > FLT_MAX) return d > 0 ? HUGE_VALF : -HUGE_VALF;
    return static_cast<float>(d);
  } else if constexpr (std::is_same_v<T, double>) {
    return n.doubleValue();
  } else if constexpr (std::is_unsigned_v<T> && sizeof(T) == 8) {
    if (n.type() == platform::Value::Type::Double && n.doubleValue() >= 0x1p63) {
      return n.doubleValue() >= 0x1p64 ? std::numeric_limits<T>::max() : static_cast<T>(n.doubleValue());
    }
    return static_cast<T>(n.integerValue());
  } else {
    return static_cast<T>(n.integerValue());
  }
}

template <Scalar T>
platform::Value scalarValue(T v) {
  if constexpr (std::is_same_v<T, float>)
    return GWValue::floatNumber(v);
  else
    return platform::Value(v);
}

template <class E>
struct Element;

template <>
struct Element<std::string> {
  static GWValue toValue(const std::string& e) { return GWValue(e); }
  static std::optional<std::string> fromValue(const GWValue& v) {
    if (auto* t = v.text()) return *t;
    return std::nullopt;
  }
};

template <Model M>
struct Element<std::shared_ptr<M>> {
  static GWValue toValue(const std::shared_ptr<M>& e) { return GWValue(e); }
  static std::optional<std::shared_ptr<M>> fromValue(const GWValue& v) {
    if (auto m = v.objectAs<M>()) return m;
    return std::nullopt;
  }
};

template <>
struct Element<GWValue> {
  static GWValue toValue(const GWValue& e) { return e; }
  static std::optional<GWValue> fromValue(const GWValue& v) { return v; }
};

}  // namespace gwfield

template <class F>
struct GWFieldTraits;  // a member type without a specialisation cannot be a property

template <gwfield::Scalar T>
struct GWFieldTraits<T> {
  static std::string type() { return std::string(1, gwfield::scalarEncoding<T>()); }
  static GWClassRef valueClass() { return nullptr; }
  static GWValue get(const T& field) { return gwfield::scalarValue(field); }
  static void set(T& field, const GWValue& value, const std::string& name) {
    const platform::Value* p = value.plain();
    if (!p || !p->isNumber()) gwfield::typeMismatch(name, value);
    field = gwfield::scalarFrom<T>(*p);
  }
};

template <>
struct GWFieldTraits<std::optional<std::string>> {
  static std::string type() { return "@\"NSString\""; }
  static GWClassRef valueClass() { return nullptr; }
  static GWValue get(const std::optional<std::string>& field) { return field ? GWValue(*field) : GWValue(); }
  static void set(std::optional<std::string>& field, const GWValue& value, const std::string& name) {
    if (auto* t = value.text())
      field = *t;
    else if (value.isMissing() || value.isNull())
      field.reset();
    else
      gwfield::typeMismatch(name, value);
  }
};

template <>
struct GWFieldTraits<std::optional<platform::Date>> {
  static std::string type() { return "@\"NSDate\""; }
  static GWClassRef valueClass() { return nullptr; }
  static GWValue get(const std::optional<platform::Date>& field) { return field ? GWValue(*field) : GWValue(); }
  static void set(std::optional<platform::Date>& field, const GWValue& value, const std::string& name) {
    if (auto* d = value.plain() ? value.plain()->date() : nullptr)
      field = *d;
    else if (value.isMissing() || value.isNull())
      field.reset();
    else
      gwfield::typeMismatch(name, value);
  }
};

template <gwfield::Model M>
struct GWFieldTraits<std::shared_ptr<M>> {
  static std::string type() { return "@\"" + std::string(M::kClassName) + "\""; }
  static GWClassRef valueClass() { return &M::gwClass; }
  static GWValue get(const std::shared_ptr<M>& field) { return GWValue(field); }
  static void set(std::shared_ptr<M>& field, const GWValue& value, const std::string& name) {
    if (value.isMissing() || value.isNull())
      field.reset();
    else if (auto m = value.objectAs<M>())
      field = std::move(m);
    else
      gwfield::typeMismatch(name, value);
  }
};

template <class E>
struct GWFieldTraits<std::optional<std::vector<E>>> {
  using Element = gwfield::Element<E>;
  static std::string type() { return "@\"NSArray\""; }
  static GWClassRef valueClass() { return nullptr; }
  static GWValue get(const std::optional<std::vector<E>>& field) {
    if (!field) return {};
    GWValue::List out;
    out.reserve(field->size());
    for (const auto& e : *field) out.push_back(Element::toValue(e));
    return out;
  }
  static void set(std::optional<std::vector<E>>& field, const GWValue& value, const std::string& name) {
    if (value.isMissing() || value.isNull()) {
      field.reset();
      return;
    }
    const GWValue::List* list = value.list();
    if (!list) gwfield::typeMismatch(name, value);
    std::vector<E> out;
    for (const auto& item : *list) {
      if (auto e = Element::fromValue(item)) out.push_back(std::move(*e));
    }
    field = std::move(out);
  }
};

template <class E, class Compare>
struct GWFieldTraits<std::optional<std::map<std::string, E, Compare>>> {
  using Element = gwfield::Element<E>;
  using Field = std::optional<std::map<std::string, E, Compare>>;
  static std::string type() { return "@\"NSDictionary\""; }
  static GWClassRef valueClass() { return nullptr; }
  static GWValue get(const Field& field) {
    if (!field) return {};
    GWValue::Map out;
    for (const auto& [key, e] : *field) out.emplace(key, Element::toValue(e));
    return out;
  }
  static void set(Field& field, const GWValue& value, const std::string& name) {
    if (value.isMissing() || value.isNull()) {
      field.reset();
      return;
    }
    const GWValue::Map* map = value.map();
    if (!map) gwfield::typeMismatch(name, value);
    std::map<std::string, E, Compare> out;
    for (const auto& [key, item] : *map) {
      if (auto e = Element::fromValue(item)) out.emplace(key, std::move(*e));
    }
    field = std::move(out);
  }
};

template <>
struct GWFieldTraits<GWValue> {
  static std::string type() { return "@"; }
  static GWClassRef valueClass() { return nullptr; }
  static GWValue get(const GWValue& field) { return field; }
  static void set(GWValue& field, const GWValue& value, const std::string&) { field = value; }
};

}  // namespace device
