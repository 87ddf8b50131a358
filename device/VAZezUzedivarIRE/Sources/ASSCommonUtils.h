// ASSCommonUtils: the security module's small shared routines: tolerant dictionary
// reads, the blank-text test, the sorted key-value text and its SHA-1, MD5, sealing of
// stored values (module AES + standard Base64) and the gzip + web-safe Base64 packing
// of log uploads. Missing input answers nothing (or the default), never an exception.
// Stateless; thread-safe.
#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace device {

class ASSCommonUtils {
 public:
  // The value under key when `dictionary` is a dictionary and the value is text; else the default.
  static platform::Value getValueFromDictionary(const platform::Value& dictionary, std::string_view key,
                                                const platform::Value& defaultValue);
  static std::string getValueFromProperty(const std::optional<std::string>& text);
  // Nothing, "" or only spaces (U+0020); tabs and line breaks are not blank.
  static bool isBlankString(std::optional<std::string_view> text);
  // A value that is not text (none, null, a number) has no text, so it counts as blank.
  // (A template, so that plain strings never have two conversions to choose from.)
  template <class V>
  requires std::same_as<V, platform::Value>
  static bool isBlankString(const V& value) {
    return !value.isString() || isBlankString(std::string_view(*value.string()));
  }

  // The module's order of keys and file names: case-insensitive (ASCII letters folded),
  // ties between spellings broken by the bytes so the order is total.
  static bool caseInsensitiveLess(std::string_view a, std::string_view b);
  // "key=value&" for every entry in caseInsensitiveLess order, values in their "%@"
  // form, nothing escaped; "" for an empty or missing dictionary.
  static std::string stringFromSortedDictionary(const platform::Value& dictionary);
  // 40 lower-case hex characters of the UTF-8 bytes up to the first zero byte.
  static std::string sha1FromString(std::string_view text);
  // 32 lower-case hex characters; nothing for nothing.
  static std::optional<std::string> md5FromString(const std::optional<std::string>& text);

  // Sealing: module AES, then standard Base64. "" seals to "".
  static std::optional<std::string> encryptWithAESandBASE64(std::string_view text);
  // Nothing when the text is not Base64, does not decrypt, is not UTF-8, or is empty.
  static std::optional<std::string> decryptStringWithBASE64andAES(std::string_view text);

  // Log packing: gzip, "gzip" in front, web-safe Base64 with padding.
  static std::optional<std::string> gzipAndBase64String(std::string_view text);
  // Nothing for empty data.
  static std::optional<platform::Bytes> gzipData(const platform::Bytes& data);
  static std::optional<platform::Bytes> formatDataForServer(const std::optional<platform::Bytes>& data);
  // Web-safe with padding; nothing for nothing or empty data.
  static std::optional<std::string> encodeBase64Data(const std::optional<platform::Bytes>& data);
  static std::string encodeBase64(const platform::Bytes& data);
};

}  // namespace device
