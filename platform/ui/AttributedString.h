// AttributedString: text with runs of named attributes (font, colour, strikethrough,
// paragraph style, and any value a screen stores under a name of its own and reads
// back). Locations and lengths count UTF-16 code units, as text inputs report them;
// ranges are clamped to the text and widened to whole code points, so no run ever
// splits a surrogate pair. Adjacent runs with equal attributes are one run. Plain
// value; thread-safe to copy, not to mutate from two threads.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/ParagraphStyle.h"
#include "platform/ui/TextRange.h"

namespace platform {

// The system's own attribute names.
namespace AttributeName {
inline constexpr const char* kFont = "NSFont";                        // Font
inline constexpr const char* kForegroundColor = "NSColor";            // Color
inline constexpr const char* kBackgroundColor = "NSBackgroundColor";  // Color
inline constexpr const char* kParagraphStyle = "NSParagraphStyle";    // ParagraphStyle
inline constexpr const char* kStrikethroughStyle = "NSStrikethrough"; // UnderlineStyle
inline constexpr const char* kStrikethroughColor = "NSStrikethroughColor";
inline constexpr const char* kUnderlineStyle = "NSUnderline";         // UnderlineStyle
}  // namespace AttributeName

// Raw values as the system's.
enum class UnderlineStyle : std::int64_t { None = 0x00, Single = 0x01, Thick = 0x02, Double = 0x09 };

// Base of a screen's own attribute values. Runs compare values with isEqual, which is
// identity unless the class says otherwise.
class AttributeObject {
 public:
  virtual ~AttributeObject() = default;
  virtual bool isEqual(const AttributeObject& other) const { return this == &other; }
};

class AttributeValue {
 public:
  AttributeValue(Font font) : v_(std::move(font)) {}
  AttributeValue(Color color) : v_(color) {}
  AttributeValue(ParagraphStyle style) : v_(style) {}
  AttributeValue(UnderlineStyle style) : v_(static_cast<std::int64_t>(style)) {}
  AttributeValue(std::integral auto number) : v_(static_cast<std::int64_t>(number)) {}
  AttributeValue(double number) : v_(number) {}
  AttributeValue(std::string text) : v_(std::move(text)) {}
  AttributeValue(const char* text) : v_(std::string(text)) {}
  template <std::derived_from<AttributeObject> T>
  AttributeValue(std::shared_ptr<T> object) : v_(std::shared_ptr<const AttributeObject>(std::move(object))) {}

  const Font* font() const { return std::get_if<Font>(&v_); }
  const Color* color() const { return std::get_if<Color>(&v_); }
  const ParagraphStyle* paragraphStyle() const { return std::get_if<ParagraphStyle>(&v_); }
  const std::string* string() const { return std::get_if<std::string>(&v_); }
  // An integer or a floating-point number.
  std::optional<double> number() const;
  std::optional<UnderlineStyle> underlineStyle() const;
  template <class T>
  std::shared_ptr<const T> object() const;

  bool operator==(const AttributeValue& other) const;

 private:
  std::variant<Font, Color, ParagraphStyle, std::int64_t, double, std::string, std::shared_ptr<const AttributeObject>>
      v_;
};

using Attributes = std::map<std::string, AttributeValue, std::less<>>;

struct AttributeRun {
  TextRange range;
  Attributes attributes;
  bool operator==(const AttributeRun&) const = default;
};

class AttributedString {
 public:
  AttributedString() = default;
  explicit AttributedString(std::string text, Attributes attributes = {});

  const std::string& string() const { return text_; }
  std::size_t length() const { return length_; }
  bool empty() const { return text_.empty(); }
  TextRange rangeOfAll() const { return {0, length_}; }
  // The range clamped to the text and widened to whole code points.
  TextRange clamp(TextRange range) const;

  // Every run in text order; together they cover the text.
  std::vector<AttributeRun> runs() const;
  // The attributes of the character at `location` (none past the end), and the run
  // that holds them.
  const Attributes& attributesAt(std::size_t location, TextRange* effectiveRange = nullptr) const;
  // One attribute at `location`, or nullptr; effectiveRange is the longest stretch
  // around it with the same value (or the same absence).
  const AttributeValue* attributeAt(std::string_view name, std::size_t location,
                                    TextRange* effectiveRange = nullptr) const;
  // Calls `fn` for each stretch of `range` over which the attribute keeps one value
  // (nullptr where it is absent), in text order.
  void enumerateAttribute(std::string_view name, TextRange range,
                          const std::function<void(const AttributeValue*, TextRange)>& fn) const;
  AttributedString substring(TextRange range) const;

  void addAttribute(const std::string& name, AttributeValue value, TextRange range);
  void addAttributes(const Attributes& attributes, TextRange range);
  void setAttributes(const Attributes& attributes, TextRange range);
  void removeAttribute(std::string_view name, TextRange range);
  // New characters take the attributes of the first replaced character, or of the one
  // before the range, or of the one after it.
  void replaceCharacters(TextRange range, std::string_view text);
  void replaceCharacters(TextRange range, const AttributedString& text);
  void insert(const AttributedString& text, std::size_t location) { replaceCharacters({location, 0}, text); }
  void append(const AttributedString& text) { replaceCharacters({length_, 0}, text); }
  void deleteCharacters(TextRange range) { replaceCharacters(range, std::string_view()); }

  // The size the text takes when laid out within `constraint` (a width of 0 or less:
  // no wrapping; a height above 0 cuts it), characters without a font in `defaultFont`.
  Size boundingSize(Size constraint = {}, int maxLines = 0, const Font& defaultFont = kDefaultFont) const;

  bool operator==(const AttributedString& other) const;

  static const Font kDefaultFont;

 private:
  struct Run {
    std::size_t length;
    Attributes attributes;
  };
  // Makes `at` a run boundary and returns the index of the run starting there.
  std::size_t split(std::size_t at);
  void coalesce();
  template <class Fn>
  void editRuns(TextRange range, Fn fn);

  std::string text_;
  std::size_t length_ = 0;
  std::vector<Run> runs_;
};

template <class T>
std::shared_ptr<const T> AttributeValue::object() const {
  auto* o = std::get_if<std::shared_ptr<const AttributeObject>>(&v_);
  return o ? std::dynamic_pointer_cast<const T>(*o) : nullptr;
}

}  // namespace platform
