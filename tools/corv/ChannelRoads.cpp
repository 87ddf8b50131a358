/*
 * Runs a whole player session on the channel SDK against a simulated server: start, login, role
 * report, payments, play time running out and logout. The server is prepared first, because its
 * settings decide which screens the login shows. The SDK answers through callbacks that fill local
 * optionals while waitFor keeps the app running, and the roads poll those optionals, the screen
 * and the server's record of calls. A failed start or login ends the session at once; after that
 * each road is played whatever the earlier ones gave, and the results are combined at the end.
 */
#include "tools/corv/ChannelRoads.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "channel/center/CXRHelperBtn.h"
#include "channel/center/WCGameOverView.h"
#include "channel/core/VorlixSDK.h"
#include "channel/core/net/WCApi.h"
#include "channel/login/realname/WCLoginRzView.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/UIDriver.h"
#include "sim/channel/ChannelSim.h"
#include "sim/channel/ChannelState.h"
#include "tools/corv/ChannelPayRoads.h"
#include "tools/corv/Demo.h"

namespace corv {

namespace {

namespace Path = channel::WCApi::Path;

constexpr const char* kNotice = "新服「星河」今晚八点开放，登录即领开服礼包";
constexpr const char* kRealName = "张三";
constexpr const char* kIdNumber = "110101199003070019";
// The demo account's play time for today: one online-time report's worth.
constexpr std::int64_t kPlayTimeSeconds = 120;

void say(const std::string& text) { step("channel: " + text); }

// What the server says about the demo account: unverified, so a login asks for the
// real-name form; a notice; and a day's play time that one report uses up.
void prepareServer(sim::ChannelSim& channel) {
  channel.withState([](sim::ChannelState& state) {
    state.data().askRealName = true;
    // The limit equals the 120 s between two reports, so the first report already uses it up: 120
    // of 120.
    state.data().playTimeLimitSeconds = kPlayTimeSeconds;
  });
  channel.setNotice(sim::ChannelNotice{.id = "n-1", .content = kNotice, .status = 0});
}

// The login window, played as the player would: the password page, then the real-name
// form, the notice and the sub-account list. False when the road stops on the way.
bool playLoginWindow(platform::UIDriver& driver, const std::optional<std::string>& delivered,
                     const std::optional<std::string>& refused) {
  // Ends the road with a message, adding the SDK's own refusal when there was one.
  auto stopped = [&](const std::string& what) {
    say(what + (refused ? ": " + *refused : std::string()));
    return false;
  };
  driver.settle();
  driver.tap("密码登录");
  driver.find<platform::TextField>(platform::Query::identifier("name"))->setText("player01");
  driver.find<platform::TextField>(platform::Query::identifier("password"))->setText("secret01");
  auto tick = driver.find<platform::Button>(platform::Query::identifier("agree"));
  // A tap toggles the box, so one that is already ticked must be left alone.
  if (!tick->isSelected()) driver.tap(tick);
  say("login window: password page filled in, agreement ticked");
  driver.tap(driver.findById("login"));

  const platform::Query form = platform::Query::className("WCLoginRzView");
  // A refusal ends the wait too, so a failed login is told at once instead of after the full
  // timeout; the second test then stops the road for it.
  if (!waitFor([&] { return driver.exists(form) || refused.has_value(); }) || refused)
    return stopped("no real-name form after the login");
  say("logged in; the account has no real name yet, so the real-name form asks for one");
  auto rz = driver.find<channel::WCLoginRzView>(form);
  // The form's fields are held weakly and locked for use; rz keeps the form itself alive
  // meanwhile.
  rz->nameF.lock()->setText(kRealName);
  rz->codeF.lock()->setText(kIdNumber);
  say(std::string("real-name form: ") + kRealName + ", ID number " + kIdNumber);
  driver.tap("提交认证");

  // The notice is recognised by its full text, the same constant that prepareServer gave the
  // server.
  if (!waitFor([&] { return driver.exists(kNotice); })) return stopped("no notice after the real-name check");
  say(std::string("real name accepted; the server's notice: ") + kNotice);
  driver.tap("我知道了");

  if (!waitFor([&] { return driver.exists("小号1"); })) return stopped("no sub-account list after the notice");
  say("notice closed; sub-account list shown");
  driver.tap("小号1");
  // Both are references to the caller's optionals, which the login callbacks fill while this wait
  // runs.
  if (!waitFor([&] { return delivered.has_value() || refused.has_value(); }) || !delivered)
    return stopped("the sub-account pick delivered nothing");
  return true;
}

// The game plays on while the SDK reports the player online every 120 s;
// the server answers the first report that today's play time is used up.
bool playOnlineTime(sim::ChannelSim& channel, platform::UIDriver& driver) {
  say("playing: the SDK reports the player online every 120 s; this account may play " +
      std::to_string(kPlayTimeSeconds) + " s today");
  // The server's record of calls is the proof of a report; the client's own view of the time is
  // not consulted.
  auto heard = [&] { return !channel.calls(Path::kSetTime).empty(); };
  auto ended = [&] { return driver.exists(channel::WCGameOverView::kTitle); };
  // Up to five waits of 30 s reach 150 s, past the 120 s interval. A report due 100 s in would
  // leave 30, 60 and 90 announced and cut the fourth wait short.
  for (int played = 30; played <= 150 && !heard(); played += 30) {
    waitFor(heard, 30);
    if (!heard()) say(std::to_string(played) + " s played");
  }
  // The end screen follows the server's answer, so it gets a wait of its own. The result is asked
  // for again below, after the check for a missing report, which keeps the two failures apart.
  waitFor(ended);
  std::optional<sim::ChannelAccount> account = channel.account("player01");
  if (!heard() || !account) {
    say("no online-time report reached the server");
    return false;
  }
  say("online-time report heard by the server: " + std::to_string(account->onlineSeconds) +
      " s online today, and the server answered that the play time is used up");
  if (!ended()) {
    say("the play-time end screen did not come up");
    return false;
  }
  say(std::string("play-time end screen covers the game: ") + channel::WCGameOverView::kTitle + ": " +
      channel::WCGameOverView::kMessage);
  return true;
}

}  // namespace

bool playChannelRoads(sim::ChannelSim& channel) {
  using channel::VorlixSDK;
  // Comes before the SDK starts, so no request can meet the server's default settings.
  prepareServer(channel);
  VorlixSDK::didFinishLaunching();
  if (!waitFor([&] { return !channel.calls(Path::kSdkInfo).empty(); })) {
    say("the SDK info request never reached the server");
    return false;
  }
  say("SDK started: SDK info asked, no update required");

  // The login callbacks hold these by reference and may run during any later wait, so they are
  // declared out here rather than in the login step.
  std::optional<std::string> delivered;
  std::optional<std::string> refused;
  VorlixSDK::loadLoginViewResultSuccess(
      [&](const std::string& loginTime, const std::string& userName, const std::string&, const std::string& rz) {
        delivered = userName + " (login time " + loginTime + ", real name " + rz + ")";
      },
      [&](int code, const std::string& message) { refused = message + " (" + std::to_string(code) + ")"; });
  platform::UIDriver driver;
  try {
    // Without a login there is no account for the role report, the payments or the play time, so
    // nothing further is tried.
    if (!playLoginWindow(driver, delivered, refused)) return false;
  } catch (const std::exception& e) {
    say(std::string("the login window could not be played: ") + e.what());
    return false;
  }
  // Holds a value here: playLoginWindow returns true only after it has seen one.
  say("login delivered to the game: " + *delivered);
  // Told for the reader of the transcript; the button's state does not enter the result.
  auto helper = channel::CXRHelperBtn::shared();
  say(std::string("helper button ") + (helper && !helper->isHidden() ? "shown" : "not shown"));

  std::optional<int> role;
  VorlixSDK::SetUserInfoDataWithRoleId("r1", "勇者", "12", "s1", "一区", "", [&](int code) { role = code; });
  waitFor([&] { return role.has_value(); });
  // An empty role compares unequal to 1, so silence counts as failure, and so does a second report
  // on the server.
  const bool reported = role == 1 && channel.roleReports().size() == 1;
  say(std::string("role report ") + (reported ? "reached the server" : "failed"));

  // Paying comes before the play-time road, whose end screen covers the game. The results are held
  // in variables so that a failed road does not skip the next.
  const bool paid = playChannelPayRoads(channel, driver);

  const bool playTimeEnded = playOnlineTime(channel, driver);

  VorlixSDK::LoginOut();
  // The logout counts once the server has its request.
  const bool loggedOut = waitFor([&] { return !channel.calls(Path::kLogout).empty(); });
  say(std::string("logout ") + (loggedOut ? "reported" : "not reported"));
  return reported && paid && playTimeEnded && loggedOut;
}

}  // namespace corv
