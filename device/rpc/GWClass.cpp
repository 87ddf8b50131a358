/*
 * Supplies the built-in class descriptions and the two lookups that climb the superclass chain.
 * Each built-in is a function-local static, so it is constructed once, on first use, and its
 * address stays the same for later callers.
 */
#include "device/rpc/GWClass.h"

namespace device {

namespace {

// Leaves create unset, so create() on a built-in gives nullptr.
GWClass::Definition builtin(std::string name, GWClass::Kind kind) {
  GWClass::Definition d;
  d.name = std::move(name);
  d.kind = kind;
  return d;
}

}  // namespace

const GWClass& GWClass::textClass() {
  static const GWClass cls(builtin("NSString", Kind::Text));
  return cls;
}

const GWClass& GWClass::listClass() {
  static const GWClass cls(builtin("NSArray", Kind::List));
  return cls;
}

const GWClass& GWClass::dictionaryClass() {
  static const GWClass cls(builtin("NSDictionary", Kind::Dictionary));
  return cls;
}

const GWClass& GWClass::dateClass() {
  static const GWClass cls(builtin("NSDate", Kind::Date));
  return cls;
}

const GWClass& GWClass::numberClass() {
  static const GWClass cls(builtin("NSNumber", Kind::Number));
  return cls;
}

// The nearest class wins, so a subclass can override an inherited selector by declaring it again.
GWClassRef GWClass::elementClassMethod(std::string_view selector) const {
  for (const GWClass* c = this; c; c = c->superclass()) {
    for (const auto& method : c->d_.elementClasses) {
      if (method.selector == selector) return method.elementClass;
    }
  }
  return nullptr;
}

GWClass::JsonFactory GWClass::jsonFactory() const {
  for (const GWClass* c = this; c; c = c->superclass()) {
    if (c->d_.jsonFactory) return c->d_.jsonFactory;
  }
  return nullptr;
}

}  // namespace device
