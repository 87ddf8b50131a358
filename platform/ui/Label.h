// Label: a view that shows text, plain or attributed. Plain text takes the label's
// font, colour and alignment; attributed text keeps its runs as given, and the label's
// font and colour stand in where a run names none. Setting attributed text takes the
// font and colour of its first character as the label's; setting the font, colour or
// alignment while the text is attributed applies it to the whole text. It takes no touches by
// default. Main thread only.
#pragma once

#include <optional>
#include <string>

#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"
#include "platform/ui/ParagraphStyle.h"
#include "platform/ui/View.h"

namespace platform {

class Label : public View {
 public:
  Label();
  explicit Label(Rect frame);

  const std::string& text() const { return text_; }
  virtual void setText(std::string text);
  // The attributed text as set, or the plain text with the label's font, colour and
  // alignment.
  AttributedString attributedText() const;
  void setAttributedText(AttributedString text);
  bool hasAttributedText() const { return attributed_.has_value(); }
  const Font& font() const { return font_; }
  void setFont(Font font);
  Color textColor() const { return textColor_; }
  void setTextColor(Color color);
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment alignment);
  int numberOfLines() const { return lines_; }  // 0: as many as needed
  void setNumberOfLines(int lines);
  LineBreakMode lineBreakMode() const { return lineBreak_; }
  void setLineBreakMode(LineBreakMode mode) { lineBreak_ = mode; }
  bool adjustsFontSizeToFitWidth = false;

  // The text's size, rounded up, wrapped at the given width when lines allow (a width
  // of 0 or less: no wrapping).
  Size sizeThatFits(Size size) const override;
  // How many lines the text takes at `width` within numberOfLines.
  std::size_t lineCountForWidth(double width) const;
  std::string displayedText() const override { return text_; }

 private:
  std::string text_;
  std::optional<AttributedString> attributed_;
  Font font_ = Font::systemFontOfSize(17);
  Color textColor_ = Color::black();
  TextAlignment alignment_ = TextAlignment::Natural;
  int lines_ = 1;
  LineBreakMode lineBreak_ = LineBreakMode::TruncateTail;
};

}  // namespace platform
