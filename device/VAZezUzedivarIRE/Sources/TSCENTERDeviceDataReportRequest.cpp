#include "device/VAZezUzedivarIRE/Sources/TSCENTERDeviceDataReportRequest.h"

#include "device/rpc/GWModelRegistry.h"

namespace device {

using Request = TSCENTERDeviceDataReportRequest;

const GWClass& TSCENTERDeviceDataReportRequest::gwClass() {
  static const GWClass cls(GWClass::model<Request>(
      {
          GWProperty::field("os", &Request::os),
          GWProperty::field("sdid", &Request::sdid),
          GWProperty::field("pubSdid", &Request::pubSdid),
          GWProperty::field("priSdid", &Request::priSdid),
          GWProperty::field("token", &Request::token),
          GWProperty::field("omidToken", &Request::omidToken),
          GWProperty::field("version", &Request::version),
          GWProperty::field("lastTime", &Request::lastTime),
          GWProperty::field("dataMap", &Request::dataMap),
      },
      {{"dataMapElementClass", &GWClass::textClass}}));
  return cls;
}

namespace {

// Known to the decoder by name from the start, as a runtime knows every class it carries.
[[maybe_unused]] const bool kRegistered = GWModelRegistry::shared().registerClass(TSCENTERDeviceDataReportRequest::gwClass());

}  // namespace

}  // namespace device
