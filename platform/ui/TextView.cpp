/*
 * Edits an attributed string inside a scroll view, keeping a selection, an optional marked range
 * for text being composed, and the attributes that typed text takes. insertText, deleteBackward
 * and setMarkedText work on the marked range if there is one, otherwise on the selection. Once the
 * delegate agrees, storage_ changes first, then the ranges, and changed() resizes, scrolls and
 * tells the listeners. Edits made in code skip both the question and the change callbacks.
 * textLayout() lays the text out afresh on each call, but the content size is stored and must be
 * updated after the text, font or width changes.
 */
#include "platform/ui/TextView.h"

#include <algorithm>
#include <cmath>

#include "platform/dispatch/MainThread.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"

namespace platform {

TextView::TextView() { resetTypingAttributes(); }

TextView::TextView(Rect frame) : ScrollView(frame) {
  resetTypingAttributes();
  updateContentSize();
}

void TextView::resetTypingAttributes() {
  typing_ = {{AttributeName::kFont, font_}, {AttributeName::kForegroundColor, textColor}};
}

void TextView::setText(std::string text) {
  CORV_ASSERT_MAIN_THREAD();
  // Drops the attributes picked up from the old text, so the new one starts from the view's own
  // font and color.
  resetTypingAttributes();
  ParagraphStyle style;
  style.alignment = textAlignment;
  Attributes attributes = typing_;
  attributes.insert_or_assign(AttributeName::kParagraphStyle, style);
  setAttributedText(AttributedString(std::move(text), std::move(attributes)));
}

void TextView::setAttributedText(AttributedString text) {
  CORV_ASSERT_MAIN_THREAD();
  storage_ = std::move(text);
  marked_.reset();
  // The view's font follows the first character while typing follows the last: text that starts at
  // 17 points and ends at 12 sets font_ to 17 and types at 12.
  if (auto* v = storage_.attributeAt(AttributeName::kFont, 0); v && v->font()) font_ = *v->font();
  if (storage_.empty())
    resetTypingAttributes();
  else
    typing_ = storage_.attributesAt(storage_.length() - 1);
  selection_ = {storage_.length(), 0};
  updateContentSize();
}

void TextView::setFont(Font font) {
  CORV_ASSERT_MAIN_THREAD();
  font_ = std::move(font);
  storage_.addAttribute(AttributeName::kFont, font_, storage_.rangeOfAll());
  // typing_ holds its own copy of the font, so without this the next typed text would still use
  // the old one.
  typing_.insert_or_assign(AttributeName::kFont, font_);
  updateContentSize();
}

void TextView::replaceCharacters(TextRange range, const AttributedString& replacement) {
  CORV_ASSERT_MAIN_THREAD();
  storage_.replaceCharacters(range, replacement);
  std::size_t n = storage_.length();
  selection_.location = std::min(selection_.location, n);
  selection_.length = std::min(selection_.length, n - selection_.location);
  // A marked range that reaches past the new end is dropped, not shortened.
  if (marked_ && marked_->end() > n) marked_.reset();
  updateContentSize();
}

void TextView::setDelegate(std::weak_ptr<TextViewDelegate> delegate) {
  CORV_ASSERT_MAIN_THREAD();
  delegate_ = delegate;
  // The scroll view is given the same object for its own callbacks; an expired or empty pointer
  // clears it there too.
  if (auto d = delegate.lock())
    ScrollView::setDelegate(std::shared_ptr<ScrollViewDelegate>(d));
  else
    ScrollView::setDelegate({});
}

void TextView::setSelectedRange(TextRange range) {
  CORV_ASSERT_MAIN_THREAD();
  selection_ = storage_.clamp(range);
  // Typed text takes the look of the character before the selection: at location 5, that of the
  // character at 4. At 0 there is none, and typing_ stays as it was.
  if (selection_.location > 0) typing_ = storage_.attributesAt(selection_.location - 1);
  if (auto d = delegate()) d->textViewDidChangeSelection(*this);
}

void TextView::post(const char* name) { NotificationCenter::defaultCenter().post(name, this); }

bool TextView::becomeFirstResponder() {
  CORV_ASSERT_MAIN_THREAD();
  if (isFirstResponder()) return true;
  if (!canBecomeFirstResponder() || !window()) return false;
  if (auto d = delegate(); d && !d->textViewShouldBeginEditing(*this)) return false;
  if (!takeFirstResponder()) return false;
  auto keep = weak_from_this().lock();
  editing_ = true;
  if (auto d = delegate()) d->textViewDidBeginEditing(*this);
  post("UITextViewTextDidBeginEditingNotification");
  Keyboard::current().update(window());
  return true;
}

bool TextView::resignFirstResponder() {
  CORV_ASSERT_MAIN_THREAD();
  if (!isFirstResponder()) return true;
  if (auto d = delegate(); d && !d->textViewShouldEndEditing(*this)) return false;
  finishEditing(window());
  return true;
}

void TextView::forceResignFirstResponder() {
  if (isFirstResponder()) finishEditing(window());
}

// Unmarking comes first, so the delegate hears of the last change before it hears that editing
// ended. The window was read by the caller and stays the one to update whatever the callbacks do.
void TextView::finishEditing(Window* window) {
  auto keep = weak_from_this().lock();
  // Leaving the field keeps what was being composed, as the keyboard going away does.
  unmarkText();
  giveUpFirstResponder();
  editing_ = false;
  if (auto d = delegate()) d->textViewDidEndEditing(*this);
  post("UITextViewTextDidEndEditingNotification");
  Keyboard::current().update(window);
}

void TextView::touchesEnded(const Touches& touches) {
  if (editable_ && !isFirstResponder()) {
    becomeFirstResponder();
    return;
  }
  ScrollView::touchesEnded(touches);
}

// The last step of a typed edit. The caller must already have set storage_ and selection_, since
// the scrolling reads both and listeners may query the view, and must hold a reference to the
// view, which the delegate could otherwise release before the notification is posted.
void TextView::changed() {
  updateContentSize();
  if (editing_) scrollRangeToVisible(selection_);
  if (auto d = delegate()) d->textViewDidChange(*this);
  post("UITextViewTextDidChangeNotification");
}

void TextView::replaceRange(TextRange range, const std::string& replacement) {
  auto keep = weak_from_this().lock();
  // Clamped before the question, so that the delegate judges the range that will really be
  // replaced.
  range = storage_.clamp(range);
  if (auto d = delegate(); d && !d->shouldChangeTextInRange(*this, range, replacement)) return;
  storage_.replaceCharacters(range, AttributedString(replacement, typing_));
  marked_.reset();
  // The caret lands after the replacement: putting "ab" in place of {2, 3} leaves it at 4.
  selection_ = {range.location + utf16Length(replacement), 0};
  changed();
}

void TextView::insertText(const std::string& text) {
  if (!editing_ || text.empty()) return;
  if (text == "\n") {
    // While composing, return confirms the marked text as it stands; no newline goes in and the
    // delegate isn't asked, as the characters don't change.
    if (marked_) {
      unmarkText();
      return;
    }
    if (!isReturnKeyEnabled()) return;
  }
  // A candidate replaces the whole marked text, wherever the selection stands within it.
  replaceRange(marked_ ? *marked_ : selection_, text);
}

void TextView::deleteBackward() {
  if (!editing_) return;
  if (marked_) {
    // The input method takes back its own last character first.
    std::string composing = storage_.substring(*marked_).string();
    TextRange last = rangeOfCharacterBefore(composing, utf16Length(composing));
    composing = platform::replaceRange(composing, last, "");
    // Going through setMarkedText asks the delegate and keeps the rest marked: "ni" becomes "n"
    // with the caret at 1. Taking back the only character leaves an empty text, which ends the
    // composition.
    setMarkedText(composing, {utf16Length(composing), 0});
    return;
  }
  TextRange range = selection_.length > 0 ? selection_ : rangeOfCharacterBefore(text(), selection_.location);
  if (range.length == 0) return;
  replaceRange(range, "");
}

void TextView::setMarkedText(const std::string& text, TextRange selectedRange) {
  if (!editing_) return;
  auto keep = weak_from_this().lock();
  TextRange range = storage_.clamp(marked_ ? *marked_ : selection_);
  if (auto d = delegate(); d && !d->shouldChangeTextInRange(*this, range, text)) return;
  storage_.replaceCharacters(range, AttributedString(text, typing_));
  std::size_t length = utf16Length(text);
  // An empty text leaves no marked range, so later typing works on the selection again.
  marked_ = length > 0 ? std::optional<TextRange>(TextRange{range.location, length}) : std::nullopt;
  std::size_t caret = std::min(selectedRange.location, length);
  // selectedRange counts from the start of the marked text, so it is clamped to that and then
  // shifted: 4 units marked at 10 with {2, 5} select {12, 2}.
  selection_ = {range.location + caret, std::min(selectedRange.length, length - caret)};
  changed();
}

void TextView::unmarkText() {
  if (!marked_) return;
  // The characters stay and only the mark goes. It is gone before the delegate is called, so a
  // nested unmarkText returns at once.
  marked_.reset();
  if (auto d = delegate()) d->textViewDidChange(*this);
  post("UITextViewTextDidChangeNotification");
}

double TextView::containerWidth(double viewWidth) const {
  // The padding counts on both sides, so a width of 320 with no insets and a padding of 5 leaves
  // 310. The result can be negative; callers turn that into 0, which means no wrapping.
  return viewWidth - textContainerInset.left - textContainerInset.right - 2 * lineFragmentPadding;
}

TextLayout TextView::textLayout() const {
  // A view too narrow for any text lays it out unwrapped rather than a character a line.
  double width = containerWidth(bounds().width());
  return TextLayout(storage_, width > 0 ? width : 0, font_);
}

Rect TextView::caretRectForPosition(std::size_t location) const {
  return textLayout().caretRect(location).offsetBy(textContainerInset.left + lineFragmentPadding,
                                                   textContainerInset.top);
}

void TextView::scrollRangeToVisible(TextRange range) {
  CORV_ASSERT_MAIN_THREAD();
  // The bottom case below reads contentSize(), which must match the current text by then.
  updateContentSize();
  TextLayout layout = textLayout();
  Rect r = layout.rectForRange(storage_.clamp(range))
               .offsetBy(textContainerInset.left + lineFragmentPadding, textContainerInset.top);
  // At either end of the text the inset comes into view with it.
  double top = r.minY(), bottom = r.maxY();
  // With a top inset of 8, a range on the first line starts at 8 and is moved to 0.
  if (top <= textContainerInset.top + layout.lines().front().rect.minY()) top = 0;
  if (bottom >= textContainerInset.top + layout.lines().back().rect.maxY()) bottom = contentSize().height;
  scrollRectToVisible({r.minX(), top, r.width(), bottom - top}, false);
}

void TextView::updateContentSize() {
  // Rounded up so that a fraction of a point isn't cut off: text 40.2 high with insets of 8 above
  // and below gives 41 + 16 = 57.
  double height = std::ceil(usedTextSize().height) + textContainerInset.top + textContainerInset.bottom;
  setContentSize({bounds().width(), height});
}

void TextView::setFrame(Rect frame) {
  ScrollView::setFrame(frame);
  updateContentSize();
}

void TextView::setBounds(Rect bounds) {
  // Compared before the base class stores the new bounds. A change of origin alone, as in
  // scrolling, can't alter the wrapping, so it costs no layout.
  bool resized = bounds.size != this->bounds().size;
  ScrollView::setBounds(bounds);
  if (resized) updateContentSize();
}

Size TextView::sizeThatFits(Size size) const {
  // The width is returned as asked for, or as it is now if none is given, and isn't shrunk to the
  // text; only the height is fitted.
  double width = size.width > 0 ? size.width : bounds().width();
  double container = containerWidth(width);
  Size text = TextLayout(storage_, container > 0 ? container : 0, font_).usedSize();
  return {width, std::ceil(text.height) + textContainerInset.top + textContainerInset.bottom};
}

void TextView::describeState(std::vector<std::string>& words) const {
  ScrollView::describeState(words);
  if (!editable_) words.push_back("readonly");
  if (editing_) words.push_back("editing");
  if (marked_) words.push_back("composing");
}

}  // namespace platform
