#include "device/VAZezUzedivarIRE/Sources/TSCENTERAppListCmdResult.h"

#include "device/rpc/GWModelRegistry.h"

namespace device {

const GWClass& TSCENTERAppListCmdResult::gwClass() {
  static const GWClass cls(GWClass::model<TSCENTERAppListCmdResult>({
      GWProperty::field("appListData", &TSCENTERAppListCmdResult::appListData),
      GWProperty::field("appListVer", &TSCENTERAppListCmdResult::appListVer),
  }));
  return cls;
}

namespace {

// Known to the decoder by name from the start, as a runtime knows every class it carries.
[[maybe_unused]] const bool kTSCENTERAppListCmdResultRegistered =
    GWModelRegistry::shared().registerClass(TSCENTERAppListCmdResult::gwClass());

}  // namespace

}  // namespace device
