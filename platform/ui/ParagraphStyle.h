// ParagraphStyle: how the lines of a paragraph sit: alignment, line breaking, and the
// extra space between its lines and after it. Plain value; thread-safe to copy.
#pragma once

namespace platform {

// Raw values as the system's.
enum class TextAlignment { Left = 0, Center = 1, Right = 2, Justified = 3, Natural = 4 };
enum class LineBreakMode { WordWrap = 0, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

struct ParagraphStyle {
  TextAlignment alignment = TextAlignment::Natural;
  LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
  double lineSpacing = 0;       // between two lines of the paragraph
  double paragraphSpacing = 0;  // after the paragraph's last line, before the next paragraph
  bool operator==(const ParagraphStyle&) const = default;
};

}  // namespace platform
