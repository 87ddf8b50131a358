#include "device/VAZezUzedivarIRE/Sources/TSCENTERBaseResult.h"

namespace device {

const GWClass& TSCENTERBaseResult::gwClass() {
  static const GWClass cls(GWClass::model<TSCENTERBaseResult>({
      GWProperty::field("success", &TSCENTERBaseResult::success),
      GWProperty::field("resultCode", &TSCENTERBaseResult::resultCode),
  }));
  return cls;
}

}  // namespace device
