#include "device/VAZezUzedivarIRE/Sources/TSCENTERDeviceDataReportResult.h"

#include "device/rpc/GWModelRegistry.h"

namespace device {

using ReportResult = TSCENTERDeviceDataReportResult;

const GWClass& TSCENTERDeviceDataReportResult::gwClass() {
  static const GWClass cls(GWClass::model<ReportResult>({
      GWProperty::field("sdid", &ReportResult::sdid),
      GWProperty::field("token", &ReportResult::token),
      GWProperty::field("currentTime", &ReportResult::currentTime),
      GWProperty::field("version", &ReportResult::version),
      GWProperty::field("wkeySwitch", &ReportResult::wkeySwitch),
      GWProperty::field("bugTrackSwitch", &ReportResult::bugTrackSwitch),
      GWProperty::field("appListVer", &ReportResult::appListVer),
  }));
  return cls;
}

namespace {

// Known to the decoder by name from the start, as a runtime knows every class it carries.
[[maybe_unused]] const bool kTSCENTERDeviceDataReportResultRegistered =
    GWModelRegistry::shared().registerClass(TSCENTERDeviceDataReportResult::gwClass());

}  // namespace

}  // namespace device
