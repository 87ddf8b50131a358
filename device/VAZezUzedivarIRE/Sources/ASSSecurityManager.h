// ASSSecurityManager: the security module's token flow, one per process. A token task
// collects the device fingerprint, reports it to the server only when there is no
// cached answer, the fingerprint changed or a day has passed since the last good
// report (never on the cached-date days 11-10, 11-11, 12-11 and 12-12), keeps a good
// answer (sdid and token) in the keychain and calls back with the token result.
// Tasks run one after another, in the order queued, on the manager's own serial queue;
// a task blocks there while its report is waited for (at most 30 s), and its callback
// runs there too. getTokenResult and getSdidResult answer at once from memory, so they
// see the state from before any task still queued. Thread-safe.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "device/VAZezUzedivarIRE/Sources/ASSInputArgument.h"
#include "device/VAZezUzedivarIRE/Sources/ASSStorageModel.h"
#include "device/VAZezUzedivarIRE/Sources/ASSTokenResult.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/Value.h"

namespace platform {
class Process;
}

namespace device {

class ASSSecurityManager {
 public:
  using TokenCallback = ASSInputArgument::Callback;
  // How long a good report stays fresh for an unchanged fingerprint.
  static constexpr double kReportInterval = 86400.0;

  // Loads the stored state, then the server's switches and the app-list setting.
  explicit ASSSecurityManager(platform::Process& process);
  static ASSSecurityManager& sharedInstance();

  // Queue one token task. The parameters' "tid" and "userid" count when they are text;
  // a blank tid is replaced by the host's tid, else "". The callback may be empty.
  void init(std::int32_t envMode, const platform::Value& parameters, TokenCallback callback);
  void init(std::int32_t envMode, const std::optional<std::string>& ovdid, const std::optional<std::string>& tid,
            TokenCallback callback);

  ASSTokenResult getTokenResult() const;
  // The cached sdid; without one, queues a task (mode 0, the parameters' tid) and
  // answers the previous install's sdid, else the client id, at once.
  std::optional<std::string> getSdidResult(const platform::Value& parameters);
  // The host app's tid; none, as no host class offers one here.
  static std::optional<std::string> getTid();
  // The device identifier (ROZerari).
  static std::string getOvdid();
  void saveTrustData(const std::optional<std::string>& trust);
  std::optional<std::string> loadTrustData();

  // The steps of a token task, run on the task queue.
  void initializeSecuritySDKTask(const ASSInputArgument& argument);
  // True on the local dates 11-10, 11-11, 12-11 and 12-12.
  static bool checkDate();
  ASSStorageModel getSdidToken(const platform::Value& parameters);
  // "success" other than the number 0, and neither "sdid" nor "token" blank.
  static bool verifyNetworkResult(const platform::Value& reply);
  // True without a last report time, or when it lies more than a day back or ahead.
  bool checkIfTodayFirst() const;
  void updateSdidAndToken(ASSTokenResult& result) const;
  // Reloads the stored state and puts the switches and the app-list setting back to
  // their defaults (in memory).
  void resetCache();

  const platform::QueuePtr& asyncTaskQueue() const { return asyncTaskQueue_; }

 private:
  struct State {
    std::optional<ASSStorageModel> modelCache;
    std::optional<std::string> prevSdid;
    std::string randomIC4;
    std::optional<std::string> lastLoginTime;
  };
  static State loadState();
  State state() const;
  void enqueue(ASSInputArgument argument);
  // The answer when there is no good one: the previous install's sdid, else the client id.
  static std::string fallbackSdid(const State& state);

  platform::QueuePtr asyncTaskQueue_;
  mutable std::mutex mutex_;  // guards state_; each field is replaced whole
  State state_;
};

}  // namespace device
