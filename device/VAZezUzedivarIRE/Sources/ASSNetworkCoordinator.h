// ASSNetworkCoordinator: turns the security module's state into requests to its server
// and the answers back into reply dictionaries. The report's reply dictionary holds
// "success" (the number 1 or 0) and, after a success, each of "sdid", "token", "time",
// "wkeyon", "logon" and "appver" that the answer carried. Stateless; thread-safe.
#pragma once

#include <memory>
#include <string>

#include "device/VAZezUzedivarIRE/Sources/ASSStorageModel.h"
#include "device/VAZezUzedivarIRE/Sources/TSCENTERAppListCmdRequest.h"
#include "device/VAZezUzedivarIRE/Sources/TSCENTERAppListCmdResult.h"
#include "device/VAZezUzedivarIRE/Sources/TSCENTERDeviceDataReportRequest.h"
#include "device/VAZezUzedivarIRE/Sources/TSCENTERDeviceDataReportResult.h"
#include "platform/foundation/Value.h"

namespace device {

class ASSStaticInfoCollector;

class ASSNetworkCoordinator {
 public:
  // Reports the collected fingerprint with the model's sdid, token and time; a failed
  // or unanswered report gives {"success": 0}.
  static platform::Value updateStaticInfo(const ASSStaticInfoCollector& collector, const platform::Value& args,
                                          const ASSStorageModel& model);
  // os "ios", version "3", the model's fields ("" when missing), the task parameters'
  // "omidtoken" and the whole fingerprint; pubSdid and priSdid stay unset.
  static std::shared_ptr<TSCENTERDeviceDataReportRequest> generateStaticRequest(
      const ASSStaticInfoCollector& collector, const platform::Value& args, const ASSStorageModel& model);
  static platform::Value parseRPCResult(const std::shared_ptr<TSCENTERDeviceDataReportResult>& result);

  static std::shared_ptr<TSCENTERAppListCmdRequest> generateFirstApplistCmdRequest(const platform::Value& args,
                                                                                  const ASSStorageModel& model);
  static std::shared_ptr<TSCENTERAppListCmdRequest> generateSecondApplistCmdRequest(const platform::Value& args,
                                                                                   const ASSStorageModel& model,
                                                                                   const std::string& scanResult);
  // Keeps the command's list and version as the app-list setting (saved) and ends the
  // request in flight.
  static void saveApplistCmd(const TSCENTERAppListCmdResult& result);
};

}  // namespace device
