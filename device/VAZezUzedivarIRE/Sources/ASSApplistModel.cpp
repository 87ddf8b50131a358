/*
 * Keeps the app-scheme version and list in memory and moves them to and from one sealed JSON item.
 * initializeSettings fills memory from that item through the setters, and saveSetting writes what
 * the getters return, so a changed value reaches storage only when saveSetting runs. The two texts
 * share one mutex, while the request flag is atomic and needs no lock.
 */
#include "device/VAZezUzedivarIRE/Sources/ASSApplistModel.h"

#include "device/VAZezUzedivarIRE/Sources/ASSJsonWrapper.h"
#include "device/VAZezUzedivarIRE/Sources/ASSStorageAccesser.h"
#include "platform/foundation/Process.h"

namespace device {

using platform::Value;

namespace {

constexpr std::string_view kVersionKey = "appschemeversion";
constexpr std::string_view kListKey = "appschemelist";

}  // namespace

ASSApplistModel& ASSApplistModel::current() { return platform::Process::current().singleton<ASSApplistModel>(); }

void ASSApplistModel::initializeSettings() {
  auto stored = ASSJsonWrapper::convertoDictionaryWithJsonString(ASSStorageAccesser::loadSealedItem(kListItem));
  if (!stored) return;
  // The two values load independently: a number stored under one key leaves that field as it was,
  // and the other is still set.
  if (const std::string* version = (*stored)[kVersionKey].string()) setAppSchemeVersion(*version);
  if (const std::string* list = (*stored)[kListKey].string()) setAppSchemeList(*list);
}

void ASSApplistModel::saveSetting() {
  Value stored{{std::string(kVersionKey), getAppSchemeVersion()}, {std::string(kListKey), getAppSchemeList()}};
  // When either text is not valid UTF-8 the conversion gives nothing, and the item stored before
  // stays in place.
  if (auto json = ASSJsonWrapper::convertToJsonStringWithDictionary(stored))
    ASSStorageAccesser::saveSealedItem(kListItem, *json);
}

void ASSApplistModel::clearSetting() {
  // mutex_ is not recursive and each setter locks it, so it must not be held around these calls.
  setAppSchemeVersion("");
  setAppSchemeList("");
  setInRequest(false);
}

std::string ASSApplistModel::getAppSchemeVersion() {
  ASSApplistModel& model = current();
  std::lock_guard<std::mutex> lock(model.mutex_);
  return model.appSchemeVersion_;
}

void ASSApplistModel::setAppSchemeVersion(std::string version) {
  ASSApplistModel& model = current();
  std::lock_guard<std::mutex> lock(model.mutex_);
  model.appSchemeVersion_ = std::move(version);
}

std::string ASSApplistModel::getAppSchemeList() {
  ASSApplistModel& model = current();
  std::lock_guard<std::mutex> lock(model.mutex_);
  return model.appSchemeList_;
}

void ASSApplistModel::setAppSchemeList(std::string list) {
  ASSApplistModel& model = current();
  std::lock_guard<std::mutex> lock(model.mutex_);
  model.appSchemeList_ = std::move(list);
}

bool ASSApplistModel::isInRequest() { return current().inRequest_; }
void ASSApplistModel::setInRequest(bool inRequest) { current().inRequest_ = inRequest; }

}  // namespace device
