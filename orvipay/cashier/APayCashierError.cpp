/*
 * Builds the {"error": ...} answers for an unusable reply and for a transport failure, and takes
 * the inner dictionary back out of one.
 */
#include "orvipay/cashier/APayCashierError.h"

namespace orvipay {

platform::Value APayCashierError::busy() {
  return platform::Value{
      {"error", platform::Value{{"domain", kBusyDomain}, {"code", kBusyCode}, {"description", kBusyDomain}}}};
}

platform::Value APayCashierError::fromHttp(const platform::HttpError& error) {
  return platform::Value{{"error", platform::Value{{"domain", error.domain},
                                                   {"code", error.codeValue()},
                                                   {"description", error.description},
                                                   {"failingURL", error.failingURL}}}};
}

// An "error" entry that is not a dictionary, such as plain text, counts as no error.
platform::Value APayCashierError::errorOf(const platform::Value& answer) {
  const platform::Value& error = answer["error"];
  return error.isDictionary() ? error : platform::Value();
}

}  // namespace orvipay
