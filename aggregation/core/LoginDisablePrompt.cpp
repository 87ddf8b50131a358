#include "aggregation/core/LoginDisablePrompt.h"

#include <string>

#include "aggregation/core/AlertTool.h"
#include "platform/foundation/Process.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace aggregation {

namespace {

constexpr const char* kRoleStoppedMessage = "由于游戏运营调整,新角色暂时无法进行游戏,给您带来不便敬请见谅。";

struct SharedPrompt {
  std::shared_ptr<LoginDisablePrompt> prompt = std::make_shared<LoginDisablePrompt>();
};

[[maybe_unused]] const bool kLoginDisablePromptRegistered = TesselSDKPlugNodes::Registry::shared().registerClass(
    LoginDisablePrompt::kClassName,
    []() -> std::shared_ptr<TesselSDKPlugNodes> { return LoginDisablePrompt::sharedInstance(); });

// The reply's error id, when it is a number or a numeric text.
bool errorIdIs(const platform::Value& reply, std::int64_t wanted) {
  const platform::Value& id = reply["error"]["id"];
  if (!id.isNumber() && !id.isString()) return false;
  return id.integerValue() == wanted;
}

// Ending alerts leave the player no way on: the game cannot run without a login or
// with a role it may not play.
void showAlert(const std::string& message, bool endsApplication) {
  auto windows = platform::Application::sharedApplication().windows();
  // With no window the alert tool logs what the alert would have said.
  auto presenter = windows.empty() ? nullptr : windows.front()->rootViewController();
  AlertTool::showAlertArrayWith(presenter, "提示", message,
                                [endsApplication](int index) {
                                  if (endsApplication && index == 0) platform::Process::current().exit(0);
                                },
                                {"确定"});
}

}  // namespace

std::shared_ptr<LoginDisablePrompt> LoginDisablePrompt::sharedInstance() {
  return platform::Process::current().singleton<SharedPrompt>().prompt;
}

bool LoginDisablePrompt::respondsToSelector(std::string_view selector) const {
  return selector == "checkLoginResult:" || selector == "tesselGetOrderResult:" ||
         selector == "comfirmAbleCreatRoleWithResult:";
}

void LoginDisablePrompt::checkLoginResult(const PlugArgs& args) {
  if (args.size() < 2) return;
  const platform::Value& reply = plugValue(args, 1);
  if (errorIdIs(reply, 30001)) showAlert(reply["error"]["message"].stringValue(), true);
}

void LoginDisablePrompt::tesselGetOrderResult(const PlugArgs& args) {
  if (args.size() < 2) return;
  const platform::Value& reply = plugValue(args, 1);
  if (errorIdIs(reply, 1000)) showAlert(reply["error"]["message"].stringValue(), false);
}

void LoginDisablePrompt::comfirmAbleCreatRoleWithResult(const PlugArgs& args) {
  if (args.size() < 3) return;
  double roleTime = plugValue(args, 2).doubleValue();
  if (roleTime == 0) return;
  const platform::Value& result = plugValue(args, 1);
  double stopTime = result["data"]["created_at"].doubleValue();
  if (stopTime == 0) return;
  // A role made before the stop may go on playing.
  if (roleTime < stopTime) return;
  const platform::Value& message = result["error"]["message"];
  showAlert(message.isString() && !message.string()->empty() ? *message.string() : kRoleStoppedMessage, true);
}

}  // namespace aggregation
