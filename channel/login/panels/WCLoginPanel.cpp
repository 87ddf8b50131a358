/*
 * Builds and wires the controls the login pages share, and registers the pages' classes by name
 * for loading. A page first has to be owned by a shared_ptr; its build step then adds fields and
 * buttons, places the agreement row and sets the field chain. The panel keeps weak references to
 * the tick and the chained fields and leaves the subview tree to hold them. Taps come back through
 * handlers that lock the panel weakly, and agreed() reads the tick at the moment a page checks its
 * input.
 */
#include "channel/login/panels/WCLoginPanel.h"

#include "channel/core/net/WCApi.h"
#include "channel/core/ui/CXRMessage.h"
#include "channel/core/ui/WCNibRegistration.h"
#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Unicode.h"
#include "platform/ui/Button.h"
#include "channel/login/panels/WCPhoneLoginView.h"
#include "channel/login/panels/WCPwdLoginView.h"
#include "channel/login/panels/WCQuickLoginView.h"
#include "channel/login/panels/WCRandomLoginView.h"
#include "channel/login/panels/WCSuForgetView.h"

namespace channel {

using platform::Button;
using platform::ControlEvent::TouchUpInside;
using platform::ControlState::Normal;
using platform::ControlState::Selected;
using platform::Rect;
using platform::TextField;

namespace {

// The panels' nibs: each view is laid out in code and loaded by its class name.
[[maybe_unused]] const bool kWCPhoneLoginViewNib = registerNibOfClass<WCPhoneLoginView>("WCPhoneLoginView");
[[maybe_unused]] const bool kWCPwdLoginViewNib = registerNibOfClass<WCPwdLoginView>("WCPwdLoginView");
[[maybe_unused]] const bool kWCRandomLoginViewNib = registerNibOfClass<WCRandomLoginView>("WCRandomLoginView");
// The string is a lookup key: WCPwdLoginView::forgetView() passes the same "WCSuForgetView" to
// ViewFromXib, so the two have to change together. The constant exists for the registration its
// initialiser runs, and nothing reads it.
[[maybe_unused]] const bool kWCSuForgetViewNib = registerNibOfClass<WCSuForgetView>("WCSuForgetView");
[[maybe_unused]] const bool kWCQuickLoginViewNib = registerNibOfClass<WCQuickLoginView>("WCQuickLoginView");

}  // namespace

WCLoginPanel::WCLoginPanel(Rect frame) : View(frame) { setBackgroundColor(platform::Color::white()); }

// Counts UTF-16 units, not bytes or visible characters: "用户12" gives 4 although it takes 8 bytes
// in UTF-8, and an emoji outside the basic plane gives 2.
std::size_t WCLoginPanel::inputLength(const std::string& text) { return platform::lengthInUTF16(text); }

void WCLoginPanel::doProtocalBtnClick() {
  CORV_ASSERT_MAIN_THREAD();
  if (auto tick = protocolBtn.lock()) tick->setSelected(!tick->isSelected());
}

// Opens nothing itself: the full URL and the title go to protocolBlock, and while that is unset a
// tap on a link does nothing.
void WCLoginPanel::goToWebVc(const Button& link) {
  CORV_ASSERT_MAIN_THREAD();
  if (!protocolBlock) return;
  if (link.tag() == kUserAgreementTag)
    protocolBlock(WCApi::sdkApiBase() + kUserAgreementPath, kUserAgreementTitle);
  else
    protocolBlock(WCApi::sdkApiBase() + kPrivacyPath, kPrivacyTitle);
}

void WCLoginPanel::touchesBegan(const platform::Touches&) { endEditing(true); }

bool WCLoginPanel::textFieldShouldReturn(TextField& field) {
  field.resignFirstResponder();
  // Writing the bound as i + 1 keeps an empty chain from wrapping below zero and leaves the last
  // field unmatched, so it only resigns. With {name, pwd} just i = 0 is tried: return in name
  // moves to pwd, return in pwd closes the keyboard.
  for (std::size_t i = 0; i + 1 < chain_.size(); ++i) {
    auto current = chain_[i].lock();
    if (current.get() != &field) continue;
    if (auto next = chain_[i + 1].lock()) next->becomeFirstResponder();
    break;
  }
  return true;
}

void WCLoginPanel::setFieldChain(std::vector<std::shared_ptr<TextField>> fields) {
  chain_.clear();
  // The cast goes through WCLoginPanel because View and TextFieldDelegate are separate bases with
  // no direct static cast between them.
  std::shared_ptr<platform::TextFieldDelegate> self = std::static_pointer_cast<WCLoginPanel>(shared_from_this());
  for (auto& field : fields) {
    field->setDelegate(self);
    chain_.push_back(field);
  }
}

// A panel without an agreement row has no tick to lock and therefore counts as not agreed.
bool WCLoginPanel::agreed() const {
  auto tick = protocolBtn.lock();
  return tick && tick->isSelected();
}

void WCLoginPanel::toast(const std::string& text) {
  CXRMessage::showMessage(text, shared_from_this());
}

std::shared_ptr<TextField> WCLoginPanel::addField(const std::string& placeholder, Rect frame,
                                                  const std::string& identifier, bool secure) {
  auto field = std::make_shared<TextField>(frame);
  field->setPlaceholder(placeholder);
  field->setAccessibilityIdentifier(identifier);
  field->setSecureTextEntry(secure);
  addSubview(field);
  return field;
}

// The action is called without a test, so it must not be an empty function. The button stores it,
// so it should capture the panel weakly; a strong capture would make panel and button keep each
// other alive.
std::shared_ptr<Button> WCLoginPanel::addButton(const std::string& title, Rect frame, const std::string& identifier,
                                                std::function<void()> action) {
  auto button = std::make_shared<Button>(frame);
  button->setTitle(title, Normal);
  button->setAccessibilityIdentifier(identifier);
  button->addTarget([action = std::move(action)](platform::Control&) { action(); }, TouchUpInside);
  addSubview(button);
  return button;
}

void WCLoginPanel::addAgreementRow(double y) {
  auto weak = weakSelf<WCLoginPanel>();
  auto tick = addButton("", Rect{20, y, 20, 20}, "agree", [weak] {
    if (auto self = weak.lock()) self->doProtocalBtnClick();
  });
  tick->setAccessibilityLabel("同意协议");
  protocolBtn = tick;
  auto link = [&](const std::string& title, double x, int tag, const std::string& id) {
    // The handler needs the button it sits on, which exists only once addButton returns. A
    // placeholder action goes in first and is then replaced by one holding the button weakly, as a
    // strong hold would have the button own itself.
    auto button = addButton(title, Rect{x, y, 90, 20}, id, [] {});
    std::weak_ptr<Button> weakLink = button;
    button->removeAllTargets();
    button->addTarget(
        [weak, weakLink](platform::Control&) {
          auto self = weak.lock();
          auto linkButton = weakLink.lock();
          if (self && linkButton) self->goToWebVc(*linkButton);
        },
        TouchUpInside);
    button->setTag(tag);
  };
  link(std::string("《") + kUserAgreementTitle + "》", 60, kUserAgreementTag, "userAgreement");
  link(std::string("《") + kPrivacyTitle + "》", 160, kPrivacyTag, "privacy");
}

}  // namespace channel
