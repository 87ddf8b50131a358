/*
 * Converts a Value tree to a property list and back. encode turns missing and null values into
 * marker dictionaries and doubles a leading "$" in keys; decodeArchived undoes both and refuses
 * markers it does not know. archive puts the encoded root in an envelope, and unarchive checks
 * that envelope from the outside in before it decodes.
 */
#include "platform/foundation/KeyedArchive.h"

#include "platform/foundation/PropertyList.h"

namespace platform {

namespace {

constexpr const char* kArchiver = "CorvKeyedArchive";
// unarchive accepts exactly this number, so raising it alone makes archives already written
// unreadable.
constexpr std::int64_t kVersion = 1;

Value encode(const Value& v) {
  switch (v.type()) {
    case Value::Type::None: return Value{{"$nil", true}};
    case Value::Type::Null: return Value{{"$null", true}};
    case Value::Type::Array: {
      Array out;
      out.reserve(v.size());
      for (const Value& item : v.asArray()) out.push_back(encode(item));
      return Value(std::move(out));
    }
    case Value::Type::Dictionary: {
      Dictionary out;
      // The extra "$" keeps data apart from markers: a caller's own {"$nil": true} is written as
      // {"$$nil": true}, so it is not read back as a missing value.
      for (const auto& [key, item] : v.asDictionary()) out.emplace(key.empty() || key[0] != '$' ? key : "$" + key, encode(item));
      return Value(std::move(out));
    }
    default: return v;
  }
}

Result<void> decodeArchived(const Value& v, Value& out) {
  switch (v.type()) {
    case Value::Type::Array: {
      Array a;
      a.reserve(v.size());
      for (const Value& item : v.asArray()) {
        Value d;
        if (auto r = decodeArchived(item, d); !r) return r;
        a.push_back(std::move(d));
      }
      out = Value(std::move(a));
      return {};
    }
    case Value::Type::Dictionary: {
      const Dictionary& in = v.asDictionary();
      // A marker stands alone and holds true. "$nil" beside other keys, or with another value,
      // falls through to the loop and is refused there.
      if (in.size() == 1 && in.begin()->second == Value(true)) {
        if (in.begin()->first == "$nil") {
          out = Value();
          return {};
        }
        if (in.begin()->first == "$null") {
          out = Value::null();
          return {};
        }
      }
      Dictionary d;
      for (const auto& [key, item] : in) {
        // "$$a" passes and loses one "$" below; "$a" and a lone "$" are refused, since encode
        // never writes them for a data key.
        if (!key.empty() && key[0] == '$' && (key.size() < 2 || key[1] != '$'))
          return malformedError("keyed archive holds an unknown marker \"" + key + "\"");
        Value decoded;
        if (auto r = decodeArchived(item, decoded); !r) return r;
        d.emplace(key.empty() || key[0] != '$' ? key : key.substr(1), std::move(decoded));
      }
      out = Value(std::move(d));
      return {};
    }
    default: out = v; return {};
  }
}

}  // namespace

Result<Bytes> KeyedArchive::archive(const Value& root) {
  Value top = Value::dictionary();
  // A null root is still stored, as its marker; only a missing root leaves the key out, which
  // keeps the two apart on reading.
  if (!root.isNone()) top.set("root", encode(root));
  Value archive{{"$archiver", kArchiver}, {"$version", kVersion}, {"$top", top}};
  return PropertyList::write(archive, PropertyListFormat::Binary);
}

Result<Value> KeyedArchive::unarchive(const Bytes& data) {
  auto plist = PropertyList::read(data);
  if (!plist) return malformedError("not a keyed archive: " + plist.error().description);
  const Value& archive = *plist;
  if (!archive.isDictionary() || archive["$archiver"] != Value(kArchiver))
    return malformedError("not a keyed archive: no \"$archiver\" of ours");
  if (archive["$version"] != Value(kVersion))
    return formatError(ErrorCode::Unsupported,
                       "keyed archive of unknown version " + archive["$version"].description());
  const Value& top = archive["$top"];
  if (!top.isDictionary()) return malformedError("keyed archive without \"$top\"");
  if (!top.contains("root")) return Value();
  Value out;
  if (auto r = decodeArchived(top["root"], out); !r) return r.error();
  return out;
}

}  // namespace platform
