// ASSStorageModel: the security module's token state from the last good report: the
// sdid, the fingerprint hash it was reported with, the server's token and the
// server's time of the answer. A field may be missing, which is not the same as "".
// Plain data: safe to copy across threads.
#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace device {

class ASSStorageModel {
 public:
  std::optional<std::string> sdid;
  std::optional<std::string> staticInfoHash;
  std::optional<std::string> localToken;
  std::optional<std::string> timeStamp;

  // sdid from the reply's "sdid", timeStamp from "time", localToken from "token" (each
  // only when it is text), staticInfoHash = hash.
  static ASSStorageModel storageModelWithResponse(const platform::Value& reply, const std::string& hash);

  bool operator==(const ASSStorageModel&) const = default;
};

}  // namespace device
