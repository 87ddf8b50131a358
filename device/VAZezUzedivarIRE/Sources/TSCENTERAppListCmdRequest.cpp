#include "device/VAZezUzedivarIRE/Sources/TSCENTERAppListCmdRequest.h"

#include "device/rpc/GWModelRegistry.h"

namespace device {

using Request = TSCENTERAppListCmdRequest;

const GWClass& TSCENTERAppListCmdRequest::gwClass() {
  static const GWClass cls(GWClass::model<Request>({
      GWProperty::field("os", &Request::os),
      GWProperty::field("userId", &Request::userId),
      GWProperty::field("sdid", &Request::sdid),
      GWProperty::field("token", &Request::token),
      GWProperty::field("applist", &Request::applist),
  }));
  return cls;
}

namespace {

// Known to the decoder by name from the start, as a runtime knows every class it carries.
[[maybe_unused]] const bool kRegistered = GWModelRegistry::shared().registerClass(TSCENTERAppListCmdRequest::gwClass());

}  // namespace

}  // namespace device
