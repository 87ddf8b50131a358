// TextLayout: lines of an attributed text laid out in a container of a given width, the
// headless way: each character advances by a fixed share of its font's size (Font),
// lines break after spaces and around wide (CJK, emoji) characters, a word longer than
// the line breaks between characters (never inside an emoji sequence or a flag), and a line
// break ("\n", "\r", "\r\n", U+2028, U+2029) ends a paragraph. A line is as high as
// its tallest font; the paragraph style of a paragraph's first character adds its
// line spacing between lines and its paragraph spacing after the paragraph, and places
// lines by its alignment. Spaces at the end of a wrapped line hang past its width.
// Plain value; thread-safe to read.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TextRange.h"

namespace platform {

struct TextLine {
  TextRange range;  // the line's characters, hanging spaces included, its "\n" not
  Rect rect;        // in container coordinates; the width leaves out hanging spaces
  bool operator==(const TextLine&) const = default;
};

class TextLayout {
 public:
  // A width of 0 or less never wraps; maxLines 0 keeps every line.
  TextLayout(const AttributedString& text, double width, const Font& defaultFont = AttributedString::kDefaultFont,
             int maxLines = 0);

  // Never empty: an empty text has one empty line, as a caret needs one.
  const std::vector<TextLine>& lines() const { return lines_; }
  std::size_t lineCount() const { return lines_.size(); }
  // The widest line's width and the height from the first line's top to the last one's
  // bottom.
  Size usedSize() const { return used_; }
  // The caret before the character at `location` (clamped to the text), 2 points wide
  // and as high as its line. A location where a line wraps belongs to the next line.
  Rect caretRect(std::size_t location) const;
  // The smallest rectangle holding the carets at both ends of the range and the lines
  // between them.
  Rect rectForRange(TextRange range) const;

  static constexpr double kCaretWidth = 2;

 private:
  struct Stop {
    std::size_t location;
    double x;  // from the line's left edge
  };
  std::size_t lineIndexFor(std::size_t location) const;

  std::vector<TextLine> lines_;
  // Every character boundary of each line, in order.
  std::vector<std::vector<Stop>> stops_;
  double containerWidth_ = 0;
  std::size_t textLength_ = 0;
  Size used_;
};

}  // namespace platform
