// The wallet's return URL on arbitrary text: no crash; the result is always a
// dictionary with the status under "resultStatus" only; the key lookups and the
// URL-pay form hold on whatever the result text is. The first byte chooses whether
// the order was a railway order (its return URL is then read too).
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/FuzzTarget.h"
#include "orvipay/entry/APayResultParser.h"
#include "platform/foundation/URL.h"

using platform::Value;

CORV_FUZZ_TARGET(return_url) {
  if (size == 0) return 0;
  const bool is12306 = data[0] & 1;
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  std::optional<std::string> query;
  if (auto url = platform::URL::parse(text))
    query = url->query();
  else
    query = std::string(text);
  Value result = orvipay::APayResultParser::resultFromQuery(query, is12306);
  if (!result.isDictionary() || result.contains("ResultStatus")) std::abort();
  Value pairs = orvipay::APayResultParser::dictionaryFromRegular(text);
  for (const auto& [key, value] : pairs.asDictionary())
    if (key.empty() || !value.isString() || value.stringValue().empty()) std::abort();

  if (auto token = orvipay::APayResultParser::processTradeToken(Value{{"result", std::string(text)}}))
    if (token->empty()) std::abort();
  Value urlPay = orvipay::APayResultParser::urlPayResult(result, text, text);
  if (!urlPay["returnUrl"].isString() || urlPay["resultCode"].stringValue().empty()) std::abort();
  return 0;
}
