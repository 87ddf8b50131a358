// Shared pieces of the text tests: how a failed expectation prints a rectangle or a text
// range, and a screen's own attribute object.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "platform/ui/AttributedString.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TextRange.h"

namespace platform {
inline void PrintTo(const TextRange& r, std::ostream* out) { *out << "{" << r.location << "," << r.length << "}"; }
inline void PrintTo(const Rect& r, std::ostream* out) { *out << describeRect(r); }
}  // namespace platform

namespace uitest {

// A screen's own attribute: the plain text a displayed run stands for.
struct BackedText : platform::AttributeObject {
  explicit BackedText(std::string s) : string(std::move(s)) {}
  bool isEqual(const platform::AttributeObject& other) const override {
    auto* o = dynamic_cast<const BackedText*>(&other);
    return o && o->string == string;
  }
  std::string string;
};

}  // namespace uitest
