#include "device/VAZezUzedivarIRE/Sources/TSCENTERAppListCmdRequest.h"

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

}  // namespace device
