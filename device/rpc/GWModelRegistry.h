// GWModelRegistry: the classes the JSON decoder can find by name, as the language runtime finds
// a class from its name. The built-in classes and the GWNumber boxes are always there; a model
// class is there once registered, together with every class it reaches (superclasses, the
// classes its properties name, its element classes). Classes are constants of the program, not
// state of one app, so the registry is program-wide rather than a Process singleton.
// Thread-safe.
#pragma once

#include <string_view>

#include "platform/foundation/ClassRegistry.h"

namespace device {

class GWClass;

class GWModelRegistry {
 public:
  static GWModelRegistry& shared();

  // True when the name now denotes this class (false: another class already holds the name).
  // The boolean lets a model's source register it from a namespace-scope initialiser.
  bool registerClass(const GWClass& cls);
  const GWClass* classNamed(std::string_view name) const;

 private:
  GWModelRegistry();
  void add(const GWClass& cls);  // with everything it reaches

  platform::ClassRegistry<const GWClass*> classes_;
};

}  // namespace device
