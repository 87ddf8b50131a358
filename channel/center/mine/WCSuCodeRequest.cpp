/*
 * Sends one SMS code request and sets the code button by its answer: success disables it and
 * starts the countdown, failure enables it again. Titles and the length of the wait are taken from
 * WCCodeRequest.
 */
#include "channel/center/mine/WCSuCodeRequest.h"

#include "channel/core/model/WCBaseResponse.h"
#include "channel/core/ui/CXRMessage.h"
#include "channel/login/api/WCLoginAPI.h"
#include "channel/login/panels/WCLoginPanel.h"
#include "platform/dispatch/MainThread.h"
#include "platform/ui/CountDownButton.h"

namespace channel {

void WCSuCodeRequest::send(const std::string& number, const std::string& name, const std::string& type,
                           const std::shared_ptr<platform::CountDownButton>& button,
                           const std::weak_ptr<platform::View>& form) {
  CORV_ASSERT_MAIN_THREAD();
  // Without a button nothing is sent, as both handlers use it unchecked.
  if (!button) return;
  constexpr unsigned kNormal = platform::ControlState::Normal;
  WCLoginAPI::getSdkCodeWithNumber(
      number, name, type,
      [button, form](const WCBaseResponse& response) {
        // Only the toast depends on the form being alive. The button is held strongly, so its
        // state is set either way.
        if (auto view = form.lock()) CXRMessage::showMessage(response.mesage, view);
        button->setEnabled(false);
        button->setTitle(WCCodeRequest::leftTitle(WCCodeRequest::kCountDownSeconds), kNormal);
        // Both countdown callbacks use the button passed to them and do not capture the shared
        // pointer, which would make the button keep itself alive.
        button->countDownChanging(
            [](platform::CountDownButton&, int second) { return WCCodeRequest::leftTitle(second); });
        button->countDownFinished([](platform::CountDownButton& b, int) {
          b.setEnabled(true);
          return std::string(WCCodeRequest::kAgainTitle);
        });
        button->startWithSecond(WCCodeRequest::kCountDownSeconds);
      },
      [button, form](const std::string& message) {
        if (auto view = form.lock()) CXRMessage::showMessage(message, view);
        button->setEnabled(true);
        button->setTitle(WCCodeRequest::kGetCodeTitle, kNormal);
      });
}

}  // namespace channel
