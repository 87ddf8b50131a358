// The whole login road as a player plays it: the SDK's entry opens its own login window,
// a password login asks for the real name, a notice follows, the player picks a
// sub-account, and the game gets the sub-account's values with the new real-name status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "channel/core/ShareVale.h"
#include "channel/core/VorlixSDK.h"
#include "channel/login/realname/WCLoginRzView.h"
#include "channel/login/window/WCLoginVC.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "tests/channel/login/LoginPanelFixture.h"

using channel::ShareVale;
using channel::VorlixSDK;
using channel::WCLoginVC;
using platform::Query;

namespace {

constexpr const char* kNotice = "今晚两点停服维护";
constexpr const char* kAdultIdNumber = "110101199003070019";

class LoginRoadTest : public logintest::LoginFixture {
 protected:
  // SetUp calls this after adding player01 and before it builds the server, so the account is
  // already there and the server starts with these settings.
  void seed(sim::ChannelSeed& s) override {
    s.askRealName = true;
    s.notice = sim::ChannelNotice{.id = "n7", .content = kNotice, .status = 0};
    // The nickname is the text the test taps in the picker; the username is what the game must
    // receive, so the two differ on purpose.
    s.subAccounts[logintest::kPlayer] = {{.id = 51, .nickname = "主力号", .username = "xh51"}};
  }
};

TEST_F(LoginRoadTest, APasswordLoginThroughRealNameAndNoticeEndsWithThePickedSubAccount) {
  // Every success callback adds a row, so the size check below also catches a result delivered
  // twice.
  std::vector<std::vector<std::string>> delivered;
  VorlixSDK::loadLoginViewResultSuccess(
      [&](const std::string& t, const std::string& u, const std::string& s, const std::string& r) {
        delivered.push_back({t, u, s, r});
      },
      nullptr);
  driver.settle();
  settle();
  driver.tap("密码登录");
  driver.find<platform::TextField>(Query::identifier("name"))->setText(logintest::kPlayer);
  driver.find<platform::TextField>(Query::identifier("password"))->setText(logintest::kPassword);
  auto tick = driver.find<platform::Button>(Query::identifier("agree"));
  // A tap toggles the tick, so tapping one already set would clear it and the panel would refuse
  // the login.
  if (!tick->isSelected()) driver.tap(tick);
  driver.tap(driver.findById("login"));
  settle();
  // Settling alone does not move the clock past this delay, so it is advanced by hand; the second
  // settle lets whatever that starts finish.
  advance(WCLoginVC::kAfterLoginDelay);
  settle();

  auto form = driver.find<channel::WCLoginRzView>(Query::className("WCLoginRzView"));
  ASSERT_TRUE(form) << driver.describe();
  form->nameF.lock()->setText("张三");
  form->codeF.lock()->setText(kAdultIdNumber);
  driver.tap("提交认证");
  settle();
  driver.settle();

  ASSERT_TRUE(driver.exists(kNotice)) << driver.describe();
  EXPECT_EQ(ShareVale::sharedInstance().noticeId(), "n7");
  driver.tap("我知道了");
  settle();
  driver.settle();

  ASSERT_TRUE(driver.exists("主力号")) << driver.describe();
  driver.tap("主力号");
  settle();
  driver.settle();

  // The login time and sign are not seeded, so they are read back from the server for the
  // comparison. Both size checks are fatal because the next lines index element 0.
  std::vector<sim::ChannelSubAccount> subs = channel->subAccounts(logintest::kPlayer);
  ASSERT_EQ(subs.size(), 1u);
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0], (std::vector<std::string>{subs[0].loginTime, "xh51", subs[0].sign, "1"}))
      << "the real-name status the check left, not the login's";
  EXPECT_EQ(ShareVale::sharedInstance().isRz(), "1");
  EXPECT_FALSE(driver.exists("主力号")) << "the login window has closed";
}

}  // namespace
