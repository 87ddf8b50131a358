// ASSRPCUpdater: runs the security module's calls to its server as plain synchronous
// calls that always return: each installs its configuration for its own operation
// (the current gateway, its compression and indicator flags), runs on the RPC client's
// network thread and is waited for at most waitLimit: the waiting thread, a worker of
// the pool, is the only one it holds. A failure or a call still running
// when the wait ends gives the preset result and a line in the module's error log; an
// answer that comes later is dropped by the RPC client. One per call; thread-safe.
#pragma once

#include <memory>
#include <string_view>

#include "device/VAZezUzedivarIRE/Sources/TSCENTERAppListCmdRequest.h"
#include "device/VAZezUzedivarIRE/Sources/TSCENTERAppListCmdResult.h"
#include "device/VAZezUzedivarIRE/Sources/TSCENTERDeviceDataReportRequest.h"
#include "device/VAZezUzedivarIRE/Sources/TSCENTERDeviceDataReportResult.h"
#include "device/rpc/GWValue.h"
#include "platform/dispatch/Clock.h"

namespace device {

struct GWRpcWaitResult;

class ASSRPCUpdater {
 public:
  static constexpr platform::Duration kWaitLimit = platform::seconds(30);

  explicit ASSRPCUpdater(platform::Duration waitLimit = kWaitLimit) : waitLimit_(waitLimit) {}

  // Never null: the answer, else a new result that has not succeeded.
  std::shared_ptr<TSCENTERDeviceDataReportResult> sendStaticRequest(
      const std::shared_ptr<TSCENTERDeviceDataReportRequest>& request);
  // Null unless a result was answered in time.
  std::shared_ptr<TSCENTERAppListCmdResult> sendFirstApplistCmdRequest(
      const std::shared_ptr<TSCENTERAppListCmdRequest>& request);
  std::shared_ptr<TSCENTERAppListCmdResult> sendSecondApplistCmdRequest(
      const std::shared_ptr<TSCENTERAppListCmdRequest>& request);

  // Files a configuration for one operation type with the default client, replacing the
  // one before: the gateway of the current environment mode and the two flags.
  static void installConfig(std::string_view operationType, bool networkActivityIndicatorVisible, bool requestGZip);

 private:
  // The answered result, or none after a failure or when the wait ran out (both logged).
  static GWValue outcome(std::string_view operationType, GWRpcWaitResult waited);

  platform::Duration waitLimit_;
};

}  // namespace device
