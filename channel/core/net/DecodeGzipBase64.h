// DecodeGzipBase64: the body codec of the channel server's coded calls. A request
// dictionary becomes compact JSON, Base64 in 64-character lines joined by CR LF, each
// UTF-16 code of that text plus the code of key-table entry i mod 64 written in decimal,
// the numbers joined by "_" between "x" and "y", and the whole gzipped. A reply is read
// back the same way, except that its Base64 must hold no line break. The 64-entry key
// table is shared with the server: the main bundle's "WCCodecKeys.plist", an array of 64
// one-character strings, read once per process.
//
// Failures give nothing (no body, or a none Value for "no object") and are logged;
// nothing throws. Stateless apart from the per-process table; thread-safe.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"
#include "platform/security/ByteView.h"

namespace channel {

class DecodeGzipBase64 {
 public:
  // The UTF-16 code of each entry, in order.
  using KeyTable = std::array<char16_t, 64>;
  static constexpr const char* kKeyTableResource = "WCCodecKeys";  // ".plist" in the main bundle

  // The coded body of a dictionary, or nothing when it cannot be written as JSON (a value
  // that is not a dictionary, data, a date, a non-finite number, text that is not UTF-8)
  // or when the process has no usable key table.
  static std::optional<platform::Bytes> codingJSON(const platform::Value& dictionary);
  static std::optional<platform::Bytes> codingJSON(const platform::Value& dictionary, const KeyTable& keys);

  // The JSON array or object a coded reply carries; none when the reply is not gzip, not
  // framed decimal numbers, not strict Base64, not UTF-8 JSON, or the table is missing.
  static platform::Value decodingJSON(platform::ByteView reply);
  static platform::Value decodingJSON(platform::ByteView reply, const KeyTable& keys);

  // The UTF-16 code units of UTF-8 text, in order; empty when the text is not UTF-8.
  static std::u16string getArrayFromStr(std::string_view text);

  // The current process's key table, read from its main bundle on first use; nothing
  // (logged once) when the file is missing or is not 64 one-character strings.
  static std::optional<KeyTable> getArray();
  // The table a property-list value describes, by the same rules.
  static std::optional<KeyTable> keyTableFromList(const platform::Value& list, std::string* why = nullptr);
};

}  // namespace channel
