/*
 * Draws the notice screen in code: a dimmed background with a centred white card holding the text
 * and one button. The text view exists only after loadView has run, so the owner must ask for the
 * view before filling textView, as showNoticeContent does.
 */
#include "channel/login/realname/WCNoticeVC.h"

#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Process.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TextView.h"

namespace channel {

using platform::Rect;

namespace {

// Static initialisation only adds the hook; the scene can be instantiated by name once the startup
// hook has run.
const bool kWCNoticeVCRegistered = platform::Process::addStartupHook("channel.realname.notice", [](platform::Process&) {
  platform::Storyboard::registerScene(WCNoticeVC::kStoryboard, WCNoticeVC::kScene,
                                      [] { return std::make_shared<WCNoticeVC>(); });
});

}  // namespace

void WCNoticeVC::loadView() {
  CORV_ASSERT_MAIN_THREAD();
  (void)kWCNoticeVCRegistered;
  const Rect screen = platform::Screen::mainScreen().bounds();
  auto root = std::make_shared<platform::View>(screen);
  root->setBackgroundColor(platform::Color{0, 0, 0, 0.5});
  const double width = 300, height = 340;
  // Centres the card: on a screen of 390 by 844 it sits at x 45 and y 252.
  auto card = std::make_shared<platform::View>(
      Rect{(screen.size.width - width) / 2, (screen.size.height - height) / 2, width, height});
  card->setBackgroundColor(platform::Color::white());
  auto title = std::make_shared<platform::Label>(Rect{0, 10, width, 30});
  title->setText("公告");
  // The text runs from y 50 to 280 (340 - 110 = 230 high), which ends 5 above the close button at
  // 285.
  auto text = std::make_shared<platform::TextView>(Rect{15, 50, width - 30, height - 110});
  text->setEditable(false);
  text->setAccessibilityIdentifier("noticeText");
  auto close = std::make_shared<platform::Button>(Rect{15, height - 55, width - 30, 40});
  close->setTitle("我知道了", platform::ControlState::Normal);
  close->setAccessibilityIdentifier("noticeClose");
  // Weak, because the controller owns the view that holds this button. The handler's lock also
  // keeps the controller alive while noticeHiddenBlock takes it off its parent.
  std::weak_ptr<WCNoticeVC> weak = std::static_pointer_cast<WCNoticeVC>(shared_from_this());
  close->addTarget([weak](platform::Control&) { if (auto n = weak.lock()) n->doCloseBtnClick(); },
                   platform::ControlEvent::TouchUpInside);
  card->addSubview(title);
  card->addSubview(text);
  card->addSubview(close);
  root->addSubview(card);
  textView = text;
  setView(root);
}

void WCNoticeVC::doCloseBtnClick() {
  CORV_ASSERT_MAIN_THREAD();
  if (noticeHiddenBlock) noticeHiddenBlock(*this);
}

}  // namespace channel
