/*
 * Converts between Value trees and property lists, XML or binary, through libplist. Reading runs a
 * check over the raw bytes, lets libplist parse them and copies its nodes into Values with
 * fromPlist. Writing runs check over the whole tree, builds nodes with toPlist and serialises
 * them. toPlist reports no errors of its own, so it must only be given values that check has
 * passed for the same format.
 */
#include "platform/foundation/PropertyList.h"

#include <plist/plist.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/PropertyListChecks.h"
#include "platform/foundation/Strings.h"

namespace platform {

namespace {

// libplist counts dates in seconds from 2001-01-01 UTC.
constexpr double kSecondsFrom1970To2001 = 978307200.0;
// Deeper documents are refused rather than risking the stack.
constexpr int kMaxDepth = 512;

// Frees a node with everything under it, so only the root of a tree belongs in a PlistPtr; the
// nodes below stay owned by their parents.
struct PlistFree {
  void operator()(plist_t p) const { plist_free(p); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;
// libplist's iterators are plain malloc'ed cursors.
struct IterFree {
  void operator()(void* p) const { std::free(p); }
};
using IterPtr = std::unique_ptr<void, IterFree>;

// Reading: input that is not a property list. Writing: a value a property list cannot carry.
Error unsupported(std::string description) { return formatError(ErrorCode::Unsupported, std::move(description)); }

bool holdsXmlIllegalControl(std::string_view s) {
  for (unsigned char c : s)
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return true;
  return false;
}

Result<void> checkText(std::string_view s, PropertyListFormat format, const std::string& where) {
  // toPlist passes text on as a C string, which would end at the first NUL and lose the rest.
  if (s.find('\0') != std::string_view::npos) return unsupported(where + ": text holds a NUL character");
  if (!isValidUTF8(s)) return unsupported(where + ": text is not valid UTF-8");
  if (format == PropertyListFormat::XML && holdsXmlIllegalControl(s))
    return unsupported(where + ": text holds a control character that XML cannot carry");
  return {};
}

// Tests the whole seconds since 2001, which toPlist narrows to 32 bits; that reaches about 68
// years either way. Rounding down matches toPlist, and NaN or infinity fails the isfinite test.
bool dateInRange(const Date& d) {
  double since2001 = std::floor(d.secondsSince1970 - kSecondsFrom1970To2001);
  return std::isfinite(since2001) && since2001 >= INT32_MIN && since2001 <= INT32_MAX;
}

// Walks the tree and stops at the first value that cannot be written. The path grows on the way
// down, so an error names its place, such as "root.items[2]". The root has depth 0 and each
// container adds one, so depth 512 still passes and 513 is refused.
Result<void> check(const Value& v, PropertyListFormat format, int depth, const std::string& where) {
  if (depth > kMaxDepth) return formatError(ErrorCode::TooLarge, where + ": nested too deeply");
  switch (v.type()) {
    case Value::Type::None: return unsupported(where + ": missing value");
    case Value::Type::Null: return unsupported(where + ": null has no property-list form");
    case Value::Type::String: return checkText(*v.string(), format, where);
    case Value::Type::Date:
      if (!dateInRange(*v.date())) return unsupported(where + ": date outside the years 1932 to 2069");
      return {};
    case Value::Type::Array: {
      const Array& a = v.asArray();
      for (std::size_t i = 0; i < a.size(); ++i)
        if (auto r = check(a[i], format, depth + 1, where + "[" + std::to_string(i) + "]"); !r) return r;
      return {};
    }
    case Value::Type::Dictionary:
      for (const auto& [key, item] : v.asDictionary()) {
        std::string here = where + "." + key;
        if (auto r = checkText(key, format, here + " (key)"); !r) return r;
        if (auto r = check(item, format, depth + 1, here); !r) return r;
      }
      return {};
    default: return {};
  }
}

plist_t toPlist(const Value& v) {
  switch (v.type()) {
    case Value::Type::Bool: return plist_new_bool(v.boolValue() ? 1 : 0);
    // The cast keeps the bits: -1 goes in as 18446744073709551615, and fromPlist casts that back
    // to -1.
    case Value::Type::Int: return plist_new_uint(static_cast<std::uint64_t>(v.integerValue()));
    case Value::Type::Double: return plist_new_real(v.doubleValue());
    case Value::Type::String: return plist_new_string(v.string()->c_str());
    case Value::Type::Data: {
      const Bytes& b = *v.data();
      return plist_new_data(reinterpret_cast<const char*>(b.data()), b.size());
    }
    case Value::Type::Date: {
      // Splits the date into seconds rounded down and a fraction that counts upwards: -1.25
      // becomes whole -2 and usec 750000.
      double since2001 = v.date()->secondsSince1970 - kSecondsFrom1970To2001;
      double whole = std::floor(since2001);
      auto usec = static_cast<std::int32_t>(std::lround((since2001 - whole) * 1e6));
      // Rounding can fill up the fraction: 0.9999999 gives usec 1000000, which is carried to make
      // whole 1 and usec 0.
      if (usec >= 1000000) {
        whole += 1;
        usec -= 1000000;
      }
      // libplist reads a date less than a second before its epoch back without its
      // sign; the nearest whole second is the closest value it can carry there.
      if (whole == -1 && usec != 0) {
        // For example -0.25 arrives as -1 and 750000 and becomes 0, while -0.75 arrives as -1 and
        // 250000 and becomes -1.
        whole = usec >= 500000 ? 0 : -1;
        usec = 0;
      }
      return plist_new_date(static_cast<std::int32_t>(whole), usec);
    }
    case Value::Type::Array: {
      plist_t a = plist_new_array();
      // The array takes ownership of the node it is given, as the dictionary below does, so
      // freeing the root later frees the children too.
      for (const Value& item : v.asArray()) plist_array_append_item(a, toPlist(item));
      return a;
    }
    case Value::Type::Dictionary: {
      plist_t d = plist_new_dict();
      for (const auto& [key, item] : v.asDictionary()) plist_dict_set_item(d, key.c_str(), toPlist(item));
      return d;
    }
    default: return nullptr;  // refused by check()
  }
}

// Copies a node and what lies under it. `out` is assigned only just before a successful return, so
// an error leaves the caller's Value as it was.
Result<void> fromPlist(plist_t node, int depth, Value& out) {
  if (depth > kMaxDepth) return formatError(ErrorCode::TooLarge, "property list nested too deeply");
  switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: out = Value(plist_bool_val_is_true(node) != 0); return {};
    case PLIST_UINT:
    case PLIST_UID: {
      std::uint64_t u = 0;
      // A UID is read as a plain integer, so writing the Value again produces an integer and not a
      // UID.
      if (plist_get_node_type(node) == PLIST_UINT)
        plist_get_uint_val(node, &u);
      else
        plist_get_uid_val(node, &u);
      // Negative integers travel as their two's-complement bit pattern.
      out = Value(static_cast<long long>(u));
      return {};
    }
    case PLIST_REAL: {
      double d = 0;
      plist_get_real_val(node, &d);
      out = Value(d);
      return {};
    }
    case PLIST_STRING: {
      // The pointer is borrowed from the node, so the text is copied and not freed; the same goes
      // for the data bytes below.
      const char* s = plist_get_string_ptr(node, nullptr);
      std::string text = s ? s : "";
      if (!isValidUTF8(text)) return malformedError("property list holds text that is not UTF-8");
      out = Value(std::move(text));
      return {};
    }
    case PLIST_DATA: {
      std::uint64_t len = 0;
      const char* p = plist_get_data_ptr(node, &len);
      out = Value(p ? Bytes(p, p + len) : Bytes{});
      return {};
    }
    case PLIST_DATE: {
      std::int32_t sec = 0, usec = 0;
      plist_get_date_val(node, &sec, &usec);
      // libplist truncates toward zero and hands back the fraction unsigned.
      double since2001 = sec < 0 ? sec - usec / 1e6 : sec + usec / 1e6;
      out = Value(Date{since2001 + kSecondsFrom1970To2001});
      return {};
    }
    case PLIST_ARRAY: {
      Array a;
      a.reserve(plist_array_get_size(node));
      plist_array_iter raw = nullptr;
      plist_array_new_iter(node, &raw);
      // Owned from here on, so the early return for a bad item frees the cursor as well.
      IterPtr it(raw);
      for (;;) {
        plist_t item = nullptr;
        plist_array_next_item(node, raw, &item);
        if (!item) break;
        Value v;
        if (auto r = fromPlist(item, depth + 1, v); !r) return r;
        a.push_back(std::move(v));
      }
      out = Value(std::move(a));
      return {};
    }
    case PLIST_DICT: {
      Dictionary d;
      plist_dict_iter raw = nullptr;
      plist_dict_new_iter(node, &raw);
      IterPtr it(raw);
      for (;;) {
        // The key is fetched separately: libplist asserts (and aborts) when a damaged
        // binary list puts something other than text in a key's place.
        plist_t item = nullptr;
        plist_dict_next_item(node, raw, nullptr, &item);
        if (!item) break;
        plist_t keyNode = plist_dict_item_get_key(item);
        if (!keyNode || plist_get_node_type(keyNode) != PLIST_KEY)
          return malformedError("property list holds a dictionary key that is not text");
        char* rawKey = nullptr;
        plist_get_key_val(keyNode, &rawKey);
        // Unlike the string pointer above, the key is a copy allocated for the caller, who must
        // free it on every way out.
        std::unique_ptr<char, decltype(&std::free)> key(rawKey, &std::free);
        std::string k = key ? key.get() : "";
        if (!isValidUTF8(k)) return malformedError("property list holds a key that is not UTF-8");
        Value v;
        if (auto r = fromPlist(item, depth + 1, v); !r) return r;
        // Should a key come up twice, the later value replaces the earlier one.
        d[k] = std::move(v);
      }
      out = Value(std::move(d));
      return {};
    }
    default: return malformedError("property list holds a value of unknown type");
  }
}

}  // namespace

Result<Value> PropertyList::read(const std::uint8_t* data, std::size_t size, PropertyListFormat* format) {
  if (size == 0) return malformedError("empty property list");
  // libplist takes a 32-bit length, so the size is tested before it is narrowed; a larger one
  // would wrap to a wrong length.
  if (size > UINT32_MAX) return formatError(ErrorCode::TooLarge, "property list too large");
  const char* chars = reinterpret_cast<const char*>(data);
  auto length = static_cast<std::uint32_t>(size);
  bool binary = plist_is_binary(chars, length) != 0;
  // Has to come before the parse: the depth test in fromPlist only acts once libplist has already
  // built the whole tree.
  Result<void> sound = binary ? plistcheck::checkBinary(data, size, kMaxDepth)
                              : plistcheck::checkXml(std::string_view(chars, size), kMaxDepth);
  if (!sound) return sound.error();
  plist_t raw = nullptr;
  if (binary)
    plist_from_bin(chars, length, &raw);
  else
    plist_from_xml(chars, length, &raw);
  // `raw` stays null when the parse fails, which the next line reports; otherwise the tree is
  // freed on every return below.
  PlistPtr root(raw);
  if (!root) return malformedError(binary ? "malformed binary property list" : "malformed XML property list");
  Value v;
  if (auto r = fromPlist(root.get(), 0, v); !r) return r.error();
  // Set only when the whole read has succeeded; a caller that does not need the format passes
  // null.
  if (format) *format = binary ? PropertyListFormat::Binary : PropertyListFormat::XML;
  return v;
}

Result<Value> PropertyList::readFile(const std::filesystem::path& path) {
  Result<Bytes> bytes = readWholeFile(path);
  if (!bytes) return bytes.error();
  Result<Value> v = read(*bytes);
  // Domain and code are kept, so callers can still tell the errors apart; only the description
  // gains the path.
  if (!v) return Error{v.error().domain, v.error().code, path.string() + ": " + v.error().description};
  return v;
}

Result<void> PropertyList::isRepresentable(const Value& value, PropertyListFormat format) {
  return check(value, format, 0, "root");
}

Result<Bytes> PropertyList::write(const Value& value, PropertyListFormat format) {
  // Nothing is built until the whole tree has passed, because toPlist returns null for a type it
  // does not handle and would hand that to the enclosing container.
  if (auto r = isRepresentable(value, format); !r) return r.error();
  PlistPtr root(toPlist(value));
  char* out = nullptr;
  std::uint32_t length = 0;
  if (format == PropertyListFormat::XML)
    plist_to_xml(root.get(), &out, &length);
  else
    plist_to_bin(root.get(), &out, &length);
  if (!out) return formatError(ErrorCode::Failed, "property list could not be written");
  // Copied out because the buffer belongs to libplist, which has a separate function to free each
  // format's output.
  Bytes bytes(out, out + length);
  if (format == PropertyListFormat::XML)
    plist_to_xml_free(out);
  else
    plist_to_bin_free(out);
  return bytes;
}

}  // namespace platform
