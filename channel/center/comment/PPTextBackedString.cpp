/*
 * Keeps the plain text behind a displayed run and gives it back on request. pp_setTextBackedString
 * puts a value on a range as an attribute, and pp_plainTextForRange later walks the runs and swaps
 * in the stored text. encodeWithCoder and initWithCoder meet at one archive key, so they must
 * change together.
 */
#include "channel/center/comment/PPTextBackedString.h"

namespace channel {

using platform::AttributedString;
using platform::TextRange;

std::shared_ptr<PPTextBackedString> PPTextBackedString::stringWithString(std::optional<std::string> string) {
  return std::make_shared<PPTextBackedString>(std::move(string));
}

platform::Value PPTextBackedString::encodeWithCoder() const {
  platform::Value archive = platform::Value::dictionary();
  // With no text the key is left out, so none and "" stay distinct after a round trip.
  if (string) archive.set(kArchiveKey, *string);
  return archive;
}

std::shared_ptr<PPTextBackedString> PPTextBackedString::initWithCoder(const platform::Value& archive) {
  const platform::Value& v = archive[kArchiveKey];
  return stringWithString(v.isString() ? std::optional<std::string>(v.stringValue()) : std::nullopt);
}

TextRange pp_rangeOfAll(const AttributedString& text) { return text.rangeOfAll(); }

std::optional<std::string> pp_plainTextForRange(const AttributedString& text, TextRange range) {
  if (range.location == kPPNotFound || range.length == kPPNotFound) return std::nullopt;
  std::string out;
  if (range.length == 0) return out;
  // Runs arrive with or without a value: "a", a run backed by "xy" and then "b" give "axyb".
  text.enumerateAttribute(PPTextBackedString::kAttributeName, range,
                          [&](const platform::AttributeValue* value, TextRange run) {
                            auto backed = value ? value->object<PPTextBackedString>() : nullptr;
                            // A backed "" counts as text, so such a run adds nothing.
                            if (backed && backed->string)
                              out += *backed->string;
                            else
                              out += text.substring(run).string();
                          });
  return out;
}

void pp_setTextBackedString(AttributedString& text, std::shared_ptr<PPTextBackedString> value, TextRange range) {
  if (value)
    text.addAttribute(PPTextBackedString::kAttributeName, platform::AttributeValue(std::move(value)), range);
  else
    text.removeAttribute(PPTextBackedString::kAttributeName, range);
}

}  // namespace channel
