#include "channel/login/panels/WCLoginPanel.h"

#include <cstdio>

#include "channel/core/model/WCBaseResponse.h"
#include "channel/core/net/WCApi.h"
#include "channel/core/ui/CXRMessage.h"
#include "channel/login/api/WCLoginAPI.h"
#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Unicode.h"
#include "platform/ui/Button.h"
#include "platform/ui/CountDownButton.h"
#include "platform/foundation/Process.h"
#include "platform/ui/Nib.h"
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

template <class T>
void registerPanel(const char* name) {
  platform::Nib::registerNib(name, [](platform::Responder*) {
    return std::vector<std::shared_ptr<platform::View>>{T::make()};
  });
}

// The panels' nibs: each view is laid out in code and loaded by its class name.
const bool kNibs = platform::Process::addStartupHook("channel.loginPanelNibs", [](platform::Process&) {
  registerPanel<WCPhoneLoginView>("WCPhoneLoginView");
  registerPanel<WCPwdLoginView>("WCPwdLoginView");
  registerPanel<WCRandomLoginView>("WCRandomLoginView");
  registerPanel<WCSuForgetView>("WCSuForgetView");
  registerPanel<WCQuickLoginView>("WCQuickLoginView");
});

}  // namespace

WCLoginPanel::WCLoginPanel(Rect frame) : View(frame) { setBackgroundColor(platform::Color::white()); }

std::size_t WCLoginPanel::inputLength(const std::string& text) { return platform::lengthInUTF16(text); }

void WCLoginPanel::doProtocalBtnClick() {
  CORV_ASSERT_MAIN_THREAD();
  if (auto tick = protocolBtn.lock()) tick->setSelected(!tick->isSelected());
}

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
  std::shared_ptr<platform::TextFieldDelegate> self = std::static_pointer_cast<WCLoginPanel>(shared_from_this());
  for (auto& field : fields) {
    field->setDelegate(self);
    chain_.push_back(field);
  }
}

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

std::string WCCodeRequest::leftTitle(int seconds) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "剩余%d秒", seconds);
  return buffer;
}

void WCCodeRequest::send(const std::string& phone, const std::string& type,
                         const std::shared_ptr<platform::CountDownButton>& button,
                         const std::weak_ptr<platform::View>& panel) {
  send(phone, std::string(), type, button, panel);
}

void WCCodeRequest::send(const std::string& phone, const std::string& name, const std::string& type,
                         const std::shared_ptr<platform::CountDownButton>& button,
                         const std::weak_ptr<platform::View>& panel) {
  CORV_ASSERT_MAIN_THREAD();
  if (!button) return;
  // The button stays held until its count starts; a panel that went away gets no toast.
  WCLoginAPI::getSdkCodeWithNumber(
      phone, name, type,
      [button, panel](const WCBaseResponse& response) {
        if (auto view = panel.lock()) CXRMessage::showMessage(response.mesage, view);
        button->setEnabled(false);
        button->setTitle(leftTitle(kCountDownSeconds), Normal);
        button->countDownChanging([](platform::CountDownButton&, int second) { return leftTitle(second); });
        button->countDownFinished([](platform::CountDownButton& b, int) {
          b.setEnabled(true);
          return std::string(kAgainTitle);
        });
        button->startWithSecond(kCountDownSeconds);
      },
      [button, panel](const std::string& message) {
        if (auto view = panel.lock()) CXRMessage::showMessage(message, view);
        button->setEnabled(true);
        button->setTitle(kGetCodeTitle, Normal);
      });
}

}  // namespace channel
