// APayCashierError: the error form of the cashier protocol's answers, {"error": error},
// where the error is a dictionary {"domain", "code", "description"} (plus
// "failingURL" for a transport failure). Code 1000 in the busy domain says the
// gateway's reply yielded nothing usable; any other error is the transport's own.
// Stateless; thread-safe.
#pragma once

#include <string>

#include "platform/foundation/Value.h"
#include "platform/net/HttpError.h"

namespace orvipay {

class APayCashierError {
 public:
  static constexpr const char* kBusyDomain = "系统繁忙，请稍后再试";
  static constexpr int kBusyCode = 1000;

  // {"error": the busy error}.
  static platform::Value busy();
  // {"error": the HTTP failure as it came}.
  static platform::Value fromHttp(const platform::HttpError& error);
  // The error dictionary of an answer, none when the answer is not an error form.
  static platform::Value errorOf(const platform::Value& answer);
};

}  // namespace orvipay
