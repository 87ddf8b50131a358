#include "channel/login/WCCodeRequest.h"

#include <cstdio>

#include "channel/core/model/WCBaseResponse.h"
#include "channel/core/ui/CXRMessage.h"
#include "channel/login/api/WCLoginAPI.h"
#include "platform/dispatch/MainThread.h"
#include "platform/ui/CountDownButton.h"

namespace channel {

using platform::ControlState::Normal;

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
        // A code sent by another tap is counting: this failure must not open the button
        // to a new request before the count ends.
        if (button->isCounting()) return;
        button->setEnabled(true);
        button->setTitle(kGetCodeTitle, Normal);
      });
}

}  // namespace channel
