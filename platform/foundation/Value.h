// Value: the one dynamic value type of the client (nil, null, booleans, numbers,
// strings, data, dates, arrays, dictionaries), used for replies, user defaults,
// property lists and script messages.
//
// Reading is forgiving the way the client reads untyped server replies: a missing key
// or a lookup into a non-dictionary yields a "none" value, and the loose accessors
// (intValue, doubleValue, boolValue, stringValue) turn numbers, numeric strings,
// booleans, null and missing into the expected defaults. Values are plain data:
// not thread-safe to mutate concurrently, safe to copy across threads.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/foundation/Result.h"

namespace platform {

using Bytes = std::vector<std::uint8_t>;

inline Bytes toBytes(std::string_view s) { return Bytes(s.begin(), s.end()); }
inline std::string toString(const Bytes& b) { return std::string(b.begin(), b.end()); }

// A point in time as seconds since 1970-01-01 UTC.
struct Date {
  double secondsSince1970 = 0;
  bool operator==(const Date&) const = default;
};

class Value;
using Array = std::vector<Value>;
using Dictionary = std::map<std::string, Value, std::less<>>;

struct JsonOptions {
  bool pretty = false;
  bool escapeSlashes = false;  // "/" written as "\/", as the system's serializer does
};

class Value {
 public:
  enum class Type { None, Null, Bool, Int, Double, String, Data, Date, Array, Dictionary };

  Value() = default;  // none: a missing value (nil)
  Value(std::nullptr_t) : v_(NullTag{}) {}
  Value(bool b) : v_(b) {}
  Value(int i) : v_(static_cast<std::int64_t>(i)) {}
  Value(long i) : v_(static_cast<std::int64_t>(i)) {}
  Value(long long i) : v_(static_cast<std::int64_t>(i)) {}
  Value(unsigned i) : v_(static_cast<std::int64_t>(i)) {}
  Value(unsigned long i);
  Value(unsigned long long i);
  Value(double d) : v_(d) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(Bytes d) : v_(std::move(d)) {}
  Value(Date d) : v_(d) {}
  Value(Array a) : v_(std::move(a)) {}
  Value(Dictionary d) : v_(std::move(d)) {}
  // {{"key", value}, ...}
  Value(std::initializer_list<std::pair<const std::string, Value>> items) : v_(Dictionary(items)) {}

  static Value null() { return Value(nullptr); }
  static Value array(std::initializer_list<Value> items = {}) { return Value(Array(items)); }
  static Value dictionary() { return Value(Dictionary{}); }

  Type type() const { return static_cast<Type>(v_.index()); }
  bool isNone() const { return type() == Type::None; }
  bool isNull() const { return type() == Type::Null; }
  bool isNoneOrNull() const { return isNone() || isNull(); }
  bool isBool() const { return type() == Type::Bool; }
  bool isNumber() const { return type() == Type::Bool || type() == Type::Int || type() == Type::Double; }
  bool isString() const { return type() == Type::String; }
  bool isData() const { return type() == Type::Data; }
  bool isDate() const { return type() == Type::Date; }
  bool isArray() const { return type() == Type::Array; }
  bool isDictionary() const { return type() == Type::Dictionary; }

  // Strict views; a value of another type yields an empty container / nullptr.
  const std::string* string() const { return std::get_if<std::string>(&v_); }
  const Bytes* data() const { return std::get_if<Bytes>(&v_); }
  const Date* date() const { return std::get_if<Date>(&v_); }
  const Array& asArray() const;
  const Dictionary& asDictionary() const;
  Array* mutableArray() { return std::get_if<Array>(&v_); }
  Dictionary* mutableDictionary() { return std::get_if<Dictionary>(&v_); }

  // Loose accessors.
  int intValue() const;              // clamps to int range
  std::int64_t integerValue() const;
  double doubleValue() const;
  bool boolValue() const;
  std::string stringValue() const;   // strings as they are, numbers in their text form, else ""

  // The "%@" text form: "(null)" for none, "<null>" for null, "1"/"0" for booleans,
  // shortest round-trip numbers, strings as they are, property-list style containers.
  std::string description() const;

  // Dictionary access. Reading a missing key (or reading a non-dictionary) gives none.
  const Value& operator[](std::string_view key) const;
  // Writing turns a none value into a dictionary first. (There is no mutable
  // operator[]: reading a missing key must never insert it.)
  Value& set(std::string_view key, Value v);
  // The stored value for key, to change in place; null when missing.
  Value* find(std::string_view key);
  bool contains(std::string_view key) const;
  void erase(std::string_view key);
  // Array access; out of range or non-array gives none.
  const Value& at(std::size_t index) const;
  template <class I, std::enable_if_t<std::is_integral_v<I>, int> = 0>
  const Value& operator[](I index) const {
    return index < 0 ? at(static_cast<std::size_t>(-1)) : at(static_cast<std::size_t>(index));
  }

  // Appends, turning a none value into an array first.
  void push(Value v);
  std::size_t size() const;  // elements of an array or dictionary, else 0
  bool empty() const { return size() == 0; }

  bool operator==(const Value& o) const;
  bool operator!=(const Value& o) const { return !(*this == o); }

  // JSON. Parse failures are errors in the format domain. Non-finite numbers are
  // written as null; data as Base64 text; dates as seconds since 1970.
  static Result<Value> fromJSON(std::string_view text);
  std::string toJSON(JsonOptions options = {}) const;

 private:
  struct NullTag {
    bool operator==(const NullTag&) const = default;
  };
  std::variant<std::monostate, NullTag, bool, std::int64_t, double, std::string, Bytes, Date, Array,
               Dictionary>
      v_;
};

// Shared by the numeric parsers of the loose accessors: the prefix rules of
// -[NSString intValue]/doubleValue/boolValue (leading blanks, sign, digits, stop at junk).
std::int64_t parseLeadingInteger(std::string_view s);
double parseLeadingDouble(std::string_view s);
bool parseLeadingBool(std::string_view s);
// Appends text as a quoted JSON string: quote, backslash and U+0000..U+001F escaped,
// "/" too when asked; every other byte as it is.
void appendJsonString(std::string_view text, bool escapeSlashes, std::string& out);
// Shortest text that reads back as the same double, in plain decimal from 0.0001 up to
// 10^17 and the shorter form elsewhere ("0.1", "3", "100000", "1e-05", "1e+17",
// "18446744073709551616", "1e+100").
std::string formatDouble(double d);

}  // namespace platform
