// APayResultParser: reads the wallet's return query into the result dictionary, and
// keys out of a result text. The query is either percent-encoded JSON whose "memo"
// object is the result, or text of key={value} pairs joined by ";"
// ("resultStatus={9000};memo={};result={...}"). A result text is "&"-joined key=value
// pairs, bare (old model) or with values in double quotes (new model). Input is
// outside data: anything malformed gives an empty result or nothing, never a fault.
// Stateless; thread-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace orvipay {

class APayResultParser {
 public:
  // The result dictionary of a return URL's raw (still escaped) query: "ResultStatus"
  // becomes "resultStatus"; with is12306 the query's "return_url" is added, decoded.
  static platform::Value resultFromQuery(const std::optional<std::string>& rawQuery, bool is12306);
  // key={value} pairs, each value ending at a "}" that is followed by ";" or the end;
  // empty values are kept and a later equal key replaces an earlier one.
  static platform::Value dictionaryFromRegular(std::string_view text);

  static bool isNewModelResult(std::string_view result);
  // The value of the first "key=" pair with a non-empty value, or nothing.
  static std::optional<std::string> valueFromResult(std::string_view result, std::string_view key, bool isNewModel);
  // The "trade_token" of the dictionary's "result" text, or nothing.
  static std::optional<std::string> processTradeToken(const platform::Value& result);

  // The URL-pay form {"isProcessUrlPay": "1", "returnUrl", "resultCode"} of a result,
  // from its "call_back_url", else the page's stored return URL, else (on success) the
  // stored success page.
  static platform::Value urlPayResult(const platform::Value& result, std::string_view storedReturnUrl,
                                      std::string_view storedSuccessReturnUrl);
};

}  // namespace orvipay
