// GWClass: what the JSON model mapping knows of one class, in place of run-time introspection:
// its name, its superclass, the properties it declares itself (in declaration order), how to
// create an instance, and its element-class methods ("<property>ElementClass", naming the class
// of a list's or dictionary's elements). The built-in classes stand for the platform's text,
// list, dictionary, date and number classes.
// A model class builds its GWClass once (GWClass::model) and never changes it: safe to read from
// any thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "device/rpc/GWModel.h"
#include "device/rpc/GWProperty.h"
#include "platform/foundation/Value.h"

namespace device {

class GWClass {
 public:
  enum class Kind { Model, Text, List, Dictionary, Date, Number };
  using Factory = std::shared_ptr<GWModel> (*)();
  // Makes an instance from a JSON value, or nothing (the GWNumber boxes' factories).
  using JsonFactory = std::shared_ptr<GWModel> (*)(const platform::Value&);

  // A class method "<property>ElementClass" answering the element class of that container property.
  struct ElementClass {
    std::string selector;
    GWClassRef elementClass;
  };

  struct Definition {
    std::string name;
    Kind kind = Kind::Model;
    GWClassRef superclass = nullptr;  // nullptr: the root class
    Factory create = nullptr;         // nullptr: cannot be instantiated
    std::vector<GWProperty> properties;
    std::vector<ElementClass> elementClasses;
    JsonFactory jsonFactory = nullptr;
  };

  explicit GWClass(Definition definition) : d_(std::move(definition)) {}
  GWClass(const GWClass&) = delete;
  GWClass& operator=(const GWClass&) = delete;

  // The class of model T, a GWModelOf<T, Superclass> with kClassName; created with make_shared<T>().
  template <class T>
  static Definition model(std::vector<GWProperty> properties, std::vector<ElementClass> elementClasses = {}) {
    Definition d;
    d.name = std::string(T::kClassName);
    if constexpr (!std::is_same_v<typename T::GWSuperclass, GWModel>) d.superclass = &T::GWSuperclass::gwClass;
    d.create = []() -> std::shared_ptr<GWModel> { return std::make_shared<T>(); };
    d.properties = std::move(properties);
    d.elementClasses = std::move(elementClasses);
    return d;
  }

  static const GWClass& textClass();        // "NSString"
  static const GWClass& listClass();        // "NSArray"
  static const GWClass& dictionaryClass();  // "NSDictionary"
  static const GWClass& dateClass();        // "NSDate"
  static const GWClass& numberClass();      // "NSNumber"

  const std::string& name() const { return d_.name; }
  Kind kind() const { return d_.kind; }
  const GWClass* superclass() const { return d_.superclass ? &d_.superclass() : nullptr; }
  // Declared by this class only; inherited ones belong to the superclasses.
  const std::vector<GWProperty>& properties() const { return d_.properties; }
  const std::vector<ElementClass>& elementClasses() const { return d_.elementClasses; }
  // A new instance, or nullptr when the class cannot be instantiated.
  std::shared_ptr<GWModel> create() const { return d_.create ? d_.create() : nullptr; }
  // The class method answering `selector`, searched up the superclasses; nullptr when none answers.
  GWClassRef elementClassMethod(std::string_view selector) const;
  // The JSON factory of this class or its nearest superclass that has one.
  JsonFactory jsonFactory() const;

 private:
  Definition d_;
};

}  // namespace device
