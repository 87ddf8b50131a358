/*
 * Holds the text as a plain string and, when one was given, as an attributed string that takes
 * precedence for measuring. setText() drops the attributed form and setAttributedText() fills
 * both, so the two stay in step; the font, colour and alignment setters write to the label's own
 * field and to the attributed runs. Both measuring methods lay out what attributedText() returns.
 */
#include "platform/ui/Label.h"

#include <cmath>
#include <utility>
#include <vector>

#include "platform/dispatch/MainThread.h"
#include "platform/ui/TextLayout.h"

namespace platform {

Label::Label() { setUserInteractionEnabled(false); }

Label::Label(Rect frame) : View(frame) { setUserInteractionEnabled(false); }

void Label::setText(std::string text) {
  CORV_ASSERT_MAIN_THREAD();
  text_ = std::move(text);
  attributed_.reset();
  setNeedsLayout();
}

AttributedString Label::attributedText() const {
  if (attributed_) return *attributed_;
  ParagraphStyle style;
  style.alignment = alignment_;
  style.lineBreakMode = lineBreak_;
  return AttributedString(text_, {{AttributeName::kFont, font_},
                                  {AttributeName::kForegroundColor, textColor_},
                                  {AttributeName::kParagraphStyle, style}});
}

void Label::setAttributedText(AttributedString text) {
  CORV_ASSERT_MAIN_THREAD();
  // What the label needs from the argument is read before it is moved into attributed_. Where the
  // first character names no font or colour, the label's previous one stays.
  text_ = text.string();
  if (auto* v = text.attributeAt(AttributeName::kFont, 0); v && v->font()) font_ = *v->font();
  if (auto* v = text.attributeAt(AttributeName::kForegroundColor, 0); v && v->color()) textColor_ = *v->color();
  attributed_ = std::move(text);
  setNeedsLayout();
}

void Label::setFont(Font font) {
  CORV_ASSERT_MAIN_THREAD();
  // The runs take their copy of the font first, because the next statement moves it away.
  if (attributed_) attributed_->addAttribute(AttributeName::kFont, font, attributed_->rangeOfAll());
  font_ = std::move(font);
  setNeedsLayout();
}

void Label::setTextColor(Color color) {
  CORV_ASSERT_MAIN_THREAD();
  if (attributed_) attributed_->addAttribute(AttributeName::kForegroundColor, color, attributed_->rangeOfAll());
  textColor_ = color;
}

void Label::setTextAlignment(TextAlignment alignment) {
  CORV_ASSERT_MAIN_THREAD();
  alignment_ = alignment;
  // Plain text needs nothing more, as attributedText() builds its paragraph style from alignment_
  // on each call.
  if (!attributed_) return;
  // Each paragraph keeps its spacing; only the alignment changes.
  std::vector<std::pair<TextRange, ParagraphStyle>> styles;
  // The styles are collected here and applied afterwards, so that the runs do not change while
  // they are being enumerated. A run without a paragraph style starts from a default one.
  attributed_->enumerateAttribute(AttributeName::kParagraphStyle, attributed_->rangeOfAll(),
                                  [&](const AttributeValue* value, TextRange range) {
                                    ParagraphStyle style = value && value->paragraphStyle() ? *value->paragraphStyle()
                                                                                            : ParagraphStyle{};
                                    style.alignment = alignment;
                                    styles.emplace_back(range, style);
                                  });
  for (auto& [range, style] : styles) attributed_->addAttribute(AttributeName::kParagraphStyle, style, range);
}

void Label::setNumberOfLines(int lines) {
  CORV_ASSERT_MAIN_THREAD();
  lines_ = lines < 0 ? 0 : lines;
  setNeedsLayout();
}

Size Label::sizeThatFits(Size size) const {
  if (text_.empty()) return {};
  // A single line is measured without wrapping, so its width may exceed the width offered; with
  // any other limit the text wraps at size.width.
  Size s = font_.sizeOfText(attributedText(), {lines_ == 1 ? 0 : size.width, 0}, lines_);
  // A measured 40.2 by 20.3 becomes 41 by 21, so a frame of this size does not cut off a fraction
  // of a point.
  return {std::ceil(s.width), std::ceil(s.height)};
}

std::size_t Label::lineCountForWidth(double width) const {
  if (text_.empty()) return 0;
  return TextLayout(attributedText(), lines_ == 1 ? 0 : width, font_, lines_).lineCount();
}

}  // namespace platform
