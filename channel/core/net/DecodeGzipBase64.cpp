/*
 * Packs a JSON dictionary into the body of a coded call and unpacks the replies. Encoding runs
 * validation, JSON, Base64, key addition, framing and gzip; decoding undoes the transforms in
 * reverse and gives up at the first step that fails. The overloads without a key table fetch the
 * process's table through getArray, where WCCodecKeys holds the outcome of its one read, and hand
 * it to the overloads that do the work. Both sides need equal tables in equal order, since a
 * unit's position picks its key.
 */
#include "channel/core/net/DecodeGzipBase64.h"

#include <charconv>
#include <cmath>
#include <mutex>

#include "channel/core/VorlixLog.h"
#include "channel/core/net/cxrLFCGzipUtillity.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Strings.h"

namespace channel {

namespace {

void logJSONFailure(const std::string& why) { vorlixLog("JSON序列化失败----" + why); }

// The process's table, read once from its main bundle.
class WCCodecKeys {
 public:
  // Each failure leaves table_ empty, and as the object is a per-process singleton the read is not
  // tried again: coded calls then stay without a table for the life of the process.
  explicit WCCodecKeys(platform::Process& process) {
    platform::Bundle bundle(process);
    auto path = bundle.pathForResource(DecodeGzipBase64::kKeyTableResource, "plist");
    if (!path) {
      vorlixLog(std::string(DecodeGzipBase64::kKeyTableResource) + ".plist is missing from the bundle");
      return;
    }
    auto list = platform::PropertyList::readFile(*path);
    if (!list) {
      vorlixLog(std::string(DecodeGzipBase64::kKeyTableResource) + ".plist is unreadable: " + list.error().description);
      return;
    }
    std::string why;
    table_ = DecodeGzipBase64::keyTableFromList(*list, &why);
    if (!table_) vorlixLog(std::string(DecodeGzipBase64::kKeyTableResource) + ".plist: " + why);
  }
  const std::optional<DecodeGzipBase64::KeyTable>& table() const { return table_; }

 private:
  std::optional<DecodeGzipBase64::KeyTable> table_;
};

// What the system's JSON writer refuses, named the way its error does.
bool writableAsJSON(const platform::Value& v, std::string& why) {
  using T = platform::Value::Type;
  // Containers are walked depth first and the first refusal ends the walk, so why describes one
  // offending value. It is written only on refusal.
  switch (v.type()) {
    case T::Null:
    case T::Bool:
    case T::Int: return true;
    case T::Double:
      if (std::isfinite(v.doubleValue())) return true;
      why = "Invalid number value (" + v.description() + ") in JSON write";
      return false;
    case T::String:
      if (platform::isValidUTF8(*v.string())) return true;
      why = "Invalid string (not UTF-8) in JSON write";
      return false;
    case T::Array:
      for (const platform::Value& item : v.asArray())
        if (!writableAsJSON(item, why)) return false;
      return true;
    case T::Dictionary:
      for (const auto& [key, item] : v.asDictionary()) {
        if (!platform::isValidUTF8(key)) {
          why = "Invalid key (not UTF-8) in JSON write";
          return false;
        }
        if (!writableAsJSON(item, why)) return false;
      }
      return true;
    case T::None: why = "Invalid value (nil) in JSON write"; return false;
    case T::Data: why = "Invalid type in JSON write (data)"; return false;
    case T::Date: why = "Invalid type in JSON write (date)"; return false;
  }
  // Reached only by a type value outside the cases above, which is treated as not writable.
  return false;
}

// The length in bytes of the UTF-8 sequence that starts with `lead` (text already valid).
std::size_t sequenceLength(unsigned char lead) {
  // The argument must be a lead byte: a continuation byte, 0x80 to 0xBF, would fall into the
  // second range and read as 2.
  if (lead < 0x80) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

}  // namespace

std::u16string DecodeGzipBase64::getArrayFromStr(std::string_view text) {
  std::u16string out;
  if (!platform::isValidUTF8(text)) return out;
  // UTF-16 never needs more units than UTF-8 needs bytes, so this one reservation is enough.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    auto lead = static_cast<unsigned char>(text[i]);
    std::size_t n = sequenceLength(lead);
    // The mask strips the length bits from the lead byte and each following byte adds six bits.
    // For C3 A9, 0x03 shifted by six plus 0x29 gives 0xE9.
    char32_t cp = n == 1 ? lead : n == 2 ? lead & 0x1F : n == 3 ? lead & 0x0F : lead & 0x07;
    for (std::size_t k = 1; k < n; ++k) cp = cp << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += n;
    if (cp < 0x10000) {
      out.push_back(static_cast<char16_t>(cp));
    } else {
      // Codes above 0xFFFF become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, which splits
      // into 0xD83D and 0xDE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
  }
  return out;
}

std::optional<DecodeGzipBase64::KeyTable> DecodeGzipBase64::keyTableFromList(const platform::Value& list,
                                                                             std::string* why) {
  auto refuse = [&](std::string reason) -> std::optional<KeyTable> {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  if (!list.isArray() || list.size() != 64) return refuse("the key table is not an array of 64 entries");
  KeyTable table{};
  for (std::size_t i = 0; i < 64; ++i) {
    const std::string* entry = list.at(i).string();
    std::u16string units = entry ? getArrayFromStr(*entry) : std::u16string();
    // A non-string entry arrives here as zero units, and a character outside the 16-bit range as
    // two, so both are refused along with empty and longer texts.
    if (units.size() != 1) return refuse("key table entry " + std::to_string(i) + " is not one character");
    table[i] = units[0];
  }
  return table;
}

std::optional<DecodeGzipBase64::KeyTable> DecodeGzipBase64::getArray() {
  return platform::Process::current().singleton<WCCodecKeys>().table();
}

std::optional<platform::Bytes> DecodeGzipBase64::codingJSON(const platform::Value& dictionary) {
  auto keys = getArray();
  if (!keys) return std::nullopt;
  return codingJSON(dictionary, *keys);
}

std::optional<platform::Bytes> DecodeGzipBase64::codingJSON(const platform::Value& dictionary, const KeyTable& keys) {
  std::string why;
  if (!dictionary.isDictionary()) {
    logJSONFailure("Invalid top-level type in JSON write");
    return std::nullopt;
  }
  // Checked before writing because toJSON returns a plain string, with no error result for this
  // method to examine.
  if (!writableAsJSON(dictionary, why)) {
    logJSONFailure(why);
    return std::nullopt;
  }
  platform::JsonOptions options;
  options.escapeSlashes = true;  // as the system's JSON writer does
  std::string json = dictionary.toJSON(options);
  platform::Base64EncodeOptions lines;
  // A line of 64 characters covers 48 bytes of JSON. Longer requests contain line breaks, which
  // decodingJSON refuses, so such a body cannot be tested by feeding it back.
  lines.lineBreaks64 = true;
  std::u16string units = getArrayFromStr(platform::base64Encode(json, lines));

  std::string framed;
  // Base64 units are ASCII, so a sum is at most 127 + 65535 = 65662: five digits and a separator,
  // six characters per unit, plus the two frame characters.
  framed.reserve(units.size() * 6 + 2);
  framed.push_back('x');
  char digits[8];
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (i) framed.push_back('_');
    // The line-break characters take key positions too: after a full line CR uses entry 0 and LF
    // entry 1, so the next line starts at entry 2. As an example of the sum, "e" (101) with a key
    // of 65 is written as 166.
    unsigned sum = static_cast<unsigned>(units[i]) + keys[i % 64];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, sum);
    framed.append(digits, end);
  }
  framed.push_back('y');
  return cxrLFCGzipUtillity::gzipData(framed);
}

platform::Value DecodeGzipBase64::decodingJSON(platform::ByteView reply) {
  auto keys = getArray();
  if (!keys) return {};
  return decodingJSON(reply, *keys);
}

platform::Value DecodeGzipBase64::decodingJSON(platform::ByteView reply, const KeyTable& keys) {
  auto inflated = cxrLFCGzipUtillity::uncompressZippedData(reply);
  if (!inflated) return {};
  std::string_view text(reinterpret_cast<const char*>(inflated->data()), inflated->size());
  // The empty check must come first, as front() and size() - 1 below need at least one byte.
  if (text.empty() || !platform::isValidUTF8(text)) return {};
  // The frame is one character at each end, whatever the characters are.
  std::size_t first = sequenceLength(static_cast<unsigned char>(text.front()));
  // Steps back over continuation bytes to the start of the last character, so a multi-byte end
  // mark is removed whole.
  std::size_t last = text.size() - 1;
  while (last > 0 && (static_cast<unsigned char>(text[last]) & 0xC0) == 0x80) --last;
  // True when the text is a single character, which cannot be both ends of a frame.
  if (last < first) return {};
  std::string_view numbers = text.substr(first, last - first);

  // Read in place, digit by digit: a reply holds tens of thousands of numbers, and
  // splitting them into pieces first cost more than the inflate before it. Each is one
  // to 18 decimal digits (only its low 16 bits count), the numbers one "_" apart.
  std::string base64(numbers.size() / 2 + 1, '\0');
  std::size_t count = 0;
  // The inner loop leaves at on the separator or the end, and the outer increment then skips the
  // separator. An empty frame, a doubled "_" or a trailing one therefore yields zero digits and is
  // refused.
  for (std::size_t at = 0;; ++at) {
    std::uint64_t n = 0;
    std::size_t digits = 0;
    for (; at < numbers.size() && numbers[at] >= '0' && numbers[at] <= '9'; ++at, ++digits) {
      // Stopping at 18 digits keeps n below 10^18, so the 64-bit accumulator cannot overflow.
      if (digits == 18) return {};
      n = n * 10 + static_cast<std::uint64_t>(numbers[at] - '0');
    }
    if (digits == 0 || (at < numbers.size() && numbers[at] != '_')) return {};
    // Undoes the encoder's sum: 166 with a key of 65 gives 101, "e". A number smaller than its key
    // wraps around, and the mask keeps the low 16 bits.
    auto unit = static_cast<char16_t>((n - keys[count % 64]) & 0xFFFF);
    // Only ASCII belongs to the Base64 alphabet; anything else would fail its decode.
    if (unit > 0x7F) return {};
    // The write stays in bounds because each number takes a digit and all but the last a
    // separator, so count cannot exceed numbers.size() / 2 + 1.
    base64[count++] = static_cast<char>(unit);
    if (at == numbers.size()) break;
  }
  // The buffer was sized for one-digit numbers; the unused zero bytes must go before the strict
  // decode.
  base64.resize(count);
  auto bytes = platform::base64DecodeStrict(base64);
  if (!bytes) return {};
  std::string_view json(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  if (!platform::isValidUTF8(json)) {
    logJSONFailure("the decoded reply is not UTF-8 text");
    return {};
  }
  auto parsed = platform::Value::fromJSON(json);
  if (!parsed) {
    logJSONFailure(parsed.error().description);
    return {};
  }
  if (!parsed->isDictionary() && !parsed->isArray()) {
    logJSONFailure("JSON text did not start with array or object");
    return {};
  }
  return std::move(*parsed);
}

}  // namespace channel
