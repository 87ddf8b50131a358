#include "device/VAZezUzedivarIRE/Sources/TSCENTERDeviceDataReportResult.h"

#include "device/rpc/GWModelRegistry.h"

namespace device {

using Result = TSCENTERDeviceDataReportResult;

const GWClass& TSCENTERDeviceDataReportResult::gwClass() {
  static const GWClass cls(GWClass::model<Result>({
      GWProperty::field("sdid", &Result::sdid),
      GWProperty::field("token", &Result::token),
      GWProperty::field("currentTime", &Result::currentTime),
      GWProperty::field("version", &Result::version),
      GWProperty::field("wkeySwitch", &Result::wkeySwitch),
      GWProperty::field("bugTrackSwitch", &Result::bugTrackSwitch),
      GWProperty::field("appListVer", &Result::appListVer),
  }));
  return cls;
}

namespace {

// Known to the decoder by name from the start, as a runtime knows every class it carries.
[[maybe_unused]] const bool kRegistered = GWModelRegistry::shared().registerClass(TSCENTERDeviceDataReportResult::gwClass());

}  // namespace

}  // namespace device
