#include "tools/corv/ChannelRoads.h"

#include <exception>
#include <optional>
#include <string>

#include "channel/center/CXRHelperBtn.h"
#include "channel/core/VorlixSDK.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/UIDriver.h"
#include "sim/channel/ChannelSim.h"
#include "tools/corv/Demo.h"

namespace corv {

namespace {

void say(const std::string& text) { step("channel: " + text); }

bool waitFor(const std::function<bool()>& done) { return platform::mainLoop().runUntil(done, platform::seconds(15)); }

}  // namespace

bool playChannelRoads(sim::ChannelSim& channel) {
  using channel::VorlixSDK;
  VorlixSDK::didFinishLaunching();
  if (!waitFor([&] { return !channel.calls("Service/getkefu").empty(); })) {
    say("the SDK info request never reached the server");
    return false;
  }
  say("SDK started: SDK info asked, no update required");

  std::optional<std::string> delivered;
  std::optional<std::string> refused;
  VorlixSDK::loadLoginViewResultSuccess(
      [&](const std::string& loginTime, const std::string& userName, const std::string&, const std::string& rz) {
        delivered = userName + " (login time " + loginTime + ", real name " + rz + ")";
      },
      [&](int code, const std::string& message) { refused = message + " (" + std::to_string(code) + ")"; });
  platform::UIDriver driver;
  try {
    driver.settle();
    driver.tap("密码登录");
    driver.find<platform::TextField>(platform::Query::identifier("name"))->setText("player01");
    driver.find<platform::TextField>(platform::Query::identifier("password"))->setText("secret01");
    auto tick = driver.find<platform::Button>(platform::Query::identifier("agree"));
    if (!tick->isSelected()) driver.tap(tick);
    say("login window: password page filled in, agreement ticked");
    driver.tap(driver.findById("login"));
    if (!waitFor([&] { return driver.exists("小号1") || refused.has_value(); }) || refused) {
      say("no sub-account list after the login" + (refused ? ": " + *refused : std::string()));
      return false;
    }
    say("logged in; sub-account list shown");
    driver.tap("小号1");
    if (!waitFor([&] { return delivered.has_value() || refused.has_value(); }) || !delivered) {
      say("the sub-account pick delivered nothing");
      return false;
    }
  } catch (const std::exception& e) {
    say(std::string("the login window could not be played: ") + e.what());
    return false;
  }
  say("login delivered to the game: " + *delivered);
  auto helper = channel::CXRHelperBtn::shared();
  say(std::string("helper button ") + (helper && !helper->isHidden() ? "shown" : "not shown"));

  std::optional<int> role;
  VorlixSDK::SetUserInfoDataWithRoleId("r1", "勇者", "12", "s1", "一区", "", [&](int code) { role = code; });
  waitFor([&] { return role.has_value(); });
  const bool reported = role == 1 && channel.roleReports().size() == 1;
  say(std::string("role report ") + (reported ? "reached the server" : "failed"));

  VorlixSDK::LoginOut();
  const bool loggedOut = waitFor([&] { return !channel.calls("login/logout").empty(); });
  say(std::string("logout ") + (loggedOut ? "reported" : "not reported"));
  return reported && loggedOut;
}

}  // namespace corv
