// GWJsonHelper: the two facts about a model class the JSON mapping asks for: a property's type
// string, and the element class of a list or dictionary property (the class answered by the
// class method "<property>ElementClass"). Stateless; thread-safe.
#pragma once

#include <string>
#include <string_view>

namespace device {

class GWClass;
class GWModel;
class GWProperty;

class GWJsonHelper {
 public:
  // The type encoding, at most 63 characters: `@"NSString"`, `@"NSArray"`, "i", "B", ...
  static std::string typeStringForProperty(const GWProperty& property);
  // nullptr when the object's class has no such method; that is logged, and not an error.
  static const GWClass* elementClassForContainer(std::string_view propertyName, const GWModel& ofObject);
};

}  // namespace device
