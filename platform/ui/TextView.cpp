#include "platform/ui/TextView.h"

#include <algorithm>

#include "platform/dispatch/MainThread.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"

namespace platform {

TextView::TextView() = default;

TextView::TextView(Rect frame) : ScrollView(frame) {}

void TextView::setText(std::string text) {
  CORV_ASSERT_MAIN_THREAD();
  text_ = std::move(text);
  selection_ = {utf16Length(text_), 0};
}

void TextView::setDelegate(std::weak_ptr<TextViewDelegate> delegate) {
  CORV_ASSERT_MAIN_THREAD();
  delegate_ = delegate;
  if (auto d = delegate.lock())
    ScrollView::setDelegate(std::shared_ptr<ScrollViewDelegate>(d));
  else
    ScrollView::setDelegate({});
}

void TextView::setSelectedRange(TextRange range) {
  CORV_ASSERT_MAIN_THREAD();
  std::size_t n = utf16Length(text_);
  range.location = std::min(range.location, n);
  range.length = std::min(range.length, n - range.location);
  selection_ = range;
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

void TextView::finishEditing(Window* window) {
  auto keep = weak_from_this().lock();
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

void TextView::replaceRange(TextRange range, const std::string& replacement) {
  auto keep = weak_from_this().lock();
  if (auto d = delegate(); d && !d->shouldChangeTextInRange(*this, range, replacement)) return;
  text_ = platform::replaceRange(text_, range, replacement);
  selection_ = {range.location + utf16Length(replacement), 0};
  if (auto d = delegate()) d->textViewDidChange(*this);
  post("UITextViewTextDidChangeNotification");
}

void TextView::insertText(const std::string& text) {
  if (!editing_ || text.empty()) return;
  replaceRange(selection_, text);
}

void TextView::deleteBackward() {
  if (!editing_) return;
  TextRange range = selection_.length > 0 ? selection_ : rangeOfCharacterBefore(text_, selection_.location);
  if (range.length == 0) return;
  replaceRange(range, "");
}

Size TextView::sizeThatFits(Size size) const {
  Size text = font_.sizeOfText(text_, {size.width - textContainerInset.left - textContainerInset.right, 0});
  return {size.width, text.height + textContainerInset.top + textContainerInset.bottom};
}

void TextView::describeState(std::vector<std::string>& words) const {
  ScrollView::describeState(words);
  if (!editable_) words.push_back("readonly");
  if (editing_) words.push_back("editing");
}

}  // namespace platform
