// Property-list and keyed-archive readers on arbitrary bytes: no crash, and whatever
// reads must write back and read again (binary: to the same value).
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzTarget.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/PropertyList.h"

using namespace platform;

namespace {

// Value's == follows NaN != NaN; a NaN that travelled intact counts as the same here.
// Dates travel through libplist as seconds and microseconds: noise below that is no change.
bool same(const Value& a, const Value& b) {
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case Value::Type::Date: return std::fabs(a.date()->secondsSince1970 - b.date()->secondsSince1970) < 2e-6;
    case Value::Type::Double: {
      double x = a.doubleValue(), y = b.doubleValue();
      return (std::isnan(x) && std::isnan(y)) || x == y;
    }
    case Value::Type::Array: {
      if (a.size() != b.size()) return false;
      for (std::size_t i = 0; i < a.size(); ++i)
        if (!same(a.at(i), b.at(i))) return false;
      return true;
    }
    case Value::Type::Dictionary: {
      if (a.size() != b.size()) return false;
      for (const auto& [key, item] : a.asDictionary())
        if (!b.contains(key) || !same(item, b[key])) return false;
      return true;
    }
    default: return a == b;
  }
}

}  // namespace

CORV_FUZZ_TARGET(plist) {
  if (auto v = PropertyList::read(data, size)) {
    for (auto format : {PropertyListFormat::Binary, PropertyListFormat::XML}) {
      auto bytes = PropertyList::write(*v, format);
      if (!bytes) continue;  // e.g. control characters that XML cannot carry
      auto back = PropertyList::read(*bytes);
      if (!back) std::abort();
      if (format == PropertyListFormat::Binary && !same(*back, *v)) std::abort();
    }
  }
  if (auto archive = KeyedArchive::unarchive(Bytes(data, data + size)); !archive && archive.error().description.empty())
    std::abort();
  return 0;
}
