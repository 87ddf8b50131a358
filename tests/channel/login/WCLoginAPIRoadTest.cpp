// The login API against the simulated channel server: a player's whole road from a
// refused password to the logout, each step answered by the server's own state.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "channel/core/ShareVale.h"
#include "channel/core/model/GetNotice.h"
#include "channel/core/model/LoginResult.h"
#include "channel/core/model/RegisterResult.h"
#include "channel/core/model/rzResult.h"
#include "channel/login/api/WCLoginAPI.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "sim/channel/ChannelSim.h"
#include "tests/channel/core/WCTestBundle.h"
#include "tests/channel/core/net/CodecTestSupport.h"

using channel::GetNotice;
using channel::LoginResult;
using channel::RegisterResult;
using channel::ShareVale;
using channel::WCAccount;
using channel::WCBaseResponse;
using channel::WCLoginAPI;
using channel::rzResult;
using platform::Value;

namespace {

// What a failure callback was given. The tests compare it with an optional, and an empty optional
// equals no Failure, so one check covers both that the callback ran and what it said.
struct Failure {
  std::string message, code;
  bool operator==(const Failure&) const = default;
};

class WCLoginAPIRoadTest : public ::testing::Test {
 protected:
  // The server starts first, because the app is then pointed at the entries it reports. A failed
  // ASSERT here ends SetUp, and gtest then skips the test body.
  void SetUp() override {
    sim::ChannelSeed seed;
    seed.accounts.push_back({.userName = "player01", .password = "secret01", .phone = "13800000001"});
    // Makes the login reply ask for the real-name form, seen below as rz "1" beside rzStatus "0".
    seed.askRealName = true;
    seed.notice = sim::ChannelNotice{"n-7", "今晚八点停服维护", 1};
    channel = std::make_unique<sim::ChannelSim>(seed, sim::SimServerOptions{.clock = &serverClock});
    ASSERT_TRUE(channel->start());
    chtest::installCodecKeys(app);
    chtest::writeServers(app, channel->serverEntries());
    wctest::writeWCPlist(app, Value{{"VORLIX_GAMEID", "2001"}, {"VORLIX_APPID", "1001"}, {"VORLIX_AGENT", "77"}});
  }

  // Requests and callbacks need the main loop to run, so nothing captured by a callback may be
  // read before this. A failed ASSERT here leaves only this helper; the caller carries on.
  static void settle() { ASSERT_TRUE(platform::mainLoop().pumpUntilIdle()); }

  // Logs in by password and keeps the player as the login window does.
  std::optional<LoginResult> passwordLogin(const std::string& name, const std::string& password,
                                           std::optional<Failure>* failed = nullptr) {
    // The callbacks write to this local by reference, so they have to run in settle before the
    // function returns. It stays empty on a refusal.
    std::optional<LoginResult> got;
    WCLoginAPI::LonginWithUsername(
        name, password, [&](const LoginResult& r) { got = r; },
        [&](const std::string& m, const std::string& c) {
          if (failed) *failed = Failure{m, c};
        });
    settle();
    // The API hands the name on without storing it. The later steps depend on it, since their
    // requests take the player from ShareVale; a refusal leaves the stored name alone.
    if (got) ShareVale::sharedInstance().setUserName(got->userName);
    return got;
  }

  corvtest::TestProcess app;
  // Declared before the channel, which holds a pointer to it: members are destroyed in reverse
  // order, so the clock outlives the server.
  platform::VirtualClock serverClock{platform::TimePoint(std::chrono::seconds(1'700'000'000))};
  std::unique_ptr<sim::ChannelSim> channel;
};

TEST_F(WCLoginAPIRoadTest, APlayerLogsInVerifiesReadsTheNoticeReportsAndLogsOut) {
  ShareVale& share = ShareVale::sharedInstance();

  std::optional<Failure> refused;
  EXPECT_FALSE(passwordLogin("player01", "wrong-pw", &refused));
  EXPECT_EQ(refused, (Failure{"用户名或密码错误", "0"}));
  // Still unset, not empty: the refused login wrote no name.
  EXPECT_EQ(share.userName(), std::nullopt);

  std::optional<LoginResult> login = passwordLogin("player01", "secret01");
  ASSERT_TRUE(login);
  EXPECT_EQ(login->userName, "player01");
  EXPECT_EQ(login->urserPwd, "secret01");
  EXPECT_EQ(login->rz, "1");  // unverified: the server asks for the real-name form
  EXPECT_EQ(login->rzStatus, "0");
  EXPECT_EQ(share.iosWapBoxUrl(), "pexaBox://tasks");
  // Takes no part in the login itself; it adds the name and password of the result to the
  // remembered accounts.
  WCLoginAPI::userLoginInfoWriteToLocal(*login);
  EXPECT_EQ(share.accounts(), (std::vector<WCAccount>{{"player01", "secret01"}}));

  // The next three requests are sent before a single settle. Their failure callbacks are null, so
  // a refusal shows up as an empty optional or a count of 0.
  std::optional<rzResult> verified;
  WCLoginAPI::postRealNameToServerWithRealName("张三", "110101199003070019", [&](const rzResult& r) { verified = r; },
                                               nullptr);
  std::optional<GetNotice> notice;
  WCLoginAPI::GetNoticeWithSuccess([&](const GetNotice& n) { notice = n; }, nullptr);
  int roleReported = 0;
  WCLoginAPI::SetRoleInfoWithInfoDic(Value{{"roleId", "r-1"}, {"roleName", "剑客"}, {"roleLevel", "12"},
                                           {"zoneId", "z-3"}, {"zoneName", "三区"}, {"ext", "e"}},
                                     [&] { ++roleReported; }, nullptr);
  settle();
  ASSERT_TRUE(verified);
  EXPECT_EQ(verified->rzStatus, "1");
  EXPECT_EQ(channel->account("player01")->realNameStatus, "1");
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->content, "今晚八点停服维护");
  EXPECT_EQ(notice->status, "1");
  EXPECT_EQ(notice->noticeId, "n-7");
  EXPECT_EQ(roleReported, 1);
  ASSERT_EQ(channel->roleReports().size(), 1u);
  EXPECT_EQ(channel->roleReports()[0].roleName, "剑客");
  EXPECT_EQ(channel->roleReports()[0].gameId, "2001");
  // No sub-account was chosen on this road, so the report carries none.
  EXPECT_EQ(channel->roleReports()[0].subUserName, "");

  std::vector<std::string> playTimeOver;
  // Collects the texts over both reports, so the check after the second one also shows that the
  // first stayed silent.
  auto report = [&] {
    WCLoginAPI::doUploadUserOlineTimeBlock([&](const std::string& text) { playTimeOver.push_back(text); });
    settle();
  };
  report();
  EXPECT_TRUE(playTimeOver.empty());
  channel->setPlayTimeOver(true);
  report();
  EXPECT_EQ(playTimeOver, std::vector<std::string>{"今日游戏时间已用完"});
  // The total after two reports, which makes 120 seconds for each if they weigh the same.
  EXPECT_EQ(channel->account("player01")->onlineSeconds, 240);

  WCLoginAPI::LonginOutSendToService();
  settle();
  EXPECT_EQ(channel->logouts(), std::vector<std::string>{"player01"});
  // The logout leaves an empty string, unlike the unset name at the start.
  EXPECT_EQ(share.userName(), "");
}

TEST_F(WCLoginAPIRoadTest, APhoneLogsInBySmsCodeAndLaterByItsTokenAndANameRegisters) {
  ShareVale& share = ShareVale::sharedInstance();
  // No seeded account has this number, so the login by code alone has to yield a player; its user
  // name is the number itself.
  const std::string phone = "13900000002";

  std::optional<WCBaseResponse> sent;
  WCLoginAPI::getSdkCodeWithNumber(phone, "", "8", [&](const WCBaseResponse& r) { sent = r; }, nullptr);
  settle();
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->mesage, "验证码已发送");
  // Read from the server's state, where a player would read the text message.
  std::optional<std::string> code = channel->smsCode(phone);
  ASSERT_TRUE(code);

  std::optional<Failure> refused;
  // A wrong code is refused and stores no token, yet does not use up the real one: the next login
  // succeeds with the code sent before.
  WCLoginAPI::doPhoneYzmLoginWithNumber(phone, "000000", nullptr,
                                        [&](const std::string& m, const std::string& c) { refused = Failure{m, c}; });
  settle();
  EXPECT_EQ(refused, (Failure{"验证码错误或已过期", "0"}));
  EXPECT_EQ(share.loginToken(), std::nullopt);

  std::optional<LoginResult> byPhone;
  WCLoginAPI::doPhoneYzmLoginWithNumber(phone, *code, [&](const LoginResult& r) { byPhone = r; }, nullptr);
  settle();
  ASSERT_TRUE(byPhone);
  EXPECT_EQ(byPhone->userName, phone);
  // Copied before the token login, which replaces the stored one, so the two can be compared.
  std::optional<std::string> token = share.loginToken();
  ASSERT_TRUE(token);
  EXPECT_FALSE(token->empty());

  // The token login names the stored player and token, and the server turns the token over.
  share.setUserName(byPhone->userName);
  std::optional<LoginResult> byToken;
  WCLoginAPI::doNoPwdLoginWithSuccess([&](const LoginResult& r) { byToken = r; }, nullptr);
  settle();
  ASSERT_TRUE(byToken);
  EXPECT_EQ(byToken->userName, phone);
  // Needed before the comparison, because a missing token would also differ from the old one.
  ASSERT_TRUE(share.loginToken());
  EXPECT_NE(share.loginToken(), token);

  std::optional<RegisterResult> registered;
  WCLoginAPI::registerNewWithUsername("newplayer9", "pw123456", [&](const RegisterResult& r) { registered = r; },
                                      nullptr);
  std::optional<std::string> taken;
  // This name is in the seed, so the server refuses it while the registration sent just before
  // goes through.
  WCLoginAPI::registerNewWithUsername("player01", "pw123456", nullptr, [&](const std::string& m) { taken = m; });
  settle();
  ASSERT_TRUE(registered);
  EXPECT_EQ(registered->userName, "newplayer9");
  EXPECT_EQ(registered->mesage, "注册成功");
  EXPECT_EQ(taken, "用户名已存在");
  // Logging in proves that the server kept the new account with its password, beyond answering
  // that it did.
  EXPECT_TRUE(passwordLogin("newplayer9", "pw123456"));
}

}  // namespace
