// The real-name forms, played through the screen against the simulated channel server:
// the login window's form on its card (what a commit checks first, what a good, a
// refused and a failed check leave behind, the closable and mandatory forms, the rules
// page) and the plain form other screens load.
#include <gtest/gtest.h>

#include "channel/core/ShareVale.h"
#include "channel/core/model/LoginResult.h"
#include "channel/login/realname/WCLoginRzView.h"
#include "channel/login/realname/WCSuRzView.h"
#include "channel/login/realname/WCLoginWebView.h"
#include "platform/ui/Button.h"
#include "platform/ui/InstalledApps.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/TextField.h"
#include "platform/ui/WebView.h"
#include "tests/channel/login/RealNameTestSupport.h"

using channel::ShareVale;
using channel::WCLoginRzView;
using channel::WCSuRzView;

namespace {

// Drives the real-name form by taps, typed text and direct calls, then checks the requests the
// simulated server received, the status left in ShareVale and the login data, and the `done`
// count. Each test calls start first, because it logs the player in and opens the window whose
// after-login sequence showForm runs. Replies arrive only when the main loop is pumped, so settle
// stands between an action and the checks on its answer. The last test closes that window and
// gives the plain form its own completion block, which raises the same count.
class RealNameForm : public rztest::LoginWindowFixture {
 protected:
  // Runs the window's after-login sequence up to the form; `done` counts the times the
  // login went on past it (to the notice and then the chooser).
  std::shared_ptr<WCLoginRzView> showForm() {
    login->initGameView();
    advance(channel::WCLoginVC::kAfterLoginDelay);
    settle();
    // The cast gives null when the window holds no form of this type; onCard accepts null, so a
    // login that skips the form can be checked the same way.
    return std::dynamic_pointer_cast<WCLoginRzView>(login->rzView());
  }
  std::shared_ptr<channel::WCLoginWebView> rulesPage() const {
    return std::dynamic_pointer_cast<channel::WCLoginWebView>(login->webView());
  }
  void fill(const std::string& name, const std::string& number) {
    driver.typeInto(driver.findById("rzName"), name);
    driver.typeInto(driver.findById("rzCode"), number);
  }
  bool onCard(const std::shared_ptr<WCLoginRzView>& form) const { return form && form->superview() == loginView.get(); }
};

TEST_F(RealNameForm, ACommitNamesTheFirstMissingFieldAndSendsNothing) {
  start(rztest::realNameSeed(true));
  auto form = showForm();
  ASSERT_TRUE(onCard(form));
  struct Case {
    std::string name, number, toast;
  };
  const Case cases[] = {
      {"", "", "请输入姓名"},
      {"", rztest::kAdultId, "请输入姓名"},
      {"张三", "", "请输入身份证号"},
  };
  // An empty name wins whatever the number holds, so the first two cases expect the same toast;
  // only the third, with a name, gets as far as the number.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + "/" + c.number);
    // Setting the text directly replaces what the previous case left, so the number from the
    // second case is gone in the third.
    form->nameF.lock()->setText(c.name);
    form->codeF.lock()->setText(c.number);
    driver.tap("提交认证");
    EXPECT_TRUE(driver.exists(c.toast));
    EXPECT_FALSE(driver.exists(c.toast == "请输入姓名" ? "请输入身份证号" : "请输入姓名"));
    settle();
    advance(3);  // the toast fades away before the next case
    EXPECT_TRUE(channel->calls("login/idcheck").empty());
    EXPECT_TRUE(onCard(form));
    EXPECT_EQ(done, 0);
  }
}

TEST_F(RealNameForm, AGoodCheckKeepsTheServersStatusAndGoesOnOnce) {
  start(rztest::realNameSeed(true, false, "90"));
  ASSERT_EQ(loginData->rz, "1");
  auto form = showForm();
  EXPECT_TRUE(driver.exists("稍后认证")) << "an optional form can be closed";
  fill("张三", rztest::kAdultId);
  // A second tap before the answer must not finish the form twice.
  form->doCommit();
  // Both commits run before settle delivers a reply, so the second one meets a check still under
  // way; one request and a `done` of 1 show that it adds nothing.
  form->doCommit();
  settle();

  ASSERT_EQ(channel->calls("login/idcheck").size(), 1u);
  EXPECT_EQ(channel->calls("login/idcheck")[0].params["r"].stringValue(), "张三");
  EXPECT_EQ(channel->calls("login/idcheck")[0].params["id"].stringValue(), rztest::kAdultId);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(ShareVale::sharedInstance().isRz(), "1");
  // The window holds its own copy of the login, made in makeWindow, so the new status is read
  // there and not from the fixture's loginData.
  EXPECT_EQ(login->loginData->rzStatus, "1") << "the window hands this on to the game";
  EXPECT_EQ(login->loginData->lmitTime, "90");
  EXPECT_EQ(channel->account("player01")->realNameStatus, "1");
  EXPECT_FALSE(onCard(form));
  EXPECT_EQ(form->nameF.lock()->text(), "");
  EXPECT_EQ(form->codeF.lock()->text(), "");
  form->doClose();  // a close of a form that is already through
  settle();
  EXPECT_EQ(done, 1);
  // start clears the recorded calls once the window is open, so this counts only notice requests
  // made by the after-login sequence.
  EXPECT_EQ(channel->calls("Sdkmsg/getmsg").size(), 1u) << "the login went on once";
}

TEST_F(RealNameForm, ARefusedOrFailedCheckToastsItsMessageAndKeepsTheFormForAnotherTry) {
  start(rztest::realNameSeed(true, true));
  auto form = showForm();
  fill("张三", "12345");
  driver.tap("提交认证");
  settle();
  EXPECT_TRUE(driver.exists("身份证号码格式错误"));
  advance(3);

  channel->fault("login/idcheck", sim::RouteFault::withStatus(500));
  // Only the number is replaced: the name has to survive the refusal, or this commit would stop at
  // the missing-name toast and never reach the server.
  form->codeF.lock()->setText(rztest::kAdultId);
  driver.tap("提交认证");
  settle();
  EXPECT_TRUE(driver.exists("服务器错误"));
  advance(3);
  EXPECT_TRUE(onCard(form));
  EXPECT_EQ(done, 0);
  EXPECT_EQ(ShareVale::sharedInstance().isRz(), "0");
  EXPECT_EQ(login->loginData->rzStatus, "0");

  channel->clearFault("login/idcheck");
  // Nothing is typed again here, so success also shows that the failed check left both fields
  // filled.
  driver.tap("提交认证");
  settle();
  EXPECT_EQ(done, 1);
  EXPECT_EQ(ShareVale::sharedInstance().isRz(), "1");
}

TEST_F(RealNameForm, AMandatoryFormHasOnlyItsCommitAndAnOptionalOneClosesOnce) {
  start(rztest::realNameSeed(true, true));
  auto form = showForm();
  EXPECT_FALSE(driver.exists("稍后认证"));
  EXPECT_DOUBLE_EQ(form->rzBtnLeft.lock()->constant(), WCLoginRzView::kCommitAloneInset);
  // The constraint's constant alone would not prove the layout ran; the button's frame shows that
  // the inset was applied.
  EXPECT_DOUBLE_EQ(driver.find("提交认证")->frame().origin.x, WCLoginRzView::kCommitAloneInset);

  // A later login in the same window that does not insist.
  form->removeFromSuperview();
  // The flag is changed in the window's own copy because no new login is made; showForm then runs
  // the sequence again with it.
  login->loginData->isMustRZ = false;
  form = showForm();
  ASSERT_TRUE(onCard(form));
  EXPECT_TRUE(driver.exists("稍后认证"));
  EXPECT_DOUBLE_EQ(form->rzBtnLeft.lock()->constant(), WCLoginRzView::kCommitBesideCloseInset);
  // The number stays empty to show that closing skips the commit's field checks and sends no
  // request.
  fill("张三", "");
  driver.tap("稍后认证");
  settle();
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(onCard(form));
  EXPECT_EQ(form->nameF.lock()->text(), "");
  EXPECT_TRUE(channel->calls("login/idcheck").empty());
  EXPECT_EQ(ShareVale::sharedInstance().isRz(), "0");
}

TEST_F(RealNameForm, ALoginThatDoesNotAskGoesOnAtOnce) {
  start(rztest::realNameSeed(false));
  auto form = showForm();
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(onCard(form));
  EXPECT_FALSE(driver.exists("提交认证"));
}

TEST_F(RealNameForm, TheRulesButtonOpensTheRulesPageOnTheFormAndBackTakesItAway) {
  start(rztest::realNameSeed(true));
  auto form = showForm();
  driver.tap("防沉迷系统详情");
  auto page = rulesPage();
  ASSERT_TRUE(page);
  // The page sits on the form and not on the card, so taking it away leaves the form where it was.
  EXPECT_EQ(page->superview(), form.get());
  EXPECT_EQ(page->name(), "防沉迷系统详情");
  EXPECT_EQ(page->url(), channel->apiURL("Agreement/Information2"));
  EXPECT_TRUE(page->moreBtn.lock()->isHidden());
  settle();
  // The page knows its address at once, but the web view's own URL is compared only after settle
  // has let the load finish.
  EXPECT_EQ(page->webView.lock()->URL(), channel->apiURL("Agreement/Information2"));
  driver.tap(driver.findById("webBack"));
  EXPECT_EQ(page->superview(), nullptr);
  EXPECT_TRUE(onCard(form));

  // The form may outlive its window; its rules button then does nothing.
  ASSERT_TRUE(closeWindow());
  // closeWindow returned true, so the form and page still held here do not keep the window alive.
  // The subview count would grow if showDetail added another page.
  const std::size_t before = form->subviews().size();
  form->showDetail();
  EXPECT_EQ(form->subviews().size(), before);
  EXPECT_EQ(page->superview(), nullptr);
  EXPECT_EQ(done, 0);
}

TEST_F(RealNameForm, TheRewardAndMoreButtonsOpenOnlyWhatTheyMay) {
  start(rztest::realNameSeed(true));
  auto& apps = platform::InstalledApps::current();
  apps.install("pexaBox", "com.test.box", [](const std::string&) {});
  showForm();
  driver.tap("领取实名奖励");
  settle();
  EXPECT_EQ(apps.openedURLs(), std::vector<std::string>{"pexaBox://tasks"}) << "the box page of the login reply";

  driver.tap("防沉迷系统详情");
  auto page = rulesPage();
  ASSERT_TRUE(page);
  for (const char* url : {"not a url", ""}) {
    page->setUrl(url);
    page->doMoreBtnClick();
    settle();
  }
  // The one entry is the box page opened earlier, so neither the malformed nor the empty address
  // was passed on.
  EXPECT_EQ(apps.openedURLs().size(), 1u);
  // A good address through the same button shows that the earlier taps were stopped by their
  // addresses and not by a dead button.
  page->setUrl(channel->apiURL("Agreement/Information2"));
  page->doMoreBtnClick();
  settle();
  ASSERT_EQ(apps.openedURLs().size(), 2u);
  EXPECT_EQ(apps.openedURLs()[1], channel->apiURL("Agreement/Information2"));
}

TEST_F(RealNameForm, ThePlainFormCannotBeClosedAndTakesItsCoverAlongOnSuccess) {
  start(rztest::realNameSeed(true));
  ASSERT_TRUE(closeWindow());  // a screen of the game's loads this form, not the login window
  auto form = WCSuRzView::loadFromNib();
  ASSERT_TRUE(form);
  auto cover = std::make_shared<platform::View>(game->bounds());
  cover->addSubview(form);
  game->rootViewController()->view()->addSubview(cover);
  // With this set, success removes the form's parent view as well, which is why the cover has no
  // superview at the end.
  form->isShowCover = true;
  // The chooser hook that normally raises `done` is reached through the login window, now closed,
  // so the form's own block does the counting.
  form->rzBlock = [this] { ++done; };
  // Even a login that does not insist must show no close button here, unlike on the login window's
  // form.
  loginData->isMustRZ = false;
  // The form gets the shared pointer, so the status it writes on success can be read back through
  // the fixture's loginData.
  form->setLoginData(loginData);
  EXPECT_FALSE(driver.exists("稍后认证"));

  fill("李四", rztest::kAdultId);
  driver.tap("提交认证");
  settle();
  EXPECT_EQ(done, 1);
  EXPECT_EQ(cover->superview(), nullptr);
  EXPECT_EQ(loginData->rzStatus, "1");
  EXPECT_EQ(ShareVale::sharedInstance().isRz(), "1");
}

}  // namespace
