/*
 * Runs an editing session over a UTF-8 string whose selection counts UTF-16 units.
 * becomeFirstResponder opens the session and finishEditing closes it; between them insertText and
 * deleteBackward feed replace, which asks the delegate and then changes the text. The field's own
 * state is updated before the did-callbacks, actions and notifications go out, so listeners find
 * it settled. caret_ pairs a UTF-16 location with its byte offset, and code that moves the
 * selection must update or drop it.
 */
#include "platform/ui/TextField.h"

#include <algorithm>

#include "platform/dispatch/MainThread.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"

namespace platform {

TextField::TextField() = default;

TextField::TextField(Rect frame) : Control(frame) {}

void TextField::setText(std::string text) {
  CORV_ASSERT_MAIN_THREAD();
  text_ = std::move(text);
  std::size_t end = utf16Length(text_);
  selection_ = {end, 0};
  caret_ = Caret{end, text_.size()};
}

void TextField::setSelectedRange(TextRange range) {
  CORV_ASSERT_MAIN_THREAD();
  std::size_t n = utf16Length(text_);
  // The location is clamped first so that n - location can't wrap below zero: with 5 units, {3, 9}
  // becomes {3, 2} and {8, 1} becomes {5, 0}.
  range.location = std::min(range.location, n);
  range.length = std::min(range.length, n - range.location);
  selection_ = range;
  // The byte offset of the new location isn't known here; the next edit finds it by walking the
  // text.
  caret_.reset();
}

void TextField::post(const char* name) { NotificationCenter::defaultCenter().post(name, this); }

bool TextField::becomeFirstResponder() {
  CORV_ASSERT_MAIN_THREAD();
  if (isFirstResponder()) return true;
  if (!canBecomeFirstResponder() || !window()) return false;
  if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this)) return false;
  if (!takeFirstResponder()) return false;
  // Holds the field through the callbacks below, which may drop the last outside reference to it.
  auto keep = weak_from_this().lock();
  editing_ = true;
  // Cleared directly, so no editing-changed action or text-changed notification goes out.
  if (clearsOnBeginEditing) text_.clear();
  selection_ = {utf16Length(text_), 0};
  caret_ = Caret{selection_.location, text_.size()};
  if (auto d = delegate()) d->textFieldDidBeginEditing(*this);
  sendActionsForControlEvents(ControlEvent::EditingDidBegin);
  post("UITextFieldTextDidBeginEditingNotification");
  Keyboard::current().update(window());
  return true;
}

bool TextField::resignFirstResponder() {
  CORV_ASSERT_MAIN_THREAD();
  if (!isFirstResponder()) return true;
  if (auto d = delegate(); d && !d->textFieldShouldEndEditing(*this)) return false;
  finishEditing(window());
  return true;
}

void TextField::forceResignFirstResponder() {
  if (isFirstResponder()) finishEditing(window());
}

// The caller reads the window before any of these callbacks run, so the keyboard is updated for
// that window even if one of them takes the field out of it.
void TextField::finishEditing(Window* window) {
  auto keep = weak_from_this().lock();
  giveUpFirstResponder();
  editing_ = false;
  if (auto d = delegate()) d->textFieldDidEndEditing(*this);
  sendActionsForControlEvents(ControlEvent::EditingDidEnd);
  post("UITextFieldTextDidEndEditingNotification");
  Keyboard::current().update(window);
}

void TextField::touchesEnded(const Touches& touches) {
  Control::touchesEnded(touches);
  if (isEnabled() && !isFirstResponder() && pointInside(touches.front().locationInView(this))) becomeFirstResponder();
}

void TextField::replace(TextRange range, const std::string& replacement) {
  auto keep = weak_from_this().lock();
  if (auto d = delegate(); d && !d->shouldChangeCharactersInRange(*this, range, replacement)) return;
  const std::size_t units = utf16Length(replacement);
  // With the place known, the replacement goes in at its byte: typing a two-byte "é" at caret {3,
  // 3} moves it to {4, 5}, one unit but two bytes on.
  if (range.length == 0 && caret_ && caret_->units == range.location) {
    text_.insert(caret_->byte, replacement);
    caret_ = Caret{range.location + units, caret_->byte + replacement.size()};
  } else {
    // A deletion or a replaced selection leaves the caret after the replacement: known
    // again from where the range began, so that the keystrokes after it insert at once.
    const std::size_t from = utf8Offset(text_, range.location);
    // Counted back from the bytes because utf8Offset may land before range.location, at the start
    // of a surrogate pair or the end of the text; the caret's two halves must name the same place.
    const std::size_t fromUnits = utf16Length(std::string_view(text_).substr(0, from));
    text_ = replaceRange(text_, range, replacement);
    caret_ = Caret{fromUnits + units, from + replacement.size()};
  }
  selection_ = {range.location + units, 0};
  sendActionsForControlEvents(ControlEvent::EditingChanged);
  post("UITextFieldTextDidChangeNotification");
}

void TextField::insertText(const std::string& text) {
  if (!editing_ || text.empty()) return;
  if (text == "\n") {
    auto keep = weak_from_this().lock();
    if (auto d = delegate(); d && !d->shouldChangeCharactersInRange(*this, selection_, text)) return;
    if (auto d = delegate(); d && !d->textFieldShouldReturn(*this)) return;
    // The system ends editing on return only for fields that listen for it.
    if (hasTargetsForEvents(ControlEvent::EditingDidEndOnExit)) {
      sendActionsForControlEvents(ControlEvent::EditingDidEndOnExit);
      resignFirstResponder();
    }
    return;
  }
  replace(selection_, text);
}

void TextField::deleteBackward() {
  if (!editing_) return;
  TextRange range = selection_.length > 0 ? selection_ : rangeOfCharacterBefore(text_, selection_.location);
  // Nothing to delete, so the delegate isn't asked and no change is announced.
  if (range.length == 0) return;
  replace(range, "");
}

// Unlike typing, this doesn't depend on editing_, and it asks textFieldShouldClear rather than
// shouldChangeCharactersInRange.
void TextField::clearButtonTapped() {
  if (auto d = delegate(); d && !d->textFieldShouldClear(*this)) return;
  text_.clear();
  selection_ = {0, 0};
  // A default Caret is the known position {0, 0}; reset() would mean unknown.
  caret_ = Caret{};
  sendActionsForControlEvents(ControlEvent::EditingChanged);
  post("UITextFieldTextDidChangeNotification");
}

Size TextField::sizeThatFits(Size) const {
  // An empty field is measured by its placeholder, and with neither it is still 1 + 14 = 15 points
  // wide.
  return {std::max(font_.widthOfText(text_.empty() ? placeholder_ : text_), 1.0) + 14, font_.lineHeight() + 10};
}

std::string TextField::displayedText() const {
  if (!secure_) return text_;
  std::string bullets;
  // One bullet for each UTF-16 unit, so a surrogate pair shows as two and offsets into text_ also
  // fit the bullets.
  for (std::size_t i = 0, n = utf16Length(text_); i < n; ++i) bullets += "\u2022";
  return bullets;
}

void TextField::describeState(std::vector<std::string>& words) const {
  Control::describeState(words);
  if (!placeholder_.empty()) words.push_back("placeholder=\"" + placeholder_ + "\"");
  if (secure_) words.push_back("secure");
  if (editing_) words.push_back("editing");
}

}  // namespace platform
