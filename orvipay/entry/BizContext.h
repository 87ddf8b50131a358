// BizContext: the payment SDK's identification (app key, SDK type and version, host
// bundle id and build) that every order carries as its "bizcontext" parameter, merged
// with a biz context the order already holds. Built fresh on every use from the main
// bundle's Info.plist and the transaction type in user defaults; never stored.
// Thread-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace orvipay {

class BizContext {
 public:
  static constexpr const char* kAppKey = "4841933671911477";
  static constexpr const char* kSdkType = "ios_lite";
  static constexpr const char* kSdkVersion = "3.5.7";

  // {"appkey", "ty", "sv", "sc" (URL pay only), "an", "av"}.
  platform::Value getBizContextDict() const;
  // The compact JSON text of getBizContextDict().
  std::string description() const;
  static std::string getBizContext();
  // The first "{...}" (shortest) in the text, when it is a JSON object, laid over the
  // SDK's context (the caller's keys win); nothing for empty text or no such object.
  std::optional<std::string> getBizContextWithExBizContext(std::string_view exBizContext) const;
  // The order with the context appended, merged with its own "bizcontext" when it has
  // one. An order whose own context cannot be merged comes back unchanged, so the
  // caller's context is never lost.
  static std::string appendBizContextIntoOrderStr(const std::string& order);
};

}  // namespace orvipay
