// TSCENTERDeviceDataReportService: the fingerprint report of the security-token
// service. Stateless; thread-safe.
#pragma once

#include <memory>

#include "device/VAZezUzedivarIRE/Sources/TSCENTERDeviceDataReportRequest.h"
#include "device/VAZezUzedivarIRE/Sources/TSCENTERRpcService.h"

namespace device {

class TSCENTERDeviceDataReportService : public TSCENTERRpcService {
 public:
  static constexpr const char* kReportOperation = "orvipay.security.wkeyDFP.staticData.report";

  // The result, when answered in time, is a TSCENTERDeviceDataReportResult.
  GWRpcWaitResult reportStaticData(const std::shared_ptr<TSCENTERDeviceDataReportRequest>& request,
                                   platform::Duration waitLimit);
};

}  // namespace device
