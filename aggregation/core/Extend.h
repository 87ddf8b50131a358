// Extend: the aggregation core's helpers on text, data and JSON: lowercase MD5 hex,
// Base64, DES-ECB with a text key, and JSON conversion. The server envelope and the
// configuration file are built on them. What the phone's category does on its
// receiver takes the receiver as the first argument here.
//
// The DES key is built from the key text as a C string: the text up to its first NUL,
// its first 8 bytes (a longer text is cut there; a shorter one is padded with zero
// bytes). Encryption takes the text's UTF-8 bytes; the decryptions read the key as
// ASCII and give no value for a key with any other character.
// Stateless; thread-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace aggregation {

class Extend {
 public:
  // 32 lowercase hex digits of the MD5 of the text up to its first NUL; "" for "".
  static std::string md5Stringg(std::string_view text);
  // Standard Base64 with padding, no line breaks; "" for "".
  static std::string base64Stringg(std::string_view text);
  // Always "": the text form never decoded Base64.
  static std::string stringFromBase64Stringg(std::string_view text);

  // Base64 of des128Encryptt of the text; "" when encryption fails.
  static std::string base64FromDES128Encrypt(std::string_view text, std::string_view key);
  // As base64FromDES128Encrypt with every "+" written "%2B", the only escape the
  // server expects in the envelope's body.
  static std::string urlEncodeFromBase64StrOfDES128Encryptt(std::string_view text, std::string_view key);
  // Every "%2B" read as "+", then Base64, DES and UTF-8; none when a step fails.
  static std::optional<std::string> urlDecodeFromBase64StrOfDes128Decryptt(std::string_view text, std::string_view key);
  // Base64, DES and UTF-8; none when a step fails.
  static std::optional<std::string> DES128DecryptBase64StrWithKey(std::string_view text, std::string_view key);

  // DES-ECB with PKCS#7 padding and no IV; none on failure.
  static std::optional<platform::Bytes> des128Encryptt(const platform::Bytes& data, std::string_view key);
  static std::optional<platform::Bytes> des128Decryptt(const platform::Bytes& data, std::string_view key);

  // Parsed JSON of the given container kind; none (logged) for bytes that do not parse
  // or parse as another kind.
  static std::optional<platform::Value> arrayFromJsonData(const platform::Bytes& data);
  static std::optional<platform::Value> dictionaryFromJsonData(const platform::Bytes& data);
  // Compact JSON of the value.
  static std::string jsonString(const platform::Value& dict);
  static platform::Bytes jsonData(const platform::Value& dict);

  // The 8-byte DES key of a key text; none when `asciiOnly` and the text holds a
  // character that is not ASCII.
  static std::optional<platform::Bytes> desKey(std::string_view key, bool asciiOnly);
};

}  // namespace aggregation
