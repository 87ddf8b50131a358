// The mine page against the simulated channel server, through the headless UI on the
// virtual clock: what it shows from the server and the shared state, reloading on each
// return, refusals and failures that keep the page as it was, the pages it opens, the
// switches, the copy text with and without a sub-account name, the unread badge that
// follows reading, the logout, and nothing opened where there is nowhere to open it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "channel/center/WCSuTabBarVC.h"
#include "channel/center/WCSuWebVC.h"
#include "channel/center/bookings/WCSuOrderVC.h"
#include "channel/center/ledger/WCSuBillVC.h"
#include "channel/center/messages/WCUserMsgCell.h"
#include "channel/center/messages/WCUserMsgVC.h"
#include "channel/center/mine/WCSuSubNameVC.h"
#include "channel/core/ShareVale.h"
#include "channel/core/net/NetWorkManager.h"
#include "channel/core/net/WCApi.h"
#include "channel/login/panels/WCSuForgetView.h"
#include "channel/login/realname/WCLoginRzView.h"
#include "channel/login/realname/WCLoginWebView.h"
#include "channel/pay/coupons/WCSuCouponVC.h"
#include "platform/device/Pasteboard.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InstalledApps.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "tests/channel/center/mine/MineTestSupport.h"
#include "tests/channel/core/PagedListTesting.h"
#include "tests/channel/core/ServerFaults.h"

using channel::ShareVale;
using channel::WCSuUserVC;
using platform::Value;

namespace {

constexpr const char* kHome = minetest::kHome;

// The helpers read the fixture's members at each call, so they follow a test that opens a second
// page or, like the avatar test, sets mine and nav by hand.
class MinePageTest : public minetest::MineTest {
 protected:
  // Opening the page and each return to it ask this one route, so the number of calls is the
  // number of loads.
  std::size_t loads() const { return channel->calls(kHome).size(); }
  // The page holds its labels weakly: lock() gives null once the page or its view is gone, so call
  // this only while mine is alive with its view loaded.
  bool badgeShown() const { return !mine->msgNumL.lock()->isHidden(); }
  // The pointer is borrowed from the navigation stack; a pop can destroy the page behind it, so
  // don't keep it across back().
  platform::ViewController* top() const { return nav->topViewController(); }
};

TEST_F(MinePageTest, ShowsTheCardBalancesCouponsAndBadgeFromTheServer) {
  ShareVale::sharedInstance().setChanelid(std::string("77"));
  bindPhone(minetest::kPhone);
  // The server state is set before openMine(), because the page opens with a single load; a later
  // change would show only after a return to the page.
  channel->withState([](sim::ChannelState& s) {
    s.mine().profiles[coupontest::kUser].vippic = "http://images.test/vip.png";
    s.account(coupontest::kUser)->realNameStatus = "1";
  });
  openMine();
  // This asserts rather than expects, since the next line indexes the first call and would read
  // past the end of an empty list.
  ASSERT_EQ(loads(), 1u) << "the first appearance does not load a second time";
  const auto call = channel->calls(kHome)[0];
  EXPECT_TRUE(call.coded);
  // Comparing the whole JSON text makes a missing or extra parameter fail, and a changed type too:
  // xiaohao_id must go out as the number 31, the others as strings.
  EXPECT_EQ(call.params.toJSON(),
            (Value{{"username", "player01"}, {"appid", "1001"}, {"gid", "2001"}, {"xiaohao_id", 31}, {"cpsId", "77"}})
                .toJSON());
  EXPECT_EQ(textOf("WCSuUserVC.nickL"), "星海旅人");
  EXPECT_EQ(textOf("WCSuUserVC.nameL"), "账号：player01");
  EXPECT_EQ(textOf("WCSuUserVC.xiaohao_nickL"), "小号名：战士号");
  EXPECT_EQ(textOf("WCSuUserVC.ptbL"), "120.00");
  EXPECT_EQ(textOf("WCSuUserVC.djqL"), "35.50");
  EXPECT_EQ(textOf("WCSuUserVC.xinL"), "8.00");
  // Coupons 11 (3) and 12 (8) of sub-account 31; 13 is 32's, or used.
  auto money = mine->couponMoneyL.lock()->attributedText();
  // 3 + 8 = 11, written without decimals, unlike the balances above; the count of 2 below comes
  // from the same two coupons.
  EXPECT_EQ(money.string(), "￥11");
  EXPECT_EQ(textOf("WCSuUserVC.couponNumL"), "共2张");
  EXPECT_TRUE(badgeShown());
  EXPECT_EQ(mine->msgNumL.lock()->text(), "2");
  EXPECT_EQ(textOf("WCSuUserVC.mobileTitleL"), "更换手机号");
  // The first three and last four digits stay readable and the four between them are masked.
  EXPECT_EQ(textOf("WCSuUserVC.mobileL"), "138****8000");
  EXPECT_TRUE(mine->isBang());
  EXPECT_EQ(textOf("WCSuUserVC.rzL"), "已认证");
  EXPECT_EQ(textOf("WCSuUserVC.versionL"), "4");
  EXPECT_FALSE(mine->vipPic.lock()->isHidden());
  // The gap depends on the picture: 60 when vippic gives one to show, 5 when it is hidden, as the
  // next test checks.
  EXPECT_EQ(mine->payPicLeft.lock()->constant(), 60);
  EXPECT_TRUE(nav->isNavigationBarHidden()) << "the page draws its own header";
  // The page also keeps the reply itself in dic; the failure test below relies on that copy as
  // well as on the labels.
  EXPECT_EQ(mine->dic["uinfo"]["user_login"].stringValue(), "player01");
}

TEST_F(MinePageTest, AnAccountWithoutNicknamePhoneBadgesOrUnreadMessagesShowsTheDefaults) {
  // Clearing the profiles removes the nickname and the picture together. The phone is unbound
  // simply because this test never calls bindPhone().
  channel->withState([](sim::ChannelState& s) {
    s.mine().profiles.clear();
    s.messages().messages.clear();
  });
  openMine();
  EXPECT_EQ(textOf("WCSuUserVC.nickL"), "昵称");
  EXPECT_TRUE(mine->vipPic.lock()->isHidden());
  EXPECT_EQ(mine->payPicLeft.lock()->constant(), 5);
  // With no unread message the badge is hidden altogether, not shown with a 0.
  EXPECT_FALSE(badgeShown());
  EXPECT_EQ(textOf("WCSuUserVC.mobileTitleL"), "手机绑定");
  EXPECT_EQ(textOf("WCSuUserVC.mobileL"), "去绑定");
  EXPECT_FALSE(mine->isBang());
  EXPECT_EQ(textOf("WCSuUserVC.rzL"), "未认证");
}

// A sub-account without a name reads as "" in the label and in the copied text.
TEST_F(MinePageTest, TheCopiedAccountAndTheSubAccountLabelNeverShowNull) {
  struct Case {
    const char* name;
    // Unset and empty are separate cases because the shared name is optional; both must give the
    // same text. The line break after the account stays even with no name: "账号：player01\n".
    std::optional<std::string> nickname;
    const char* label;
    const char* copied;
  } cases[] = {
      {"named", "战士号", "小号名：战士号", "账号：player01\n战士号"},
      {"no name", std::nullopt, "小号名：", "账号：player01\n"},
      {"empty name", "", "小号名：", "账号：player01\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShareVale::sharedInstance().setXiaohao_nickName(c.nickname);
    // The page is opened anew in each round, after the shared name is set, so that it builds its
    // label from this case's value.
    openMine();
    EXPECT_EQ(textOf("WCSuUserVC.xiaohao_nickL"), c.label);
    driver.tap(driver.findById("WCSuUserVC.copyBtn"));
    EXPECT_EQ(platform::Pasteboard::generalPasteboard()->string(), std::string(c.copied));
    EXPECT_FALSE(driver.exists(WCSuUserVC::kCopied)) << "the toast follows a moment later";
    advance(0.1);
    EXPECT_TRUE(driver.exists(WCSuUserVC::kCopied));
    // Five seconds let the toast go away; one left over would break the next round's check that no
    // toast shows right after the tap.
    advance(5);
  }
}

TEST_F(MinePageTest, ComingBackFromAPushedPageReloadsIt) {
  openMine();
  ASSERT_EQ(loads(), 1u);
  // The balance changes only after the first load, so the 99.00 seen below can have come from
  // nothing but the second one.
  channel->withState(
      [](sim::ChannelState& s) { s.pay().wallet(coupontest::kUser).ptb = platform::DecimalNumber::fromString("99"); });
  driver.tap(driver.findById("WCSuUserVC.ptb"));
  settle();
  EXPECT_FALSE(nav->isNavigationBarHidden()) << "a pushed page has the bar";
  back();
  EXPECT_EQ(loads(), 2u);
  EXPECT_EQ(textOf("WCSuUserVC.ptbL"), "99.00");
  EXPECT_TRUE(nav->isNavigationBarHidden());
}

// A refusal shows the server's text and a failure "服务器错误"; what the page showed stays.
TEST_F(MinePageTest, ARefusedOrFailedReloadKeepsWhatThePageShowed) {
  // Each case fills either reply or fault. The status goes with a scripted reply only; a fault
  // carries its own.
  struct Case {
    const char* name;
    std::optional<Value> reply;
    std::optional<sim::RouteFault> fault;
    const char* toast;
    int status = 200;
  } cases[] = {
      {"refused", Value{{"a", 0}, {"b", "账号异常"}}, {}, "账号异常"},
      {"refused with HTTP 500", Value{{"a", 0}, {"b", "系统维护"}}, {}, "系统维护", 500},
      {"no result code", Value{{"b", "奇怪"}}, {}, "奇怪"},
      {"HTTP 500",
       {},
       sim::RouteFault::withStatus(500, "<html>Internal Server Error</html>"),
       WCSuUserVC::kServerError},
      {"dropped connection", {}, sim::RouteFault::dropped(), WCSuUserVC::kServerError},
      {"body that does not decode", {}, sim::RouteFault::malformed("<html>oops</html>"), WCSuUserVC::kServerError},
      {"time-out", {}, sim::RouteFault::hanging(), WCSuUserVC::kServerError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh start per case puts the request count back, so that the wait for exactly 2 below
    // means this case's opening load plus its reload.
    restart();
    openMine();
    ASSERT_EQ(textOf("WCSuUserVC.ptbL"), "120.00");
    // The answer is prepared after the page has loaded well, so it meets the reload and there are
    // good values on the page to keep.
    if (c.reply) channel->script(kHome, *c.reply, 1, c.status);
    if (c.fault) channel->fault(kHome, *c.fault);
    // Another page has to be pushed first, because it is the return from it that makes the page
    // reload.
    driver.tap(driver.findById("WCSuUserVC.ptb"));
    settle();
    // Popped directly instead of through back(), so the test can stop while the second request is
    // out and move the clock itself.
    nav->popToRootViewControllerAnimated(false);
    ASSERT_TRUE(platform::mainLoop().runUntil([&] { return requestsTo(kHome) == 2; }));
    // Only a fault with a delay needs the clock moved: 0.1 seconds past the manager's limit turns
    // the unanswered request into a time-out. The other failures arrive without waiting.
    if (c.fault && c.fault->delay > platform::Duration::zero())
      advance(platform::toSeconds(channel::NetWorkManager::kTimeout) + 0.1);
    settle();
    EXPECT_TRUE(driver.exists(c.toast));
    EXPECT_EQ(textOf("WCSuUserVC.ptbL"), "120.00");
    EXPECT_EQ(textOf("WCSuUserVC.nickL"), "星海旅人");
    // The stored reply must survive too, not just the labels; a refused reply copied into dic
    // would lose uinfo here.
    EXPECT_EQ(mine->dic["uinfo"]["money"].stringValue(), "120.00");
    if (c.fault) channel->clearFault(kHome);
  }
}

// The avatar comes from the web server, outside the API: whichever way that fails, the
// card shows everything else without it, and the next reload once the server is well
// shows the picture.
TEST_F(MinePageTest, AnAvatarTheServerFailsIsLeftOutUntilAReloadFindsTheServerWell) {
  const std::string avatar = "/cdcloud/head/player01.png";
  // The fixture's bundle has no placeholder picture, so the view stays empty until then.
  auto avatarShown = [&] {
    auto image = mine->iconView.lock()->image();
    return image && image->size() == platform::Size{80, 80};
  };
  for (const chtest::ServerFault& f : chtest::kServerFaults) {
    SCOPED_TRACE(f.name);
    restart();
    // The fault covers the avatar's path alone, so the API still answers and the rest of the card
    // can be checked.
    channel->setFault("*", "/cdcloud/head/*", f.fault);
    // Opened by hand: a hanging load keeps the loop busy until the clock passes its limit.
    mine = std::make_shared<WCSuUserVC>();
    nav = std::make_shared<platform::NavigationController>(mine);
    window->setRootViewController(nav);
    // The clock may move only once the avatar's request is out; advanced earlier, the time-out
    // would not have started to run.
    ASSERT_TRUE(platform::mainLoop().runUntil([&] { return channel->requests(avatar).size() == 1; }));
    // The limit is read from a default HttpRequest, not from NetWorkManager::kTimeout, because the
    // avatar is not fetched as an API call; one more second takes the clock past it.
    if (f.timesOut) advance(platform::toSeconds(platform::HttpRequest().timeout) + 1);
    settle();
    EXPECT_FALSE(avatarShown());
    EXPECT_EQ(textOf("WCSuUserVC.nickL"), "星海旅人");
    EXPECT_EQ(textOf("WCSuUserVC.ptbL"), "120.00");

    channel->clearFault("*", "/cdcloud/head/*");
    driver.tap(driver.findById("WCSuUserVC.ptb"));
    settle();
    back();
    EXPECT_TRUE(avatarShown()) << "the reload shows the avatar";
    // Two requests are the failed one and the reload's: the page did not try again by itself, and
    // the failure did not stop it from asking once more.
    EXPECT_EQ(channel->requests(avatar).size(), 2u);
  }
}

TEST_F(MinePageTest, TheLedgersCouponsSubAccountsAndOtherPagesOpenFromTheirControls) {
  // The address and the app that answers its scheme are both in place before the page opens; btn10
  // at the end of the test uses them.
  ShareVale::sharedInstance().setIosWapBoxUrl(std::string("pexaBox://tasks"));
  platform::InstalledApps::current().install("pexaBox", "com.test.box", [](const std::string&) {});
  openMine();
  // Each check receives the page its control pushed. An ASSERT inside a check leaves that lambda
  // only, so the loop still goes back and tries the remaining controls.
  struct Case {
    const char* control;
    std::function<void(platform::ViewController*)> check;
  } cases[] = {
      {"WCSuUserVC.ptb",
       [](platform::ViewController* page) {
         // Three ledgers share this class and differ by two flags: ptb sets isPtb, xin sets
         // isStars, and djq sets neither.
         auto* bill = dynamic_cast<channel::WCSuBillVC*>(page);
         ASSERT_NE(bill, nullptr);
         EXPECT_TRUE(bill->isPtb);
         EXPECT_FALSE(bill->isStars);
       }},
      {"WCSuUserVC.djq",
       [](platform::ViewController* page) {
         auto* bill = dynamic_cast<channel::WCSuBillVC*>(page);
         ASSERT_NE(bill, nullptr);
         EXPECT_FALSE(bill->isPtb);
         EXPECT_FALSE(bill->isStars);
       }},
      {"WCSuUserVC.xin",
       [](platform::ViewController* page) {
         auto* bill = dynamic_cast<channel::WCSuBillVC*>(page);
         ASSERT_NE(bill, nullptr);
         EXPECT_FALSE(bill->isPtb);
         EXPECT_TRUE(bill->isStars);
       }},
      {"WCSuUserVC.couponBtn",
       [](platform::ViewController* page) { EXPECT_NE(dynamic_cast<channel::WCSuCouponVC*>(page), nullptr); }},
      {"WCSuUserVC.subNameBtn",
       [this](platform::ViewController* page) {
         auto* subs = dynamic_cast<channel::WCSuSubNameVC*>(page);
         ASSERT_NE(subs, nullptr);
         // The sub-account page is handed the full avatar address, web base included, not the bare
         // path.
         EXPECT_EQ(subs->iconUrl, channel->webBase() + "/cdcloud/head/player01.png");
       }},
      {"WCSuUserVC.btn11",
       [](platform::ViewController* page) { EXPECT_NE(dynamic_cast<channel::WCUserMsgVC*>(page), nullptr); }},
      {"WCSuUserVC.btn12",
       [](platform::ViewController* page) {
         auto* web = dynamic_cast<channel::WCSuWebVC*>(page);
         ASSERT_NE(web, nullptr);
         EXPECT_EQ(web->name(), "智能客服");
         EXPECT_EQ(web->url(), WCSuUserVC::chatbotURL());
         // Equality with chatbotURL() would hold whatever that function returned, so the path and
         // its parameters are spelled out here as well.
         EXPECT_NE(web->url().find("/webchatbot/h5chat.html?sysNum=0704022109521&sourceId=4021&lang=zh_CN"),
                   std::string::npos);
         EXPECT_TRUE(web->isShowSuperVc());
       }},
      {"WCSuUserVC.btn13",
       [](platform::ViewController* page) { EXPECT_NE(dynamic_cast<channel::WCSuOrderVC*>(page), nullptr); }},
      {"WCSuUserVC.payPic",
       [this](platform::ViewController* page) {
         auto* web = dynamic_cast<channel::WCSuWebVC*>(page);
         ASSERT_NE(web, nullptr);
         EXPECT_EQ(web->name(), "用户头衔等级说明");
         EXPECT_EQ(web->url(), channel->apiBase() + "Agreement/tx");
         EXPECT_TRUE(web->isShowSuperVc());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    driver.tap(driver.findById(c.control));
    settle();
    // Two controllers are the mine page and the one just pushed. Without this stop, a control that
    // opened nothing would hand the mine page itself to the check.
    ASSERT_EQ(nav->viewControllers().size(), 2u);
    c.check(top());
    back();
  }
  driver.tap(driver.findById("WCSuUserVC.btn10"));
  settle();
  // This control leaves for another app, so nothing is pushed; the exact list below also proves
  // that the address was opened once and that no earlier control opened one.
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  EXPECT_EQ(platform::InstalledApps::current().openedURLs(), std::vector<std::string>{"pexaBox://tasks"});
}

// Reading a message lowers the badge at once; the last unread one hides it.
TEST_F(MinePageTest, ReadingMessagesLowersAndThenHidesTheUnreadBadge) {
  openMine();
  ASSERT_EQ(mine->msgNumL.lock()->text(), "2");
  driver.tap(driver.findById("WCSuUserVC.btn11"));
  settle();
  auto* messages = dynamic_cast<channel::WCUserMsgVC*>(top());
  ASSERT_NE(messages, nullptr);
  // Each call opens a message and pops it, which ends on the message list, not on the mine page.
  // The list stays in the stack, so the messages pointer remains valid until back().
  auto readRow = [&](int row) {
    driver.tap(wctest::cellAt<channel::WCUserMsgCell>(*messages, row));
    settle();
    nav->popViewControllerAnimated(false);
    settle();
  };
  readRow(0);
  // The mine page is still underneath the list and has not reappeared, so the lower number does
  // not come from the reload on return.
  EXPECT_TRUE(badgeShown());
  EXPECT_EQ(mine->msgNumL.lock()->text(), "1");
  readRow(0);
  EXPECT_EQ(mine->msgNumL.lock()->text(), "1") << "a message read already does not count";
  readRow(1);
  EXPECT_FALSE(badgeShown());
  // Only now does the page return and load again, which compares the locally lowered count with
  // the server's.
  back();
  EXPECT_FALSE(badgeShown()) << "the server agrees on the reload";
}

TEST_F(MinePageTest, TheAutoLoginSwitchIsPersistedAndTheHelperButtonSwitchAsksFirst) {
  ShareVale& share = ShareVale::sharedInstance();
  // The stored flag is the negative of the switch: true here means the switch starts unselected,
  // and selecting it must store false.
  share.setIsNotAutoLogin(true);
  openMine();
  auto autoLogin = mine->autoLoginBtn.lock();
  auto suspend = mine->suspendStatusBtn.lock();
  EXPECT_FALSE(autoLogin->isSelected());
  driver.tap(autoLogin);
  EXPECT_TRUE(autoLogin->isSelected());
  EXPECT_FALSE(share.isNotAutoLogin());
  driver.tap(autoLogin);
  EXPECT_TRUE(share.isNotAutoLogin());

  // Selected means the helper button is shown, the reverse of isHideSuspend(), so switching off is
  // the direction that asks.
  ASSERT_TRUE(suspend->isSelected());
  driver.tap(suspend);
  settle();
  auto* alert = dynamic_cast<platform::AlertController*>(nav->presentedViewController().get());
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), WCSuUserVC::kWarnTitle);
  EXPECT_EQ(alert->message(), WCSuUserVC::kWarnMessage);
  driver.tap("取消");
  settle();
  EXPECT_TRUE(suspend->isSelected());
  // After a cancel the switch must also be usable again, or the second tap below could not ask a
  // second time.
  EXPECT_TRUE(suspend->isEnabled());
  EXPECT_FALSE(share.isHideSuspend());

  driver.tap(suspend);
  settle();
  driver.tap("确定");
  settle();
  EXPECT_FALSE(suspend->isSelected());
  EXPECT_TRUE(share.isHideSuspend());
  driver.tap(suspend);
  settle();
  EXPECT_TRUE(suspend->isSelected()) << "switching on asks nothing";
  EXPECT_EQ(nav->presentedViewController(), nullptr);
  EXPECT_TRUE(share.isHideSuspend()) << "the button stays hidden until the game restarts";
}

TEST_F(MinePageTest, PasswordResetNeedsABoundPhoneAndRealNameOpensOnlyUnverified) {
  openMine();
  // No phone is bound in this first half, so the row answers with a toast and puts up neither form
  // nor cover.
  driver.tap(driver.findById("WCSuUserVC.forgetRow"));
  EXPECT_TRUE(driver.exists(WCSuUserVC::kBindFirst));
  EXPECT_FALSE(mine->coverView()->superview());

  driver.tap(driver.findById("WCSuUserVC.rzRow"));
  ASSERT_TRUE(mine->rzView()->superview());
  // The nesting is page view, then cover, then form; closing has to remove the cover as well, or
  // it would stay over the page.
  EXPECT_EQ(mine->rzView()->superview(), mine->coverView().get());
  EXPECT_EQ(mine->coverView()->superview(), mine->view().get());
  mine->rzView()->doClose();
  EXPECT_FALSE(mine->coverView()->superview()) << "the form takes its cover with it";

  // The second half needs an account with a bound phone and a verified name, set before the page
  // opens because the rows act on what it loaded.
  restart();
  bindPhone(minetest::kPhone);
  channel->withState([](sim::ChannelState& s) { s.account(coupontest::kUser)->realNameStatus = "1"; });
  openMine();
  driver.tap(driver.findById("WCSuUserVC.rzRow"));
  EXPECT_FALSE(mine->coverView()->superview()) << "verified already";
  driver.tap(driver.findById("WCSuUserVC.forgetRow"));
  EXPECT_EQ(mine->forgetView()->superview(), mine->coverView().get());
  EXPECT_TRUE(mine->forgetView()->isShowCover);
  mine->forgetView()->doClose();
  EXPECT_FALSE(mine->coverView()->superview());
}

TEST_F(MinePageTest, TheRealNameFormMarksThePageVerifiedAndOpensItsRules) {
  openMine();
  driver.tap(driver.findById("WCSuUserVC.rzRow"));
  auto rz = mine->rzView();
  // The rules open as a view on top of the form, not as a pushed page, so the form is still there
  // when they are removed.
  rz->goToDetail();
  auto web = mine->webView();
  EXPECT_EQ(web->superview(), rz.get());
  EXPECT_EQ(web->name(), "防沉迷系统详情");
  EXPECT_EQ(web->url(), channel->apiBase() + "Agreement/Information2");
  EXPECT_FALSE(web->isShowMore());
  web->removeFromSuperview();

  driver.typeInto(rz->nameF.lock(), "张三");
  driver.typeInto(rz->codeF.lock(), "110101199001011234");
  rz->doCommit();
  settle();
  EXPECT_TRUE(driver.exists(WCSuUserVC::kRzDone));
  EXPECT_TRUE(mine->isRz());
  EXPECT_EQ(textOf("WCSuUserVC.rzL"), "已认证");
  EXPECT_FALSE(mine->coverView()->superview());
}

// The page keeps its real-name form: closed while its check is out and shown again, it
// takes the player's commit at once, and the old check's failure, answered late, is not
// toasted over it.
TEST_F(MinePageTest, TheRealNameFormShownAgainWhileACheckIsOutTakesItsOwnCommit) {
  openMine();
  driver.tap(driver.findById("WCSuUserVC.rzRow"));
  auto rz = mine->rzView();
  sim::RouteFault held = sim::RouteFault::withStatus(500);
  // A held answer stays back until releaseHeld(), and times = 1 spends the fault on the first
  // check, leaving the second commit to be answered normally.
  held.held = true;
  held.times = 1;
  channel->fault(channel::WCApi::Path::kIdCheck, held);
  driver.typeInto(rz->nameF.lock(), "张三");
  driver.typeInto(rz->codeF.lock(), "110101199001011234");
  rz->doCommit();
  // The form may be closed only when the check has really reached the server; closed sooner, there
  // might be no late answer to test.
  ASSERT_TRUE(platform::mainLoop().runUntil([&] { return channel->heldCount() == 1; }));
  rz->doClose();
  driver.tap(driver.findById("WCSuUserVC.rzRow"));
  // It is the same form object, so the old check's answer comes back to a form that is on show
  // again, not to one that is gone.
  ASSERT_EQ(mine->rzView(), rz);
  ASSERT_TRUE(rz->superview());

  // The old failure is let out while the form is open and nothing new has been sent, so a toast
  // seen here could come only from the closed showing.
  ASSERT_EQ(channel->releaseHeld(), 1u);
  settle();
  EXPECT_FALSE(driver.exists("服务器错误")) << "the closed showing's failure";
  EXPECT_TRUE(rz->superview());

  driver.typeInto(rz->nameF.lock(), "张三");
  driver.typeInto(rz->codeF.lock(), "110101199001011234");
  rz->doCommit();
  settle();
  EXPECT_TRUE(driver.exists(WCSuUserVC::kRzDone)) << "the commit of the form shown again went out";
  EXPECT_TRUE(mine->isRz());
}

// The mine tab of a real user center starts the tab bar's logout, and its back button
// closes the center with the helper button shown again.
TEST_F(MinePageTest, InTheUserCenterTheLogoutAndBackCloseIt) {
  // The scene is registered before the center is made, since here the test does not hand over a
  // mine page itself.
  WCSuUserVC::registerScene();
  for (bool logout : {true, false}) {
    SCOPED_TRACE(logout ? "logout" : "back");
    auto center = std::make_shared<channel::WCSuTabBarVC>();
    // The count starts at 0 in each round, so the back round proves that closing alone does not
    // log out.
    int loggedOut = 0;
    center->setLogoutBlock([&] { ++loggedOut; });
    game->presentViewController(center, false);
    settle();
    // The mine page is expected as the root of the first tab's own navigation controller; if it
    // were not there, the taps below would find no such controls.
    auto* tab = dynamic_cast<platform::NavigationController*>(center->viewControllers().front().get());
    ASSERT_NE(tab, nullptr);
    ASSERT_NE(dynamic_cast<WCSuUserVC*>(tab->topViewController()), nullptr);
    driver.tap(driver.findById(logout ? "WCSuUserVC.logoutBtn" : "WCSuUserVC.backBtn"));
    settle();
    EXPECT_EQ(game->presentedViewController(), nullptr);
    EXPECT_EQ(loggedOut, logout ? 1 : 0);
  }
}

TEST_F(MinePageTest, WithNowhereToOpenFromThePageLogsAndDoesNothing) {
  platform::LogCapture log;
  // The page is the window's root with no navigation controller around it, so each of these
  // controls has nowhere to push to.
  auto page = std::make_shared<WCSuUserVC>();
  window->setRootViewController(page);
  settle();
  for (const char* control : {"WCSuUserVC.ptb", "WCSuUserVC.couponBtn", "WCSuUserVC.subNameBtn", "WCSuUserVC.btn11",
                              "WCSuUserVC.btn12", "WCSuUserVC.btn13", "WCSuUserVC.backBtn"}) {
    SCOPED_TRACE(control);
    driver.tap(driver.findById(control));
    settle();
  }
  EXPECT_EQ(window->rootViewController(), page);
  EXPECT_EQ(page->presentedViewController(), nullptr);
  EXPECT_TRUE(log.contains("no navigation controller to open"));

  // A page out of any window asks nothing.
  auto alone = std::make_shared<WCSuUserVC>();
  alone->loadViewIfNeeded();
  alone->doShowAlterWarnUser();
  EXPECT_EQ(alone->presentedViewController(), nullptr);
  EXPECT_TRUE(log.contains("no window to ask about the helper button on"));
  // With nothing asked, nothing may be decided: the helper button's setting stays as it was.
  EXPECT_FALSE(ShareVale::sharedInstance().isHideSuspend());
}

}  // namespace
