/*
 * Turns the escaped query of a wallet return into a dictionary and reads single values out of its
 * "result" text. The decoded query is tried as JSON first and read as key={value} text when that
 * yields no object or array. Token lookup and the URL-pay form both start from the finished
 * dictionary: they detect whether the result text quotes its values, then split it accordingly.
 * The URL-pay form replaces the dictionary, so a caller that also needs the token has to read it
 * before converting.
 */
#include "orvipay/entry/APayResultParser.h"

#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/Strings.h"

namespace orvipay {

namespace {

bool isWordChar(char c) { return platform::isAsciiAlnum(c) || c == '_'; }
using platform::lineEndLength;

// Where a value opened at `from` closes: the first "}" followed by ";" or the end of
// the text (or a final line end); values never span lines.
std::size_t valueEnd(std::string_view text, std::size_t from) {
  for (std::size_t i = from; i < text.size() && !lineEndLength(text, i); ++i) {
    if (text[i] != '}') continue;
    std::size_t next = i + 1;
    // A "}" inside a value does not close it unless ";" or the end follows: from a={x}y};b={1} the
    // first value is x}y.
    if (next == text.size() || text[next] == ';') return i;
    if (lineEndLength(text, next) == text.size() - next) return i;
  }
  return std::string_view::npos;
}

std::optional<std::string> decodedReturnUrl(std::string_view rawQuery) {
  // Splitting happens before decoding, so an escaped "&" or "=" inside the address does not break
  // it apart.
  for (const std::string& piece : platform::componentsSeparatedByString(rawQuery, "&")) {
    std::vector<std::string> parts = platform::componentsSeparatedByString(piece, "=");
    if (parts.size() >= 2 && parts[0] == "return_url") return platform::percentDecode(parts[1]);
  }
  return std::nullopt;
}

}  // namespace

platform::Value APayResultParser::dictionaryFromRegular(std::string_view text) {
  platform::Value out = platform::Value::dictionary();
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t keyEnd = pos;
    while (keyEnd < text.size() && isWordChar(text[keyEnd])) ++keyEnd;
    if (keyEnd == pos || text.substr(keyEnd, 2) != "={") {
      // A word without "={" is skipped whole, so a key is not picked up from the middle of a
      // longer word.
      pos = keyEnd == pos ? pos + 1 : keyEnd;
      continue;
    }
    std::size_t valueStart = keyEnd + 2;
    std::size_t end = valueEnd(text, valueStart);
    if (end == std::string_view::npos) {
      // An unclosed value gives up only its own key; scanning goes on inside its text, where a
      // later pair can still be found.
      pos = keyEnd;
      continue;
    }
    // "key={}" holds no value: the key is left out, and the pair after it is still read
    // (the value does not reach on to the next closing brace).
    if (end > valueStart) out.set(text.substr(pos, keyEnd - pos), text.substr(valueStart, end - valueStart));
    pos = end;
  }
  return out;
}

platform::Value APayResultParser::resultFromQuery(const std::optional<std::string>& rawQuery, bool is12306) {
  platform::Value result = platform::Value::dictionary();
  if (rawQuery) {
    std::optional<std::string> query = platform::percentDecode(*rawQuery);
    std::optional<platform::Value> json = query ? platform::Value::fromJSON(*query).value() : std::nullopt;
    if (json && (json->isDictionary() || json->isArray())) {
      // Only an object's "memo" object is a result; any other JSON gives an empty one.
      if ((*json)["memo"].isDictionary()) result = (*json)["memo"];
    } else if (query) {
      result = dictionaryFromRegular(*query);
    }
  }
  if (result.contains("ResultStatus")) {
    // The value is copied out before its key is erased, since it is stored again under the new
    // name.
    platform::Value status = result["ResultStatus"];
    result.erase("ResultStatus");
    result.set("resultStatus", std::move(status));
  }
  // Reads the raw query, not the parsed result, so the address is added even when the rest gave an
  // empty dictionary.
  if (is12306 && rawQuery)
    if (auto returnUrl = decodedReturnUrl(*rawQuery)) result.set("return_url", *returnUrl);
  return result;
}

bool APayResultParser::isNewModelResult(std::string_view result) {
  std::size_t eq = result.find('=');
  // Only the first "=" decides: a="1"&b=2 counts as quoted, a=1&b="2" as bare.
  return eq != std::string_view::npos && result.substr(eq, 2) == "=\"";
}

std::optional<std::string> APayResultParser::valueFromResult(std::string_view result, std::string_view key,
                                                             bool isNewModel) {
  if (result.empty() || key.empty()) return std::nullopt;
  const std::string head = std::string(key) + "=";
  for (const std::string& piece : platform::componentsSeparatedByString(result, isNewModel ? "\"&" : "&")) {
    if (!piece.starts_with(head) || piece.size() <= head.size()) continue;
    std::string value = piece.substr(head.size());
    if (isNewModel) {
      // Splitting a="1"&b="2" at the quote and "&" leaves a="1 and b="2", so only the last piece
      // still has its closing quote; each end is therefore tested on its own.
      if (!value.empty() && value.front() == '"') value.erase(0, 1);
      if (!value.empty() && value.back() == '"') value.pop_back();
    }
    return value;
  }
  return std::nullopt;
}

std::optional<std::string> APayResultParser::processTradeToken(const platform::Value& result) {
  const std::string* text = result["result"].string();
  if (!text || text->empty()) return std::nullopt;
  auto token = valueFromResult(*text, "trade_token", isNewModelResult(*text));
  // A quoted empty token, trade_token="", comes back as an empty string rather than nothing, hence
  // the second test.
  if (!token || token->empty()) return std::nullopt;
  return token;
}

platform::Value APayResultParser::urlPayResult(const platform::Value& result, std::string_view storedReturnUrl,
                                               std::string_view storedSuccessReturnUrl) {
  std::string status = result["resultStatus"].isNoneOrNull() ? "" : result["resultStatus"].stringValue();
  std::string returnUrl;
  if (const std::string* text = result["result"].string(); text && !text->empty()) {
    bool newModel = isNewModelResult(*text);
    if (auto callback = valueFromResult(*text, "call_back_url", newModel))
      returnUrl = newModel ? *callback : platform::percentDecode(*callback).value_or("");
  }
  if (returnUrl.empty() && !storedReturnUrl.empty()) {
    returnUrl = platform::percentDecode(storedReturnUrl).value_or("");
    // A return URL escaped twice shows as "http%3A..." after one decoding.
    if (returnUrl.starts_with("http") && !returnUrl.starts_with("http://") && !returnUrl.starts_with("https://"))
      returnUrl = platform::percentDecode(returnUrl).value_or("");
  }
  // The last resort needs status 9000, so a failed or cancelled payment without an address keeps
  // returnUrl empty. The success page is used as stored, without decoding.
  if (returnUrl.empty() && status == "9000") returnUrl = storedSuccessReturnUrl;
  return platform::Value{
      {"isProcessUrlPay", "1"}, {"returnUrl", returnUrl}, {"resultCode", status.empty() ? "6001" : status}};
}

}  // namespace orvipay
