/*
 * Each send method takes the same steps: file the configuration for its operation, make the
 * service call with the wait limit, and pass what came back through outcome, which turns a timeout
 * or a failure into an empty value. The configuration has to be filed before the call that is to
 * use it. The typed cast at the end gives null for an empty value, and only the report method
 * replaces that null with a fresh result.
 */
#include "device/VAZezUzedivarIRE/Sources/ASSRPCUpdater.h"

#include "device/VAZezUzedivarIRE/Sources/ASSCommon.h"
#include "device/VAZezUzedivarIRE/Sources/ASSDemoHelper.h"
#include "device/VAZezUzedivarIRE/Sources/TSCENTERAppListCmdService.h"
#include "device/VAZezUzedivarIRE/Sources/TSCENTERDeviceDataReportService.h"
#include "device/rpc/GWRpcClient.h"

namespace device {

void ASSRPCUpdater::installConfig(std::string_view operationType, bool networkActivityIndicatorVisible,
                                  bool requestGZip) {
  auto config = std::make_shared<GWRpcConfig>();
  // Read at each call, so a changed environment mode counts from the next request on.
  config->gatewayURL = ASSCommon::getRPCURL();
  config->networkActivityIndicatorVisible = networkActivityIndicatorVisible;
  config->requestGZip = requestGZip;
  // Filed under its operation type, so a report and a log upload in flight together keep
  // their own settings.
  config->operationType = std::string(operationType);
  GWRpcClient::defaultClient().setConfig(std::move(config), GWRpcConfigManager::kGlobalScope);
}

GWValue ASSRPCUpdater::outcome(std::string_view operationType, GWRpcWaitResult waited) {
  // Tested before the failure, so a call that ran out of time is logged as a timeout and its
  // result is not read.
  if (!waited.answered) {
    ASSDemoHelper::presentErrorOnDemo(std::string(operationType) + " got no answer in time");
    return {};
  }
  if (waited.failure) {
    ASSDemoHelper::presentErrorOnDemo(std::string(operationType) + " failed with code " +
                                      std::to_string(waited.failure->code()) + ": " + waited.failure->reason());
    return {};
  }
  return std::move(waited.result);
}

std::shared_ptr<TSCENTERDeviceDataReportResult> ASSRPCUpdater::sendStaticRequest(
    const std::shared_ptr<TSCENTERDeviceDataReportRequest>& request) {
  // The flags are the activity indicator, then compression: a report runs without the indicator,
  // while the app-list calls show it.
  installConfig(TSCENTERDeviceDataReportService::kReportOperation, false, true);
  GWValue answer = outcome(TSCENTERDeviceDataReportService::kReportOperation,
                           TSCENTERDeviceDataReportService().reportStaticData(request, waitLimit_));
  if (auto result = answer.objectAs<TSCENTERDeviceDataReportResult>()) return result;
  // Lets the caller read success without a null check; parseRPCResult turns this result into
  // {"success": 0}.
  return std::make_shared<TSCENTERDeviceDataReportResult>();
}

std::shared_ptr<TSCENTERAppListCmdResult> ASSRPCUpdater::sendFirstApplistCmdRequest(
    const std::shared_ptr<TSCENTERAppListCmdRequest>& request) {
  installConfig(TSCENTERAppListCmdService::kGetOperation, true, true);
  // Null after a timeout or a failure, so callers must test it before handing the result to
  // saveApplistCmd, which takes a reference.
  return outcome(TSCENTERAppListCmdService::kGetOperation,
                 TSCENTERAppListCmdService().getAppListCmd(request, waitLimit_))
      .objectAs<TSCENTERAppListCmdResult>();
}

std::shared_ptr<TSCENTERAppListCmdResult> ASSRPCUpdater::sendSecondApplistCmdRequest(
    const std::shared_ptr<TSCENTERAppListCmdRequest>& request) {
  installConfig(TSCENTERAppListCmdService::kReGetOperation, true, true);
  return outcome(TSCENTERAppListCmdService::kReGetOperation,
                 TSCENTERAppListCmdService().reGetAppListCmd(request, waitLimit_))
      .objectAs<TSCENTERAppListCmdResult>();
}

}  // namespace device
