/*
 * Tracks one keyboard rectangle and turns changes of first responder into frame notifications.
 * update() chooses between show() and hide(); both change the state first, then place or remove
 * the input's own view through hostInputView(), and call post() last, so observers of the "will"
 * notifications already read the new state. post() sends those at once and leaves the "did" ones
 * to the Animator, where a generation counter drops the ones overtaken by a later change.
 */
#include "platform/ui/Keyboard.h"

#include "platform/dispatch/MainThread.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Process.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform {

Keyboard::Keyboard(Process& process) : process_(process) {}

Keyboard& Keyboard::current() { return Process::current().singleton<Keyboard>(); }

Rect Keyboard::frame() const {
  if (visible_) return frame_;
  Rect screen = Screen::mainScreen().bounds();
  return {0, screen.height(), screen.width(), 0};
}

Value Keyboard::rectValue(const Rect& r) {
  return Value{{"x", r.minX()}, {"y", r.minY()}, {"width", r.width()}, {"height", r.height()}};
}

Rect Keyboard::rectFromUserInfo(const Value& userInfo, std::string_view key) {
  const Value& v = userInfo[key];
  return {v["x"].doubleValue(), v["y"].doubleValue(), v["width"].doubleValue(), v["height"].doubleValue()};
}

void Keyboard::show(View& input) {
  CORV_ASSERT_MAIN_THREAD();
  Rect screen = Screen::mainScreen().bounds();
  double height = kSystemKeyboardHeight + Screen::mainScreen().safeAreaInsets().bottom;
  // A custom view's height replaces the whole sum, safe area included. With a 34-point bottom
  // inset the system keyboard takes 216 + 34 = 250.
  if (auto custom = input.inputView()) height = custom->frame().height();
  Rect hiddenFrame{0, screen.height(), screen.width(), height};
  // A change of input starts from the current frame, a first appearance from just below the
  // screen: on an 800-point screen a 250-point keyboard moves from y = 800 to 550.
  Rect begin = visible_ ? frame_ : hiddenFrame;
  frame_ = {0, screen.height() - height, screen.width(), height};
  visible_ = true;
  input_ = input.weak_from_this();
  hostInputView(input.inputView());
  post("UIKeyboardWillShowNotification", "UIKeyboardDidShowNotification", begin, frame_);
}

void Keyboard::hostInputView(const std::shared_ptr<View>& inputView) {
  if (!inputView) {
    if (!host_) return;
    // Moving the member out leaves it null, so the next custom view gets a new window, while the
    // local reference keeps this one alive until it is emptied and hidden.
    auto host = std::move(host_);
    auto hosted = host->subviews();
    for (const auto& sub : hosted) sub->removeFromSuperview();
    host->setHidden(true);
    return;
  }
  if (!host_) {
    host_ = std::make_shared<Window>(frame_);
    host_->setWindowLevel(kWindowLevel);
  }
  host_->setFrame(frame_);
  auto hosted = host_->subviews();
  for (const auto& sub : hosted)
    if (sub != inputView) sub->removeFromSuperview();
  inputView->setFrame({0, 0, frame_.width(), frame_.height()});
  if (inputView->superview() != host_.get()) host_->addSubview(inputView);
  host_->setHidden(false);
}

void Keyboard::hide() {
  CORV_ASSERT_MAIN_THREAD();
  if (!visible_) return;
  Rect begin = frame_;
  Rect end = frame_.offsetBy(0, frame_.height());
  visible_ = false;
  input_.reset();
  hostInputView(nullptr);
  post("UIKeyboardWillHideNotification", "UIKeyboardDidHideNotification", begin, end);
}

void Keyboard::update(Window* window) {
  // During a handover the window may briefly have no first responder, and acting on that would
  // hide the keyboard only to show it again.
  if (window && window->isHandingOverFirstResponder()) return;
  View* responder = window ? window->firstResponderView() : nullptr;
  if (responder && responder->showsKeyboard()) {
    if (!visible_ || input() != responder) show(*responder);
  } else {
    hide();
  }
}

void Keyboard::post(const char* willName, const char* didName, Rect begin, Rect end) {
  Value info{{"UIKeyboardFrameBeginUserInfoKey", rectValue(begin)},
             {"UIKeyboardFrameEndUserInfoKey", rectValue(end)},
             {"UIKeyboardAnimationDurationUserInfoKey", kAnimationDuration},
             {"UIKeyboardAnimationCurveUserInfoKey", 7},
             {"UIKeyboardIsLocalUserInfoKey", true}};
  auto& center = process_.singleton<NotificationCenter>();
  center.post("UIKeyboardWillChangeFrameNotification", nullptr, info);
  center.post(willName, nullptr, info);
  // A newer change of the keyboard supersedes this one's "did" notifications.
  std::uint64_t generation = ++generation_;
  // The callback keeps bare references to this object, the center and didName, so these must
  // outlive the delay; the callers pass string literals.
  process_.singleton<Animator>().schedule(seconds(kAnimationDuration), [this, &center, didName, info, generation] {
    if (generation != generation_) return;
    center.post(didName, nullptr, info);
    center.post("UIKeyboardDidChangeFrameNotification", nullptr, info);
  });
}

}  // namespace platform
