#include "device/VAZezUzedivarIRE/Sources/TSCENTERAppListCmdRequest.h"

#include "device/rpc/GWModelRegistry.h"

namespace device {

using AppListRequest = TSCENTERAppListCmdRequest;

const GWClass& TSCENTERAppListCmdRequest::gwClass() {
  static const GWClass cls(GWClass::model<AppListRequest>({
      GWProperty::field("os", &AppListRequest::os),
      GWProperty::field("userId", &AppListRequest::userId),
      GWProperty::field("sdid", &AppListRequest::sdid),
      GWProperty::field("token", &AppListRequest::token),
      GWProperty::field("applist", &AppListRequest::applist),
  }));
  return cls;
}

namespace {

// Known to the decoder by name from the start, as a runtime knows every class it carries.
[[maybe_unused]] const bool kTSCENTERAppListCmdRequestRegistered =
    GWModelRegistry::shared().registerClass(TSCENTERAppListCmdRequest::gwClass());

}  // namespace

}  // namespace device
