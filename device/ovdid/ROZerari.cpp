#include "device/ovdid/ROZerari.h"

#include <exception>
#include <mutex>

#include "device/ovdid/AidManager.h"
#include "device/ovdid/OVDIDMain.h"
#include "device/ovdid/OVDIDSharedUDID.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/security/Keychain.h"

namespace device {

namespace {

constexpr std::string_view kROZerariTag = "ROZerari";
constexpr std::size_t kTextLength = 24;
constexpr std::string_view kSeedAccount = "bundleSeedID";

struct FacadeState {
  std::mutex checkMutex;  // held through the first call's check, so later callers wait for it
  bool checked = false;
  std::mutex lookupMutex;
  ROZerari::Lookup lookup;
};

FacadeState& facadeState() { return platform::Process::current().singleton<FacadeState>(); }

// One ask of the shared value: its text (none when it has none), or a failure.
struct Answer {
  std::optional<std::string> value;
  bool failed = false;
};

Answer lookUp(FacadeState& state) {
  ROZerari::Lookup lookup;
  {
    std::lock_guard lock(state.lookupMutex);
    lookup = state.lookup;
  }
  OVDIDSharedUDIDError error;
  auto value = lookup ? lookup(&error) : OVDIDSharedUDID::valueWithError(&error);
  return {std::move(value), error.code == OVDIDSharedUDIDError::kNoRecordCode};
}

bool hasRecordForm(const std::optional<std::string>& value) {
  return value && value->size() == kTextLength && platform::base64Decode(*value).has_value();
}

// The first call's check: a value of the wrong form (an opted-out record's zeros, a damaged
// copy) is replaced once.
Answer lookUpChecked(FacadeState& state) {
  Answer answer = lookUp(state);
  if (answer.failed || hasRecordForm(answer.value)) return answer;
  OVDIDSharedUDID::reset();
  return lookUp(state);
}

}  // namespace

std::string ROZerari::ovdid() {
  try {
    OVDIDMain().testInit();  // opening the store lets its keychain and file copies repair each other
    FacadeState& state = facadeState();
    std::optional<Answer> answer;
    {
      std::lock_guard lock(state.checkMutex);
      if (!state.checked) {
        answer = lookUpChecked(state);
        // Only a check that ran to its end counts: after a failure the next call checks again.
        state.checked = !answer->failed;
      }
    }
    if (!answer) answer = lookUp(state);
    if (!answer->failed) return answer->value ? *answer->value : std::string(kNoIdentifier);
    platform::log(kROZerariTag, "ovdid failed: no identifier for a new local record");
  } catch (const std::exception& e) {
    platform::log(kROZerariTag, std::string("ovdid failed: ") + e.what());
  } catch (...) {
    platform::log(kROZerariTag, "ovdid failed");
  }
  return std::string(kFailed);
}

std::string ROZerari::aid(const std::string& appName, const std::string& token) {
  try {
    return AidManager::instance().value(appName, token, ovdid());
  } catch (const std::exception& e) {
    platform::log(kROZerariTag, std::string("aid failed: ") + e.what());
  } catch (...) {
    platform::log(kROZerariTag, "aid failed");
  }
  return "";
}

void ROZerari::aidAsync(const std::string& appName, const std::string& token,
                        const std::shared_ptr<AidProtocolDelegate>& delegate) {
  try {
    AidManager::instance().requestAid(appName, token, ovdid(), delegate);
  } catch (const std::exception& e) {
    platform::log(kROZerariTag, e.what());
  } catch (...) {
    platform::log(kROZerariTag, "aid request failed");
  }
}

std::optional<std::string> ROZerari::bundleSeedID() {
  auto& keychain = platform::Keychain::shared();
  platform::KeychainAttributes query;
  query.account = std::string(kSeedAccount);
  query.service = std::string();
  auto match = keychain.query(query);
  if (!match.found()) {
    platform::KeychainItem item{query, std::nullopt};
    if (keychain.add(item) != platform::KeychainStatus::Success) return std::nullopt;
    match = keychain.query(query);
    if (!match.found()) return std::nullopt;
  }
  const auto& group = match.items.front().attributes.accessGroup;
  if (!group || group->empty()) return std::nullopt;
  return group->substr(0, group->find('.'));
}

void ROZerari::setLookupForTesting(Lookup lookup) {
  FacadeState& state = facadeState();
  std::lock_guard lock(state.lookupMutex);
  state.lookup = std::move(lookup);
}

}  // namespace device
