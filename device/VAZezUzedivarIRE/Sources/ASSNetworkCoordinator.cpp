/*
 * Builds requests from the stored model and the task parameters, and turns answers into what the
 * module keeps. For a report, updateStaticInfo does the whole round trip in one blocking call:
 * generateStaticRequest, then the RPC updater, then parseRPCResult. For the app list, the code
 * here only builds the two requests and stores a result; sending them is left to the caller. The
 * setting that saveApplistCmd writes is held by ASSApplistModel.
 */
#include "device/VAZezUzedivarIRE/Sources/ASSNetworkCoordinator.h"

#include "device/VAZezUzedivarIRE/Sources/ASSApplistModel.h"
#include "device/VAZezUzedivarIRE/Sources/ASSCommonUtils.h"
#include "device/VAZezUzedivarIRE/Sources/ASSRPCUpdater.h"
#include "device/VAZezUzedivarIRE/Sources/ASSStaticInfoCollector.h"

namespace device {

using platform::Value;

namespace {

// Shared by both app-list requests, which differ only in applist: empty in the first, the scan
// result in the second. A missing sdid or token is sent as "".
std::shared_ptr<TSCENTERAppListCmdRequest> applistCmdRequest(const Value& args, const ASSStorageModel& model,
                                                             std::string applist) {
  auto request = std::make_shared<TSCENTERAppListCmdRequest>();
  request->os = "ios";
  request->sdid = model.sdid.value_or("");
  request->userId = ASSCommonUtils::getValueFromDictionary(args, "userid", "").stringValue();
  request->token = model.localToken.value_or("");
  request->applist = std::move(applist);
  return request;
}

}  // namespace

Value ASSNetworkCoordinator::updateStaticInfo(const ASSStaticInfoCollector& collector, const Value& args,
                                              const ASSStorageModel& model) {
  return parseRPCResult(ASSRPCUpdater().sendStaticRequest(generateStaticRequest(collector, args, model)));
}

std::shared_ptr<TSCENTERDeviceDataReportRequest> ASSNetworkCoordinator::generateStaticRequest(
    const ASSStaticInfoCollector& collector, const Value& args, const ASSStorageModel& model) {
  auto request = std::make_shared<TSCENTERDeviceDataReportRequest>();
  request->sdid = model.sdid.value_or("");
  request->token = model.localToken.value_or("");
  request->lastTime = model.timeStamp.value_or("");
  request->omidToken = ASSCommonUtils::getValueFromDictionary(args, "omidtoken", "").stringValue();
  request->os = "ios";
  request->version = "3";
  std::map<std::string, std::string> dataMap;
  // The request map holds text only, so each value is converted. If a key came twice, emplace
  // would keep the first value.
  for (const auto& [key, value] : collector.collectAllStaticData()) dataMap.emplace(key, value.stringValue());
  request->dataMap = std::move(dataMap);
  return request;
}

Value ASSNetworkCoordinator::parseRPCResult(const std::shared_ptr<TSCENTERDeviceDataReportResult>& result) {
  // A null result and an unsuccessful one look alike to the caller, who needs to test only
  // "success".
  if (!result || !result->success) return Value{{"success", 0}};
  Value reply{{"success", 1}};
  for (const auto& [key, field] : {std::pair{"sdid", &result->sdid},
                                   {"token", &result->token},
                                   {"time", &result->currentTime},
                                   {"wkeyon", &result->wkeySwitch},
                                   {"logon", &result->bugTrackSwitch},
                                   {"appver", &result->appListVer}}) {
    // A field the answer did not carry is left out, not set to "". An answer with just sdid and
    // token gives the keys "success", "sdid" and "token".
    if (*field) reply.set(key, **field);
  }
  return reply;
}

std::shared_ptr<TSCENTERAppListCmdRequest> ASSNetworkCoordinator::generateFirstApplistCmdRequest(
    const Value& args, const ASSStorageModel& model) {
  return applistCmdRequest(args, model, "");
}

std::shared_ptr<TSCENTERAppListCmdRequest> ASSNetworkCoordinator::generateSecondApplistCmdRequest(
    const Value& args, const ASSStorageModel& model, const std::string& scanResult) {
  return applistCmdRequest(args, model, scanResult);
}

void ASSNetworkCoordinator::saveApplistCmd(const TSCENTERAppListCmdResult& result) {
  // A missing list or version overwrites the earlier one with "".
  ASSApplistModel::setAppSchemeList(result.appListData.value_or(""));
  ASSApplistModel::setAppSchemeVersion(result.appListVer.value_or(""));
  ASSApplistModel::saveSetting();
  // Cleared last, once the new list and version are set and saved.
  ASSApplistModel::setInRequest(false);
}

}  // namespace device
