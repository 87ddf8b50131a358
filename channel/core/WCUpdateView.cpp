/*
 * Builds the update notice in code and registers the class under its nib name, so that fromNib can
 * obtain it through the general nib loader. A tap on its button leads to goToUrl, which takes the
 * address from WCSdkInitUtil; the view stores none itself.
 */
#include "channel/core/WCUpdateView.h"

#include "channel/core/WCSdkInitUtil.h"
#include "channel/core/ui/UIViewExtension.h"
#include "channel/core/ui/WCNibRegistration.h"
#include "platform/dispatch/MainThread.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace channel {

namespace {

constexpr double kUpdateViewWidth = 280;
constexpr double kUpdateViewHeight = 160;

// Its initialiser does the registering at program start; the value itself carries no information.
// Without it the loader would not know the class by this name.
[[maybe_unused]] const bool kWCUpdateViewNib = registerNibOfClass<WCUpdateView>(WCUpdateView::kNibName);

}  // namespace

// Children are placed from the two size constants. The title covers y 16 to 40, the message 48 to
// 92, and the button starts at 160 - 56 = 104 and ends at 144, leaving 16 below it.
WCUpdateView::WCUpdateView() : View(platform::Rect{0, 0, kUpdateViewWidth, kUpdateViewHeight}) {
  setBackgroundColor(platform::Color::white());
  auto title = std::make_shared<platform::Label>(platform::Rect{20, 16, kUpdateViewWidth - 40, 24});
  title->setText(kTitle);
  addSubview(title);
  auto message = std::make_shared<platform::Label>(platform::Rect{20, 48, kUpdateViewWidth - 40, 44});
  // Zero lifts the line limit, so the message can wrap within its frame.
  message->setNumberOfLines(0);
  message->setText(kMessage);
  addSubview(message);
  auto button = platform::Button::buttonWithType(platform::ButtonType::Custom);
  button->setFrame(platform::Rect{40, kUpdateViewHeight - 56, kUpdateViewWidth - 80, 40});
  button->setTitle(kButtonTitle, platform::ControlState::Normal);
  button->setBackgroundColor(platform::Color::rgba(1, 0.4, 0));
  // The view owns the button, so the action must not keep the view alive.
  button->addTarget([this](platform::Control&) { goToUrl(); }, platform::ControlEvent::TouchUpInside);
  addSubview(button);
}

// The cast gives null both when the loader returns nothing and when it returns a view of another
// class, so callers must test the result.
std::shared_ptr<WCUpdateView> WCUpdateView::fromNib() {
  CORV_ASSERT_MAIN_THREAD();
  (void)kWCUpdateViewNib;
  return std::dynamic_pointer_cast<WCUpdateView>(UIViewExtension::ViewFromXib(kNibName));
}

// The address is read at the tap, so one stored after the view appeared is the one opened. The
// view stays on the window afterwards.
void WCUpdateView::goToUrl() {
  CORV_ASSERT_MAIN_THREAD();
  auto url = WCSdkInitUtil::sharedInstance().updateUrl();
  if (!url) return;
  platform::Application::sharedApplication().openURL(*url);
}

}  // namespace channel
