/*
 * Converts between text, bytes and dictionaries for the rest of the module. The longer routines
 * are chains in which an empty optional from one step is passed on to the result, so a caller
 * tests just the final value. Sealing and unsealing mirror each other step by step, and log
 * packing runs gzip, prefix and Base64 in that order.
 */
#include "device/VAZezUzedivarIRE/Sources/ASSCommonUtils.h"

#include <algorithm>
#include <vector>

#include "device/VAZezUzedivarIRE/Sources/ASSModuleAES.h"
#include "device/VAZezUzedivarIRE/Sources/ASSSecurityGTMBase64.h"
#include "platform/foundation/Strings.h"
#include "platform/security/Gzip.h"
#include "platform/security/crypto.h"

namespace device {

using platform::Bytes;
using platform::Value;

namespace {

constexpr std::string_view kServerPrefix = "gzip";

}  // namespace

Value ASSCommonUtils::getValueFromDictionary(const Value& dictionary, std::string_view key, const Value& defaultValue) {
  if (!dictionary.isDictionary()) return defaultValue;
  const Value& value = dictionary[key];
  return value.isString() ? value : defaultValue;
}

std::string ASSCommonUtils::getValueFromProperty(const std::optional<std::string>& text) { return text.value_or(""); }

bool ASSCommonUtils::isBlankString(std::optional<std::string_view> text) {
  // find_first_not_of gives npos for "" as well as for "   ", so one test covers both; a tab is
  // found at 0 and is not blank.
  return !text || text->find_first_not_of(' ') == std::string_view::npos;
}

// Keys that are equal when folded are less in neither direction: "Tid" and "tid" pass both
// comparisons, then 'T' (0x54) before 't' (0x74) puts "Tid" first. Without that last step
// std::sort could leave such keys in either order.
bool ASSCommonUtils::caseInsensitiveLess(std::string_view a, std::string_view b) {
  auto folded = [](char x, char y) { return platform::toLower(x) < platform::toLower(y); };
  if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), folded)) return true;
  if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), folded)) return false;
  return a < b;
}

std::string ASSCommonUtils::stringFromSortedDictionary(const Value& dictionary) {
  std::vector<const std::pair<const std::string, Value>*> entries;
  for (const auto& entry : dictionary.asDictionary()) entries.push_back(&entry);
  std::sort(entries.begin(), entries.end(),
            [](const auto* a, const auto* b) { return caseInsensitiveLess(a->first, b->first); });
  std::string text;
  // The last entry keeps its "&" too: {"b": "2", "A": "1"} gives "A=1&b=2&".
  for (const auto* entry : entries) text += entry->first + "=" + entry->second.description() + "&";
  return text;
}

std::string ASSCommonUtils::sha1FromString(std::string_view text) {
  // Without a zero byte find gives npos and substr takes the whole text; "ab", a zero byte and
  // "cd" are hashed as "ab".
  return platform::Crypto::sha1Hex(text.substr(0, text.find('\0')));
}

std::optional<std::string> ASSCommonUtils::md5FromString(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return platform::Crypto::md5Hex(*text);
}

std::optional<std::string> ASSCommonUtils::encryptWithAESandBASE64(std::string_view text) {
  auto sealed = ASSModuleAESEncrypt(platform::toBytes(text), kASSModuleKeyString);
  if (!sealed) return std::nullopt;
  return ASSSecurityGTMBase64::encodeData(*sealed);
}

std::optional<std::string> ASSCommonUtils::decryptStringWithBASE64andAES(std::string_view text) {
  auto data = ASSSecurityGTMBase64::decodeString(text);
  if (!data) return std::nullopt;
  auto plain = ASSModuleAESDecrypt(*data, kASSModuleKeyString);
  // An empty plain text counts as a failure, so a sealed "" does not come back as "" but as
  // nothing.
  if (!plain || plain->empty()) return std::nullopt;
  std::string result = platform::toString(*plain);
  if (!platform::isValidUTF8(result)) return std::nullopt;
  return result;
}

std::optional<std::string> ASSCommonUtils::gzipAndBase64String(std::string_view text) {
  // Empty text stops at gzipData, and the empty optional then runs through both later steps.
  return encodeBase64Data(formatDataForServer(gzipData(platform::toBytes(text))));
}

std::optional<Bytes> ASSCommonUtils::gzipData(const Bytes& data) {
  if (data.empty()) return std::nullopt;
  return platform::Gzip::compress(data, platform::Gzip::Format::Gzip).value();
}

std::optional<Bytes> ASSCommonUtils::formatDataForServer(const std::optional<Bytes>& data) {
  if (!data) return std::nullopt;
  // The marker goes in front of the gzip stream before Base64 is applied, so a reader meets it
  // only after decoding.
  Bytes framed = platform::toBytes(kServerPrefix);
  framed.insert(framed.end(), data->begin(), data->end());
  return framed;
}

std::optional<std::string> ASSCommonUtils::encodeBase64Data(const std::optional<Bytes>& data) {
  if (!data || data->empty()) return std::nullopt;
  return ASSSecurityGTMBase64::webSafeEncodeData(*data, true);
}

std::string ASSCommonUtils::encodeBase64(const Bytes& data) { return ASSSecurityGTMBase64::encodeData(data); }

}  // namespace device
