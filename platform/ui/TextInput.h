// TextInput: what the keyboard types into (text fields, text views, and any view of
// a later layer that takes keys). insertText is one key press or one pasted piece of
// text; "\n" is the return key. An input method composes text as marked text first:
// it stands in the text, selectable, until a candidate (insertText) or unmarkText
// confirms it. Main thread only.
#pragma once

#include <string>

#include "platform/ui/TextRange.h"

namespace platform {

enum class KeyboardType {
  Default = 0, ASCIICapable = 1, NumbersAndPunctuation = 2, URL = 3, NumberPad = 4, PhonePad = 5,
  NamePhonePad = 6, EmailAddress = 7, DecimalPad = 8,
};
enum class ReturnKeyType {
  Default = 0, Go = 1, Google = 2, Join = 3, Next = 4, Route = 5, Search = 6, Send = 7, Yahoo = 8, Done = 9,
};

class TextInput {
 public:
  virtual ~TextInput() = default;
  virtual void insertText(const std::string& text) = 0;
  virtual void deleteBackward() = 0;
  // Replaces the marked text (or the selection) with `text`, marked, the caret at
  // `selectedRange` within it. An input that composes nothing ignores it.
  virtual void setMarkedText(const std::string& /*text*/, TextRange /*selectedRange*/) {}
  virtual void unmarkText() {}
  // Whether the keyboard's return key can be pressed now.
  virtual bool isReturnKeyEnabled() const { return true; }
};

}  // namespace platform
