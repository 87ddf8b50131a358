#include "platform/foundation/KeyedArchive.h"

#include "platform/foundation/PropertyList.h"

namespace platform {

namespace {

constexpr const char* kArchiver = "CorvKeyedArchive";
constexpr std::int64_t kVersion = 1;

bool fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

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
      for (const auto& [key, item] : v.asDictionary()) out.emplace(key.empty() || key[0] != '$' ? key : "$" + key, encode(item));
      return Value(std::move(out));
    }
    default: return v;
  }
}

bool decode(const Value& v, Value& out, std::string* error) {
  switch (v.type()) {
    case Value::Type::Array: {
      Array a;
      a.reserve(v.size());
      for (const Value& item : v.asArray()) {
        Value d;
        if (!decode(item, d, error)) return false;
        a.push_back(std::move(d));
      }
      out = Value(std::move(a));
      return true;
    }
    case Value::Type::Dictionary: {
      const Dictionary& in = v.asDictionary();
      if (in.size() == 1 && in.begin()->second == Value(true)) {
        if (in.begin()->first == "$nil") {
          out = Value();
          return true;
        }
        if (in.begin()->first == "$null") {
          out = Value::null();
          return true;
        }
      }
      Dictionary d;
      for (const auto& [key, item] : in) {
        if (!key.empty() && key[0] == '$' && (key.size() < 2 || key[1] != '$'))
          return fail(error, "keyed archive holds an unknown marker \"" + key + "\"");
        Value decoded;
        if (!decode(item, decoded, error)) return false;
        d.emplace(key.empty() || key[0] != '$' ? key : key.substr(1), std::move(decoded));
      }
      out = Value(std::move(d));
      return true;
    }
    default: out = v; return true;
  }
}

}  // namespace

std::optional<Bytes> KeyedArchive::archive(const Value& root, std::string* error) {
  Value top = Value::dictionary();
  if (!root.isNone()) top.set("root", encode(root));
  Value archive{{"$archiver", kArchiver}, {"$version", kVersion}, {"$top", top}};
  return PropertyList::write(archive, PropertyListFormat::Binary, error);
}

std::optional<Value> KeyedArchive::unarchive(const Bytes& data, std::string* error) {
  std::string why;
  auto plist = PropertyList::read(data, &why);
  if (!plist) {
    fail(error, "not a keyed archive: " + why);
    return std::nullopt;
  }
  const Value& archive = *plist;
  if (!archive.isDictionary() || archive["$archiver"] != Value(kArchiver)) {
    fail(error, "not a keyed archive: no \"$archiver\" of ours");
    return std::nullopt;
  }
  if (archive["$version"] != Value(kVersion)) {
    fail(error, "keyed archive of unknown version " + archive["$version"].description());
    return std::nullopt;
  }
  const Value& top = archive["$top"];
  if (!top.isDictionary()) {
    fail(error, "keyed archive without \"$top\"");
    return std::nullopt;
  }
  if (!top.contains("root")) return Value();
  Value out;
  if (!decode(top["root"], out, error)) return std::nullopt;
  return out;
}

}  // namespace platform
