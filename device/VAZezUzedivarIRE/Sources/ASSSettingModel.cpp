/*
 * Keeps four on/off switches in memory, one set per process, and mirrors them to a single sealed
 * keychain item as JSON. Loading runs from keychain text through the JSON parser to one setter per
 * key; saving reads the getters and writes all four together. The setters and clearSetting touch
 * memory only, so a change outlives the process only once saveSetting has run.
 */
#include "device/VAZezUzedivarIRE/Sources/ASSSettingModel.h"

#include "device/VAZezUzedivarIRE/Sources/ASSJsonWrapper.h"
#include "device/VAZezUzedivarIRE/Sources/ASSStorageAccesser.h"
#include "platform/foundation/Process.h"

namespace device {

using platform::Value;

namespace {

// Loading and saving share these names. Renaming one leaves a switch stored under the old name
// unread, so it keeps its in-memory value.
constexpr std::string_view kTokenModeKey = "wkeytokenon";
constexpr std::string_view kDataModeKey = "wkeydataon";
constexpr std::string_view kLogUploadKey = "loguploadon";
constexpr std::string_view kGidKey = "gidon";

// A missing key keeps the current value, while a present one always decides: the number 1 turns
// the switch on, and 0, 2 or the text "1" turn it off.
void loadSwitch(const Value& stored, std::string_view key, void (*set)(bool)) {
  const Value& value = stored[key];
  if (!value.isNone()) set(value.isNumber() && value.doubleValue() == 1.0);
}

}  // namespace

ASSSettingModel& ASSSettingModel::current() { return platform::Process::current().singleton<ASSSettingModel>(); }

void ASSSettingModel::initializeSettings() {
  auto stored = ASSJsonWrapper::convertoDictionaryWithJsonString(ASSStorageAccesser::loadSealedItem(kConfigItem));
  if (!stored) return;
  loadSwitch(*stored, kTokenModeKey, setWkeySwitchInTokenMode);
  loadSwitch(*stored, kDataModeKey, setWkeySwitchInDataMode);
  loadSwitch(*stored, kLogUploadKey, setLogUploadSwitch);
  loadSwitch(*stored, kGidKey, setGidSwitch);
}

void ASSSettingModel::saveSetting() {
  auto number = [](bool on) { return Value(on ? 1 : 0); };
  Value stored{{std::string(kTokenModeKey), number(getWkeySwitchInTokenMode())},
               {std::string(kDataModeKey), number(getWkeySwitchInDataMode())},
               {std::string(kLogUploadKey), number(getLogUploadSwitch())},
               {std::string(kGidKey), number(getGidSwitch())}};
  // If no JSON text can be made, the item saved earlier stays as it was.
  if (auto json = ASSJsonWrapper::convertToJsonStringWithDictionary(stored))
    ASSStorageAccesser::saveSealedItem(kConfigItem, *json);
}

void ASSSettingModel::clearSetting() {
  setWkeySwitchInTokenMode(true);
  setWkeySwitchInDataMode(false);
  setLogUploadSwitch(true);
  setGidSwitch(false);
}

bool ASSSettingModel::getWkeySwitchInTokenMode() { return current().wkeyTokenMode_; }
void ASSSettingModel::setWkeySwitchInTokenMode(bool on) { current().wkeyTokenMode_ = on; }
bool ASSSettingModel::getWkeySwitchInDataMode() { return current().wkeyDataMode_; }
void ASSSettingModel::setWkeySwitchInDataMode(bool on) { current().wkeyDataMode_ = on; }
bool ASSSettingModel::getLogUploadSwitch() { return current().logUpload_; }
void ASSSettingModel::setLogUploadSwitch(bool on) { current().logUpload_ = on; }
bool ASSSettingModel::getGidSwitch() { return current().gid_; }
void ASSSettingModel::setGidSwitch(bool on) { current().gid_ = on; }

}  // namespace device
