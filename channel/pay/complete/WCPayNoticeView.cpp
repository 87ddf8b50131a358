/*
 * Lays out a fixed-size result panel, a status line above two equal buttons, and turns each tap
 * into a call of the block set for it. The view tree owns the label and buttons while the members
 * refer to them weakly, so code that reaches them must allow for null. The error, status and
 * blocks are read at the moment of the tap, so they have to be set before the player can press a
 * button.
 */
#include "channel/pay/complete/WCPayNoticeView.h"

#include "channel/core/VorlixLog.h"
#include "channel/core/ShareVale.h"
#include "channel/core/net/WCApi.h"
#include "channel/core/ui/UIViewExtension.h"
#include "channel/core/ui/WCNibRegistration.h"
#include "platform/dispatch/MainThread.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

namespace channel {

namespace {

std::shared_ptr<platform::Button> panelButton(const char* title, platform::Rect frame, platform::Color background) {
  auto button = platform::Button::buttonWithType(platform::ButtonType::Custom);
  button->setFrame(frame);
  button->setTitle(title, platform::ControlState::Normal);
  button->setTitleColor(platform::Color::white(), platform::ControlState::Normal);
  button->setBackgroundColor(background);
  button->layer().cornerRadius = 4;
  return button;
}

// Registration is the side effect of initialising this constant; the flag itself carries nothing
// the panel reads.
[[maybe_unused]] const bool kWCPayNoticeViewNib = registerNibOfClass<WCPayNoticeView>(WCPayNoticeView::kNibName);

}  // namespace

WCPayNoticeView::WCPayNoticeView() : View(platform::Rect{0, 0, kWidth, kHeight}) {
  setAccessibilityIdentifier(kNibName);
  setBackgroundColor(platform::Color::white());
  layer().cornerRadius = 5;
  setClipsToBounds(true);

  auto status = std::make_shared<platform::Label>(platform::Rect{20, 30, kWidth - 40, 50});
  status->setAccessibilityIdentifier("WCPayNoticeView.status");
  status->setTextAlignment(platform::TextAlignment::Center);
  status->setFont(platform::Font::boldSystemFontOfSize(18));
  status->setTextColor(platform::Color::black());
  addSubview(status);
  statusL_ = status;

  // Margins and gap are 20 each: (280 - 60) / 2 = 110, so the left button spans 20 to 130 and the
  // right one 150 to 260.
  constexpr double kButtonWidth = (kWidth - 60) / 2;
  // The panel owns its buttons, so their actions must not keep the panel alive.
  auto game = panelButton(kGameButtonTitle, platform::Rect{20, kHeight - 60, kButtonWidth, 40},
                          platform::Color::rgba(0.6, 0.6, 0.6));
  game->addTarget([this](platform::Control&) { doCancel(); }, platform::ControlEvent::TouchUpInside);
  addSubview(game);
  gameButton_ = game;
  auto apply = panelButton(kApplyButtonTitle, platform::Rect{40 + kButtonWidth, kHeight - 60, kButtonWidth, 40},
                           platform::Color::rgba(0x61 / 255.0, 0x37 / 255.0, 0xE7 / 255.0));
  apply->addTarget([this](platform::Control&) { doGo(); }, platform::ControlEvent::TouchUpInside);
  addSubview(apply);
  applyButton_ = apply;
}

std::shared_ptr<WCPayNoticeView> WCPayNoticeView::fromNib() {
  (void)kWCPayNoticeViewNib;
  // The cast gives null both when no view was made and when the view is of another class, so
  // callers must check the result.
  auto panel = std::dynamic_pointer_cast<WCPayNoticeView>(UIViewExtension::ViewFromXib(kNibName));
  if (!panel) vorlixLog("WCPayNoticeView", "the nib \"WCPayNoticeView\" made no result panel");
  return panel;
}

void WCPayNoticeView::setStatusText(std::string text) {
  if (auto label = statusL()) label->setText(std::move(text));
}

void WCPayNoticeView::doCancel() {
  CORV_ASSERT_MAIN_THREAD();
  // Leaving before the removal keeps the panel on screen when no block is set.
  if (!goToGameBlock) return;
  // The superview may hold the last reference; the block and its arguments must
  // outlive the removal.
  auto keep = shared_from_this();
  Block block = goToGameBlock;
  const std::optional<WCPayError> error = payError;
  const std::string status = payStatus;
  removeFromSuperview();
  block(error, status);
}

void WCPayNoticeView::doGo() {
  CORV_ASSERT_MAIN_THREAD();
  if (!goToApplyBlock) return;
  // Unlike doCancel, the panel stays on its superview here, but the block may remove it. The
  // arguments refer to the panel's own members, and this reference keeps them valid until the
  // block returns.
  auto keep = shared_from_this();
  Block block = goToApplyBlock;
  block(payError, payStatus);
}

std::string WCPayNoticeView::boxAppURL() { return std::string(WCApi::kBoxAppScheme) + WCApi::kBoxAppPage; }

std::string WCPayNoticeView::boxWelcomeURL() {
  // Without a channel id the address ends in a bare "?ag=".
  return WCApi::boxWelcomePage() + "?ag=" + ShareVale::sharedInstance().chanelid().value_or("");
}

void WCPayNoticeView::openBoxApp() {
  CORV_ASSERT_MAIN_THREAD();
  auto& application = platform::Application::sharedApplication();
  const std::string box = boxAppURL();
  application.openURL(application.canOpenURL(box) ? box : boxWelcomeURL());
}

}  // namespace channel
