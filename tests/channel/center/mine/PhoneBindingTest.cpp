// Binding and unbinding the account's phone from the mine page, against the simulated
// channel server through the headless UI on the virtual clock: the SMS code with its
// 30-second countdown, the checks made before anything is sent, the masked number the
// page shows, and refusals and failures that keep the form as it was typed.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "channel/center/mine/WCSuBangView.h"
#include "channel/center/mine/WCSuJieView.h"
#include "channel/core/ShareVale.h"
#include "channel/login/panels/WCSuForgetView.h"
#include "channel/core/net/CXRSdpNetTool.h"
#include "channel/core/net/NetWorkManager.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/ui/CountDownButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "tests/channel/center/mine/MineTestSupport.h"

using channel::WCSuBangView;
using channel::WCSuJieView;
using channel::WCSuUserVC;
using platform::Value;

namespace {

constexpr const char* kCode = "Sdkhome/yzm";
constexpr const char* kBind = "Sdkhome/bdtel";
constexpr const char* kUnbind = "Sdkhome/jiebang";
constexpr const char* kNewPhone = "13912345678";

class PhoneBindingTest : public minetest::MineTest {
 protected:
  // The mine page with the row's form up.
  void openForm() {
    openMine();
    driver.tap(driver.findById("WCSuUserVC.phoneRow"));
  }
  std::shared_ptr<platform::CountDownButton> codeButton(const std::string& form) {
    return driver.find<platform::CountDownButton>(platform::Query::identifier(form + ".codeBtn"));
  }
  void type(const std::string& identifier, const std::string& text) {
    driver.typeInto(driver.findById(identifier), text);
  }
  std::string serverPhone() { return channel->account(coupontest::kUser)->phone; }
  bool covered() { return mine->coverView()->superview() != nullptr; }
  // A request the server never answers ends at the coded calls' limit.
  void endUnanswered(const char* path, std::size_t asked, const std::optional<sim::RouteFault>& fault) {
    if (!fault || fault->delay == platform::Duration::zero()) return;
    ASSERT_TRUE(platform::mainLoop().runUntil([&] { return requestsTo(path) == asked; }));
    advance(platform::toSeconds(channel::NetWorkManager::kTimeout) + 0.1);
  }
};

TEST_F(PhoneBindingTest, BindingSendsACodeCountsDownAndShowsTheMaskedNumber) {
  openForm();
  ASSERT_EQ(mine->bangView()->superview(), mine->coverView().get());
  EXPECT_TRUE(covered());
  type("WCSuBangView.numF", kNewPhone);
  driver.pressReturn();
  EXPECT_TRUE(mine->bangView()->codeF.lock()->isFirstResponder()) << "the return key moves on to the code";
  auto button = codeButton("WCSuBangView");
  driver.tap(button);
  settle();
  ASSERT_EQ(channel->calls(kCode).size(), 1u);
  EXPECT_FALSE(channel->calls(kCode)[0].coded);
  EXPECT_EQ(channel->calls(kCode)[0].params, (Value{{"sj", kNewPhone}, {"username", ""}, {"type", "4"}}));
  EXPECT_TRUE(driver.exists("验证码已发送"));
  EXPECT_FALSE(button->isEnabled());
  EXPECT_EQ(button->currentTitle(), "剩余30秒");
  advance(1);
  EXPECT_EQ(button->currentTitle(), "剩余29秒");
  advance(28);
  EXPECT_FALSE(button->isEnabled());
  advance(1);
  EXPECT_TRUE(button->isEnabled());
  EXPECT_EQ(button->currentTitle(), "重新获取");

  type("WCSuBangView.codeF", *channel->smsCode(kNewPhone, "4"));
  driver.tap(driver.findById("WCSuBangView.commitBtn"));
  settle();
  ASSERT_EQ(channel->calls(kBind).size(), 1u);
  EXPECT_TRUE(channel->calls(kBind)[0].coded);
  EXPECT_EQ(channel->calls(kBind)[0].params, (Value{{"username", "player01"},
                                                    {"tel", kNewPhone},
                                                    {"newcode", *channel->smsCode(kNewPhone, "4")},
                                                    {"appid", "1001"},
                                                    {"cpsId", "77"}}));
  EXPECT_TRUE(driver.exists(WCSuUserVC::kBound));
  EXPECT_EQ(textOf("WCSuUserVC.mobileTitleL"), "更换手机号");
  EXPECT_EQ(textOf("WCSuUserVC.mobileL"), "139****5678");
  EXPECT_TRUE(mine->isBang());
  EXPECT_FALSE(covered()) << "the form closes with its cover";
  EXPECT_EQ(serverPhone(), kNewPhone);
  EXPECT_EQ(mine->bangView()->numF.lock()->text(), "") << "closing clears the form";
  EXPECT_EQ(mine->bangView()->codeF.lock()->text(), "");
}

TEST_F(PhoneBindingTest, TheMaskKeepsTheFirstThreeAndTheCharactersFromTheEighth) {
  EXPECT_EQ(WCSuBangView::maskedPhone("13912345678"), "139****5678");
  EXPECT_EQ(WCSuBangView::maskedPhone("１３９１２３４５６７８"), "１３９****５６７８") << "whole characters";
  EXPECT_EQ(WCSuBangView::maskedPhone("139"), "139****");
  EXPECT_EQ(WCSuBangView::maskedPhone(""), "****");
}

// A wrong number length or an empty code is refused before any request; a code request
// goes out with whatever number was typed.
TEST_F(PhoneBindingTest, ABindWithoutElevenCharactersOrACodeIsRefusedBeforeAnyRequest) {
  struct Case {
    const char* phone;
    const char* code;
    const char* toast;
  } cases[] = {
      {"1391234567", "123456", WCSuBangView::kCheckPhone},
      {"139123456789", "123456", WCSuBangView::kCheckPhone},
      {"", "123456", WCSuBangView::kCheckPhone},
      {kNewPhone, "", WCSuBangView::kEnterCode},
  };
  openForm();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.phone) + "/" + c.code);
    mine->bangView()->numF.lock()->setText(c.phone);
    mine->bangView()->codeF.lock()->setText(c.code);
    driver.tap(driver.findById("WCSuBangView.commitBtn"));
    settle();
    EXPECT_TRUE(driver.exists(c.toast));
    EXPECT_TRUE(covered());
    advance(5);
  }
  EXPECT_EQ(requestsTo(kBind), 0u);

  // The code request does not check the number; the server refuses it, and the button
  // comes back at once.
  mine->bangView()->numF.lock()->setText("1391234567");
  auto button = codeButton("WCSuBangView");
  driver.tap(button);
  settle();
  ASSERT_EQ(channel->calls(kCode).size(), 1u);
  EXPECT_EQ(channel->calls(kCode)[0].params["sj"].stringValue(), "1391234567");
  EXPECT_TRUE(driver.exists("手机号格式错误"));
  EXPECT_TRUE(button->isEnabled());
  EXPECT_EQ(button->currentTitle(), "获取验证码");
}

// The player asks for a code with a number cut short, puts it right and asks again
// before the first answer: the refusal of the first lands during the second's
// countdown, which goes on; the code that was sent still binds.
TEST_F(PhoneBindingTest, ACodeRefusalThatLandsDuringTheCountdownLeavesItRunning) {
  openForm();
  sim::RouteFault late = sim::RouteFault::heldUntilReleased();
  late.times = 1;
  channel->fault(kCode, late);
  auto button = codeButton("WCSuBangView");
  type("WCSuBangView.numF", "1391234567");
  driver.tap(button);
  ASSERT_TRUE(platform::mainLoop().runUntil([&] { return channel->heldCount() == 1; }));
  mine->bangView()->numF.lock()->setText(kNewPhone);
  driver.tap(button);
  ASSERT_TRUE(platform::mainLoop().runUntil([&] { return button->isCounting(); }));
  advance(1);

  ASSERT_EQ(channel->releaseHeld(), 1u);
  ASSERT_TRUE(platform::mainLoop().runUntil([&] { return driver.exists("手机号格式错误"); }));
  EXPECT_EQ(button->currentTitle(), "剩余29秒");
  EXPECT_FALSE(button->isEnabled());
  EXPECT_THROW(driver.tap(button), platform::UIDriverError);
  advance(29);
  EXPECT_EQ(button->currentTitle(), "重新获取");
  EXPECT_TRUE(button->isEnabled());
  EXPECT_EQ(requestsTo(kCode), 2u);

  ASSERT_TRUE(channel->smsCode(kNewPhone, "4"));
  type("WCSuBangView.codeF", *channel->smsCode(kNewPhone, "4"));
  driver.tap(driver.findById("WCSuBangView.commitBtn"));
  settle();
  EXPECT_EQ(textOf("WCSuUserVC.mobileL"), "139****5678");
}

// The code's 30 seconds run from its sending, whatever becomes of the form: closed and
// opened again, or opened on a mine page made anew (the user center closed and opened),
// it shows what is left and takes no second request until they have passed.
TEST_F(PhoneBindingTest, TheCodeCountdownRunsFromTheSendingWhereverTheFormGoes) {
  struct Case {
    const char* name;
    const char* form;
    bool bound;
    bool newPage;
  } cases[] = {
      {"bind form closed and opened again", "WCSuBangView", false, false},
      {"unbind form closed and opened again", "WCSuJieView", true, false},
      {"bind form opened on a new mine page", "WCSuBangView", false, true},
      {"unbind form opened on a new mine page", "WCSuJieView", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string form = c.form;
    bindPhone(c.bound ? minetest::kPhone : "");
    openForm();
    if (!c.bound) type("WCSuBangView.numF", kNewPhone);
    const std::size_t sent = requestsTo(kCode);
    driver.tap(codeButton(form));
    settle();
    ASSERT_EQ(requestsTo(kCode), sent + 1);
    advance(3);
    driver.tap(driver.findById(form + ".closeBtn"));
    advance(2);
    if (c.newPage)
      openForm();
    else
      driver.tap(driver.findById("WCSuUserVC.phoneRow"));
    auto button = codeButton(form);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->currentTitle(), "剩余25秒") << "what is left of the count";
    EXPECT_THROW(driver.tap(button), platform::UIDriverError);
    advance(24);
    EXPECT_EQ(button->currentTitle(), "剩余1秒");
    EXPECT_FALSE(button->isEnabled());
    advance(1);
    EXPECT_TRUE(button->isEnabled()) << "30 s after the sending a code can be asked for again";
    EXPECT_EQ(button->currentTitle(), "重新获取");
    EXPECT_EQ(requestsTo(kCode), sent + 1);
    if (!c.bound) type("WCSuBangView.numF", kNewPhone);  // closing cleared it
    driver.tap(button);
    settle();
    EXPECT_EQ(requestsTo(kCode), sent + 2);
    EXPECT_EQ(button->currentTitle(), "剩余30秒");
    advance(31);
    driver.tap(driver.findById(form + ".closeBtn"));
  }
}

// A code's wait belongs to the account whose page sent it: another account logged in
// on the same phone asks for its own code at once (as does the login window's
// forgotten-password form), and the first account, logged in again within the 30
// seconds, finds its wait where it was.
TEST_F(PhoneBindingTest, ACodeCountOfOneAccountHoldsNoOtherAccount) {
  constexpr const char* kOther = "player02";
  constexpr const char* kOtherPhone = "13700000002";
  channel->withState([](sim::ChannelState& state) {
    state.data().accounts.push_back({.userName = kOther, .password = "secret02"});
  });
  struct Case {
    const char* name;
    const char* row;
    const char* button;
    const char* phoneField;  // where the player types the number, if anywhere
    bool bound;
  } cases[] = {
      {"bind", "WCSuUserVC.phoneRow", "WCSuBangView.codeBtn", "WCSuBangView.numF", false},
      {"unbind", "WCSuUserVC.phoneRow", "WCSuJieView.codeBtn", nullptr, true},
      {"password reset", "WCSuUserVC.forgetRow", "resetGetCode", "resetPhone", true},
  };
  auto logInAs = [this](const std::string& user) {
    nav.reset();
    mine.reset();
    window->setRootViewController(game);
    settle();
    channel::ShareVale::sharedInstance().setUserName(user);
  };
  auto openOn = [this](const Case& c, const char* phone) {
    openMine();
    driver.tap(driver.findById(c.row));
    if (c.phoneField) type(c.phoneField, phone);
    return driver.find<platform::CountDownButton>(platform::Query::identifier(c.button));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bindPhone(c.bound ? minetest::kPhone : "");
    channel->withState([&](sim::ChannelState& state) { state.account(kOther)->phone = c.bound ? kOtherPhone : ""; });
    logInAs(coupontest::kUser);
    const std::size_t sent = requestsTo(kCode);
    auto button = openOn(c, c.bound ? minetest::kPhone : kNewPhone);
    driver.tap(button);
    ASSERT_TRUE(platform::mainLoop().runUntil([&] { return button->isCounting(); }));
    const platform::TimePoint sentAt = platform::currentClock().now();
    ASSERT_EQ(requestsTo(kCode), sent + 1);
    advance(3);

    logInAs(kOther);
    auto other = openOn(c, c.bound ? kOtherPhone : "13912340000");
    EXPECT_TRUE(other->isEnabled()) << "the other account's code is its own";
    EXPECT_EQ(other->currentTitle(), "获取验证码");
    if (other->isEnabled()) driver.tap(other);
    settle();
    EXPECT_EQ(requestsTo(kCode), sent + 2);
    EXPECT_EQ(other->currentTitle(), "剩余30秒");
    advance(2);
    if (std::string(c.button) == "resetGetCode") {
      auto loginWindowForm = channel::WCSuForgetView::make();
      EXPECT_FALSE(loginWindowForm->codeBtn.lock()->isCounting()) << "the login window's form asks before any login";
    }

    logInAs(coupontest::kUser);
    auto first = openOn(c, "");
    EXPECT_FALSE(first->isEnabled()) << "the first account's wait survives the logout";
    const int gone = static_cast<int>(platform::toSeconds(platform::currentClock().now() - sentAt));
    ASSERT_LT(gone, 29);
    EXPECT_EQ(first->currentTitle(), "剩余" + std::to_string(30 - gone) + "秒");
    advance(31);
  }
}

// The player closes the form while its commit is out, and opens it again: the answer
// belongs to the form that was closed and leaves the one now open as the player has it
// (no toast, no closing); a binding the server made still shows on the page.
TEST_F(PhoneBindingTest, ACommitAnsweredAfterTheFormClosedLeavesTheReopenedFormAlone) {
  struct Case {
    const char* name;
    bool bound;
    bool accepted;
    const char* toast;
  } cases[] = {
      {"bind refused", false, false, "验证码错误或已过期"},
      {"bind accepted", false, true, nullptr},
      {"unbind refused", true, false, "验证码错误或已过期"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string form = c.bound ? "WCSuJieView" : "WCSuBangView";
    const char* path = c.bound ? kUnbind : kBind;
    bindPhone(c.bound ? minetest::kPhone : "");
    openForm();
    std::string code = "000000";
    if (c.accepted) {
      type("WCSuBangView.numF", kNewPhone);
      driver.tap(codeButton(form));
      settle();
      code = channel->smsCode(kNewPhone, "4").value_or("");
      advance(31);
    }
    if (!c.bound && !c.accepted) type("WCSuBangView.numF", kNewPhone);
    type(form + ".codeF", code);
    sim::RouteFault held = sim::RouteFault::heldUntilReleased();
    held.times = 1;
    channel->fault(path, held);
    driver.tap(driver.findById(form + ".commitBtn"));
    ASSERT_TRUE(platform::mainLoop().runUntil([&] { return channel->heldCount() == 1; }));
    driver.tap(driver.findById(form + ".closeBtn"));
    driver.tap(driver.findById("WCSuUserVC.phoneRow"));
    type(form + ".codeF", "12");
    ASSERT_EQ(channel->releaseHeld(), 1u);
    settle();
    EXPECT_TRUE(covered()) << "the form open now stays";
    EXPECT_EQ(driver.find<platform::TextField>(platform::Query::identifier(form + ".codeF"))->text(), "12");
    if (c.toast) {
      EXPECT_FALSE(driver.exists(c.toast)) << "no answer of the closed form is shown over this one";
    }
    if (c.accepted) {
      EXPECT_EQ(serverPhone(), kNewPhone);
      EXPECT_EQ(textOf("WCSuUserVC.mobileL"), "139****5678") << "the page shows what the server did";
    }
    advance(1);
    EXPECT_TRUE(covered());
    driver.tap(driver.findById(form + ".closeBtn"));
    advance(5);
    channel->clearFault(path);
  }
}

// Every refusal and failure leaves the form up with what was typed, and binds nothing;
// once the server is well, the same form binds with a code it sent.
TEST_F(PhoneBindingTest, ARefusedOrFailedBindKeepsTheForm) {
  struct Case {
    const char* name;
    std::optional<Value> reply;
    std::optional<sim::RouteFault> fault;
    const char* toast;
  } cases[] = {
      {"wrong code", {}, {}, "验证码错误或已过期"},
      {"refused", Value{{"a", 0}, {"b", "绑定次数过多"}}, {}, "绑定次数过多"},
      {"HTTP 500",
       {},
       sim::RouteFault::withStatus(500, "<html>Internal Server Error</html>"),
       WCSuBangView::kServerError},
      {"dropped connection", {}, sim::RouteFault::dropped(), WCSuBangView::kServerError},
      {"body that does not decode", {}, sim::RouteFault::malformed("garbage"), WCSuBangView::kServerError},
      {"time-out", {}, sim::RouteFault::hanging(), WCSuBangView::kServerError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    openForm();
    if (c.reply) channel->script(kBind, *c.reply, 1);
    if (c.fault) channel->fault(kBind, *c.fault);
    type("WCSuBangView.numF", kNewPhone);
    type("WCSuBangView.codeF", "000000");
    driver.tap(driver.findById("WCSuBangView.commitBtn"));
    endUnanswered(kBind, 1, c.fault);
    settle();
    EXPECT_TRUE(driver.exists(c.toast));
    EXPECT_TRUE(covered());
    EXPECT_EQ(mine->bangView()->numF.lock()->text(), kNewPhone);
    EXPECT_EQ(mine->bangView()->codeF.lock()->text(), "000000");
    EXPECT_EQ(textOf("WCSuUserVC.mobileL"), "去绑定");
    EXPECT_EQ(serverPhone(), "");

    if (!c.fault) continue;
    channel->clearFault(kBind);
    advance(5);  // the toast goes
    driver.tap(codeButton("WCSuBangView"));
    settle();
    ASSERT_TRUE(channel->smsCode(kNewPhone, "4"));
    mine->bangView()->codeF.lock()->setText(*channel->smsCode(kNewPhone, "4"));
    driver.tap(driver.findById("WCSuBangView.commitBtn"));
    settle();
    EXPECT_TRUE(driver.exists(WCSuUserVC::kBound));
    EXPECT_FALSE(covered());
    EXPECT_EQ(textOf("WCSuUserVC.mobileL"), "139****5678");
    EXPECT_EQ(serverPhone(), kNewPhone);
  }
}

TEST_F(PhoneBindingTest, UnbindingSendsTheCodeToTheBoundPhoneAndLeavesThePageUnbound) {
  bindPhone(minetest::kPhone);
  openForm();
  ASSERT_EQ(mine->jieView()->superview(), mine->coverView().get()) << "a bound phone opens the unbind form";
  EXPECT_EQ(mine->bangView()->superview(), nullptr);

  driver.tap(driver.findById("WCSuJieView.commitBtn"));
  EXPECT_TRUE(driver.exists(WCSuJieView::kEnterCode));
  EXPECT_EQ(requestsTo(kUnbind), 0u);

  auto button = codeButton("WCSuJieView");
  driver.tap(button);
  settle();
  ASSERT_EQ(channel->calls(kCode).size(), 1u);
  EXPECT_EQ(channel->calls(kCode)[0].params, (Value{{"sj", ""}, {"username", "player01"}, {"type", "7"}}));
  EXPECT_FALSE(button->isEnabled());
  const auto code = channel->smsCode(minetest::kPhone, "7");
  ASSERT_TRUE(code.has_value()) << "the server sent it to the bound phone";
  advance(5);  // the toast goes

  type("WCSuJieView.codeF", "999999");
  driver.tap(driver.findById("WCSuJieView.commitBtn"));
  settle();
  EXPECT_TRUE(driver.exists("验证码错误或已过期"));
  EXPECT_EQ(mine->jieView()->codeF.lock()->text(), "999999");
  EXPECT_TRUE(covered());

  advance(5);
  mine->jieView()->codeF.lock()->setText(*code);
  driver.tap(driver.findById("WCSuJieView.commitBtn"));
  settle();
  ASSERT_EQ(channel->calls(kUnbind).size(), 2u);
  EXPECT_EQ(channel->calls(kUnbind)[1].params,
            (Value{{"code", *code}, {"username", "player01"}, {"appid", "1001"}, {"cpsId", "77"}}));
  EXPECT_TRUE(driver.exists(WCSuUserVC::kUnbindDone));
  EXPECT_FALSE(covered());
  EXPECT_FALSE(mine->isBang());
  EXPECT_EQ(textOf("WCSuUserVC.mobileTitleL"), "手机绑定");
  EXPECT_EQ(textOf("WCSuUserVC.mobileL"), "去绑定");
  EXPECT_EQ(serverPhone(), "");
  EXPECT_EQ(mine->jieView()->codeF.lock()->text(), "");

  driver.tap(driver.findById("WCSuUserVC.phoneRow"));
  EXPECT_EQ(mine->bangView()->superview(), mine->coverView().get()) << "now it binds";
}

// A failed unbind keeps the form, the code typed and the binding; closing clears the
// code, and once the server is well the same code unbinds.
TEST_F(PhoneBindingTest, AFailedUnbindKeepsTheFormAndTheBinding) {
  struct Case {
    const char* name;
    sim::RouteFault fault;
  } cases[] = {
      {"time-out", sim::RouteFault::hanging()},
      {"HTTP 500", sim::RouteFault::withStatus(500, "<html>Internal Server Error</html>")},
      {"malformed body", sim::RouteFault::malformed("x12_34_5")},
      {"dropped connection", sim::RouteFault::dropped()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    bindPhone(minetest::kPhone);
    openForm();
    driver.tap(codeButton("WCSuJieView"));
    settle();
    const auto code = channel->smsCode(minetest::kPhone, "7");
    ASSERT_TRUE(code);
    advance(5);  // the toast goes
    channel->fault(kUnbind, c.fault);
    type("WCSuJieView.codeF", *code);
    driver.tap(driver.findById("WCSuJieView.commitBtn"));
    endUnanswered(kUnbind, 1, c.fault);
    settle();
    EXPECT_TRUE(driver.exists(WCSuJieView::kServerError));
    EXPECT_TRUE(covered());
    EXPECT_EQ(mine->jieView()->codeF.lock()->text(), *code);
    EXPECT_TRUE(mine->isBang());
    EXPECT_EQ(textOf("WCSuUserVC.mobileL"), WCSuBangView::maskedPhone(minetest::kPhone));
    EXPECT_EQ(serverPhone(), minetest::kPhone);

    driver.tap(driver.findById("WCSuJieView.closeBtn"));
    EXPECT_FALSE(covered());
    EXPECT_EQ(mine->jieView()->codeF.lock()->text(), "");

    channel->clearFault(kUnbind);
    advance(5);
    driver.tap(driver.findById("WCSuUserVC.phoneRow"));
    ASSERT_EQ(mine->jieView()->superview(), mine->coverView().get());
    type("WCSuJieView.codeF", *code);
    driver.tap(driver.findById("WCSuJieView.commitBtn"));
    settle();
    EXPECT_TRUE(driver.exists(WCSuUserVC::kUnbindDone));
    EXPECT_FALSE(mine->isBang());
    EXPECT_EQ(serverPhone(), "");
  }
}

}  // namespace
