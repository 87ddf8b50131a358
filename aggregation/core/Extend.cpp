/*
 * Turns text into hashes, Base64 and DES ciphertext and back, and JSON into values. Both DES
 * directions meet in des(), which gets its key from desKey(); the text forms wrap those byte forms
 * in Base64, and the URL forms add or remove the escape for "+". Failures travel outwards as an
 * empty optional, except that the encrypting text forms turn them into "".
 */
#include "aggregation/core/Extend.h"

#include <algorithm>

#include "platform/foundation/Base64.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"
#include "platform/security/crypto.h"

namespace aggregation {

namespace {

constexpr std::size_t kDesKeySize = 8;

// The text as the platform's C-string conversion sees it: up to the first NUL.
std::string_view cString(std::string_view text) { return text.substr(0, text.find('\0')); }

std::optional<platform::Bytes> des(bool encrypt, const platform::Bytes& data, std::string_view key) {
  // Only decryption asks for an ASCII key; encryption takes the key's bytes whatever they are.
  std::optional<platform::Bytes> keyBytes = Extend::desKey(key, !encrypt);
  if (!keyBytes) return std::nullopt;
  platform::Result<platform::Bytes> out =
      encrypt ? platform::Crypto::encrypt(platform::Crypto::Cipher::DES, *keyBytes, data)
              : platform::Crypto::decrypt(platform::Crypto::Cipher::DES, *keyBytes, data);
  return std::move(out).value();
}

std::optional<platform::Value> parseJson(const platform::Bytes& data, platform::Value::Type kind) {
  platform::Result<platform::Value> parsed = platform::Value::fromJSON(platform::toString(data));
  if (!parsed.ok()) {
    platform::log("TSLog:", "json解析错误：NSJSONSerialization #ANALYZE# fail");
    platform::log("TSLog:", "json解析错误：error " + parsed.error().description);
    return std::nullopt;
  }
  // Valid JSON of the wrong kind, such as an array where a dictionary was wanted, gives none
  // without a log line.
  if (parsed->type() != kind) return std::nullopt;
  return std::move(parsed).value();
}

}  // namespace

std::string Extend::md5Stringg(std::string_view text) {
  std::string_view bytes = cString(text);
  // The test is on the whole text, not the cut one: a text that starts with a NUL is not empty and
  // gets the MD5 of zero bytes.
  if (text.empty()) return "";
  return platform::Crypto::md5Hex(bytes);
}

std::string Extend::base64Stringg(std::string_view text) {
  if (text.empty()) return "";
  // Unlike the MD5 form, this does not stop at a NUL.
  return platform::base64Encode(text);
}

std::string Extend::stringFromBase64Stringg(std::string_view text) {
  (void)text;
  return "";
}

std::string Extend::base64FromDES128Encrypt(std::string_view text, std::string_view key) {
  std::optional<platform::Bytes> sealed = des128Encryptt(platform::toBytes(text), key);
  return sealed ? platform::base64Encode(*sealed) : std::string();
}

std::string Extend::urlEncodeFromBase64StrOfDES128Encryptt(std::string_view text, std::string_view key) {
  // "/" and "=" stay as they are: "a+b/cQ==" becomes "a%2Bb/cQ==".
  return platform::replacingAll(base64FromDES128Encrypt(text, key), "+", "%2B");
}

std::optional<std::string> Extend::urlDecodeFromBase64StrOfDes128Decryptt(std::string_view text, std::string_view key) {
  return DES128DecryptBase64StrWithKey(platform::replacingAll(std::string(text), "%2B", "+"), key);
}

std::optional<std::string> Extend::DES128DecryptBase64StrWithKey(std::string_view text, std::string_view key) {
  std::optional<platform::Bytes> sealed = platform::base64Decode(text);
  if (!sealed) return std::nullopt;
  std::optional<platform::Bytes> plain = des128Decryptt(*sealed, key);
  if (!plain) return std::nullopt;
  std::string out = platform::toString(*plain);
  // A wrong key can still produce bytes that end in valid padding; text that is not UTF-8 is
  // refused here instead of reaching the caller.
  if (!platform::isValidUTF8(out)) return std::nullopt;
  return out;
}

std::optional<platform::Bytes> Extend::des128Encryptt(const platform::Bytes& data, std::string_view key) {
  return des(true, data, key);
}

std::optional<platform::Bytes> Extend::des128Decryptt(const platform::Bytes& data, std::string_view key) {
  return des(false, data, key);
}

std::optional<platform::Value> Extend::arrayFromJsonData(const platform::Bytes& data) {
  return parseJson(data, platform::Value::Type::Array);
}

std::optional<platform::Value> Extend::dictionaryFromJsonData(const platform::Bytes& data) {
  return parseJson(data, platform::Value::Type::Dictionary);
}

std::string Extend::jsonString(const platform::Value& dict) { return dict.toJSON(); }

platform::Bytes Extend::jsonData(const platform::Value& dict) { return platform::toBytes(dict.toJSON()); }

// "abc" gives 61 62 63 and five zero bytes; "0123456789" gives the bytes of "01234567".
std::optional<platform::Bytes> Extend::desKey(std::string_view key, bool asciiOnly) {
  std::string_view text = cString(key);
  if (asciiOnly) {
    for (char c : text) {
      // The cast matters where char is signed, since a byte such as 0xC3 would be negative and
      // pass the test. The check covers the whole text, so a character beyond the eighth byte can
      // also refuse the key.
      if (static_cast<unsigned char>(c) > 0x7f) return std::nullopt;
    }
  }
  // A text longer than the key is cut to its first 8 bytes: the server and the packaged
  // configuration file are made with that key.
  platform::Bytes out(kDesKeySize, 0);
  std::copy_n(text.begin(), std::min(text.size(), kDesKeySize), out.begin());
  return out;
}

}  // namespace aggregation
