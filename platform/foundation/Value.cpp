/*
 * Implements a variant-based dynamic value: container access, loose conversions, equality, and its
 * JSON and description text. Reads that miss return references to shared empty constants, while
 * set and push replace a value of the wrong type with the container they need. fromJSON parses
 * with nlohmann::json and copies the tree into Values under a depth limit; toJSON and description
 * walk the tree recursively, appending to one string. The loose accessors rely on the prefix
 * parsers near the end, and both text forms take their numbers from formatDouble.
 */
#include "platform/foundation/Value.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <nlohmann/json.hpp>

#include "platform/foundation/Base64.h"
#include "platform/foundation/Strings.h"

namespace platform {

namespace {

// Targets for the references that lookups return on a miss. They are const because every caller
// that misses shares the same objects.
const Value kNone;
const Array kEmptyArray;
const Dictionary kEmptyDictionary;

// Deeper documents than this are refused rather than risking the stack.
constexpr int kMaxJsonDepth = 512;

// Returns the index of the first non-blank, which is s.size() for empty or blank text, so callers
// check the bound before reading s[i].
std::size_t skipBlanks(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && isWhitespace(s[i])) ++i;
  return i;
}

int clampToInt(std::int64_t v) {
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

// Casting an out-of-range double to an integer is undefined, so the ends saturate first. The bound
// is 2^63, because INT64_MAX itself has no exact double. Values in range lose their fraction
// toward zero: -2.7 gives -2.
std::int64_t doubleToInt64(double d) {
  if (std::isnan(d)) return 0;
  if (d >= 9.2233720368547758e18) return INT64_MAX;
  if (d <= -9.2233720368547758e18) return INT64_MIN;
  return static_cast<std::int64_t>(d);
}

bool needsQuotesInDescription(const std::string& s) {
  if (s.empty()) return true;
  for (unsigned char c : s) {
    // Bytes from 0x80 up pass, so UTF-8 letters need no quotes: "a.b" stays bare while "a-b" is
    // quoted. The unsigned loop variable matters, as isalnum is undefined for negative values.
    if (!(std::isalnum(c) || c == '_' || c == '.' || c == '$' || c == '/' || c >= 0x80)) return true;
  }
  return false;
}

std::string quoteForDescription(const std::string& s) {
  if (!needsQuotesInDescription(s)) return s;
  std::string out = "\"";
  for (char c : s) {
    // A quote or backslash gets a backslash here and is then appended below; a newline is replaced
    // outright, hence the continue.
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  out += '"';
  return out;
}

std::string formatDate(const Date& d) {
  // Rounds down rather than toward zero, so -0.5 falls in the last second of 1969 and not at
  // 1970-01-01 00:00:00.
  std::time_t t = static_cast<std::time_t>(std::floor(d.secondsSince1970));
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S +0000", &tm);
  return buf;
}

// Strings are quoted only as container elements or keys; description() returns a lone string as it
// is. The two functions call each other, but description() handles scalars itself, so the
// recursion ends at the leaves.
void describe(const Value& v, int indent, std::string& out) {
  std::string pad(static_cast<std::size_t>(indent) * 4, ' ');
  std::string inner(static_cast<std::size_t>(indent + 1) * 4, ' ');
  switch (v.type()) {
    case Value::Type::Array: {
      const Array& a = v.asArray();
      out += "(\n";
      for (std::size_t i = 0; i < a.size(); ++i) {
        out += inner;
        if (a[i].isString())
          out += quoteForDescription(*a[i].string());
        else
          describe(a[i], indent + 1, out);
        // Array elements are separated, with no comma after the last, while dictionary entries
        // below each end in a semicolon.
        out += i + 1 < a.size() ? ",\n" : "\n";
      }
      out += pad + ")";
      return;
    }
    case Value::Type::Dictionary: {
      out += "{\n";
      for (const auto& [k, item] : v.asDictionary()) {
        out += inner + quoteForDescription(k) + " = ";
        if (item.isString())
          out += quoteForDescription(*item.string());
        else
          describe(item, indent + 1, out);
        out += ";\n";
      }
      out += pad + "}";
      return;
    }
    default:
      out += v.description();
  }
}

}  // namespace

void appendJsonString(std::string_view s, bool escapeSlashes, std::string& out) {
  out += '"';
  for (char ch : s) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass the c < 0x20 test
    // as a control character.
    unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '/':
        out += escapeSlashes ? "\\/" : "/";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

namespace {

void writeJson(const Value& v, const JsonOptions& o, int indent, std::string& out) {
  auto newline = [&](int level) {
    if (!o.pretty) return;
    out += '\n';
    out.append(static_cast<std::size_t>(level) * 2, ' ');
  };
  switch (v.type()) {
    // A none element is written as null instead of being skipped, so later array elements keep
    // their positions.
    case Value::Type::None:
    case Value::Type::Null: out += "null"; return;
    case Value::Type::Bool: out += v.boolValue() ? "true" : "false"; return;
    case Value::Type::Int: out += std::to_string(v.integerValue()); return;
    case Value::Type::Double: {
      double d = v.doubleValue();
      // JSON has no spelling for infinity or NaN.
      out += std::isfinite(d) ? formatDouble(d) : "null";
      return;
    }
    case Value::Type::String: appendJsonString(*v.string(), o.escapeSlashes, out); return;
    // The type is not recorded: reading the JSON back gives a String holding the Base64 text, not
    // Data.
    case Value::Type::Data: appendJsonString(base64Encode(*v.data()), o.escapeSlashes, out); return;
    case Value::Type::Date: out += formatDouble(v.date()->secondsSince1970); return;
    case Value::Type::Array: {
      const Array& a = v.asArray();
      out += '[';
      for (std::size_t i = 0; i < a.size(); ++i) {
        if (i) out += ',';
        newline(indent + 1);
        writeJson(a[i], o, indent + 1, out);
      }
      // Skipped for an empty array, so it prints as [] even when pretty; dictionaries do the same
      // with {}.
      if (!a.empty()) newline(indent);
      out += ']';
      return;
    }
    case Value::Type::Dictionary: {
      const Dictionary& d = v.asDictionary();
      out += '{';
      bool first = true;
      for (const auto& [k, item] : d) {
        if (!first) out += ',';
        first = false;
        newline(indent + 1);
        appendJsonString(k, o.escapeSlashes, out);
        out += o.pretty ? " : " : ":";
        writeJson(item, o, indent + 1, out);
      }
      if (!d.empty()) newline(indent);
      out += '}';
      return;
    }
  }
}

bool fromNlohmann(const nlohmann::json& j, int depth, Value& out) {
  // The root has depth 0, so a value 512 levels down is accepted and one at 513 makes the whole
  // conversion fail. The false travels up through each caller, and fromJSON discards the partial
  // result.
  if (depth > kMaxJsonDepth) return false;
  switch (j.type()) {
    case nlohmann::json::value_t::null: out = Value::null(); return true;
    case nlohmann::json::value_t::boolean: out = Value(j.get<bool>()); return true;
    case nlohmann::json::value_t::number_integer: out = Value(j.get<std::int64_t>()); return true;
    // The parser reports non-negative integers as unsigned, so a plain 5 arrives here and becomes
    // an Int. Above INT64_MAX the value becomes a Double and may lose low digits, but keeps its
    // sign and size.
    case nlohmann::json::value_t::number_unsigned: {
      auto u = j.get<std::uint64_t>();
      out = u > static_cast<std::uint64_t>(INT64_MAX) ? Value(static_cast<double>(u))
                                                        : Value(static_cast<std::int64_t>(u));
      return true;
    }
    case nlohmann::json::value_t::number_float: out = Value(j.get<double>()); return true;
    case nlohmann::json::value_t::string: out = Value(j.get<std::string>()); return true;
    case nlohmann::json::value_t::array: {
      Array a;
      a.reserve(j.size());
      for (const auto& item : j) {
        Value v;
        if (!fromNlohmann(item, depth + 1, v)) return false;
        a.push_back(std::move(v));
      }
      out = Value(std::move(a));
      return true;
    }
    case nlohmann::json::value_t::object: {
      Dictionary d;
      for (auto it = j.begin(); it != j.end(); ++it) {
        Value v;
        if (!fromNlohmann(it.value(), depth + 1, v)) return false;
        d[it.key()] = std::move(v);
      }
      out = Value(std::move(d));
      return true;
    }
    default: return false;
  }
}

}  // namespace

// Values beyond INT64_MAX go to double, since a cast to int64 would turn them negative: 2^64-1 is
// kept as about 1.8e19, not -1.
Value::Value(unsigned long i) {
  if (i > static_cast<unsigned long>(INT64_MAX))
    v_ = static_cast<double>(i);
  else
    v_ = static_cast<std::int64_t>(i);
}

Value::Value(unsigned long long i) {
  if (i > static_cast<unsigned long long>(INT64_MAX))
    v_ = static_cast<double>(i);
  else
    v_ = static_cast<std::int64_t>(i);
}

// The reference points into this value, so it must not be used after the value is reassigned or
// destroyed.
const Array& Value::asArray() const {
  if (auto* a = std::get_if<Array>(&v_)) return *a;
  return kEmptyArray;
}

const Dictionary& Value::asDictionary() const {
  if (auto* d = std::get_if<Dictionary>(&v_)) return *d;
  return kEmptyDictionary;
}

std::int64_t Value::integerValue() const {
  switch (type()) {
    case Type::Bool: return std::get<bool>(v_) ? 1 : 0;
    case Type::Int: return std::get<std::int64_t>(v_);
    case Type::Double: return doubleToInt64(std::get<double>(v_));
    // Reads only the integer prefix: "42abc" gives 42 and "3.9" gives 3.
    case Type::String: return parseLeadingInteger(std::get<std::string>(v_));
    default: return 0;
  }
}

// Saturates instead of wrapping: 4294967296 gives INT_MAX, where a plain cast would give 0.
int Value::intValue() const { return clampToInt(integerValue()); }

double Value::doubleValue() const {
  switch (type()) {
    case Type::Bool: return std::get<bool>(v_) ? 1 : 0;
    case Type::Int: return static_cast<double>(std::get<std::int64_t>(v_));
    case Type::Double: return std::get<double>(v_);
    case Type::String: return parseLeadingDouble(std::get<std::string>(v_));
    default: return 0;
  }
}

bool Value::boolValue() const {
  switch (type()) {
    case Type::Bool: return std::get<bool>(v_);
    case Type::Int: return std::get<std::int64_t>(v_) != 0;
    // NaN compares unequal to 0, so it reads as true.
    case Type::Double: return std::get<double>(v_) != 0;
    case Type::String: return parseLeadingBool(std::get<std::string>(v_));
    default: return false;
  }
}

// Booleans give "1" or "0". None and null give an empty string here, unlike the "(null)" and
// "<null>" of description().
std::string Value::stringValue() const {
  switch (type()) {
    case Type::String: return std::get<std::string>(v_);
    case Type::Bool:
    case Type::Int:
    case Type::Double: return description();
    default: return "";
  }
}

std::string Value::description() const {
  switch (type()) {
    case Type::None: return "(null)";
    case Type::Null: return "<null>";
    case Type::Bool: return std::get<bool>(v_) ? "1" : "0";
    case Type::Int: return std::to_string(std::get<std::int64_t>(v_));
    case Type::Double: return formatDouble(std::get<double>(v_));
    case Type::String: return std::get<std::string>(v_);
    case Type::Data: {
      const Bytes& b = std::get<Bytes>(v_);
      std::string out = "<";
      char buf[4];
      for (std::size_t i = 0; i < b.size(); ++i) {
        // Puts a space before every fourth byte except the first, so five bytes print as <01020304
        // 05>.
        if (i && i % 4 == 0) out += ' ';
        std::snprintf(buf, sizeof buf, "%02x", b[i]);
        out += buf;
      }
      return out + ">";
    }
    case Type::Date: return formatDate(std::get<Date>(v_));
    case Type::Array:
    case Type::Dictionary: {
      std::string out;
      describe(*this, 0, out);
      return out;
    }
  }
  return "";
}

const Value& Value::operator[](std::string_view key) const {
  if (auto* d = std::get_if<Dictionary>(&v_)) {
    auto it = d->find(key);
    if (it != d->end()) return it->second;
  }
  return kNone;
}

Value& Value::set(std::string_view key, Value v) {
  // Anything that is not a dictionary is dropped here, not just none: calling set on an array
  // loses its elements.
  if (!isDictionary()) v_ = Dictionary{};
  auto& d = std::get<Dictionary>(v_);
  // Looking up by string_view first means a std::string key is built only when the entry is new.
  auto it = d.find(key);
  if (it == d.end())
    d.emplace(std::string(key), std::move(v));
  else
    it->second = std::move(v);
  return *this;
}

Value* Value::find(std::string_view key) {
  if (auto* d = std::get_if<Dictionary>(&v_)) {
    auto it = d->find(key);
    // Map entries do not move when others are added, so the pointer holds until this entry is
    // erased or the whole dictionary is replaced.
    if (it != d->end()) return &it->second;
  }
  return nullptr;
}

bool Value::contains(std::string_view key) const {
  auto* d = std::get_if<Dictionary>(&v_);
  return d && d->find(key) != d->end();
}

void Value::erase(std::string_view key) {
  if (auto* d = std::get_if<Dictionary>(&v_)) {
    auto it = d->find(key);
    if (it != d->end()) d->erase(it);
  }
}

const Value& Value::at(std::size_t index) const {
  // The bound check also serves the integer operator[] in the header, which turns a negative index
  // into the largest size_t and so ends up at none.
  if (auto* a = std::get_if<Array>(&v_); a && index < a->size()) return (*a)[index];
  return kNone;
}

void Value::push(Value v) {
  // As in set, existing content of another type is discarded.
  if (!isArray()) v_ = Array{};
  std::get<Array>(v_).push_back(std::move(v));
}

std::size_t Value::size() const {
  if (auto* a = std::get_if<Array>(&v_)) return a->size();
  if (auto* d = std::get_if<Dictionary>(&v_)) return d->size();
  return 0;
}

bool Value::operator==(const Value& o) const {
  // Numbers compare by value across their representations, as NSNumber does.
  bool numeric = (type() == Type::Int || type() == Type::Double) &&
                 (o.type() == Type::Int || o.type() == Type::Double);
  // A mixed pair compares as doubles, so 3 equals 3.0, and 2^53+1 equals 2^53 as a double because
  // the integer is rounded. Booleans are not in the numeric test, so true differs from 1.
  if (numeric && type() != o.type()) return doubleValue() == o.doubleValue();
  // Types must match here. Containers compare element by element through this same operator, so
  // [1] equals [1.0].
  return v_ == o.v_;
}

Result<Value> Value::fromJSON(std::string_view text) {
  // The parser below takes a NUL byte for the end of its input, which would read a
  // document cut short there and let whatever follows pass unread. A raw NUL is valid
  // nowhere in JSON (inside a string it must be escaped), so it makes the text malformed.
  if (std::size_t nul = text.find('\0'); nul != std::string_view::npos)
    return formatError(ErrorCode::Malformed, "JSON text holds a NUL byte at offset " + std::to_string(nul));
  nlohmann::json j;
  // The parser throws on malformed text; catching here turns that into an error Result.
  try {
    j = nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    return formatError(ErrorCode::Malformed, e.what());
  }
  Value v;
  if (!fromNlohmann(j, 0, v)) return formatError(ErrorCode::TooLarge, "JSON nested too deeply");
  return v;
}

std::string Value::toJSON(JsonOptions options) const {
  std::string out;
  writeJson(*this, options, 0, out);
  return out;
}

std::int64_t parseLeadingInteger(std::string_view s) {
  std::size_t i = skipBlanks(s);
  bool negative = false;
  // Takes one sign at most, so "+-5" stops at the second sign and gives 0.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  std::int64_t v = 0;
  bool overflow = false;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    int digit = s[i] - '0';
    // Tests before multiplying, since signed overflow is undefined. With v at 922337203685477580,
    // a 7 still fits and gives INT64_MAX, while an 8 lowers the limit to 922337203685477579 and
    // sets overflow. For "-9223372036854775808" that still ends in the exact answer, INT64_MIN.
    if (!overflow && v > (INT64_MAX - digit) / 10) overflow = true;
    if (!overflow) v = v * 10 + digit;
  }
  if (overflow) return negative ? INT64_MIN : INT64_MAX;
  return negative ? -v : v;
}

double parseLeadingDouble(std::string_view s) {
  // The prefix is measured by hand because strtod alone would also accept hex, "inf" and "nan";
  // here "0x10" gives 0.
  std::size_t i = skipBlanks(s);
  std::size_t start = i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  }
  // Digits on either side of the point count, so ".5" and "5." are numbers, while "-" and "." give
  // 0.
  if (digits == 0) return 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    // The exponent is taken only when a digit follows: "2e3" is 2000, but "2e" and "2e+" read as
    // 2.
    if (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
      while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
      i = j;
    }
  }
  // strtod needs a terminated string, which a string_view does not promise.
  std::string number(s.substr(start, i - start));
  return std::strtod(number.c_str(), nullptr);
}

bool parseLeadingBool(std::string_view s) {
  std::size_t i = skipBlanks(s);
  // Skips one sign and leading zeros, then lets the next character decide: "007" and "-1" are
  // true, "0" and "no" false, and "0.5" is false because it stops at the point.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  while (i < s.size() && s[i] == '0') ++i;
  if (i >= s.size()) return false;
  char c = s[i];
  return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

std::string formatDouble(double d) {
  if (std::isnan(d)) return "nan";
  if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
  // The shortest digits that read back as the number, in plain decimal for exponents
  // from -4 to 16 as "%.17g" places them, so a whole number up to 10^17 (an amount, a
  // level, a timestamp) reads as the phone writes it, never "1e+05"; beyond that the
  // shorter of the two forms.
  char buf[64];
  // This first form is written only to learn the decimal exponent. The views below point into buf,
  // so the exponent must be read before the final to_chars overwrites it.
  auto scientific = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  std::string_view text(buf, static_cast<std::size_t>(scientific.ptr - buf));
  std::string_view digits = text.substr(text.find('e') + 1);
  // from_chars does not accept a leading plus; left in place, it would leave exponent at 0.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  int exponent = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
  // 100000 is first "1e+05", so exponent 5 selects fixed and gives "100000". For 1e17 the exponent
  // is 17, and the call without a format picks the shorter "1e+17". Keeping fixed to this range
  // also keeps its output well within buf.
  auto written = exponent < -4 || exponent >= 17 ? std::to_chars(buf, buf + sizeof buf, d)
                                                 : std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
  return std::string(buf, written.ptr);
}

}  // namespace platform
