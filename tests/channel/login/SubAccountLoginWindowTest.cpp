// The login window with the real sub-account chooser in its slot, against the
// simulated channel server: a password login ends in the chosen sub-account's values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "channel/core/ShareVale.h"
#include "channel/login/subaccount/WCSubView.h"
#include "channel/login/window/WCLoginVC.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "tests/channel/login/LoginPanelFixture.h"

using channel::ShareVale;
using channel::WCLoginVC;

namespace {

// Holds the four strings in the order the window's success callback passes them; the defaulted
// equality lets one EXPECT_EQ compare the whole delivery.
struct SubDelivered {
  std::string loginTime, userName, sign, rzStatus;
  bool operator==(const SubDelivered&) const = default;
};

class SubAccountLoginWindowTest : public logintest::LoginFixture {
 protected:
  // Two sub-accounts are seeded so that the test can pick the second, which a chooser that just
  // took the first entry would get wrong.
  void seed(sim::ChannelSeed& s) override {
    s.subAccounts[logintest::kPlayer] = {{.id = 41, .nickname = "主力号", .username = "xh41"},
                                         {.id = 42, .nickname = "备用号", .username = "xh42"}};
  }
};

TEST_F(SubAccountLoginWindowTest, APasswordLoginEndsWithThePickedSubAccountsValues) {
  std::vector<SubDelivered> delivered;
  auto login = WCLoginVC::loadAlterLoginVCResultSuccess(
      [&](const std::string& t, const std::string& u, const std::string& s, const std::string& r) {
        delivered.push_back({t, u, s, r});
      },
      nullptr);
  driver.settle();
  settle();
  driver.tap("密码登录");
  driver.find<platform::TextField>(platform::Query::identifier("name"))->setText(logintest::kPlayer);
  driver.find<platform::TextField>(platform::Query::identifier("password"))->setText(logintest::kPassword);
  auto tick = driver.find<platform::Button>(platform::Query::identifier("agree"));
  // Tapped only while it is off, so a box that starts out ticked is left as it is.
  if (!tick->isSelected()) driver.tap(tick);
  driver.tap(driver.findById("login"));
  settle();
  // The clock is virtual, so the test moves it by the window's own delay before it looks for the
  // chooser.
  advance(WCLoginVC::kAfterLoginDelay);
  settle();
  settle();

  // Asserted because the tap below needs the chooser on screen; the driver's description goes into
  // the failure message.
  ASSERT_TRUE(driver.exists("主力号")) << driver.describe();
  EXPECT_TRUE(driver.exists("备用号"));
  driver.tap("备用号");
  settle();
  driver.settle();

  // The server gave every sub-account a new login time and sign at the login.
  std::vector<sim::ChannelSubAccount> subs = channel->subAccounts(logintest::kPlayer);
  ASSERT_EQ(subs.size(), 2u);
  ASSERT_EQ(delivered.size(), 1u);
  // Index 1 is the entry with id 42. Its time and sign come from the server's state after the
  // login, as the seed gives neither.
  EXPECT_EQ(delivered[0], (SubDelivered{subs[1].loginTime, "xh42", subs[1].sign, "0"}));
  // Two empty signs would also compare equal above, so the sign must hold something.
  EXPECT_FALSE(subs[1].sign.empty());
  EXPECT_EQ(ShareVale::sharedInstance().subUserName(), "xh42");
  EXPECT_EQ(ShareVale::sharedInstance().xiaohao_id().integerValue(), 42);
  ASSERT_EQ(channel->loginRecords().size(), 1u);
  EXPECT_EQ(channel->loginRecords()[0].version, "4");
  EXPECT_EQ(channel->loginRecords()[0].xh, "xh42");
  EXPECT_FALSE(driver.exists("备用号")) << "the login window has closed";
}

}  // namespace
