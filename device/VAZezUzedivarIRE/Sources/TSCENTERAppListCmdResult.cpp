#include "device/VAZezUzedivarIRE/Sources/TSCENTERAppListCmdResult.h"

namespace device {

const GWClass& TSCENTERAppListCmdResult::gwClass() {
  static const GWClass cls(GWClass::model<TSCENTERAppListCmdResult>({
      GWProperty::field("appListData", &TSCENTERAppListCmdResult::appListData),
      GWProperty::field("appListVer", &TSCENTERAppListCmdResult::appListVer),
  }));
  return cls;
}

}  // namespace device
