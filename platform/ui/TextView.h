// TextView: a scrolling, multi-line text input. A tap on an editable text view makes
// it the first responder (asking the delegate); typing, the return key included,
// goes through shouldChangeTextInRange, then calls textViewDidChange and posts
// "UITextViewTextDidChangeNotification" (sender: the view). Begin and end of editing
// post "UITextViewTextDidBeginEditingNotification" and
// "UITextViewTextDidEndEditingNotification". Setting the text in code tells no one.
// Ranges count UTF-16 code units. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextInput.h"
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

  const std::string& text() const { return text_; }
  virtual void setText(std::string text);
  const Font& font() const { return font_; }
  virtual void setFont(Font font) { font_ = std::move(font); }
  Color textColor = Color::black();
  TextAlignment textAlignment = TextAlignment::Natural;
  bool isEditable() const { return editable_; }
  void setEditable(bool editable) { editable_ = editable; }
  bool isSelectable() const { return selectable_; }
  void setSelectable(bool selectable) { selectable_ = selectable; }
  EdgeInsets textContainerInset{8, 0, 8, 0};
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
  // Replaces a range as typing does (asking the delegate), for paste and cut.
  void replaceRange(TextRange range, const std::string& replacement);

  bool canBecomeFirstResponder() const override { return editable_; }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  void forceResignFirstResponder() override;
  bool showsKeyboard() const override { return true; }
  void touchesEnded(const Touches& touches) override;

  Size sizeThatFits(Size size) const override;
  std::string displayedText() const override { return text_; }
  void describeState(std::vector<std::string>& words) const override;

 private:
  void finishEditing(Window* window);
  void post(const char* name);

  std::string text_;
  Font font_ = Font::systemFontOfSize(12);
  bool editable_ = true;
  bool selectable_ = true;
  std::shared_ptr<View> inputView_;
  std::weak_ptr<TextViewDelegate> delegate_;
  bool editing_ = false;
  TextRange selection_;
};

}  // namespace platform
