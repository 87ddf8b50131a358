// PPTextBackedString: the plain text that stands for a run of displayed text (an emoji
// picked from the emoji keyboard), kept as an attribute of the run under
// kAttributeName, so that plain-text extraction, copy and cut give characters. The
// attributed-string additions read and set it. Each value is its own: two emoji side by
// side stay two runs (equal only to itself), so each gives its own text. Plain value;
// safe from any thread.
#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/AttributedString.h"

namespace channel {

class PPTextBackedString : public platform::AttributeObject {
 public:
  static constexpr const char* kAttributeName = "PPTextBackedString";
  static constexpr const char* kArchiveKey = "string";

  explicit PPTextBackedString(std::optional<std::string> string = std::nullopt) : string(std::move(string)) {}
  static std::shared_ptr<PPTextBackedString> stringWithString(std::optional<std::string> string);

  // None stands for a value without text: its run then gives its own characters.
  std::optional<std::string> string;

  // Archived as {"string": text}; a missing or non-text entry reads as none.
  platform::Value encodeWithCoder() const;
  static std::shared_ptr<PPTextBackedString> initWithCoder(const platform::Value& archive);
  std::shared_ptr<PPTextBackedString> copy() const { return stringWithString(string); }
};

// A location or length that names no place in the text.
inline constexpr std::size_t kPPNotFound = std::numeric_limits<std::size_t>::max();

// 0 to the length.
platform::TextRange pp_rangeOfAll(const platform::AttributedString& text);
// The plain text of the range: each run with a text-backed value that has text gives
// that text, any other run its own characters. None for a range whose location or
// length is kPPNotFound; "" for an empty range.
std::optional<std::string> pp_plainTextForRange(const platform::AttributedString& text, platform::TextRange range);
// Marks the range with the value; none removes the mark instead.
void pp_setTextBackedString(platform::AttributedString& text, std::shared_ptr<PPTextBackedString> value,
                            platform::TextRange range);

}  // namespace channel
