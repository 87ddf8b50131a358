#include "channel/login/WCCodeRequest.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "channel/core/model/WCBaseResponse.h"
#include "channel/core/ui/CXRMessage.h"
#include "channel/login/api/WCLoginAPI.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Process.h"
#include "platform/ui/CountDownButton.h"

namespace channel {

using platform::ControlState::Normal;

namespace {

// The codes sent, by kind: when each kind's wait ends, and the buttons that show it.
struct CodeCounts {
  struct Kind {
    platform::TimePoint end;
    std::vector<std::weak_ptr<platform::CountDownButton>> buttons;
  };
  std::map<std::string, Kind> kinds;

  static CodeCounts& current() { return platform::Process::current().singleton<CodeCounts>(); }
  static std::string key(const std::string& type, const std::string& account) { return type + '\n' + account; }

  Kind& kind(const std::string& type, const std::string& account) {
    Kind& k = kinds[key(type, account)];
    std::erase_if(k.buttons, [](const auto& b) { return b.expired(); });
    return k;
  }
  void keep(Kind& k, const std::shared_ptr<platform::CountDownButton>& button) {
    for (const auto& b : k.buttons)
      if (b.lock() == button) return;
    k.buttons.push_back(button);
  }
};

bool running(const CodeCounts::Kind& k) { return k.end > platform::currentClock().now(); }

void countOn(platform::CountDownButton& button, platform::TimePoint end) {
  button.countDownChanging([](platform::CountDownButton&, int second) { return WCCodeRequest::leftTitle(second); });
  button.countDownFinished([](platform::CountDownButton& b, int) {
    b.setEnabled(true);
    return std::string(WCCodeRequest::kAgainTitle);
  });
  button.startUntil(end);
}

}  // namespace

std::string WCCodeRequest::leftTitle(int seconds) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "剩余%d秒", seconds);
  return buffer;
}

void WCCodeRequest::adopt(const std::string& type, const std::string& account,
                          const std::shared_ptr<platform::CountDownButton>& button) {
  CORV_ASSERT_MAIN_THREAD();
  if (!button) return;
  auto& counts = CodeCounts::current();
  auto& kind = counts.kind(type, account);
  counts.keep(kind, button);
  if (running(kind) && !button->isCounting()) countOn(*button, kind.end);
}

void WCCodeRequest::send(const std::string& phone, const std::string& type,
                         const std::shared_ptr<platform::CountDownButton>& button,
                         const std::weak_ptr<platform::View>& panel) {
  send(phone, std::string(), type, std::string(), button, panel);
}

void WCCodeRequest::send(const std::string& phone, const std::string& name, const std::string& type,
                         const std::string& account, const std::shared_ptr<platform::CountDownButton>& button,
                         const std::weak_ptr<platform::View>& panel) {
  CORV_ASSERT_MAIN_THREAD();
  if (!button) return;
  adopt(type, account, button);
  // The button stays held until its count starts; a panel that went away gets no toast.
  WCLoginAPI::getSdkCodeWithNumber(
      phone, name, type,
      [button, panel, type, account](const WCBaseResponse& response) {
        if (auto view = panel.lock()) CXRMessage::showMessage(response.mesage, view);
        // The wait belongs to the code now sent, not to this button's screen: every
        // button of the kind, on screen or not, made before or after, counts to its end.
        // The asking button is among them: send() adopted it, and this reply holds it.
        auto& kind = CodeCounts::current().kind(type, account);
        kind.end = platform::currentClock().now() + platform::seconds(kCountDownSeconds);
        for (const auto& weak : kind.buttons)
          if (auto shown = weak.lock()) countOn(*shown, kind.end);
      },
      [button, panel, type, account](const std::string& message) {
        if (auto view = panel.lock()) CXRMessage::showMessage(message, view);
        // A code sent by another tap is counting: this failure must not open the button
        // to a new request before the count ends.
        if (button->isCounting() || running(CodeCounts::current().kind(type, account))) return;
        button->setEnabled(true);
        button->setTitle(kGetCodeTitle, Normal);
      });
}

}  // namespace channel
