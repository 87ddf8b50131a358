// TextView: a scrolling, multi-line text input. A tap on an editable text view makes
// it the first responder (asking the delegate); typing, the return key included,
// goes through shouldChangeTextInRange, then calls textViewDidChange and posts
// "UITextViewTextDidChangeNotification" (sender: the view). Begin and end of editing
// post "UITextViewTextDidBeginEditingNotification" and
// "UITextViewTextDidEndEditingNotification". Setting the text in code tells no one.
// The text is attributed: typed characters take the typing attributes (those of the
// character before the caret, or the view's font and colour). Text composed by an
// input method stays marked, and screens see markedTextRange, until a candidate or
// unmarkText confirms it; the return key confirms it too, and ending editing commits
// it. With enablesReturnKeyAutomatically the return key is disabled while the text
// is empty. The text is laid out in the bounds less textContainerInset and
// lineFragmentPadding on each side; the content size follows the text, and typing
// keeps the caret in view. Ranges count UTF-16 code units. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/TextRange.h"

namespace platform {

class TextView;

class TextViewDelegate : public ScrollViewDelegate {
 public:
  virtual bool textViewShouldBeginEditing(TextView&) { return true; }
  virtual void textViewDidBeginEditing(TextView&) {}
  virtual bool textViewShouldEndEditing(TextView&) { return true; }
  virtual void textViewDidEndEditing(TextView&) {}
  virtual bool shouldChangeTextInRange(TextView&, TextRange, const std::string& /*replacement*/) { return true; }
  virtual void textViewDidChange(TextView&) {}
  virtual void textViewDidChangeSelection(TextView&) {}
};

class TextView : public ScrollView, public TextInput {
 public:
  TextView();
  explicit TextView(Rect frame);

  const std::string& text() const { return storage_.string(); }
  bool hasText() const { return !storage_.empty(); }
  virtual void setText(std::string text);
  const AttributedString& attributedText() const { return storage_; }
  virtual void setAttributedText(AttributedString text);
  const Font& font() const { return font_; }
  // Also sets the font of the whole text and of what is typed next.
  virtual void setFont(Font font);
  const Attributes& typingAttributes() const { return typing_; }
  void setTypingAttributes(Attributes attributes) { typing_ = std::move(attributes); }
  // An edit of the text in code: no delegate, no notification; the selection is kept
  // within the text.
  void replaceCharacters(TextRange range, const AttributedString& replacement);
  Color textColor = Color::black();
  TextAlignment textAlignment = TextAlignment::Natural;
  bool isEditable() const { return editable_; }
  void setEditable(bool editable) { editable_ = editable; }
  bool isSelectable() const { return selectable_; }
  void setSelectable(bool selectable) { selectable_ = selectable; }
  EdgeInsets textContainerInset{8, 0, 8, 0};
  double lineFragmentPadding = 5;
  KeyboardType keyboardType = KeyboardType::Default;
  ReturnKeyType returnKeyType = ReturnKeyType::Default;
  bool enablesReturnKeyAutomatically = false;
  void setInputView(std::shared_ptr<View> view) { inputView_ = std::move(view); }
  std::shared_ptr<View> inputView() const override { return inputView_; }

  // Also the scroll view's delegate.
  void setDelegate(std::weak_ptr<TextViewDelegate> delegate);
  std::shared_ptr<TextViewDelegate> delegate() const { return delegate_.lock(); }
  bool isEditing() const { return editing_; }
  TextRange selectedRange() const { return selection_; }
  void setSelectedRange(TextRange range);

  void insertText(const std::string& text) override;
  void deleteBackward() override;
  void setMarkedText(const std::string& text, TextRange selectedRange) override;
  void unmarkText() override;
  std::optional<TextRange> markedTextRange() const { return marked_; }
  bool isReturnKeyEnabled() const override { return !enablesReturnKeyAutomatically || hasText(); }

  // Geometry, in the view's content coordinates.
  TextLayout textLayout() const;
  Rect caretRectForPosition(std::size_t location) const;
  // The laid-out text's size, insets left out: one line high when empty.
  Size usedTextSize() const { return textLayout().usedSize(); }
  void scrollRangeToVisible(TextRange range);
  // Replaces a range as typing does (asking the delegate), for paste and cut.
  void replaceRange(TextRange range, const std::string& replacement);

  bool canBecomeFirstResponder() const override { return editable_; }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  void forceResignFirstResponder() override;
  bool showsKeyboard() const override { return true; }
  void touchesEnded(const Touches& touches) override;

  void setFrame(Rect frame) override;
  void setBounds(Rect bounds) override;
  Size sizeThatFits(Size size) const override;
  std::string displayedText() const override { return text(); }
  void describeState(std::vector<std::string>& words) const override;

 private:
  void finishEditing(Window* window);
  void post(const char* name);
  void changed();
  void updateContentSize();
  void resetTypingAttributes();
  double containerWidth(double viewWidth) const;

  AttributedString storage_;
  Attributes typing_;
  std::optional<TextRange> marked_;
  Font font_ = Font::systemFontOfSize(12);
  bool editable_ = true;
  bool selectable_ = true;
  std::shared_ptr<View> inputView_;
  std::weak_ptr<TextViewDelegate> delegate_;
  bool editing_ = false;
  TextRange selection_;
};

}  // namespace platform
