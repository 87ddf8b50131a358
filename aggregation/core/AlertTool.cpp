/*
 * Puts up a system alert whose buttons report back by index, and maps the server's user codes to
 * the player's text. The two operations share no state: a caller may use the text of the second as
 * the message of the first. Alerts that cannot be shown end in the log.
 */
#include "aggregation/core/AlertTool.h"

#include <cstdint>

#include "platform/foundation/Log.h"
#include "platform/ui/AlertController.h"

namespace aggregation {

namespace {

constexpr const char* kAlertToolTag = "TSLog:";

}  // namespace

void AlertTool::showAlertArrayWith(const std::shared_ptr<platform::ViewController>& presenter, const std::string& title,
                                   const std::string& message, std::function<void(int index)> action,
                                   const std::vector<std::string>& buttonTitleArray) {
  auto alert =
      platform::AlertController::alertControllerWithTitle(title, message, platform::AlertControllerStyle::Alert);
  // Buttons are added before the alert is presented, and their position in the list becomes the
  // index handed to `action`. An empty list adds none.
  for (std::size_t i = 0; i < buttonTitleArray.size(); ++i) {
    alert->addAction(platform::AlertAction::actionWithTitle(buttonTitleArray[i], platform::AlertActionStyle::Default,
                                                            [action, index = static_cast<int>(i)](auto&) {
                                                              // Calling an empty std::function throws, so a caller
                                                              // without interest in the tap may pass none.
                                                              if (action) action(index);
                                                            }));
  }
  // A dropped alert leaves no other trace of what the player was to be told, so its
  // words go to the log.
  if (!presenter) {
    platform::log(kAlertToolTag, "no window to show the alert over: " + title + ": " + message);
    return;
  }
  presenter->presentViewController(alert, true);
  // Presenting returns no result here, so a missing presenting controller right afterwards is how
  // a refusal is noticed.
  if (!alert->presentingViewController())
    platform::log(kAlertToolTag, "the alert could not be shown: " + title + ": " + message);
}

std::string AlertTool::showAlertStringWihtCode(const platform::Value& dict) {
  // The code is narrowed to 32 bits before the match, so -1 sent as the unsigned 4294967295 still
  // finds its text.
  switch (static_cast<std::int32_t>(dict["code"].integerValue())) {
    case -1:
      return "密码错误";
    case -2:
      return "用户不存在";
    case -10:
      return "需要登录或登录已超时";
    case -11:
      return "短信验证码超时";
    case -12:
      return "短信验证码不正确";
    case -13:
      return "该手机已注册";
    case -14:
      return "服务器注册异常";
    case -100:
      return "不支持该操作";
    case -1002:
      return "版本不匹配";
    case -1101:
      return "昵称已存在";
    case -1102:
      return "该信息(手机号、微信、微博、QQ)已绑定其他账号";
    case -1300:
      return "查询数据为空";
    case -1104:
      return "您已成功参与该活动";
    default:
      return dict["message"].stringValue();
  }
}

}  // namespace aggregation
