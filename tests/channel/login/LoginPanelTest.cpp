// The login panels on screen: each panel's input rules in order, the SMS code button's
// 30-second wait, the suggested name of the registration page, the forgotten-password
// form and the box-app hand-over.
#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "channel/core/ShareVale.h"
#include "channel/core/net/NetWorkManager.h"
#include "channel/core/ui/UIViewExtension.h"
#include "channel/login/panels/WCPhoneLoginView.h"
#include "channel/login/panels/WCPwdLoginView.h"
#include "channel/login/panels/WCQuickLoginView.h"
#include "channel/login/panels/WCRandomLoginView.h"
#include "channel/login/panels/WCSuForgetView.h"
#include "platform/ui/Button.h"
#include "platform/ui/CountDownButton.h"
#include "platform/ui/InstalledApps.h"
#include "platform/ui/TextField.h"
#include "sim/channel/BoxApp.h"
#include "tests/channel/login/LoginPanelFixture.h"

using namespace channel;
using platform::Button;
using platform::CountDownButton;
using platform::TextField;
using platform::UIDriverError;

namespace {

sim::RouteFault serverError() {
  sim::RouteFault fault;
  fault.status = 500;
  return fault;
}

// Every way the server can fail a panel's request.
struct PanelFault {
  const char* name;
  sim::RouteFault fault;
  bool timesOut;  // virtual time runs just past the client's time-out
};
const PanelFault kPanelFaults[] = {
    {"time-out", sim::RouteFault::hanging(), true},
    {"HTTP 500", sim::RouteFault::withStatus(500, "<html><body>Internal Server Error</body></html>"), false},
    {"malformed body", sim::RouteFault::malformed("x12_34_5"), false},
    {"dropped connection", sim::RouteFault::dropped(), false},
};

class LoginPanels : public logintest::LoginFixture {
 protected:
  // Without `andSettle` the panel's own request may still be out.
  template <class T>
  std::shared_ptr<T> show(const std::string& nib, bool andSettle = true) {
    auto panel = std::dynamic_pointer_cast<T>(UIViewExtension::ViewFromXib(nib));
    EXPECT_NE(panel, nullptr);
    if (!panel) return nullptr;
    panel->setFrame(platform::Rect{10, 100, panel->frame().size.width, panel->frame().size.height});
    game->view()->addSubview(panel);
    if (andSettle) settle();
    return panel;
  }
  std::size_t requestsTo(const std::string& path) const {
    return channel->requests(std::string(sim::ChannelSim::kApiPrefix) + path).size();
  }
  // The failed request has reached the server and its failure has come back.
  void awaitFailure(const PanelFault& f, const std::string& path, std::size_t before) {
    ASSERT_TRUE(platform::mainLoop().runUntil([&] { return requestsTo(path) > before; }));
    if (f.timesOut) advance(platform::toSeconds(NetWorkManager::kTimeout) + 0.1);
    settle();
  }
  std::shared_ptr<TextField> field(const std::string& id) { return driver.find<TextField>(platform::Query::identifier(id)); }
  std::shared_ptr<Button> button(const std::string& id) { return driver.find<Button>(platform::Query::identifier(id)); }
};

struct RuleCase {
  const char* nib;
  bool tick;
  std::string first, second, third;
  const char* message;  // nullptr: the input passes
};

// Each panel names the ids of its fields and of the button that checks them.
struct PanelIds {
  std::vector<std::string> fields;
  std::string submit;
  std::vector<std::string> messages;
};

PanelIds idsOf(const std::string& nib) {
  if (nib == "WCPhoneLoginView") return {{"phone", "code"}, "login", {"请确认用户协议", "请检查手机号", "输入验证码"}};
  if (nib == "WCPwdLoginView") return {{"name", "password"}, "login", {"用户名不少于6位", "请输入密码", "请确认用户协议"}};
  if (nib == "WCRandomLoginView")
    return {{"registerName", "registerPassword"}, "register", {"请确认用户协议", "用户名不少于6位", "密码不能少于6位"}};
  return {{"resetPhone", "newPassword", "resetCode"}, "resetCommit", {"请输入正确的手机号", "密码不少于6位", "请输入验证码"}};
}

TEST_F(LoginPanels, EachPanelChecksItsInputInOrderAndSendsNothingUntilItPasses) {
  const std::vector<RuleCase> cases = {
      {"WCPhoneLoginView", false, "1380000000", "", "", "请确认用户协议"},
      {"WCPhoneLoginView", true, "1380000000", "1234", "", "请检查手机号"},
      {"WCPhoneLoginView", true, "138000000011", "1234", "", "请检查手机号"},
      {"WCPhoneLoginView", true, "13800000001", "", "", "输入验证码"},
      {"WCPhoneLoginView", true, "13800000001", "1234", "", nullptr},
      // The password page reports a short name or a missing password before the tick.
      {"WCPwdLoginView", false, "abcde", "", "", "用户名不少于6位"},
      {"WCPwdLoginView", false, "abcdef", "", "", "请输入密码"},
      {"WCPwdLoginView", false, "abcdef", "1", "", "请确认用户协议"},
      {"WCPwdLoginView", true, "abcdef", "1", "", nullptr},
      // Lengths count UTF-16 units: five Han characters are short, three emoji are six units.
      {"WCPwdLoginView", true, "玩家名五个", "1", "", "用户名不少于6位"},
      {"WCPwdLoginView", true, "😀😀😀", "1", "", nullptr},
      {"WCRandomLoginView", false, "abc", "1", "", "请确认用户协议"},
      {"WCRandomLoginView", true, "abcde", "123456", "", "用户名不少于6位"},
      {"WCRandomLoginView", true, "abcdef", "1", "", "密码不能少于6位"},
      {"WCRandomLoginView", true, "abcdef", "123456", "", nullptr},
      {"WCSuForgetView", false, "1380000000", "1", "", "请输入正确的手机号"},
      {"WCSuForgetView", false, "13800000001", "12345", "", "密码不少于6位"},
      {"WCSuForgetView", false, "13800000001", "123456", "", "请输入验证码"},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(std::string(c.nib) + " " + c.first + "/" + c.second + " -> " + (c.message ? c.message : "pass"));
    auto panel = show<WCLoginPanel>(c.nib);
    ASSERT_TRUE(panel);
    std::vector<std::pair<std::string, std::string>> handed;
    panel->loginBlock = [&](const std::string& a, const std::string& b) { handed.emplace_back(a, b); };
    const PanelIds ids = idsOf(c.nib);
    const std::string values[] = {c.first, c.second, c.third};
    for (std::size_t i = 0; i < ids.fields.size(); ++i) field(ids.fields[i])->setText(values[i]);
    if (c.tick) driver.tap(button("agree"));
    channel->clearCalls();
    driver.tap(button(ids.submit));
    settle();
    for (const std::string& m : ids.messages) EXPECT_EQ(driver.exists(m), c.message && m == c.message) << m;
    if (c.message) {
      EXPECT_TRUE(handed.empty());
      EXPECT_TRUE(channel->calls().empty());
    } else {
      EXPECT_EQ(handed, (std::vector<std::pair<std::string, std::string>>{{c.first, c.second}}));
    }
    panel->removeFromSuperview();
    advance(3);  // the toast leaves
  }
}

TEST_F(LoginPanels, TheCodeButtonWaitsThirtySecondsAfterASentCodeAndIsRestoredWhenTheRequestFails) {
  auto panel = show<WCPhoneLoginView>("WCPhoneLoginView");
  auto code = driver.find<CountDownButton>(platform::Query::identifier("getCode"));

  // A short number is refused before anything is sent; the tick is not needed.
  field("phone")->setText("1380000000");
  driver.tap(code);
  EXPECT_TRUE(driver.exists("请检查手机号"));
  EXPECT_TRUE(channel->calls("Sdkhome/yzm").empty());
  advance(3);

  field("phone")->setText(logintest::kPhone);
  driver.tap(code);
  settle();
  ASSERT_EQ(channel->calls("Sdkhome/yzm").size(), 1u);
  EXPECT_EQ(channel->calls("Sdkhome/yzm")[0].params["type"].stringValue(), "8");
  EXPECT_TRUE(driver.exists("验证码已发送"));
  EXPECT_EQ(code->currentTitle(), "剩余30秒");
  EXPECT_FALSE(code->isEnabled());
  advance(1);
  EXPECT_EQ(code->currentTitle(), "剩余29秒");
  EXPECT_THROW(driver.tap(code), UIDriverError);  // no second code while it counts
  advance(28);
  EXPECT_EQ(code->currentTitle(), "剩余1秒");
  advance(1);
  EXPECT_EQ(code->currentTitle(), "重新获取");
  EXPECT_TRUE(code->isEnabled());
  EXPECT_EQ(channel->calls("Sdkhome/yzm").size(), 1u);

  // The code logs in: the panel hands it on with the phone.
  std::vector<std::string> handed;
  panel->loginBlock = [&](const std::string& a, const std::string& b) { handed = {a, b}; };
  field("code")->setText(*channel->smsCode(logintest::kPhone));
  driver.tap(button("agree"));
  driver.tap(button("login"));
  EXPECT_EQ(handed, (std::vector<std::string>{logintest::kPhone, *channel->smsCode(logintest::kPhone)}));

  channel->fault("Sdkhome/yzm", serverError());
  driver.tap(code);
  settle();
  EXPECT_EQ(code->currentTitle(), "获取验证码");
  EXPECT_TRUE(code->isEnabled());
  EXPECT_FALSE(code->isCounting());
}

// The player taps 获取验证码 twice before the first answer: one request is refused, but
// its answer lands while the other's countdown runs. The countdown goes on untouched,
// the refusal is shown, and no third request can be sent before the count ends.
TEST_F(LoginPanels, ACodeRequestThatFailsDuringTheCountdownLeavesItRunning) {
  constexpr const char* kRefusal = "操作过于频繁";
  sim::RouteFault refused = sim::RouteFault::heldUntilReleased();
  refused.body = std::string(R"({"a":0,"b":")") + kRefusal + "\"}";
  refused.contentType = "application/json";
  refused.times = 1;
  struct Case {
    const char* name;
    bool firstRefused;  // else the second
  } cases[] = {{"the second request's refusal comes after the first started the count", false},
               {"the first request's refusal comes after the second started the count", true}};

  show<WCPhoneLoginView>("WCPhoneLoginView");
  auto code = driver.find<CountDownButton>(platform::Query::identifier("getCode"));
  field("phone")->setText(logintest::kPhone);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = requestsTo("Sdkhome/yzm");
    if (c.firstRefused) channel->fault("Sdkhome/yzm", refused);
    driver.tap(code);
    if (c.firstRefused) {
      ASSERT_TRUE(platform::mainLoop().runUntil([&] { return channel->heldCount() == 1; }));
    } else {
      // The server has answered the first request, but the answer waits in the main
      // queue until the second tap is made.
      for (int waited = 0; waited < 10000 && requestsTo("Sdkhome/yzm") == before; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ASSERT_EQ(requestsTo("Sdkhome/yzm"), before + 1);
      channel->fault("Sdkhome/yzm", refused);
    }
    ASSERT_FALSE(code->isCounting());
    driver.tap(code);
    ASSERT_TRUE(platform::mainLoop().runUntil([&] { return code->isCounting() && channel->heldCount() == 1; }));
    advance(1);
    EXPECT_EQ(code->currentTitle(), "剩余29秒");

    ASSERT_EQ(channel->releaseHeld(), 1u);
    ASSERT_TRUE(platform::mainLoop().runUntil([&] { return driver.exists(kRefusal); }));
    EXPECT_EQ(code->currentTitle(), "剩余29秒");
    EXPECT_FALSE(code->isEnabled());
    EXPECT_TRUE(code->isCounting());
    EXPECT_THROW(driver.tap(code), UIDriverError);
    advance(28);
    EXPECT_EQ(code->currentTitle(), "剩余1秒");
    advance(1);
    EXPECT_EQ(code->currentTitle(), "重新获取");
    EXPECT_TRUE(code->isEnabled());
    EXPECT_EQ(requestsTo("Sdkhome/yzm"), before + 2);
  }
}

TEST_F(LoginPanels, TheRegistrationPageFillsInTheServersSuggestedNameOnlyWhenItComes) {
  show<WCRandomLoginView>("WCRandomLoginView");
  ASSERT_EQ(channel->calls("login/oneRegister").size(), 1u);
  EXPECT_EQ(channel->calls("login/oneRegister")[0].params["z"].stringValue(), "1001");
  EXPECT_EQ(field("registerName")->text(), "vx100001");

  channel->script("login/oneRegister", platform::Value{{"z", 0}, {"b", "taken"}});
  auto second = show<WCRandomLoginView>("WCRandomLoginView");
  EXPECT_EQ(second->nameF.lock()->text(), "");
  second->removeFromSuperview();
  channel->clearScripts();

  // A suggestion that comes after the player typed a name of their own leaves it: the
  // page registers the name the player sees.
  sim::RouteFault held = sim::RouteFault::heldUntilReleased();
  held.times = 1;
  channel->fault("login/oneRegister", held);
  auto late = show<WCRandomLoginView>("WCRandomLoginView", /*andSettle=*/false);
  ASSERT_TRUE(platform::mainLoop().runUntil([&] { return channel->heldCount() == 1; }));
  driver.typeInto(field("registerName"), "myname");
  ASSERT_EQ(channel->releaseHeld(), 1u);
  settle();
  driver.typeText("01");
  EXPECT_EQ(late->nameF.lock()->text(), "myname01");
}

// No suggestion is no message: the name field is the player's to fill, the stored name
// stays, and the next registration page the player opens gets the server's suggestion.
TEST_F(LoginPanels, ASuggestedNameTheServerFailsLeavesTheFieldToThePlayer) {
  ShareVale::sharedInstance().setUserName(std::string(logintest::kPlayer));
  for (const PanelFault& f : kPanelFaults) {
    SCOPED_TRACE(f.name);
    channel->fault("login/oneRegister", f.fault);
    const std::size_t before = requestsTo("login/oneRegister");
    auto panel = show<WCRandomLoginView>("WCRandomLoginView", /*andSettle=*/false);
    awaitFailure(f, "login/oneRegister", before);
    EXPECT_EQ(panel->nameF.lock()->text(), "");
    EXPECT_FALSE(driver.exists("服务器错误"));
    panel->nameF.lock()->setText("myname01");
    EXPECT_EQ(ShareVale::sharedInstance().userName(), logintest::kPlayer);

    channel->clearFault("login/oneRegister");
    auto again = show<WCRandomLoginView>("WCRandomLoginView");
    EXPECT_EQ(requestsTo("login/oneRegister"), before + 2);
    EXPECT_FALSE(again->nameF.lock()->text().empty());
    EXPECT_EQ(panel->nameF.lock()->text(), "myname01") << "the page the player typed on keeps the name";
    panel->removeFromSuperview();
    again->removeFromSuperview();
  }
}

TEST_F(LoginPanels, TheForgottenPasswordFormClosesHalfASecondAfterASuccessAndStaysOpenOtherwise) {
  ShareVale::sharedInstance().setUserName(std::string("player01"));
  auto pwdPage = show<WCPwdLoginView>("WCPwdLoginView");
  auto card = std::make_shared<platform::View>(platform::Rect{10, 100, 300, 310});
  EXPECT_EQ(pwdPage->nameF.lock()->text(), "player01");  // the last account's name
  pwdPage->loginView = card;
  driver.tap(button("forget"));
  game->view()->addSubview(card);  // the card holds the pages, so it lies above them
  auto form = pwdPage->forgetView();
  ASSERT_TRUE(form->isDescendantOfView(card.get()));

  field("resetPhone")->setText(logintest::kPhone);
  driver.tap(button("resetGetCode"));
  settle();
  EXPECT_EQ(channel->calls("Sdkhome/yzm").back().params["type"].stringValue(), "5");
  advance(3);  // toasts leave before the next tap

  // A wrong code: the server's message, the form stays.
  field("newPassword")->setText("newpass1");
  field("resetCode")->setText("000000");
  driver.tap(button("resetCommit"));
  settle();
  EXPECT_TRUE(driver.exists("验证码错误或已过期"));
  advance(3);
  EXPECT_TRUE(form->superview());

  // A server in trouble, with or without an answer that decodes, or none at all: the form
  // says so and stays.
  std::vector<PanelFault> faults(std::begin(kPanelFaults), std::end(kPanelFaults));
  faults.push_back({"HTTP 500 without a body", serverError(), false});
  faults.push_back({"error page", sim::RouteFault::withStatus(502, "<html><body>Bad Gateway</body></html>"), false});
  faults.push_back({"cut body", sim::RouteFault::malformed("H4sIAAAA"), false});
  for (const PanelFault& f : faults) {
    SCOPED_TRACE(f.name);
    channel->fault("Sdkhome/forgetpassword", f.fault);
    const std::size_t before = requestsTo("Sdkhome/forgetpassword");
    driver.tap(button("resetCommit"));
    awaitFailure(f, "Sdkhome/forgetpassword", before);
    EXPECT_TRUE(driver.exists("服务器错误"));
    EXPECT_EQ(channel->account("player01")->password, logintest::kPassword);
    EXPECT_TRUE(form->superview());
    channel->clearFault("Sdkhome/forgetpassword");
    advance(3);
  }

  field("resetCode")->setText(*channel->smsCode(logintest::kPhone, "5"));
  driver.tap(button("resetCommit"));
  settle();
  EXPECT_TRUE(driver.exists("密码修改成功"));
  EXPECT_EQ(channel->account("player01")->password, "newpass1");
  advance(0.4);
  EXPECT_TRUE(form->superview());
  advance(0.1);
  EXPECT_FALSE(form->superview());
  EXPECT_EQ(form->numF.lock()->text(), "");
  EXPECT_EQ(form->codeF.lock()->text(), "");
}

TEST_F(LoginPanels, ReturnWalksTheFieldsTheEyeShowsThePasswordAndATapOutsideLowersTheKeyboard) {
  const std::vector<std::pair<const char*, std::vector<std::string>>> chains = {
      {"WCPhoneLoginView", {"phone", "code"}},
      {"WCPwdLoginView", {"name", "password"}},
      {"WCRandomLoginView", {"registerName", "registerPassword"}},
      {"WCSuForgetView", {"resetPhone", "newPassword", "resetCode"}},
  };
  for (const auto& [nib, ids] : chains) {
    SCOPED_TRACE(nib);
    auto panel = show<WCLoginPanel>(nib);
    driver.tap(field(ids[0]));
    for (std::size_t i = 1; i < ids.size(); ++i) {
      driver.pressReturn();
      EXPECT_TRUE(field(ids[i])->isFirstResponder()) << ids[i];
    }
    driver.pressReturn();  // the last field only resigns
    for (const std::string& id : ids) EXPECT_FALSE(field(id)->isFirstResponder()) << id;
    driver.tap(field(ids[0]));
    panel->touchesBegan({});
    EXPECT_FALSE(field(ids[0])->isFirstResponder());
    panel->removeFromSuperview();
  }

  auto page = show<WCRandomLoginView>("WCRandomLoginView");
  EXPECT_TRUE(field("registerPassword")->isSecureTextEntry());
  driver.tap(button("eye"));
  EXPECT_FALSE(field("registerPassword")->isSecureTextEntry());
  driver.tap(button("eye"));
  EXPECT_TRUE(field("registerPassword")->isSecureTextEntry());
  EXPECT_FALSE(button("agree")->isSelected());
  driver.tap(button("agree"));
  EXPECT_TRUE(button("agree")->isSelected());
  driver.tap(button("agree"));
  EXPECT_FALSE(button("agree")->isSelected());

  // The links open the agreement pages under the SDK API base.
  std::vector<std::string> opened;
  page->protocolBlock = [&](const std::string& url, const std::string& title) { opened.push_back(title + " " + url); };
  driver.tap(button("userAgreement"));
  driver.tap(button("privacy"));
  EXPECT_EQ(opened, (std::vector<std::string>{"用户协议 " + channel->apiURL("Agreement/xieyi"),
                                              "隐私协议 " + channel->apiURL("User/yinsi")}));
}

// The player closes the forgotten-password form while its reset is out and opens it
// again: the answer belongs to the form that was closed. It neither toasts over the
// form now open nor closes it half a second later with what the player typed since.
TEST_F(LoginPanels, AResetAnsweredAfterTheFormClosedLeavesTheReopenedFormAlone) {
  struct Case {
    const char* name;
    bool accepted;
    const char* toast;
  } cases[] = {
      {"accepted", true, "密码修改成功"},
      {"refused", false, "验证码错误或已过期"},
  };
  auto pwdPage = show<WCPwdLoginView>("WCPwdLoginView");
  auto card = std::make_shared<platform::View>(platform::Rect{10, 100, 300, 310});
  pwdPage->loginView = card;
  game->view()->addSubview(card);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pwdPage->forgetPwd();  // the card covers the link here
    field("resetPhone")->setText(logintest::kPhone);
    std::string code = "000000";
    if (c.accepted) {
      driver.tap(button("resetGetCode"));
      settle();
      code = channel->smsCode(logintest::kPhone, "5").value_or("");
      advance(31);
    }
    field("newPassword")->setText("newpass1");
    field("resetCode")->setText(code);
    sim::RouteFault held = sim::RouteFault::heldUntilReleased();
    held.times = 1;
    channel->fault("Sdkhome/forgetpassword", held);
    driver.tap(button("resetCommit"));
    ASSERT_TRUE(platform::mainLoop().runUntil([&] { return channel->heldCount() == 1; }));
    driver.tap(button("resetClose"));
    pwdPage->forgetPwd();  // the card covers the link here
    field("resetPhone")->setText("13900000002");
    ASSERT_EQ(channel->releaseHeld(), 1u);
    settle();
    advance(1);
    auto form = pwdPage->forgetView();
    EXPECT_TRUE(form->superview()) << "the form open now stays";
    EXPECT_EQ(field("resetPhone")->text(), "13900000002");
    EXPECT_FALSE(driver.exists(c.toast));
    if (c.accepted) {
      EXPECT_EQ(channel->account("player01")->password, "newpass1") << "the server reset it all the same";
    }
    driver.tap(button("resetClose"));
    advance(3);
  }
}

TEST_F(LoginPanels, TheBoxButtonOpensTheBoxAppOrElseItsDownloadPageWithTheChannelId) {
  show<WCQuickLoginView>("WCQuickLoginView");
  driver.tap("盒子一键登录");
  settle();
  auto& opened = platform::InstalledApps::current().openedURLs();
  ASSERT_FALSE(opened.empty());
  EXPECT_EQ(opened.back(), channel->webBase() + "/cdcloud/welcome/box?ag=77");

  // With the box app installed the login is handed to it with the game id.
  wctest::writeInfoPlist(app, platform::Value{{"LSApplicationQueriesSchemes", platform::Value::array({"pexaBox"})}});
  sim::BoxApp box(app.process());
  driver.tap("盒子一键登录");
  settle();
  ASSERT_FALSE(box.launches().empty());
  EXPECT_EQ(box.launches()[0].url, "pexaBox://quickLogin&2001");
  EXPECT_EQ(box.launches()[0].gameId, "2001");
}

}  // namespace
