/*
 * Builds the state to cache from a server reply: fields that are not text count as missing, and
 * the hash comes from the caller, not from the reply.
 */
#include "device/VAZezUzedivarIRE/Sources/ASSStorageModel.h"

namespace device {

namespace {

std::optional<std::string> textOf(const platform::Value& value) {
  if (!value.isString()) return std::nullopt;
  return *value.string();
}

}  // namespace

ASSStorageModel ASSStorageModel::storageModelWithResponse(const platform::Value& reply, const std::string& hash) {
  ASSStorageModel model;
  model.sdid = textOf(reply["sdid"]);
  model.timeStamp = textOf(reply["time"]);
  model.localToken = textOf(reply["token"]);
  model.staticInfoHash = hash;
  return model;
}

}  // namespace device
