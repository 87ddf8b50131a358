#include "device/VAZezUzedivarIRE/Sources/TSCENTERBaseResult.h"

const GWClass& TSCENTERBaseResult::gwClass() {
  static const GWClass cls(GWClass::model<TSCENTERBaseResult>({
      GWProperty::field("success", &TSCENTERBaseResult::success),
      GWProperty::field("resultCode", &TSCENTERBaseResult::resultCode),
  }));
  return cls;
}
