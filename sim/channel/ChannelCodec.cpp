/*
 * Turns a coded request into a JSON object and a JSON reply into a coded body, using the same key
 * table for both. decode peels off gzip, the number frame, the key shift, the line breaks, Base64
 * and JSON in that order, and returns an error at the first layer that fails. encode applies the
 * layers in reverse through frame, without line breaks. The table has to be loaded first, and
 * loadKeyTable refuses one that does not give exactly one 16-bit key per position.
 */
#include "sim/channel/ChannelCodec.h"

#include <charconv>

#include "platform/foundation/Base64.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Unicode.h"
#include "platform/security/Gzip.h"
#include "sim/harness/SimResources.h"

namespace sim {

namespace {

using platform::ErrorCode;
using platform::formatError;

constexpr std::size_t kLineLength = 64;
// A request is a parameter dictionary; anything near this size is not one.
constexpr std::size_t kInflateLimit = std::size_t{16} << 20;

bool isBase64Char(char16_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
         c == '=';
}

// Line breaks may only close a full line of 64 characters; a text without any is read too.
platform::Result<std::string> withoutLineBreaks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // Counts the characters since the last break. A break after 64 characters resets it, while one
  // after 60, or a second break straight after the first, is an error. The last line may have any
  // length when no break follows it.
  std::size_t line = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r') {
      if (i + 1 >= text.size() || text[i + 1] != '\n')
        return formatError(ErrorCode::Malformed, "carriage return without a line feed at character " + std::to_string(i));
      if (line != kLineLength)
        return formatError(ErrorCode::Malformed, "line break after " + std::to_string(line) +
                                                     " characters at character " + std::to_string(i) +
                                                     " (lines hold 64)");
      line = 0;
      // Steps over the line feed as well, so a line feed that the loop does meet has no carriage
      // return before it.
      ++i;
      continue;
    }
    if (c == '\n') return formatError(ErrorCode::Malformed, "line feed without a carriage return at character " + std::to_string(i));
    out += c;
    ++line;
  }
  return out;
}

}  // namespace

platform::Result<ChannelCodec::KeyTable> ChannelCodec::loadKeyTable() {
  return loadKeyTable(resourcePath("resources/WCCodecKeys.plist"));
}

platform::Result<ChannelCodec::KeyTable> ChannelCodec::loadKeyTable(const std::filesystem::path& plist) {
  auto list = platform::PropertyList::readFile(plist);
  if (!list) return list.error();
  if (!list->isArray() || list->size() != kKeyCount)
    return formatError(ErrorCode::Malformed, plist.string() + ": the key table is not an array of 64 strings");
  KeyTable keys{};
  for (std::size_t i = 0; i < kKeyCount; ++i) {
    const std::string* entry = list->at(i).string();
    // An entry that is not a string becomes empty text and fails the length test below.
    std::u32string points = entry ? platform::toCodePoints(*entry) : std::u32string();
    // A key must fit one char16_t, so code points above 0xFFFF and lone surrogates are refused
    // instead of being cut down by the cast.
    if (points.size() != 1 || points[0] > 0xFFFF || (points[0] >= 0xD800 && points[0] <= 0xDFFF))
      return formatError(ErrorCode::Malformed,
                         plist.string() + ": key " + std::to_string(i) + " is not one UTF-16 character");
    keys[i] = static_cast<char16_t>(points[0]);
  }
  return keys;
}

platform::Result<platform::Value> ChannelCodec::decode(const platform::Bytes& body) const {
  if (body.empty()) return formatError(ErrorCode::Malformed, "empty body");
  auto inflated = platform::Gzip::inflate(body, platform::Gzip::Format::AutoDetect, kInflateLimit);
  if (!inflated) return formatError(ErrorCode::Malformed, "body is not gzip: " + inflated.error().description);
  std::string text = platform::toString(*inflated);
  // Three characters are the least that can hold a number, so "xy" is refused here and the size
  // minus 2 below cannot wrap.
  if (text.size() < 3 || text.front() != 'x' || text.back() != 'y')
    return formatError(ErrorCode::Malformed, "numbers are not framed by \"x\" and \"y\"");

  std::string base64;
  std::string_view numbers(text.data() + 1, text.size() - 2);
  std::size_t index = 0;
  // The bound is inclusive so that a trailing separator is noticed: "x12_y" leaves an empty second
  // piece, which is an error. After the last real piece, start is one past the size and the loop
  // ends.
  for (std::size_t start = 0; start <= numbers.size(); ++index) {
    std::size_t end = numbers.find('_', start);
    if (end == std::string_view::npos) end = numbers.size();
    std::string_view piece = numbers.substr(start, end - start);
    unsigned value = 0;
    // The whole piece must be consumed, so "12a" fails, as do a sign and a value too large for
    // unsigned.
    auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (piece.empty() || ec != std::errc() || ptr != piece.data() + piece.size())
      return formatError(ErrorCode::Malformed, "number " + std::to_string(index) + " is not a decimal: \"" +
                                                   std::string(piece.substr(0, 16)) + "\"");
    char16_t key = keys_[index % kKeyCount];
    // The first test keeps the unsigned subtraction from wrapping, and the second keeps the cast
    // from dropping high bits: a difference of 65601 would otherwise turn into 65, an "A". With
    // key 200, the number 265 gives 65 and 199 is refused.
    if (value < key || value - key > 0xFFFF)
      return formatError(ErrorCode::Malformed, "number " + std::to_string(index) + " is below its key");
    auto c = static_cast<char16_t>(value - key);
    // Only ASCII passes this test, so narrowing to char below loses nothing.
    if (!isBase64Char(c) && c != '\r' && c != '\n')
      return formatError(ErrorCode::Malformed,
                         "number " + std::to_string(index) + " is not a Base64 character (code " + std::to_string(c) + ")");
    base64 += static_cast<char>(c);
    start = end + 1;
  }

  // Breaks are removed only after the shift because they use up key positions: after a first full
  // line they take entries 0 and 1, and the next line starts at entry 2.
  auto joined = withoutLineBreaks(base64);
  if (!joined) return joined.error();
  auto json = platform::base64DecodeStrict(*joined);
  if (!json) return formatError(ErrorCode::Malformed, "the shifted text is not Base64");
  auto parsed = platform::Value::fromJSON(platform::toString(*json));
  if (!parsed) return formatError(ErrorCode::Malformed, "the Base64 text is not JSON: " + parsed.error().description);
  if (!parsed->isDictionary()) return formatError(ErrorCode::Malformed, "the JSON is not an object");
  return *parsed;
}

std::string ChannelCodec::frame(const std::string& base64) const {
  std::string out = "x";
  for (std::size_t i = 0; i < base64.size(); ++i) {
    if (i > 0) out += '_';
    // Going through unsigned char keeps a byte above 127 from becoming negative before the key is
    // added. "A" with key 200 is written as 265.
    unsigned code = static_cast<unsigned char>(base64[i]) + unsigned{keys_[i % kKeyCount]};
    out += std::to_string(code);
  }
  out += 'y';
  return out;
}

platform::Bytes ChannelCodec::encode(const platform::Value& reply) const {
  std::string base64 = platform::base64Encode(reply.toJSON());
  // Compressing a text in memory only fails when memory does.
  return platform::Gzip::compress(platform::toBytes(frame(base64))).valueOr(platform::Bytes{});
}

}  // namespace sim
