// TextField: a one-line text input. A tap makes it the first responder (asking the
// delegate), which brings up the keyboard; typing goes through the delegate's
// shouldChangeCharactersInRange, then sends editing-changed and posts
// "UITextFieldTextDidChangeNotification" (sender: the field). The return key asks
// shouldChangeCharactersInRange with "\n" and then textFieldShouldReturn, and never
// inserts a newline. Setting the text in code tells no one. Begin and end of editing
// post "UITextFieldTextDidBeginEditingNotification" and
// "UITextFieldTextDidEndEditingNotification". Ranges count UTF-16 code units.
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextRange.h"

namespace platform {

class TextField;

class TextFieldDelegate {
 public:
  virtual ~TextFieldDelegate() = default;
  virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
  virtual void textFieldDidBeginEditing(TextField&) {}
  virtual bool textFieldShouldEndEditing(TextField&) { return true; }
  virtual void textFieldDidEndEditing(TextField&) {}
  virtual bool shouldChangeCharactersInRange(TextField&, TextRange, const std::string& /*replacement*/) {
    return true;
  }
  virtual bool textFieldShouldClear(TextField&) { return true; }
  virtual bool textFieldShouldReturn(TextField&) { return true; }
};

enum class TextBorderStyle { None = 0, Line = 1, Bezel = 2, RoundedRect = 3 };
enum class TextFieldViewMode { Never = 0, WhileEditing = 1, UnlessEditing = 2, Always = 3 };

class TextField : public Control, public TextInput {
 public:
  TextField();
  explicit TextField(Rect frame);

  const std::string& text() const { return text_; }
  void setText(std::string text);
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string placeholder) { placeholder_ = std::move(placeholder); }
  bool isSecureTextEntry() const { return secure_; }
  void setSecureTextEntry(bool secure) { secure_ = secure; }
  const Font& font() const { return font_; }
  void setFont(Font font) { font_ = std::move(font); }
  Color textColor = Color::black();
  TextAlignment textAlignment = TextAlignment::Natural;
  TextBorderStyle borderStyle = TextBorderStyle::None;
  KeyboardType keyboardType = KeyboardType::Default;
  ReturnKeyType returnKeyType = ReturnKeyType::Default;
  bool enablesReturnKeyAutomatically = false;
  bool isReturnKeyEnabled() const override { return !enablesReturnKeyAutomatically || !text_.empty(); }
  TextFieldViewMode clearButtonMode = TextFieldViewMode::Never;
  bool clearsOnBeginEditing = false;
  std::shared_ptr<View> leftView, rightView;
  TextFieldViewMode leftViewMode = TextFieldViewMode::Never, rightViewMode = TextFieldViewMode::Never;
  void setInputView(std::shared_ptr<View> view) { inputView_ = std::move(view); }
  std::shared_ptr<View> inputView() const override { return inputView_; }
  std::shared_ptr<View> inputAccessoryView;

  void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
  bool isEditing() const { return editing_; }
  TextRange selectedRange() const { return selection_; }
  void setSelectedRange(TextRange range);

  // Typing (TextInput). Ignored unless editing.
  void insertText(const std::string& text) override;
  void deleteBackward() override;
  // The clear button.
  void clearButtonTapped();

  bool canBecomeFirstResponder() const override { return isEnabled(); }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  void forceResignFirstResponder() override;
  bool showsKeyboard() const override { return true; }
  void touchesEnded(const Touches& touches) override;

  Size sizeThatFits(Size size) const override;
  // The text as shown: bullets for secure entry.
  std::string displayedText() const override;
  void describeState(std::vector<std::string>& words) const override;

 private:
  void replace(TextRange range, const std::string& replacement);
  void finishEditing(Window* window);
  void post(const char* name);

  std::string text_;
  std::string placeholder_;
  bool secure_ = false;
  Font font_ = Font::systemFontOfSize(17);
  std::shared_ptr<View> inputView_;
  std::weak_ptr<TextFieldDelegate> delegate_;
  bool editing_ = false;
  TextRange selection_;
  // Where an empty selection stands in the text's bytes, while that is known: typing
  // there inserts without walking the text, so typing a long text takes time in
  // proportion to its length. A change of the selection or of the whole text resets it.
  struct Caret {
    std::size_t units = 0;
    std::size_t byte = 0;
  };
  std::optional<Caret> caret_;
};

}  // namespace platform
