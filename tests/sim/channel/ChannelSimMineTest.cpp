// The simulated server's mine-page family on its own: every path refuses an unknown
// account, a phone binds only with the bind code sent to it and only to one account,
// the unbind code goes to the account's own bound phone, and each code is taken once.
#include <string>

#include "tests/sim/channel/ChannelFixture.h"

namespace channeltest {
namespace {

using ChannelSimMineTest = ChannelFixture;

TEST_F(ChannelSimMineTest, EveryPathRefusesAnUnknownAccount) {
  // All paths get the same full set of fields, each using what it needs, so an unknown account is
  // the reason left for the refusal and not a missing field.
  for (const char* path :
       {"sdkhomexiao/index", "Sdkhome/bdtel", "Sdkhome/jiebang", "Sdkhome/myxiaohao", "Sdkhome/editxiaohao"}) {
    SCOPED_TRACE(path);
    Value reply = call(path, {{"username", "nobody"},
                              {"tel", "13900000002"},
                              {"newcode", "1"},
                              {"code", "1"},
                              {"xiaohao", "xh1"},
                              {"nickname", "新"}});
    EXPECT_EQ(reply["a"].intValue(), 0);
    EXPECT_EQ(reply["b"].stringValue(), "用户不存在");
  }
}

TEST_F(ChannelSimMineTest, APhoneBindsOnlyWithItsOwnCodeAndToOneAccount) {
  channel.withState([](sim::ChannelState& state) {
    // The new account has no phone, while player01 starts with 13800000001 bound. The test needs
    // one of each.
    state.data().accounts.push_back(sim::ChannelAccount{.userName = "player02", .password = "secret02"});
  });
  auto bind = [&](const std::string& user, const std::string& phone, const std::string& code) {
    return call("Sdkhome/bdtel", {{"username", user}, {"tel", phone}, {"newcode", code}});
  };
  // For a phone already bound to someone, the server refuses to send a bind code (type "4") at
  // all, before any code is entered.
  EXPECT_EQ(form("Sdkhome/yzm", {{"sj", "13800000001"}, {"username", ""}, {"type", "4"}})["b"].stringValue(),
            "该手机号已绑定其他账号");
  // Must succeed before the next line, which dereferences the optional code without a check.
  ASSERT_EQ(form("Sdkhome/yzm", {{"sj", "13900000002"}, {"username", ""}, {"type", "4"}})["a"].intValue(), 1);
  const std::string code = *channel.smsCode("13900000002", "4");
  // The code is looked up by the phone it was sent to, so it fails for another number. This failed
  // attempt does not use it up: the same code still works below.
  EXPECT_EQ(bind("player02", "13900000003", code)["b"].stringValue(), "验证码错误或已过期") << "another phone";
  // The code was not sent to this phone either, yet the answer names the binding, so that check
  // comes before the one of the code.
  EXPECT_EQ(bind("player02", "13800000001", code)["b"].stringValue(), "该手机号已绑定其他账号");
  // One digit short. The format error also comes ahead of the code check.
  EXPECT_EQ(bind("player02", "1390000000", code)["b"].stringValue(), "手机号格式错误");
  EXPECT_EQ(bind("player02", "13900000002", code)["a"].intValue(), 1);
  EXPECT_EQ(channel.account("player02")->phone, "13900000002");
  // The page shows the first three and last four digits, with four stars between them.
  EXPECT_EQ(call("sdkhomexiao/index", {{"username", "player02"}})["c"]["uinfo"]["mobile"].stringValue(), "139****0002");
  // The account and phone are the same as in the successful bind, so the used code is what fails
  // here.
  EXPECT_EQ(bind("player02", "13900000002", code)["b"].stringValue(), "验证码错误或已过期") << "taken once";
}

TEST_F(ChannelSimMineTest, TheUnbindCodeGoesToTheAccountsBoundPhone) {
  channel.withState([](sim::ChannelState& state) {
    state.data().accounts.push_back(sim::ChannelAccount{.userName = "player02", .password = "secret02"});
  });
  // An unbind code (type "7") is asked for with an empty "sj": the server takes the phone from the
  // account, and player02 has none.
  const Value noPhone = form("Sdkhome/yzm", {{"sj", ""}, {"username", "player02"}, {"type", "7"}});
  EXPECT_EQ(noPhone["a"].intValue(), 0);
  EXPECT_EQ(noPhone["b"].stringValue(), "该账号未绑定手机号");
  // Unbinding checks for a bound phone before it looks at the code, so the answer is about the
  // phone and not about a wrong code.
  EXPECT_EQ(call("Sdkhome/jiebang", {{"username", "player02"}, {"code", "1"}})["b"].stringValue(),
            "该账号未绑定手机号");

  ASSERT_EQ(form("Sdkhome/yzm", {{"sj", ""}, {"username", "player01"}, {"type", "7"}})["a"].intValue(), 1);
  // The request named no phone, so finding the code under player01's bound number proves where it
  // was sent.
  const auto code = channel.smsCode("13800000001", "7");
  ASSERT_TRUE(code.has_value());
  // A wrong code is refused without spoiling the real one, which is accepted on the next line.
  EXPECT_EQ(call("Sdkhome/jiebang", {{"username", "player01"}, {"code", "000000"}})["a"].intValue(), 0);
  EXPECT_EQ(call("Sdkhome/jiebang", {{"username", "player01"}, {"code", *code}})["a"].intValue(), 1);
  // Unbinding clears the phone to empty text, and the mine page then shows an empty number instead
  // of a masked one.
  EXPECT_EQ(channel.account("player01")->phone, "");
  const Value home = call("sdkhomexiao/index", {{"username", "player01"}});
  EXPECT_EQ(home["c"]["uinfo"]["ismobile"].intValue(), 0);
  EXPECT_EQ(home["c"]["uinfo"]["mobile"].stringValue(), "");
}

}  // namespace
}  // namespace channeltest
