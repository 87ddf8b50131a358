/*
 * Describes the report's properties in one table and registers it by name during start-up, so the
 * RPC layer can work with the request without code of its own for it.
 */
#include "device/VAZezUzedivarIRE/Sources/TSCENTERDeviceDataReportRequest.h"

#include "device/rpc/GWModelRegistry.h"

namespace device {

using ReportRequest = TSCENTERDeviceDataReportRequest;

const GWClass& TSCENTERDeviceDataReportRequest::gwClass() {
  // Built on first use, so it is ready even when the registration below asks for it during static
  // initialisation. Entry order is the order in the JSON. The last argument gives the element
  // class of dataMap, which is text.
  static const GWClass cls(GWClass::model<ReportRequest>(
      {
          GWProperty::field("os", &ReportRequest::os),
          GWProperty::field("sdid", &ReportRequest::sdid),
          GWProperty::field("pubSdid", &ReportRequest::pubSdid),
          GWProperty::field("priSdid", &ReportRequest::priSdid),
          GWProperty::field("token", &ReportRequest::token),
          GWProperty::field("omidToken", &ReportRequest::omidToken),
          GWProperty::field("version", &ReportRequest::version),
          GWProperty::field("lastTime", &ReportRequest::lastTime),
          GWProperty::field("dataMap", &ReportRequest::dataMap),
      },
      {{"dataMapElementClass", &GWClass::textClass}}));
  return cls;
}

namespace {

// Known to the decoder by name from the start, as a runtime knows every class it carries.
[[maybe_unused]] const bool kTSCENTERDeviceDataReportRequestRegistered =
    GWModelRegistry::shared().registerClass(TSCENTERDeviceDataReportRequest::gwClass());

}  // namespace

}  // namespace device
