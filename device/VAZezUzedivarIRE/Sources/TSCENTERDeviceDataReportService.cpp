/*
 * Hands the fingerprint report to the shared call with its operation name and result class,
 * blocking the caller for at most waitLimit.
 */
#include "device/VAZezUzedivarIRE/Sources/TSCENTERDeviceDataReportService.h"

#include "device/VAZezUzedivarIRE/Sources/TSCENTERDeviceDataReportResult.h"

namespace device {

GWRpcWaitResult TSCENTERDeviceDataReportService::reportStaticData(
    const std::shared_ptr<TSCENTERDeviceDataReportRequest>& request, platform::Duration waitLimit) {
  return call(kReportOperation, TSCENTERDeviceDataReportResult::gwClass(), GWValue(request), waitLimit);
}

}  // namespace device
