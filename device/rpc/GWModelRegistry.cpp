/*
 * Keeps a table from class name to class, filled with the built-in classes on first use and
 * extended as models register. Registering collects everything reachable from a class first and
 * then enters the whole set, so a lookup by name also finds nested and inherited classes.
 */
#include "device/rpc/GWModelRegistry.h"

#include <set>
#include <vector>

#include "device/rpc/GWClass.h"
#include "device/rpc/GWNumber.h"

namespace device {

GWModelRegistry& GWModelRegistry::shared() {
  static GWModelRegistry registry;
  return registry;
}

GWModelRegistry::GWModelRegistry() {
  for (const GWClass* cls : {&GWClass::textClass(), &GWClass::listClass(), &GWClass::dictionaryClass(),
                             &GWClass::dateClass(), &GWClass::numberClass(), &GWBoolean::gwClass(),
                             &GWByte::gwClass(), &GWCharacter::gwClass(), &GWDouble::gwClass(),
                             &GWFloat::gwClass(), &GWInteger::gwClass(), &GWLong::gwClass(),
                             &GWShort::gwClass()}) {
    add(*cls);
  }
}

bool GWModelRegistry::registerClass(const GWClass& cls) {
  add(cls);
  // Looks the name up again instead of trusting the add, so registering the same class twice still
  // answers true.
  return classNamed(cls.name()) == &cls;
}

const GWClass* GWModelRegistry::classNamed(std::string_view name) const {
  // An unknown name gives nullptr.
  return classes_.classNamed(name).valueOr(nullptr);
}

void GWModelRegistry::add(const GWClass& cls) {
  // Walk the reachable classes before registering any: reaching one may build it, and building
  // a class must never wait on the registry.
  std::vector<const GWClass*> found;
  // Guards against cycles: a class with a property of its own type would otherwise be walked
  // forever.
  std::set<const GWClass*> seen;
  std::vector<const GWClass*> pending{&cls};
  while (!pending.empty()) {
    const GWClass* c = pending.back();
    pending.pop_back();
    // The null check ends the superclass chain, since a class without a superclass pushes a null
    // pointer.
    if (!c || !seen.insert(c).second) continue;
    found.push_back(c);
    pending.push_back(c->superclass());
    for (const auto& property : c->properties()) {
      if (property.valueClass()) pending.push_back(&property.valueClass()());
    }
    for (const auto& method : c->elementClasses()) pending.push_back(&method.elementClass());
  }
  for (const GWClass* c : found) classes_.registerClass(c->name(), c);
}

}  // namespace device
