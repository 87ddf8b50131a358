// GWProperty: one declared property of a model class: its name (the JSON key), its type encoding
// (`@"NSString"`, `@"NSArray"`, `@"GWInteger"`, "i", "q", "B", "d", ...) and how to read and
// write it as a GWValue. GWProperty::field builds one from a data member and deduces the type
// encoding from the member's C++ type (see GWFieldTraits.h for the supported types).
// Immutable once built; safe to share across threads.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "device/rpc/GWFieldTraits.h"
#include "device/rpc/GWValue.h"

namespace device {

class GWModel;

class GWProperty {
 public:
  using Getter = std::function<GWValue(const GWModel&)>;
  using Setter = std::function<void(GWModel&, const GWValue&)>;

  // valueClass: the class an object type encoding names, when it is known at compile time.
  GWProperty(std::string name, std::string type, Getter get, Setter set, GWClassRef valueClass = nullptr)
      : name_(std::move(name)),
        type_(std::move(type)),
        get_(std::move(get)),
        set_(std::move(set)),
        valueClass_(valueClass) {}

  template <class M, class F>
  static GWProperty field(std::string name, F M::*member) {
    using Traits = GWFieldTraits<F>;
    std::string key = name;
    return GWProperty(
        std::move(name), Traits::type(),
        [member, key](const GWModel& object) { return Traits::get(gwfield::owner<const M>(object, key).*member); },
        [member, key](GWModel& object, const GWValue& value) {
          Traits::set(gwfield::owner<M>(object, key).*member, value, key);
        },
        Traits::valueClass());
  }

  const std::string& name() const { return name_; }
  const std::string& type() const { return type_; }
  GWClassRef valueClass() const { return valueClass_; }
  // Both raise GWJsonException when the object is not of the declaring class, and set when the
  // value does not fit the property (the null marker into a scalar, a list into a text, ...).
  GWValue get(const GWModel& object) const { return get_(object); }
  void set(GWModel& object, const GWValue& value) const { set_(object, value); }

 private:
  std::string name_;
  std::string type_;
  Getter get_;
  Setter set_;
  GWClassRef valueClass_;
};

}  // namespace device
