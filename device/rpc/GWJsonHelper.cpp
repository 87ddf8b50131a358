/*
 * Both lookups read only what the property or the object's dynamic class declares, and change
 * neither.
 */
#include "device/rpc/GWJsonHelper.h"

#include "device/rpc/GWClass.h"
#include "device/rpc/GWModel.h"
#include "device/rpc/GWProperty.h"
#include "platform/foundation/Log.h"

namespace device {

namespace {
constexpr std::size_t kMaxTypeStringLength = 63;
}

std::string GWJsonHelper::typeStringForProperty(const GWProperty& property) {
  return property.type().substr(0, kMaxTypeStringLength);
}

const GWClass* GWJsonHelper::elementClassForContainer(std::string_view propertyName, const GWModel& ofObject) {
  // A property "items" gives the selector "itemsElementClass".
  std::string selector = std::string(propertyName) + "ElementClass";
  const GWClass& cls = ofObject.objectClass();
  // The lookup yields a reference to a function, and calling it here produces the class whose
  // address is returned.
  if (GWClassRef method = cls.elementClassMethod(selector)) return &method();
  platform::log("GWRpc", "+[" + cls.name() + " " + selector + "]: unrecognized selector sent to class " + cls.name());
  return nullptr;
}

}  // namespace device
