// GWModel: base of every object the JSON model mapping reads and writes property by property
// (request and result classes, GWNumber boxes). Its GWClass lists the properties each class
// declares, standing in for the run-time introspection the mapping was built on.
// A model class derives from GWModelOf<Itself, Superclass> and provides
//   static constexpr std::string_view kClassName = "...";  and  static const GWClass& gwClass();
// (see GWClass::model). Models are plain data: not safe to mutate concurrently.
#pragma once

#include <string>

namespace device {

class GWClass;

class GWModel {
 public:
  virtual ~GWModel() = default;
  // The class of the object's dynamic type.
  virtual const GWClass& objectClass() const = 0;
  const std::string& className() const;
};

template <class Derived, class Base = GWModel>
class GWModelOf : public Base {
 public:
  using GWSuperclass = Base;
  const GWClass& objectClass() const override { return Derived::gwClass(); }
};

}  // namespace device
