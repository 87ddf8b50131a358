// Keyboard: the on-screen keyboard that follows the text input holding the first
// responder. It posts the system's notifications on the process NotificationCenter,
// with a nil sender: "UIKeyboardWillChangeFrameNotification" and
// "UIKeyboardWillShowNotification" when an input takes the focus (again for each new
// input, as the phone does), "UIKeyboardWillHideNotification" when the last one lets
// go; the matching "Did" notifications follow once the keyboard's 0.25 s animation
// has run on the process clock, unless the keyboard changed again meanwhile. The user info carries "UIKeyboardFrameBeginUserInfoKey"
// and "UIKeyboardFrameEndUserInfoKey" (screen rectangles as {"x","y","width","height"};
// read them with rectFromUserInfo), "UIKeyboardAnimationDurationUserInfoKey" (0.25),
// "UIKeyboardAnimationCurveUserInfoKey" (7) and "UIKeyboardIsLocalUserInfoKey".
// One per Process; main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/foundation/Value.h"
#include "platform/ui/Geometry.h"

namespace platform {

class Process;
class View;
class Window;

class Keyboard {
 public:
  static constexpr double kAnimationDuration = 0.25;
  static constexpr double kSystemKeyboardHeight = 216;  // above the bottom safe area
  static constexpr double kWindowLevel = 1000;           // above the app's, below alerts

  explicit Keyboard(Process& process);
  static Keyboard& current();

  bool isVisible() const { return visible_; }
  // Where the keyboard is on screen (zero height when hidden).
  Rect frame() const;
  View* input() const { return input_.lock().get(); }

  // Shows the keyboard for `input`: its input view's height when it has one, else the
  // system keyboard's. Posts the show notifications even when already shown.
  void show(View& input);
  void hide();
  // Follows the first responder of `window`; nothing while that window is handing the
  // first responder from one view to another.
  void update(Window* window);

  static Value rectValue(const Rect& r);
  static Rect rectFromUserInfo(const Value& userInfo, std::string_view key = "UIKeyboardFrameEndUserInfoKey");

 private:
  void post(const char* willName, const char* didName, Rect begin, Rect end);
  // Puts the input's own input view (an emoji keyboard, say) where the keyboard is, in
  // a window of its own above the app's, so that the player can touch it; with none
  // (the system keyboard, or no keyboard) the window goes.
  void hostInputView(const std::shared_ptr<View>& inputView);

  Process& process_;
  bool visible_ = false;
  Rect frame_;
  std::weak_ptr<View> input_;
  std::shared_ptr<Window> host_;
  std::uint64_t generation_ = 0;
};

}  // namespace platform
