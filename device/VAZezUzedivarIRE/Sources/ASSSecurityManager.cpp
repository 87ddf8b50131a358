/*
 * Obtains the device's sdid and token and hands them to callers. The init calls queue a task on a
 * serial queue; the task takes the cached model or reports the device's facts to the server,
 * stores a good answer and runs the callback. The read calls answer at once from the state in
 * memory, which the constructor loads from storage and a successful report renews. That state is
 * shared between the queue and the callers' threads, so it is copied or replaced under the mutex,
 * which is not held during storage or network work.
 */
#include "device/VAZezUzedivarIRE/Sources/ASSSecurityManager.h"

#include <array>
#include <exception>

#include "device/VAZezUzedivarIRE/Sources/ASSApplistModel.h"
#include "device/VAZezUzedivarIRE/Sources/ASSCommon.h"
#include "device/VAZezUzedivarIRE/Sources/ASSCommonUtils.h"
#include "device/VAZezUzedivarIRE/Sources/ASSDateFormatter.h"
#include "device/VAZezUzedivarIRE/Sources/ASSLogger.h"
#include "device/VAZezUzedivarIRE/Sources/ASSNetworkCoordinator.h"
#include "device/VAZezUzedivarIRE/Sources/ASSOmidTokenCollector.h"
#include "device/VAZezUzedivarIRE/Sources/ASSSettingAccesser.h"
#include "device/VAZezUzedivarIRE/Sources/ASSSettingModel.h"
#include "device/VAZezUzedivarIRE/Sources/ASSStaticInfoCollector.h"
#include "device/VAZezUzedivarIRE/Sources/ASSStorageAccesser.h"
#include "device/ovdid/ROZerari.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"

namespace device {

using platform::Value;

namespace {

// Peak days of the year: a cached answer then serves as it is, without a report.
constexpr std::array<std::string_view, 4> kCachedDates = {"11-10", "11-11", "12-11", "12-12"};

std::string managerTextParameter(const Value& parameters, std::string_view key) {
  return ASSCommonUtils::getValueFromDictionary(parameters, key, "").stringValue();
}

bool isBlank(const std::optional<std::string>& text) {
  return !text || ASSCommonUtils::isBlankString(std::string_view(*text));
}

// Since getTid gives nothing, a blank tid ends up as "".
std::string tidOrHostTid(std::string tid) {
  if (ASSCommonUtils::isBlankString(std::string_view(tid))) return ASSSecurityManager::getTid().value_or("");
  return tid;
}

double nowSince1970() { return platform::secondsSince1970(ASSDateFormatter::now()); }

}  // namespace

// The state is loaded in the initializer list, so it is in place before a caller can queue a task
// or read a result.
ASSSecurityManager::ASSSecurityManager(platform::Process& process)
    : asyncTaskQueue_(process.singleton<platform::Dispatch>().makeSerialQueue("vud.ivazov.securesdk.token")),
      state_(loadState()) {
  ASSSettingModel::initializeSettings();
  ASSApplistModel::initializeSettings();
}

ASSSecurityManager& ASSSecurityManager::sharedInstance() {
  return platform::Process::current().singleton<ASSSecurityManager>();
}

ASSSecurityManager::State ASSSecurityManager::loadState() {
  State s;
  s.modelCache = ASSStorageAccesser::loadStorageModelFromKeychain();
  s.prevSdid = ASSStorageAccesser::loadPreviousSdid();
  s.randomIC4 = ASSStorageAccesser::getRandomizedID();
  s.lastLoginTime = ASSStorageAccesser::loadLastLoginTime();
  return s;
}

// Gives a copy, so a caller works on one consistent snapshot while a task may replace the
// original.
ASSSecurityManager::State ASSSecurityManager::state() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_;
}

// With no previous sdid the random identifier stands in, so callers get an identifier even before
// the first successful report.
std::string ASSSecurityManager::fallbackSdid(const State& state) { return state.prevSdid.value_or(state.randomIC4); }

void ASSSecurityManager::init(std::int32_t envMode, const Value& parameters, TokenCallback callback) {
  ASSInputArgument argument;
  argument.envMode = envMode;
  argument.userid = managerTextParameter(parameters, "userid");
  argument.tid = tidOrHostTid(managerTextParameter(parameters, "tid"));
  argument.callback = std::move(callback);
  enqueue(std::move(argument));
}

void ASSSecurityManager::init(std::int32_t envMode, const std::optional<std::string>& ovdid,
                              const std::optional<std::string>& tid, TokenCallback callback) {
  ASSInputArgument argument;
  argument.envMode = envMode;
  argument.ovdid = ovdid;
  argument.tid = tidOrHostTid(tid.value_or(""));
  argument.callback = std::move(callback);
  enqueue(std::move(argument));
}

void ASSSecurityManager::enqueue(ASSInputArgument argument) {
  // The task holds a bare this, so the manager must outlive its queued tasks. The queue is serial:
  // a later task starts after the earlier one and sees the model it cached.
  asyncTaskQueue_->async([this, argument = std::move(argument)] { initializeSecuritySDKTask(argument); });
}

ASSTokenResult ASSSecurityManager::getTokenResult() const {
  ASSTokenResult result;
  result.omidToken = ASSOmidTokenCollector::getSyncOmid();
  updateSdidAndToken(result);
  result.clientKey = state().randomIC4;
  return result;
}

// Without a cached model the identifier is a local fallback and the token is "": with no previous
// sdid and a random identifier "r1", the result is "r1" and "".
void ASSSecurityManager::updateSdidAndToken(ASSTokenResult& result) const {
  State s = state();
  if (s.modelCache) {
    result.wkeyid = s.modelCache->sdid;
    result.wkeyidToken = s.modelCache->localToken;
  } else {
    result.wkeyid = fallbackSdid(s);
    result.wkeyidToken = "";
  }
}

// A miss has a side effect: it queues a task with mode 0 and no callback, so a later call may find
// a model. This call does not wait for it and returns the fallback.
std::optional<std::string> ASSSecurityManager::getSdidResult(const Value& parameters) {
  State s = state();
  if (s.modelCache) return s.modelCache->sdid;
  init(0, Value{{"tid", tidOrHostTid(managerTextParameter(parameters, "tid"))}}, nullptr);
  return fallbackSdid(s);
}

std::optional<std::string> ASSSecurityManager::getTid() { return std::nullopt; }

std::string ASSSecurityManager::getOvdid() { return ROZerari::ovdid(); }

void ASSSecurityManager::saveTrustData(const std::optional<std::string>& trust) {
  ASSStorageAccesser::saveTrustData(trust);
}

std::optional<std::string> ASSSecurityManager::loadTrustData() { return ASSStorageAccesser::loadTrustData(); }

void ASSSecurityManager::initializeSecuritySDKTask(const ASSInputArgument& argument) {
  std::optional<std::string> omid = ASSOmidTokenCollector::initAsyncOmidToken(argument.envMode);
  std::optional<ASSStorageModel> cached = state().modelCache;
  ASSStorageModel model;
  // Both conditions are needed: without a cached model even a peak day goes through the report.
  if (cached && checkDate()) {
    model = *cached;
  } else {
    // Must come before getSdidToken, whose report takes its gateway from the current environment
    // mode.
    ASSCommon::setupEnvironmentMode(argument.envMode);
    model = getSdidToken(Value{{"ovdid", getOvdid()},
                               {"tid", argument.tid},
                               {"omidtoken", omid.value_or("")},
                               {"userid", argument.userid.value_or("")}});
  }

  // Filled from the model at hand rather than from the cache, because the fallback after a failed
  // first report is never cached.
  ASSTokenResult result;
  result.wkeyid = model.sdid;
  result.wkeyidToken = model.localToken;
  result.omidToken = ASSOmidTokenCollector::getSyncOmid();
  result.clientKey = state().randomIC4;
  if (!argument.callback) return;
  try {
    argument.callback(result);
  } catch (const std::exception& e) {
    // The caller's block must not take the task queue down with it.
    platform::log("ASSSecurityManager", std::string("token callback raised: ") + e.what());
  }
}

bool ASSSecurityManager::checkDate() {
  std::string today = ASSDateFormatter::stringFromDate("MM-dd", ASSDateFormatter::now());
  for (std::string_view date : kCachedDates)
    if (today == date) return true;
  return false;
}

// Decides whether a report is due, makes it, and falls back when it fails. It blocks for the
// network wait, so it belongs on the task queue.
ASSStorageModel ASSSecurityManager::getSdidToken(const Value& parameters) {
  ASSLogger::sharedInstance().initializeWithArgs(parameters);
  State s = state();

  ASSStaticInfoCollector collector;
  collector.generateStaticInfo(parameters);
  collector.updateIC4(s.randomIC4);
  // Taken before the dynamic facts and the user id go in: it covers the static facts only.
  std::string hash = collector.getCurrentStaticInfoHash();
  collector.updateDynamicInfo();
  collector.updateUserID(managerTextParameter(parameters, "userid"));

  ASSStorageModel handed;
  bool report = true;
  if (s.modelCache) {
    handed = *s.modelCache;
    // A report is due when the static facts changed or the last success is too old. With an equal
    // hash and a recent success the cached model is returned without network use.
    report = s.modelCache->staticInfoHash != hash || checkIfTodayFirst();
  } else {
    // Only an sdid from before is sent; the random fallback is not passed off as one, so a new
    // device reports "".
    handed.sdid = s.prevSdid.value_or("");
    handed.localToken = "";
  }

  ASSStorageModel result;
  if (!report) {
    // The cache is present here: report starts true and can turn false only in the branch that
    // found a cached model.
    result = *s.modelCache;
  } else if (Value reply = ASSNetworkCoordinator::updateStaticInfo(collector, parameters, handed);
             verifyNetworkResult(reply)) {
    // The hash is kept with the model, so that the next task can compare its own facts against
    // those reported now.
    result = ASSStorageModel::storageModelWithResponse(reply, hash);
    ASSStorageAccesser::saveStorageModel(result);
    // Text such as "1700000000.000000", which checkIfTodayFirst parses back into seconds.
    std::string now = std::to_string(nowSince1970());
    ASSStorageAccesser::saveCurrentLoginTime(now);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      state_.modelCache = result;
      state_.lastLoginTime = now;
    }
    // Done before the upload switch is read below, so settings taken from this reply can already
    // count there.
    ASSSettingAccesser::updateSettingModel(reply);
  } else if (s.modelCache) {
    // The old model stays in use and the last login time is not moved, so a report that was due
    // remains due for the next task.
    result = *s.modelCache;
  } else {
    // Neither saved nor cached, so the next task tries to report again.
    result.sdid = fallbackSdid(s);
    result.localToken = "";
  }

  if (ASSSettingModel::getLogUploadSwitch()) ASSLogger::sharedInstance().uploadLog();
  return result;
}

// Only a numeric 0 in "success" counts as failure; a missing one passes. The token and the sdid
// must both be non-blank: {"success": 1, "sdid": "a"} is refused for want of a token.
bool ASSSecurityManager::verifyNetworkResult(const Value& reply) {
  const Value& success = reply["success"];
  bool failed = success.isNumber() && success.doubleValue() == 0.0;
  return !failed && !ASSCommonUtils::isBlankString(reply["token"]) && !ASSCommonUtils::isBlankString(reply["sdid"]);
}

// Measures the time since the last successful report, not the calendar day. Exactly
// kReportInterval is not yet due. A negative span means the clock was set back: a last time of
// 1000.5 against a present 1000 gives -0.5 and counts as due, or reports could stop until the
// clock caught up.
bool ASSSecurityManager::checkIfTodayFirst() const {
  std::optional<std::string> last = state().lastLoginTime;
  if (isBlank(last)) return true;
  double elapsed = nowSince1970() - platform::parseLeadingDouble(*last);
  return elapsed > kReportInterval || elapsed < 0.0;
}

// Reads the state again from storage instead of emptying it, so a model still in the keychain
// returns. The reading is done before the lock is taken, to keep readers from waiting on storage.
void ASSSecurityManager::resetCache() {
  State fresh = loadState();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    state_ = std::move(fresh);
  }
  ASSSettingModel::clearSetting();
  ASSApplistModel::clearSetting();
}

}  // namespace device
