#include "device/VAZezUzedivarIRE/Sources/TSCENTERBaseResult.h"

#include "device/rpc/GWModelRegistry.h"

namespace device {

const GWClass& TSCENTERBaseResult::gwClass() {
  static const GWClass cls(GWClass::model<TSCENTERBaseResult>({
      GWProperty::field("success", &TSCENTERBaseResult::success),
      GWProperty::field("resultCode", &TSCENTERBaseResult::resultCode),
  }));
  return cls;
}

namespace {

// Known to the decoder by name from the start, as a runtime knows every class it carries.
[[maybe_unused]] const bool kTSCENTERBaseResultRegistered =
    GWModelRegistry::shared().registerClass(TSCENTERBaseResult::gwClass());

}  // namespace

}  // namespace device
