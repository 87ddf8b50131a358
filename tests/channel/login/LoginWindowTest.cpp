// The login window driven as a player would, against the simulated channel server on
// the virtual clock: password, SMS-code and registration logins through the real-name
// form, the notice and the sub-account choice to the success callback; a refused login;
// automatic login on the next launch and none after a logout.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "channel/center/CXRHelperBtn.h"
#include "channel/center/WCSuWebVC.h"
#include "platform/ui/NavigationController.h"
#include "channel/core/ShareVale.h"
#include "channel/core/VorlixSDK.h"
#include "channel/login/panels/WCPwdLoginView.h"
#include "channel/login/window/WCLoginSteps.h"
#include "channel/login/window/WCLoginVC.h"
#include "platform/foundation/Log.h"
#include "platform/security/Keychain.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/CountDownButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/PhotoAlbum.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "tests/channel/login/LoginPanelFixture.h"

using namespace channel;
using platform::Button;
using platform::Query;
using platform::TextField;
using platform::Value;

namespace {

// The fields stand in the order in which the success callback passes its four strings. The
// defaulted comparison lets a test compare whole vectors, so one expectation fixes the count, the
// order and the content of the deliveries.
struct WindowDelivered {
  std::string loginTime, userName, sign, rzStatus;
  bool operator==(const WindowDelivered&) const = default;
};
// The message comes first and the code second, as the failure callback passes them.
struct WindowFailed {
  std::string message, code;
  bool operator==(const WindowFailed&) const = default;
};

// The account that the chooser's button hands over. Its login_time, username and sign return as
// the first three delivered strings, "1700000123", "sub-player01" and "sign-77"; the fourth, the
// real-name status, comes from the main login.
const WCSubAccountLogin kSub = WCSubAccountLogin::of({.xiaohao_id = Value(7),
                                                      .nickname = "",
                                                      .username = "sub-player01",
                                                      .sign = "sign-77",
                                                      .login_time = "1700000123",
                                                      .lasttime = ""},
                                                     "");

// The callbacks and most of the steps capture this fixture and write into its vectors, which pile
// up over all windows of one test: a second successful login makes delivered.size() 2 unless the
// test clears it.
class LoginWindow : public logintest::LoginFixture {
 protected:
  void SetUp() override {
    LoginFixture::SetUp();
    installSteps();
  }

  // Stand-ins for the real-name form, the notice and the chooser, each with one button.
  void installSteps() {
    // The steps are set on the object that current() returns now. Tests that relaunch the app call
    // this again after configureApp() and before they open the next window.
    auto& steps = WCLoginSteps::current();
    // The form is returned to the window, not added to it here. The login stays paused until the
    // submit button calls done; the rules button calls showRules alone, so reading the rules does
    // not end the step.
    steps.realNameForm = [this](WCLoginVC&, const LoginResult&, WCLoginSteps::Done done,
                                WCLoginSteps::Done showRules) {
      ++realNameForms;
      auto form = std::make_shared<platform::View>(platform::Rect{0, 0, 300, 310});
      form->setBackgroundColor(platform::Color::white());
      auto rules = std::make_shared<Button>(platform::Rect{20, 20, 260, 44});
      rules->setTitle("防沉迷规则", platform::ControlState::Normal);
      // showRules is captured by value because the handler runs at a later tap, long after this
      // call and its parameters are gone.
      rules->addTarget([showRules](platform::Control&) { showRules(); }, platform::ControlEvent::TouchUpInside);
      form->addSubview(rules);
      auto submit = std::make_shared<Button>(platform::Rect{20, 200, 260, 44});
      submit->setTitle("提交实名", platform::ControlState::Normal);
      submit->addTarget([done](platform::Control&) { done(); }, platform::ControlEvent::TouchUpInside);
      form->addSubview(submit);
      return form;
    };
    // Title and address are joined with one space, so a test can check both with a single string.
    steps.rulesPage = [this](const std::string& title, const std::string& url) {
      rulesPages.push_back(title + " " + url);
      return std::make_shared<platform::View>(platform::Rect{0, 0, 300, 100});
    };
    // Unlike the form and the chooser, this step returns nothing: it lays its board on the
    // window's view itself, and so has to take it off again when it is closed.
    steps.notice = [this](WCLoginVC& window, const std::string& content, WCLoginSteps::Done closed) {
      notices.push_back(content);
      auto board = std::make_shared<platform::View>(platform::Rect{40, 40, 300, 300});
      board->setBackgroundColor(platform::Color::white());
      auto text = std::make_shared<platform::Label>(platform::Rect{10, 10, 280, 100});
      text->setText(content);
      board->addSubview(text);
      auto close = std::make_shared<Button>(platform::Rect{20, 200, 260, 44});
      close->setTitle("关闭公告", platform::ControlState::Normal);
      // The board holds the button and the button holds its handler, so a shared pointer in the
      // handler would close a cycle and keep the board alive for good.
      std::weak_ptr<platform::View> weakBoard = board;
      close->addTarget(
          [weakBoard, closed](platform::Control&) {
            // The board goes before closed() runs, so the next step finds the window without the
            // notice lying over it.
            if (auto b = weakBoard.lock()) b->removeFromSuperview();
            closed();
          },
          platform::ControlEvent::TouchUpInside);
      board->addSubview(close);
      window.view()->addSubview(board);
    };
    // The tap reports the same kSub whatever account logged in, which is why tests with different
    // main accounts still deliver the same sub-account.
    steps.subAccountChooser = [](WCLoginVC&, WCLoginSteps::Chosen chosen) {
      auto list = std::make_shared<platform::View>(platform::Rect{0, 0, 300, 314});
      list->setBackgroundColor(platform::Color::white());
      auto pick = std::make_shared<Button>(platform::Rect{20, 100, 260, 44});
      pick->setTitle("进入小号", platform::ControlState::Normal);
      pick->addTarget([chosen](platform::Control&) { chosen(kSub); }, platform::ControlEvent::TouchUpInside);
      list->addSubview(pick);
      return list;
    };
  }

  // Opens the window and lets its first animations and requests finish, so that an automatic login
  // has already been sent when this returns. The caller may drop the result or keep a weak pointer
  // to it.
  std::shared_ptr<WCLoginVC> open() {
    auto login = WCLoginVC::loadAlterLoginVCResultSuccess(
        [this](const std::string& t, const std::string& u, const std::string& s, const std::string& r) {
          delivered.push_back({t, u, s, r});
        },
        [this](const std::string& m, const std::string& c) { failures.push_back({m, c}); });
    driver.settle();
    settle();
    return login;
  }

  // Ticks the agreement of the page on screen unless it is ticked.
  void agree() {
    // The tick may be left from an earlier attempt on the same window, and a blind tap would then
    // take the agreement back.
    auto tick = driver.find<Button>(Query::identifier("agree"));
    if (!tick->isSelected()) driver.tap(tick);
  }
  std::shared_ptr<TextField> field(const std::string& id) { return driver.find<TextField>(Query::identifier(id)); }
  void tapId(const std::string& id) { driver.tap(driver.findById(id)); }
  // Three seconds of virtual time, so that a message of the last step is not still on screen when
  // the next one is looked for.
  void waitForToasts() { advance(3); }

  // Goes from a login reply through the after-login steps the seed asks for.
  void finishAfterLogin(bool realName, bool notice) {
    // The order matters: the reply has to be in before the clock moves, because the delay runs
    // from it, and the second settle lets the requests of the after-login steps come back.
    settle();
    advance(WCLoginVC::kAfterLoginDelay);
    settle();
    // The two flags must match what the seed asks for. A form or notice that is up but not
    // answered here would hold the login before the chooser.
    if (realName) {
      // The rules are opened once per test: rulesPages is not cleared between logins, so a second
      // login goes straight to the submit button.
      if (rulesPages.empty()) driver.tap("防沉迷规则");
      driver.tap("提交实名");
      settle();
    }
    if (notice) {
      driver.tap("关闭公告");
      settle();
    }
    // The choice ends the login: it leads to the success callback, and settling the driver then
    // lets the window finish closing.
    driver.tap("进入小号");
    driver.settle();
  }

  // Sends the login and returns without waiting for the answer. The caller settles or advances the
  // clock, which is what lets the time-out test decide how much time passes.
  void passwordLogin(const std::string& name, const std::string& password) {
    driver.tap("密码登录");
    field("name")->setText(name);
    field("password")->setText(password);
    agree();
    tapId("login");
  }

  int realNameForms = 0;
  std::vector<std::string> rulesPages;
  std::vector<std::string> notices;
  std::vector<WindowDelivered> delivered;
  std::vector<WindowFailed> failures;
};

// Both optional steps are switched on, so a single login has to pass the form, the notice and the
// chooser in that order.
class LoginWindowVerified : public LoginWindow {
 protected:
  void seed(sim::ChannelSeed& s) override {
    s.askRealName = true;
    // The last value is the notice's status: with 0 it is shown once for its id, with 1 at every
    // login.
    s.notice = sim::ChannelNotice{"n-7", "今晚八点停服维护", 0};
  }
};

TEST_F(LoginWindowVerified, APasswordLoginRunsTheRealNameFormNoticeAndChooserAndDeliversTheSubAccount) {
  // Held weakly, so that the test does not keep the window alive itself and expired() further down
  // shows whether the window was really released.
  std::weak_ptr<WCLoginVC> login = open();
  ASSERT_FALSE(login.expired());
  EXPECT_TRUE(channel->calls("login/dologin").empty());  // never logged in: it waits for the player

  passwordLogin(logintest::kPlayer, logintest::kPassword);
  finishAfterLogin(true, true);

  EXPECT_EQ(realNameForms, 1);
  EXPECT_EQ(rulesPages, (std::vector<std::string>{"防沉迷系统详情 " + channel->apiURL("Agreement/Information2")}));
  EXPECT_EQ(notices, (std::vector<std::string>{"今晚八点停服维护"}));
  // The sub-account's time, name and sign; the main login's real-name status.
  EXPECT_EQ(delivered, (std::vector<WindowDelivered>{{"1700000123", "sub-player01", "sign-77", "0"}}));
  EXPECT_TRUE(failures.empty());
  ShareVale& share = ShareVale::sharedInstance();
  // Two identities are stored side by side: the main account with its password under userName and
  // passWord, and the chosen one under subUserName and xiaohao_id. The main one is what the next
  // automatic login uses.
  EXPECT_EQ(share.userName(), "player01");
  EXPECT_EQ(share.passWord(), "secret01");
  EXPECT_EQ(share.loginStyle(), ShareVale::kLoginStyleLoggedIn);
  EXPECT_EQ(share.subUserName(), "sub-player01");
  EXPECT_EQ(share.xiaohao_id(), Value(7));
  EXPECT_EQ(share.noticeId(), "n-7");
  EXPECT_EQ(share.isRz(), "0");
  auto helper = CXRHelperBtn::shared();
  ASSERT_TRUE(helper);
  EXPECT_FALSE(helper->isHidden());
  EXPECT_TRUE(helper->hasTimer());
  EXPECT_TRUE(login.expired());  // closed and released
  EXPECT_FALSE(driver.exists("密码登录"));

  // The next window logs the same account in by itself; the same notice (status 0) is
  // not shown again.
  open();
  // The real-name form comes up again because its submit button just calls done() and registers
  // nothing with the server. The notice does not, since the id "n-7" was kept by the first login.
  finishAfterLogin(true, false);
  EXPECT_EQ(notices.size(), 1u);
  EXPECT_EQ(delivered.size(), 2u);
}

class LoginWindowStandingNotice : public LoginWindow {
 protected:
  // No real-name form here, so the notice is the one step between the login and the chooser.
  void seed(sim::ChannelSeed& s) override { s.notice = sim::ChannelNotice{"n-9", "新区开放", 1}; }
};

TEST_F(LoginWindowStandingNotice, ANoticeWithStatusOneIsShownAtEveryLogin) {
  open();
  passwordLogin(logintest::kPlayer, logintest::kPassword);
  finishAfterLogin(false, true);
  // The first login left the style at logged in and the password stored, so no form has to be
  // filled in for the second.
  open();  // the account logs in by itself
  finishAfterLogin(false, true);
  EXPECT_EQ(notices, (std::vector<std::string>{"新区开放", "新区开放"}));
  EXPECT_EQ(delivered.size(), 2u);
}

TEST_F(LoginWindow, ARefusedLoginShowsTheServersMessageAndKeepsTheWindowOpen) {
  auto login = open();
  passwordLogin(logintest::kPlayer, "wrong-pw");
  settle();
  EXPECT_TRUE(driver.exists("用户名或密码错误"));
  // A refused password login passes on the server's own text with the code "0"; the refused
  // registration further down reports "-8" instead.
  EXPECT_EQ(failures, (std::vector<WindowFailed>{{"用户名或密码错误", "0"}}));
  // The account is stored after a successful login, not when the form is sent, so a wrong password
  // leaves no user name behind for the next launch.
  EXPECT_EQ(ShareVale::sharedInstance().userName(), std::nullopt);
  EXPECT_NE(ShareVale::sharedInstance().loginStyle(), ShareVale::kLoginStyleLoggedIn);
  advance(5);
  EXPECT_TRUE(delivered.empty());
  EXPECT_TRUE(driver.exists("密码登录"));  // the player may try again
  waitForToasts();
  // A refused registration reports its own code whatever the server said.
  driver.tap("一键注册");
  // This name already belongs to an account on the server, which is what makes the registration
  // fail.
  field("registerName")->setText(logintest::kPlayer);
  field("registerPassword")->setText("another1");
  agree();
  tapId("register");
  settle();
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures[1].code, "-8");
  // The wording is left open, but it has to be there and the same text has to be on screen.
  EXPECT_FALSE(failures[1].message.empty());
  EXPECT_TRUE(driver.exists(failures[1].message));
  waitForToasts();

  driver.tap("密码登录");
  // Only the password is typed anew. The name from the refused attempt and the ticked agreement
  // are still on the page, so this also checks that a refusal does not wipe the form.
  field("password")->setText(logintest::kPassword);
  tapId("login");
  finishAfterLogin(false, false);
  EXPECT_EQ(delivered.size(), 1u);
}

TEST_F(LoginWindow, ALoginLostOnTheWayIsReportedWithTheTransportMessageAndStoresNothing) {
  // Builds a fault from the parts a case needs. A status of 0 means "leave the default", so the
  // malformed and the dropped cases do not touch the status at all.
  auto fault = [](int status, std::optional<std::string> body, bool drop) {
    sim::RouteFault f;
    if (status) f.status = status;
    f.body = std::move(body);
    f.dropConnection = drop;
    return f;
  };
  const std::vector<std::pair<const char*, sim::RouteFault>> faults = {
      {"HTTP 500", fault(500, std::nullopt, false)},
      {"malformed body", fault(0, std::string("not a coded body"), false)},
      {"dropped connection", fault(0, std::nullopt, true)},
  };
  open();
  // All rounds run in one window, so each also shows that the window can still be used after the
  // failure before it.
  for (const auto& [what, f] : faults) {
    SCOPED_TRACE(what);
    // Emptied per round so that the size check below means exactly one report for this failure,
    // not a running total.
    failures.clear();
    channel->fault("login/dologin", f);
    passwordLogin(logintest::kPlayer, logintest::kPassword);
    settle();
    ASSERT_EQ(failures.size(), 1u);
    // The three kinds of failure look the same to the player: one fixed message, with neither the
    // status nor the broken body showing through.
    EXPECT_EQ(failures[0].message, "服务器错误");
    EXPECT_TRUE(driver.exists("服务器错误"));
    EXPECT_EQ(ShareVale::sharedInstance().userName(), std::nullopt);
    EXPECT_EQ(ShareVale::sharedInstance().loginStyle(), 0);
    // Lifted at the end of the round, before the next fault is set on the same route.
    channel->clearFault("login/dologin");
    waitForToasts();
    driver.tap("验证码登录");  // back to the first page for the next round
  }
  // A time-out: the client gives up after its own 10 s.
  sim::RouteFault slow;
  // Thirty seconds is well beyond the client's ten, so it is the client that ends the call and not
  // a late answer.
  slow.delay = platform::seconds(30);
  channel->fault("login/dologin", slow);
  failures.clear();
  passwordLogin(logintest::kPlayer, logintest::kPassword);
  // Half a second past the limit of 10 s and far before the answer at 30 s.
  advance(10.5);
  settle();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_FALSE(failures[0].message.empty());
  EXPECT_TRUE(delivered.empty());
  EXPECT_TRUE(driver.exists("密码登录"));
}

TEST_F(LoginWindow, AnSmsCodeLoginCountsDownThirtySecondsAndLogsInWithTheCode) {
  open();
  field("phone")->setText(logintest::kPhone);
  auto code = driver.find<platform::CountDownButton>(Query::identifier("getCode"));
  driver.tap(code);
  settle();
  // The count starts at 30 with the sending, so ten seconds later the title has to read 30 - 10 =
  // 20.
  EXPECT_EQ(code->currentTitle(), "剩余30秒");
  advance(10);
  EXPECT_EQ(code->currentTitle(), "剩余20秒");
  waitForToasts();
  // Read from the simulated server, which has a code for this number because of the request above;
  // without that request there would be nothing to dereference.
  field("code")->setText(*channel->smsCode(logintest::kPhone));
  agree();
  tapId("login");
  finishAfterLogin(false, false);
  // A login by code goes through its own route, not through login/dologin.
  ASSERT_EQ(channel->calls("Login/telregister").size(), 1u);
  EXPECT_TRUE(notices.empty());  // the server has no notice: its content is null
  EXPECT_EQ(delivered, (std::vector<WindowDelivered>{{"1700000123", "sub-player01", "sign-77", "0"}}));
  // What is stored is the account's user name, not the phone number that was typed.
  EXPECT_EQ(ShareVale::sharedInstance().userName(), "player01");
}

// The code's 30 seconds run from its sending, on screen or not: the phone page under the
// user agreement, and the forgotten-password form closed and opened again, show what is
// left and take no second request until they have passed.
TEST_F(LoginWindow, TheCodeCountdownRunsFromTheSendingWhileItsPageIsAway) {
  // Declared before the cases because one of their lambdas refers to it. It is filled by open()
  // below, before any of them runs.
  std::shared_ptr<WCLoginVC> login;
  struct Case {
    const char* name;
    const char* button;
    // Asks for a code on the page of the case.
    std::function<void()> ask;
    // Takes the page away and brings it back.
    std::function<void()> awayAndBack;
  } cases[] = {
      {"the user agreement opened from the phone page", "getCode",
       [this] {
         driver.tap("验证码登录");
         field("phone")->setText(logintest::kPhone);
         tapId("getCode");
       },
       [&, this] {
         tapId("userAgreement");
         driver.settle();
         settle();
         auto* pages = login->navigationController();
         // A failed ASSERT inside a lambda leaves the lambda, not the test, so the checks after
         // awayAndBack() would still run.
         ASSERT_EQ(pages->viewControllers().size(), 2u) << "the agreement is on screen";
         driver.tap(pages->topViewController()->navigationItem().leftBarButtonItem()->customView());
         driver.settle();
       }},
      {"the forgotten-password form closed and opened again", "resetGetCode",
       [this] {
         driver.tap("密码登录");
         driver.settle();
         tapId("forget");
         field("resetPhone")->setText(logintest::kPhone);
         tapId("resetGetCode");
       },
       [this] {
         tapId("resetClose");
         // This second passes while the form is closed. It has to count too, so the title read
         // afterwards must have dropped by it.
         advance(1);
         tapId("forget");
       }},
  };
  login = open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The server's list of calls runs on over both cases, so each compares with the number it
    // started from.
    const std::size_t sent = channel->calls("Sdkhome/yzm").size();
    c.ask();
    settle();
    ASSERT_EQ(channel->calls("Sdkhome/yzm").size(), sent + 1);
    const platform::TimePoint sentAt = platform::currentClock().now();
    advance(3);
    c.awayAndBack();
    // Measured, not assumed to be 3: leaving the page and coming back takes virtual time of its
    // own, a second or more in the second case.
    const double gone = platform::toSeconds(platform::currentClock().now() - sentAt);
    auto code = driver.find<platform::CountDownButton>(Query::identifier(c.button));
    EXPECT_FALSE(code->isEnabled());
    // The title shows whole seconds and the passed time is cut down, so with 4.2 s gone it reads
    // 30 - 4 = 26.
    EXPECT_EQ(code->currentTitle(), "剩余" + std::to_string(30 - static_cast<int>(gone)) + "秒");
    EXPECT_THROW(driver.tap(code), platform::UIDriverError);
    // Moves to one millisecond before the end, where the button must still refuse, and then over
    // it. Together the two steps pin the wait to 30 s from the sending.
    advance(29.999 - gone);
    EXPECT_FALSE(code->isEnabled());
    advance(0.001);
    EXPECT_TRUE(code->isEnabled()) << "30 s after the sending a code can be asked for again";
    EXPECT_EQ(code->currentTitle(), "重新获取");
    // The tap on the disabled button above sent nothing, so the case's one request is still the
    // last.
    EXPECT_EQ(channel->calls("Sdkhome/yzm").size(), sent + 1);
  }
}

TEST_F(LoginWindow, OneTapRegistrationSavesAScreenshotThenLogsInAndARefusedSaveStillLogsIn) {
  for (bool allowed : {true, false}) {
    SCOPED_TRACE(allowed ? "photos allowed" : "photos refused");
    platform::PhotoAlbum::current().setAuthorizationStatus(allowed ? platform::PhotoAuthorizationStatus::Authorized
                                                                   : platform::PhotoAuthorizationStatus::Denied);
    // The album keeps its photos between the rounds, so the second round starts with the one saved
    // in the first.
    const std::size_t photosBefore = platform::PhotoAlbum::current().photos().size();
    platform::LogCapture logs;
    channel->clearCalls();
    // As after a logout, so the window waits for the player.
    ShareVale::sharedInstance().setLoginStyle(ShareVale::kLoginStyleLoggedOut);
    open();
    // A swipe to the third page selects its tab.
    auto pager = driver.find<platform::ScrollView>(Query::identifier("loginPager"));
    // A page is 300 wide, so two swipes end at 600, the third page.
    driver.scroll(pager, 300, 0);
    driver.scroll(pager, 300, 0);
    driver.settle();
    EXPECT_EQ(pager->contentOffset().x, 600);
    EXPECT_TRUE(driver.find<Button>(Query::text("一键注册"))->isSelected());
    // The name is the one the window proposed, and the test registers it unchanged. Everything
    // below is checked against this value because it is not known beforehand.
    const std::string suggested = field("registerName")->text();
    ASSERT_FALSE(suggested.empty());
    field("registerPassword")->setText("newpass1");
    agree();
    tapId("register");
    settle();
    ASSERT_TRUE(channel->account(suggested));
    if (allowed) {
      EXPECT_TRUE(driver.exists("注册成功，已截图"));
      ASSERT_EQ(platform::PhotoAlbum::current().photos().size(), photosBefore + 1);
      EXPECT_TRUE(channel->calls("login/dologin").empty());  // a second to read the toast
      advance(WCLoginVC::kAfterScreenshotDelay);
      settle();
    } else {
      EXPECT_FALSE(driver.exists("注册成功，已截图"));
      EXPECT_TRUE(logs.contains("the screenshot was not saved"));
      EXPECT_EQ(platform::PhotoAlbum::current().photos().size(), photosBefore);
    }
    // In the refused round the clock was not advanced before this line: without a picture there is
    // no message to read, and the login follows the registration directly.
    ASSERT_EQ(channel->calls("login/dologin").size(), 1u);
    EXPECT_EQ(channel->calls("login/dologin")[0].params["z"].stringValue(), suggested);
    finishAfterLogin(false, false);
    EXPECT_EQ(ShareVale::sharedInstance().userName(), suggested);
    EXPECT_EQ(ShareVale::sharedInstance().passWord(), "newpass1");
    waitForToasts();
  }
  EXPECT_EQ(delivered.size(), 2u);
}

TEST_F(LoginWindow, TheLastAccountLogsInByItselfOnTheNextLaunchButNotAfterALogout) {
  open();
  passwordLogin(logintest::kPlayer, logintest::kPassword);
  finishAfterLogin(false, false);
  ASSERT_EQ(delivered.size(), 1u);

  // The calls are cleared after the relaunch and before open(), so the count below covers this
  // launch alone.
  app.relaunch();
  configureApp();
  installSteps();
  channel->clearCalls();
  open();  // no tap
  settle();
  ASSERT_EQ(channel->calls("login/dologin").size(), 1u);
  finishAfterLogin(false, false);
  EXPECT_EQ(delivered.size(), 2u);

  // With automatic login switched off the window waits, though the style is 1.
  ShareVale::sharedInstance().setIsNotAutoLogin(true);
  app.relaunch();
  configureApp();
  installSteps();
  channel->clearCalls();
  open();
  advance(5);
  EXPECT_TRUE(channel->calls("login/dologin").empty());
  EXPECT_EQ(ShareVale::sharedInstance().loginStyle(), ShareVale::kLoginStyleLoggedIn);
  passwordLogin(logintest::kPlayer, logintest::kPassword);
  finishAfterLogin(false, false);
  EXPECT_EQ(delivered.size(), 3u);
  // Switched back so that the wait checked below is due to the logout and not to this setting.
  ShareVale::sharedInstance().setIsNotAutoLogin(false);

  // After a logout the next window waits for the player.
  VorlixSDK::LoginOut();
  settle();
  EXPECT_EQ(ShareVale::sharedInstance().loginStyle(), ShareVale::kLoginStyleLoggedOut);
  app.relaunch();
  configureApp();
  installSteps();
  channel->clearCalls();
  auto waiting = open();
  settle();
  advance(5);
  EXPECT_TRUE(channel->calls("login/dologin").empty());
  EXPECT_TRUE(driver.exists("密码登录"));
  ASSERT_TRUE(waiting);
}

// A second account the player may switch to.
class LoginWindowTwoAccounts : public LoginWindow {
 protected:
  static constexpr const char* kOtherPlayer = "player02";
  static constexpr const char* kOtherPassword = "secret02";
  // Added to the accounts the seed already has, so the usual player can still log in first.
  void seed(sim::ChannelSeed& s) override {
    s.accounts.push_back({.userName = kOtherPlayer, .password = kOtherPassword, .phone = "13800000002"});
  }
  // Also empties the recorded results, so the counts in a round start from zero after each
  // relaunch. The clearing of calls comes last among the app's steps, to leave out whatever
  // starting up sent.
  void relaunchApp() {
    app.relaunch();
    configureApp();
    installSteps();
    channel->clearCalls();
    delivered.clear();
    failures.clear();
  }
};

// Every keychain call fails while its lock file cannot be opened; the items stay as they were.
class RefusingKeychain {
 public:
  RefusingKeychain() : lock_(platform::Keychain::shared().file().string() + ".lock") {
    // A lock file left by earlier calls has to go first, since a directory cannot be created where
    // a regular file stands.
    std::filesystem::remove(lock_);
    std::filesystem::create_directories(lock_);
  }
  ~RefusingKeychain() { std::filesystem::remove_all(lock_); }
  // A copy would share the path, and whichever was destroyed first would end the refusal for the
  // other.
  RefusingKeychain(const RefusingKeychain&) = delete;
  RefusingKeychain& operator=(const RefusingKeychain&) = delete;

 private:
  std::filesystem::path lock_;
};

// The next window logs in by itself only with the account's own password: not with the
// one a keychain that refused a new account's password still holds, not with an empty
// one from a keychain file that was damaged. It waits for the player instead.
TEST_F(LoginWindowTwoAccounts, NoAutomaticLoginWithoutTheAccountsOwnReadablePassword) {
  enum class Spoil { RefusedAtLogin, RefusedAtHandOver, DamagedFile };
  const std::pair<const char*, Spoil> cases[] = {
      {"a login whose password the keychain refused", Spoil::RefusedAtLogin},
      {"a box-app hand-over whose password the keychain refused", Spoil::RefusedAtHandOver},
      {"a damaged keychain file", Spoil::DamagedFile},
  };
  for (const auto& [what, spoil] : cases) {
    SCOPED_TRACE(what);
    relaunchApp();
    // The rounds share the stored state, so an account left from the round before could log in by
    // itself and spoil the manual login that follows.
    ShareVale::sharedInstance().setLoginStyle(ShareVale::kLoginStyleLoggedOut);
    open();
    passwordLogin(logintest::kPlayer, logintest::kPassword);
    finishAfterLogin(false, false);
    ASSERT_EQ(delivered.size(), 1u);
    ASSERT_EQ(ShareVale::sharedInstance().loginStyle(), ShareVale::kLoginStyleLoggedIn);

    switch (spoil) {
      case Spoil::RefusedAtLogin: {
        VorlixSDK::LoginOut();
        settle();
        // Created after the logout and gone at the end of this case, so just the second login
        // meets the refusal. The relaunch below reads the keychain normally and finds the first
        // account's password.
        RefusingKeychain refusing;
        open();
        passwordLogin(kOtherPlayer, kOtherPassword);
        finishAfterLogin(false, false);
        ASSERT_EQ(delivered.size(), 2u) << "the login itself goes on";
        break;
      }
      case Spoil::RefusedAtHandOver: {
        RefusingKeychain refusing;
        // The scheme ends in the game id, or in nothing when none is set. The rest is a marker,
        // the name and the password joined by "&", as in "VOR_QUICK&player02&secret02".
        const std::string scheme = "VorlixOrviPayScheme" + ShareVale::sharedInstance().gameID().value_or("");
        VorlixSDK::application_handleOpenURL(platform::Application::sharedApplication(),
                                             scheme + "://VOR_QUICK&" + kOtherPlayer + "&" + kOtherPassword);
        // The name has already changed although the password was refused: the store now names
        // player02 while the keychain still holds secret01, the mismatch this case is about.
        ASSERT_EQ(ShareVale::sharedInstance().userName(), kOtherPlayer);
        break;
      }
      case Spoil::DamagedFile: {
        // The stream is a temporary, so the cut-off JSON is written and the file closed by the end
        // of this statement, before the app starts again.
        std::ofstream(platform::Keychain::shared().file(), std::ios::trunc) << "{\"items\": [";
        break;
      }
    }

    relaunchApp();
    open();
    advance(5);
    settle();
    EXPECT_TRUE(channel->calls("login/dologin").empty()) << channel->calls("login/dologin").size();
    // An attempt that was made and refused would show up here, so this tells waiting apart from a
    // failed automatic login.
    EXPECT_TRUE(failures.empty());
    EXPECT_TRUE(driver.exists("密码登录")) << "the window waits for the player";
  }
}

TEST_F(LoginWindow, WithTheHelperButtonHiddenALoginStillStartsItsTimer) {
  ShareVale::sharedInstance().setIsHideSuspend(true);
  open();
  passwordLogin(logintest::kPlayer, logintest::kPassword);
  finishAfterLogin(false, false);
  ASSERT_EQ(delivered.size(), 1u);
  auto helper = CXRHelperBtn::shared();
  ASSERT_TRUE(helper);
  // Either form of hiding counts: the button may be marked hidden or may not be in a window at
  // all.
  EXPECT_TRUE(helper->isHidden() || !helper->window());
  EXPECT_TRUE(helper->hasTimer());
}

TEST_F(LoginWindow, TheAgreementLinksOpenTheirPagesAboveTheLoginWindow) {
  auto login = open();
  // More than one page may carry this link, so the first match is taken.
  driver.tap(driver.findAll(Query::identifier("privacy"))[0]);
  driver.settle();
  auto nav = login->navigationController();
  ASSERT_TRUE(nav);
  ASSERT_EQ(nav->viewControllers().size(), 2u);
  auto page = std::dynamic_pointer_cast<WCSuWebVC>(nav->viewControllers().back());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->name(), "隐私协议");
  EXPECT_EQ(page->url(), channel->apiURL("User/yinsi"));
  EXPECT_TRUE(page->isShowSuperVc());
  // Takes the page off the stack, which goes from two controllers back to the login window alone.
  page->goBack();
  driver.settle();
  EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(LoginWindow, TappingTheSelectedTabChangesNothing) {
  open();
  auto first = driver.find<Button>(Query::text("验证码登录"));
  auto pager = driver.find<platform::ScrollView>(Query::identifier("loginPager"));
  driver.tap(first);
  EXPECT_TRUE(first->isSelected());
  EXPECT_EQ(pager->contentOffset().x, 0);
  driver.tap("密码登录");
  // The second tab lies one page width of 300 to the right; the tap on the tab already selected
  // had left the offset at 0.
  EXPECT_EQ(pager->contentOffset().x, 300);
  EXPECT_FALSE(first->isSelected());
}

}  // namespace
