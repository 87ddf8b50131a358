/*
 * Screens raw property-list bytes and answers with success or a format-domain error, building no
 * tree of its own. The XML check first holds the text of typed elements against small grammar
 * functions, then counts open containers tag by tag. The binary check reads the trailer, then
 * follows object references from the top object with an explicit stack, so its own depth never
 * uses the call stack. Binary structure it cannot follow counts as success, because the parser
 * that runs afterwards refuses it. Nothing is kept between calls.
 */
#include "platform/foundation/PropertyListChecks.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <vector>

#include "platform/foundation/Strings.h"

namespace platform::plistcheck {

namespace {

// Both checks report depth as TooLarge, so callers can tell it from malformed content.
Error tooDeep() { return formatError(ErrorCode::TooLarge, "property list nested too deeply"); }

// --- XML ---------------------------------------------------------------------------

std::size_t digitRun(std::string_view s, std::size_t i) {
  std::size_t start = i;
  while (i < s.size() && isAsciiDigit(s[i])) ++i;
  return i - start;
}

// The caller must already know that these characters exist and are digits. Nothing is checked
// here, and the widths used, at most four, cannot overflow an int.
int number(std::string_view s, std::size_t at, std::size_t len) {
  int v = 0;
  for (std::size_t i = at; i < at + len; ++i) v = v * 10 + (s[i] - '0');
  return v;
}

// Takes an optional sign, then decimal digits or 0x with at least one hex digit. A bare "0x" fails
// the size test, falls through to the decimal rule and is refused at the "x".
bool isIntegerText(std::string_view s) {
  s = trimmed(s, kLineBlanks);
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    for (char c : s.substr(2))
      if (!isHexDigit(c)) return false;
    return true;
  }
  return !s.empty() && digitRun(s, 0) == s.size();
}

bool isRealText(std::string_view s) {
  s = trimmed(s, kLineBlanks);
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
  std::string lower;
  for (char c : s) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (lower == "nan" || lower == "inf" || lower == "infinity") return true;
  // Digits are counted on both sides of the point, so "5." and ".5" pass while "." does not. For
  // "1.5e-3" the index moves 1, 3, 4, 5, 6 and ends at the size.
  std::size_t i = digitRun(s, 0);
  std::size_t digits = i;
  if (i < s.size() && s[i] == '.') {
    std::size_t more = digitRun(s, i + 1);
    digits += more;
    i += 1 + more;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exp = digitRun(s, i);
    // An exponent mark needs at least one digit after it: "1e" and "1e+" are refused.
    if (exp == 0) return false;
    i += exp;
  }
  return i == s.size();
}

// Days from 1970-01-01 to a proleptic Gregorian date.
long daysFromCivil(long y, int m, int d) {
  // Years are counted from March, which puts the leap day last and keeps the month formula free of
  // leap cases. For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097
  // + 135080 - 719468 is 0.
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted first to round down. January of
  // year 0000 gets here as -1 and belongs to era -1.
  long era = (y >= 0 ? y : y - 399) / 400;
  long yoe = y - era * 400;
  long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// 2023-11-14T22:13:20Z, a fraction of a second tolerated.
bool isDateText(std::string_view s) {
  s = trimmed(s, kLineBlanks);
  static constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:dd";
  // The length test also keeps the loop below inside the text, since s is then at least one
  // character longer than the shape.
  if (s.size() <= kShape.size() || s.back() != 'Z') return false;
  for (std::size_t i = 0; i < kShape.size(); ++i)
    if (kShape[i] == 'd' ? !isAsciiDigit(s[i]) : s[i] != kShape[i]) return false;
  std::string_view rest = s.substr(kShape.size(), s.size() - kShape.size() - 1);
  // What stands between the seconds and the Z is either nothing or a point with at least one
  // digit.
  if (!rest.empty() && !(rest[0] == '.' && rest.size() > 1 && digitRun(rest, 1) == rest.size() - 1)) return false;
  int year = number(s, 0, 4), month = number(s, 5, 2), day = number(s, 8, 2);
  int hour = number(s, 11, 2), minute = number(s, 14, 2), second = number(s, 17, 2);
  // Second 60 is let through as a leap second. The day has only a lower bound here, because its
  // upper bound depends on the month and is tested below.
  if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 60) return false;
  // The first day of the next month minus one: the month's length, leap years included.
  long days = daysFromCivil(year, month, day);
  long nextMonth = month == 12 ? daysFromCivil(year + 1, 1, 1) : daysFromCivil(year, month + 1, 1);
  // 2023-02-29 counts to the same day as 2023-03-01 and is refused; 2024-02-29 comes one day
  // before March and passes.
  if (days >= nextMonth) return false;
  // libplist keeps dates as 32-bit seconds from 2001-01-01.
  long long since2001 = (days - daysFromCivil(2001, 1, 1)) * 86400LL + hour * 3600 + minute * 60 + second;
  // The last second accepted is 2069-01-19T03:14:07Z.
  return since2001 >= INT32_MIN && since2001 <= INT32_MAX;
}

// Tests the alphabet only, not padding or length. Blanks may stand anywhere because encoders wrap
// long data over lines, and empty text passes.
bool isDataText(std::string_view s) {
  for (char c : s) {
    bool base64 = isAsciiAlnum(c) || c == '+' || c == '/' || c == '=';
    if (!base64 && c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
  }
  return true;
}

// --- binary ------------------------------------------------------------------------

struct Reader {
  const std::uint8_t* data;
  std::size_t size;  // up to the offset table: objects live before it

  // Gives nothing unless the width is 1 to 8 and the whole number lies inside size. Testing at >
  // size first keeps size - at from wrapping.
  std::optional<std::uint64_t> bigEndian(std::size_t at, std::size_t width) const {
    if (width == 0 || width > 8 || at > size || size - at < width) return std::nullopt;
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < width; ++i) v = (v << 8) | data[at + i];
    return v;
  }

  // The element count of the object at `at`, and where its contents begin.
  std::optional<std::pair<std::uint64_t, std::size_t>> count(std::size_t at) const {
    // A low nibble below 15 is the count itself; 15 means an integer object follows with the real
    // count. The bytes 5F 10 14 are a string of 20 units whose contents begin at at + 3. A
    // returned start is never past size, so callers can subtract it.
    if (at >= size) return std::nullopt;
    std::uint64_t n = data[at] & 0x0F;
    if (n != 0x0F) return std::pair{n, at + 1};
    if (at + 1 >= size || (data[at + 1] & 0xF0) != 0x10) return std::nullopt;
    // The nibble is a power of two, so 0x11 announces a two-byte count. Widths above 8 are turned
    // away by bigEndian.
    std::size_t width = std::size_t{1} << (data[at + 1] & 0x0F);
    auto v = bigEndian(at + 2, width);
    if (!v) return std::nullopt;
    return std::pair{*v, at + 2 + width};
  }
};

// True when the string object at `at` holds a NUL character.
bool stringHoldsNul(const Reader& r, std::size_t at) {
  // Kind 0x50 holds one-byte characters and 0x60 two-byte ones. Other kinds, and strings that run
  // past the objects, answer false and are left to the parser.
  if (at >= r.size) return false;
  std::uint8_t kind = r.data[at] & 0xF0;
  if (kind != 0x50 && kind != 0x60) return false;
  auto c = r.count(at);
  if (!c) return false;
  auto [units, begin] = *c;
  std::size_t unit = kind == 0x50 ? 1 : 2;
  if (units > (r.size - begin) / unit) return false;
  for (std::size_t i = 0; i < units; ++i) {
    std::size_t p = begin + i * unit;
    // In two-byte text both halves must be zero: "A" is stored as 00 41 and is no NUL.
    if (r.data[p] == 0 && (unit == 1 || r.data[p + 1] == 0)) return true;
  }
  return false;
}

}  // namespace

Result<void> checkXml(std::string_view xml, int maxDepth) {
  struct Element {
    std::string_view name;
    bool (*valid)(std::string_view);
  };
  const Element elements[] = {
      {"integer", isIntegerText}, {"real", isRealText}, {"date", isDateText}, {"data", isDataText}};
  for (const auto& e : elements) {
    std::string name(e.name);
    // An empty <data/> is valid as zero bytes, while the other three kinds have no meaning without
    // text.
    if (name != "data" && xml.find("<" + name + "/>") != std::string_view::npos)
      return malformedError("malformed XML property list: empty <" + name + ">");
    std::string open = "<" + name + ">", close = "</" + name + ">";
    for (std::size_t at = xml.find(open); at != std::string_view::npos; at = xml.find(open, at + 1)) {
      std::size_t begin = at + open.size();
      std::size_t end = xml.find(close, begin);
      if (end == std::string_view::npos) return malformedError("malformed XML property list: unclosed <" + name + ">");
      std::string_view text = xml.substr(begin, end - begin);
      if (!e.valid(text))
        return malformedError("malformed XML property list: <" + name + "> holds \"" + std::string(text.substr(0, 40)) +
                              "\"");
    }
  }
  // Containers open with <array> or <dict> and close with </array> or </dict>; an
  // empty one (<array/>) does not nest.
  int depth = 0;
  for (std::size_t at = xml.find('<'); at != std::string_view::npos; at = xml.find('<', at + 1)) {
    bool closing = at + 1 < xml.size() && xml[at + 1] == '/';
    std::size_t nameAt = at + (closing ? 2 : 1);
    std::size_t nameEnd = xml.find_first_of(" \t\r\n/>", nameAt);
    // No complete tag can follow once the name has no end, so counting stops.
    if (nameEnd == std::string_view::npos) break;
    std::string_view name = xml.substr(nameAt, nameEnd - nameAt);
    if (name != "array" && name != "dict") continue;
    // For <array/> the name ends at the slash, and the character before ">" then shows that
    // nothing was opened. With maxDepth 2, the third container open at once is refused.
    std::size_t tagEnd = xml.find('>', nameEnd);
    if (tagEnd == std::string_view::npos) break;
    if (closing) {
      --depth;
    } else if (xml[tagEnd - 1] != '/' && ++depth > maxDepth) {
      return tooDeep();
    }
  }
  return {};
}

Result<void> checkBinary(const std::uint8_t* data, std::size_t size, int maxDepth) {
  constexpr std::size_t kHeader = 8, kTrailer = 32;
  if (size < kHeader + kTrailer) return {};
  const std::size_t trailer = size - kTrailer;
  std::size_t offsetWidth = data[trailer + 6], refWidth = data[trailer + 7];
  // The trailer and offset table lie behind the objects, so they need a reader over all the bytes;
  // body below stops where the table starts.
  Reader whole{data, size};
  auto objects = whole.bigEndian(trailer + 8, 8);
  auto top = whole.bigEndian(trailer + 16, 8);
  auto table = whole.bigEndian(trailer + 24, 8);
  if (offsetWidth < 1 || offsetWidth > 8 || refWidth < 1 || refWidth > 8) return {};
  // Dividing avoids an overflowing product: 10 table bytes with 2-byte offsets allow at most 5
  // objects. This also bounds the vectors sized by the object count below by the input's own size.
  if (!objects || !top || !table || *table >= trailer || *objects > (trailer - *table) / offsetWidth) return {};
  Reader body{data, static_cast<std::size_t>(*table)};
  auto offsetOf = [&](std::uint64_t index) -> std::optional<std::size_t> {
    // An index below the object count has its entry inside the table, as tested above, so the
    // position computed next cannot overflow.
    if (index >= *objects) return std::nullopt;
    auto at = whole.bigEndian(static_cast<std::size_t>(*table + index * offsetWidth), offsetWidth);
    if (!at || *at >= body.size) return std::nullopt;
    return static_cast<std::size_t>(*at);
  };
  auto ref = [&](std::size_t at) { return body.bigEndian(at, refWidth); };

  // A container's element references; dictionaries list their keys first.
  struct Frame {
    std::uint64_t index;
    bool dictionary;
    std::uint64_t entries;
    std::size_t refs;
    std::uint64_t next = 0;
  };
  auto open = [&](std::uint64_t index) -> std::optional<Frame> {
    auto at = offsetOf(index);
    if (!at) return std::nullopt;
    std::uint8_t kind = data[*at] & 0xF0;
    if (kind != 0xA0 && kind != 0xC0 && kind != 0xD0) return std::nullopt;
    auto c = body.count(*at);
    if (!c) return std::nullopt;
    bool dictionary = kind == 0xD0;
    // Proves that all references fit, so slot arithmetic in the walk stays in range. With 20 bytes
    // left and 2-byte references, a dictionary may have 5 entries, an array 10.
    if (c->first > (body.size - c->second) / refWidth / (dictionary ? 2 : 1)) return std::nullopt;
    return Frame{index, dictionary, c->first, c->second};
  };

  // Walks what hangs off the top object, as libplist reads it, each container once:
  // the check never costs more than the parse it guards. A reference back into the
  // path is a cycle, which libplist refuses itself; the other branches are still checked.
  enum : std::uint8_t { kUnseen, kOnPath, kDone };
  std::vector<std::uint8_t> state(static_cast<std::size_t>(*objects), kUnseen);
  // While a container is on the path, its height is that of its tallest finished child; on closing
  // it becomes one more.
  std::vector<int> height(static_cast<std::size_t>(*objects), 0);
  std::vector<Frame> path;
  if (auto first = open(*top)) {
    state[static_cast<std::size_t>(*top)] = kOnPath;
    path.push_back(*first);
  }
  while (!path.empty()) {
    // This reference dies when path is pushed to or popped, so nothing may use f after either.
    Frame& f = path.back();
    if (f.next == f.entries) {
      int h = height[static_cast<std::size_t>(f.index)] + 1;
      state[static_cast<std::size_t>(f.index)] = kDone;
      height[static_cast<std::size_t>(f.index)] = h;
      // Catches depth that the path length misses. With maxDepth 3, a finished container of height
      // 3 met again under a new parent gives that parent height 4.
      if (h > maxDepth) return tooDeep();
      path.pop_back();
      if (!path.empty()) {
        int& parent = height[static_cast<std::size_t>(path.back().index)];
        parent = std::max(parent, h);
      }
      continue;
    }
    std::size_t slot = static_cast<std::size_t>(f.refs + f.next * refWidth);
    // Advanced before any continue, so a skipped entry cannot be visited again.
    ++f.next;
    if (f.dictionary) {
      // Value references follow the complete block of keys. With 3 entries and 2-byte references
      // from 100, entry 1 has its key at 102 and its value at 108.
      auto keyAt = ref(slot) ? offsetOf(*ref(slot)) : std::nullopt;
      if (keyAt && stringHoldsNul(body, *keyAt))
        return malformedError("malformed binary property list: a dictionary key holds a NUL character");
      slot += static_cast<std::size_t>(f.entries * refWidth);
    }
    auto child = ref(slot);
    if (!child || *child >= *objects) continue;
    auto c = static_cast<std::size_t>(*child);
    if (state[c] == kOnPath) continue;
    if (state[c] == kDone) {
      height[static_cast<std::size_t>(f.index)] = std::max(height[static_cast<std::size_t>(f.index)], height[c]);
      continue;
    }
    if (auto next = open(*child)) {
      state[c] = kOnPath;
      // Stops straight nesting on the way down, so the path never holds more than maxDepth frames
      // once the top object is on it.
      if (static_cast<int>(path.size()) >= maxDepth) return tooDeep();
      path.push_back(*next);
    }
  }
  return {};
}

}  // namespace platform::plistcheck
