/*
 * Sends HTTP requests to a simulated channel server and checks both the answers and what the
 * server has kept afterwards. Fixture helpers build the requests: coded calls, plain form posts
 * and page fetches. The `channel` object then gives direct access to accounts, text codes, logged
 * calls and reports, so a test can compare a reply with the state behind it. State carries over
 * from one step to the next within a test, so the order of the calls matters. The last test uses
 * no fixture: it builds a server from a seed and encodes its own requests.
 */
#include <algorithm>
#include <set>

#include "platform/security/crypto.h"
#include "tests/sim/channel/ChannelFixture.h"

namespace channeltest {
namespace {

using sim::ChannelSim;
using sim::RouteFault;

using ChannelSimTest = ChannelFixture;

// Follows one account through a password login, two token logins and a set of refusals, then
// checks the call log, which holds refused requests as well as accepted ones.
TEST_F(ChannelSimTest, PasswordLoginAnswersTheLoginKeysAndRefusesAWrongPassword) {
  Value reply = login("player01", "secret01");
  EXPECT_EQ(reply["z"], Value(1));
  EXPECT_EQ(reply["b"], Value("player01"));
  EXPECT_EQ(reply["c"], Value("secret01"));
  EXPECT_EQ(reply["e"], Value("1700000000"));
  EXPECT_EQ(reply["d"], Value(ChannelSim::taskSign("player01", "1700000000")));
  EXPECT_EQ(reply["url"], Value("pexaBox://tasks"));
  EXPECT_EQ(reply["nrz"], Value("0"));
  EXPECT_EQ(reply["rz"], Value("0"));
  EXPECT_FALSE(reply["sid"].stringValue().empty());
  std::optional<std::string> token;
  // The token is copied out of the callback so it can be used for the calls further down.
  // Comparing it with the reply shows that the server stored the same token it handed out.
  channel.withState([&](sim::ChannelState& state) { token = state.token("player01"); });
  EXPECT_EQ(reply["tk"].stringValue(), token.value_or("none"));

  // The token logs the same account in again, and is replaced by a new one.
  Value again = call("Login/auto_login", {{"z", "player01"}, {"b", ""}, {"tk", *token}});
  EXPECT_EQ(again["z"], Value(1));
  // The token login issued a new token, so sending the first one a second time gets the
  // expired-login message. A client has to save the token from each successful login.
  EXPECT_NE(again["tk"], reply["tk"]);
  EXPECT_EQ(call("Login/auto_login", {{"z", "player01"}, {"tk", *token}})["x"], Value("登录已过期，请重新登录"));

  // A wrong password and an unknown account get the same message, so the reply does not reveal
  // whether the name exists. An empty password has a message of its own.
  struct Case {
    const char* what;
    std::string name, password, message;
  } refusals[] = {
      {"wrong password", "player01", "secret02", "用户名或密码错误"},
      {"unknown account", "nobody00", "secret01", "用户名或密码错误"},
      {"no password", "player01", "", "用户名或密码不能为空"},
  };
  for (const auto& c : refusals) {
    Value refused = login(c.name, c.password);
    EXPECT_EQ(refused["z"], Value(0)) << c.what;
    EXPECT_EQ(refused["x"], Value(c.message)) << c.what;
  }
  // One accepted login and three refusals make four entries. The token logins went to another path
  // and are not counted here. Entry 0 is the accepted login and entry 1 the first refusal, which
  // is why it carries secret02.
  auto logged = channel.calls("login/dologin");
  ASSERT_EQ(logged.size(), 1u + std::size(refusals));
  EXPECT_EQ(logged[0].params["e"], Value("IDFA-1"));
  EXPECT_EQ(logged[1].params["b"], Value("secret02"));
  EXPECT_TRUE(logged[0].coded);
}

// A suggested name must be long enough to pass registration, and the account made with it must
// work for an ordinary login.
TEST_F(ChannelSimTest, RegistrationAndOneTapNamesMakeAccountsThatLogIn) {
  Value suggested = call("login/oneRegister", {{"z", "1001"}});
  EXPECT_EQ(suggested["z"], Value(1));
  std::string name = suggested["b"].stringValue();
  EXPECT_GE(name.size(), 6u);
  // Nothing was registered between the two requests, so the server must avoid repeating a
  // suggestion by itself, not just avoid names already taken.
  EXPECT_NE(call("login/oneRegister", {{"z", "1001"}})["b"], suggested["b"]);

  Value registered = call("login/register", {{"z", name}, {"b", "pass123"}, {"h", "17.0"}});
  EXPECT_EQ(registered, Value({{"z", 1}, {"b", name}, {"c", "pass123"}, {"d", "注册成功"}}));
  EXPECT_EQ(login(name, "pass123")["z"], Value(1));

  // The first row reuses the name registered just above, so it depends on that call having
  // succeeded. The other two sit one below the limit of six: "short" and "12345" have five
  // characters each.
  struct Case {
    std::string name, password, message;
  } refusals[] = {{name, "pass123", "用户名已存在"}, {"short", "pass123", "用户名不少于6位"}, {"longname1", "12345", "密码不少于6位"}};
  for (const auto& c : refusals) {
    Value refused = call("login/register", {{"z", c.name}, {"b", c.password}});
    EXPECT_EQ(refused["z"], Value(0)) << c.message;
    EXPECT_EQ(refused["d"], Value(c.message));
  }
}

// Checks that names and codes stay distinct when the server has many requests open at once, which
// calls made one after another would not show.
TEST_F(ChannelSimTest, CallsInFlightTogetherGetDistinctNamesAndCodes) {
  constexpr int kCalls = 12;
  std::vector<std::optional<platform::HttpResult>> names(kCalls), codes(kCalls);
  // All 24 requests are sent before the loop below waits for any of them. Each callback captures
  // its index by value, because `i` has moved on by the time the answer arrives, and writes to its
  // own slot in a vector that is already full size.
  for (int i = 0; i < kCalls; ++i) {
    platform::HttpRequest suggest("POST", channel.apiURL("login/oneRegister"));
    suggest.body = platform::toBytes(encode({{"z", "1001"}}));
    platform::HttpClient::shared().send(suggest, platform::mainQueue(),
                                        [&names, i](const platform::HttpResult& r) { names[i] = r; });
    platform::HttpRequest sms("POST", channel.apiURL("Sdkhome/yzm"));
    sms.headers.add("Content-Type", "application/x-www-form-urlencoded");
    // Adding 1000 keeps the suffix at four digits, so the numbers run from 13900001000 to
    // 13900001011 and each has the eleven digits of a phone number.
    sms.body = platform::toBytes("sj=1390000" + std::to_string(1000 + i) + "&type=8");
    platform::HttpClient::shared().send(sms, platform::mainQueue(),
                                        [&codes, i](const platform::HttpResult& r) { codes[i] = r; });
  }
  auto allIn = [](const auto& results) {
    return std::all_of(results.begin(), results.end(), [](const auto& r) { return r.has_value(); });
  };
  // The callbacks are delivered on the main queue, so the loop has to run for the slots to fill.
  // This is an assertion that stops the test because the code below dereferences every name
  // result.
  ASSERT_TRUE(platform::mainLoop().runUntil([&] { return allIn(names) && allIn(codes); }, platform::seconds(30)));
  std::set<std::string> distinctNames, distinctCodes;
  for (int i = 0; i < kCalls; ++i) {
    distinctNames.insert((*decodeReply(names[i]->response.bodyText(), keys).json)["b"].stringValue());
    // Missing codes all turn into the same empty string, so two of them would already leave the
    // set smaller than 12.
    distinctCodes.insert(channel.smsCode("1390000" + std::to_string(1000 + i)).value_or(""));
  }
  EXPECT_EQ(distinctNames.size(), std::size_t(kCalls));
  EXPECT_EQ(distinctCodes.size(), std::size_t(kCalls));
  // Twelve name requests and twelve code requests must leave 24 log entries, so none may be lost
  // when they arrive together.
  EXPECT_EQ(channel.calls().size(), std::size_t(2 * kCalls));
}

// Takes text codes through issue, wrong entry, use, reuse and expiry, then through a password
// reset. The type sent with the request decides what a code is for: 8 for logging in and 5 for
// resetting a password.
TEST_F(ChannelSimTest, SmsCodesIssuedByTheFormCallLogInByPhoneAndResetPasswords) {
  // A login code for a number without an account makes one, named by the number.
  Value sent = form("Sdkhome/yzm", {{"sj", "13900000002"}, {"username", ""}, {"type", "8"}});
  EXPECT_EQ(sent["a"], Value(1));
  EXPECT_EQ(sent["b"], Value("验证码已发送"));
  std::optional<std::string> code = channel.smsCode("13900000002", "8");
  ASSERT_TRUE(code.has_value());
  // The wrong code is tried before the right one on purpose: the login that follows shows that a
  // failed attempt does not use up the issued code.
  Value wrong = call("Login/telregister", {{"z", "13900000002"}, {"i", "000000"}});
  EXPECT_EQ(wrong["z"], Value(0));
  EXPECT_EQ(wrong["x"], Value("验证码错误或已过期"));
  Value phoneLogin = call("Login/telregister", {{"z", "13900000002"}, {"i", *code}});
  EXPECT_EQ(phoneLogin["z"], Value(1));
  EXPECT_EQ(phoneLogin["b"], Value("13900000002"));
  EXPECT_FALSE(phoneLogin["tk"].stringValue().empty());
  EXPECT_EQ(call("Login/telregister", {{"z", "13900000002"}, {"i", *code}})["z"], Value(0)) << "a code is used once";

  // A bound number logs into its account; a code lives five minutes.
  form("Sdkhome/yzm", {{"sj", "13800000001"}, {"type", "8"}});
  // The code was issued at 1,700,000,000, so this is 301 seconds later, one second past the 300 it
  // lives. The lookup below still returns the expired code, and it is the login that refuses it.
  setNow(1'700'000'301);
  EXPECT_EQ(call("Login/telregister", {{"z", "13800000001"}, {"i", *channel.smsCode("13800000001")}})["z"], Value(0));
  // A second request after the expiry must give a usable code again. The reply names player01, not
  // the phone number, because this number is bound to that account.
  form("Sdkhome/yzm", {{"sj", "13800000001"}, {"type", "8"}});
  EXPECT_EQ(call("Login/telregister", {{"z", "13800000001"}, {"i", *channel.smsCode("13800000001")}})["b"],
            Value("player01"));

  // Password reset takes a type-5 code of a bound number.
  struct Refusal {
    Value fields;
    const char* message;
  } refusals[] = {
      {{{"sj", "1380000000"}, {"type", "8"}}, "手机号格式错误"},
      {{{"sj", "13700000003"}, {"type", "5"}}, "该手机号未绑定账号"},
      {{{"sj", "13800000001"}, {"type", "4"}}, "该手机号已绑定其他账号"},
      {{{"sj", "13800000001"}, {"type", "9"}}, "验证码类型错误"},
  };
  for (const auto& r : refusals) EXPECT_EQ(form("Sdkhome/yzm", r.fields), Value({{"a", 0}, {"b", r.message}, {"c", ""}}));
  EXPECT_EQ(form("Sdkhome/yzm", {{"sj", "13800000001"}, {"type", "5"}})["a"], Value(1));
  std::string resetCode = *channel.smsCode("13800000001", "5");
  // As with the login, a wrong code changes nothing: the next call resets the password with the
  // code issued before it.
  EXPECT_EQ(call("Sdkhome/forgetpassword", {{"phone", "13800000001"}, {"yzm", "1"}, {"password", "newpass1"}}),
            Value({{"a", 0}, {"b", "验证码错误或已过期"}}));
  EXPECT_EQ(call("Sdkhome/forgetpassword", {{"phone", "13800000001"}, {"yzm", resetCode}, {"password", "newpass1"}}),
            Value({{"a", 1}, {"b", "密码修改成功"}}));
  EXPECT_EQ(login("player01", "newpass1")["z"], Value(1));
  // The old password must stop working, which shows that the reset replaced it and did not merely
  // add a second one.
  EXPECT_EQ(login("player01", "secret01")["z"], Value(0));
  // Entry 0 is the first form post of the test, for the number without an account. Form posts are
  // logged with `coded` false, unlike the login calls.
  EXPECT_EQ(channel.calls("Sdkhome/yzm")[0].params["sj"], Value("13900000002"));
  EXPECT_FALSE(channel.calls("Sdkhome/yzm")[0].coded);
}

// Runs the real-name check through refusals and two successes, and looks at the login reply before
// and after. There is no identity register here, so the names and numbers need not belong
// together.
TEST_F(ChannelSimTest, RealNameCheckSetsTheStatusThatLaterLoginsCarry) {
  channel.withState([](sim::ChannelState& state) {
    state.data().askRealName = true;
    state.data().realNameMandatory = true;
    state.data().realNameTimeLimit = "60";
  });
  Value first = login("player01", "secret01");
  EXPECT_EQ(first["rz"], Value("1"));
  EXPECT_EQ(first["frz"], Value(1));
  EXPECT_EQ(first["lmit"], Value("60"));

  // The order of the rows matters. The refusals come first and must leave the status at 0, then
  // the minor sets it to 2 and the adult replaces that with 1, which the login after the loop
  // carries.
  struct Case {
    const char* what;
    std::string user, name, id;
    int z;
    const char* message;
    const char* status;
  } cases[] = {
      {"unknown account", "nobody00", "张三", "110101199001011234", 0, "用户不存在", "0"},
      {"no name", "player01", "", "110101199001011234", 0, "请输入真实姓名", "0"},
      {"short number", "player01", "张三", "11010119900101123", 0, "身份证号码格式错误", "0"},
      {"impossible date", "player01", "张三", "110101199013011234", 0, "身份证号码格式错误", "0"},
      {"minor on the server's day", "player01", "李四", "11010120051115123X", 1, "认证成功", "2"},
      {"adult, eighteen that day", "player01", "张三", "110101200511141234", 1, "认证成功", "1"},
  };
  // Characters 7 to 14 of the number are the birth date. The clock stands at 14 November 2023 in
  // UTC, so someone born on 20051115 turns eighteen a day later and counts as a minor, while
  // 20051114 is eighteen that day. The impossible date has month 13, and the short number has 17
  // characters.
  for (const auto& c : cases) {
    Value reply = call("login/idcheck", {{"id", c.id}, {"r", c.name}, {"i", c.user}, {"g", "2001"}});
    EXPECT_EQ(reply["z"], Value(c.z)) << c.what;
    EXPECT_EQ(reply["b"], Value(c.message)) << c.what;
    if (c.z == 1) {
      EXPECT_EQ(reply["nrz"], Value(c.status)) << c.what;
    }
    // The status is read from player01 even in the row that names another user, so a refused check
    // must not touch this account either.
    EXPECT_EQ(channel.account("player01")->realNameStatus, c.status) << c.what;
  }
  // The server is still set to ask for a real name, but this account has passed the check, so `rz`
  // drops from 1 to 0 and `nrz` reports the adult status.
  Value after = login("player01", "secret01");
  EXPECT_EQ(after["rz"], Value("0"));
  EXPECT_EQ(after["isck"], Value("1"));
  EXPECT_EQ(after["nrz"], Value("1"));
}

// With an identity register the check takes only a registered number (its check digit
// right) with the name registered to it.
TEST_F(ChannelSimTest, RealNameCheckAgainstTheRegisterTakesOnlyItsIdentities) {
  channel.withState([](sim::ChannelState& state) {
    state.data().identities = {{"110101199003070011", "张三"}, {"11010119900307002X", "李四"}};
  });
  // For 110101199003070011 the weighted sum of the first 17 digits is 154, a multiple of 11, which
  // gives check digit 1, so the same number ending in 9 fails. The unregistered number has a
  // correct check digit and gets as far as the register, where it is answered like a wrong name.
  struct Case {
    const char* what;
    std::string name, id;
    int z;
    const char* message;
  } cases[] = {
      {"another name", "李四", "110101199003070011", 0, "姓名与身份证号码不一致"},
      {"a wrong check digit", "张三", "110101199003070019", 0, "身份证号码校验失败"},
      {"a number not registered", "张三", "110101199001011237", 0, "姓名与身份证号码不一致"},
      {"a malformed number", "张三", "11010119900307001", 0, "身份证号码格式错误"},
      {"a check letter in lower case", "李四", "11010119900307002x", 1, "认证成功"},
      {"a registered identity", "张三", "110101199003070011", 1, "认证成功"},
  };
  for (const auto& c : cases) {
    Value reply = call("login/idcheck", {{"id", c.id}, {"r", c.name}, {"i", "player01"}, {"g", "2001"}});
    EXPECT_EQ(reply["z"], Value(c.z)) << c.what;
    EXPECT_EQ(reply["b"], Value(c.message)) << c.what;
  }
  // Two rows succeed, first under one name and then under another. The account keeps the name from
  // the later one.
  EXPECT_EQ(channel.account("player01")->realName, "张三");
}

// Covers the smaller services, where the reply mostly mirrors state set through `channel` or
// recorded by the server.
TEST_F(ChannelSimTest, SdkInfoNoticeLogoutAndRoleReports) {
  Value info = call("Service/getkefu", {{"z", "1001"}, {"x", "ios"}, {"v", "4"}, {"g", "2001"}, {"f", "77"}});
  EXPECT_EQ(info["code"], Value(1));
  // The update address is empty until one is set. After that, the same request returns it, and the
  // page behind it must open.
  EXPECT_EQ(info["data"]["url"], Value(""));
  channel.setUpdateUrl(channel.updatePageURL());
  EXPECT_EQ(call("Service/getkefu", {{"z", "1001"}})["data"]["url"], Value(channel.updatePageURL()));
  EXPECT_EQ(get(channel.updatePageURL()).response.status, 200);
  EXPECT_EQ(get(channel.baseURL() + sim::ChannelSim::kApiPrefix).response.status, 200) << "a look at the API's base";

  // No notice: content null, which the client never shows.
  Value none = call("Sdkmsg/getmsg", {{"z", "player01"}, {"b", "77"}, {"c", "2001"}});
  EXPECT_EQ(none["code"], Value(1));
  EXPECT_TRUE(none["data"]["content"].isNull());
  channel.setNotice(sim::ChannelNotice{"n7", "维护公告", 1});
  EXPECT_EQ(call("Sdkmsg/getmsg", {{"z", "player01"}})["data"], Value({{"content", "维护公告"}, {"status", 1}, {"id", "n7"}}));

  Value role{{"z", "player01"}, {"b", "2001"}, {"c", "r1"}, {"d", "剑客"}, {"e", "30"}, {"f", "s1"},
             {"x", "一区"},      {"h", ""},     {"i", "1001"}, {"xh", "xh5001"}};
  EXPECT_EQ(call("User/setRole", role), Value({{"code", 1}, {"msg", "上报成功"}, {"data", Value::dictionary()}}));
  // A report with an empty zone name is answered with code 0 but is still recorded, so two reports
  // are expected below and the second has the empty zone.
  role.set("x", "");
  EXPECT_EQ(call("User/setRole", role)["code"], Value(0));
  auto reports = channel.roleReports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].roleName, "剑客");
  EXPECT_EQ(reports[0].subUserName, "xh5001");
  EXPECT_EQ(reports[1].zoneName, "");

  EXPECT_EQ(call("login/logout", {{"z", "player01"}, {"b", "3"}}), Value({{"z", 1}, {"b", "退出成功"}}));
  EXPECT_EQ(channel.logouts(), std::vector<std::string>{"player01"});
}

// Each report adds 120 seconds to the account, and the reply says whether play may go on: 1 for
// yes, -2 for no and 0 for an unknown account.
TEST_F(ChannelSimTest, OnlineTimeAnswersMinusTwoWhenTheSwitchIsOnOrTheLimitIsReached) {
  Value report{{"n", "player01"}, {"g", "2001"}};
  EXPECT_EQ(call("login/setTime", report)["z"], Value(1));
  channel.setPlayTimeOver(true);
  EXPECT_EQ(call("login/setTime", report), Value({{"z", -2}, {"b", "今日游戏时间已用完"}}));
  channel.setPlayTimeOver(false);
  EXPECT_EQ(call("login/setTime", report)["z"], Value(1));
  // Three reports give 360 seconds, so the one answered with -2 while the switch was on counted
  // too.
  EXPECT_EQ(channel.account("player01")->onlineSeconds, 360);

  // With 360 seconds already used, the next report brings the total to 480, below the limit, and
  // the one after it to exactly 600. Reaching the limit is enough for -2; it need not be exceeded.
  channel.withState([](sim::ChannelState& state) { state.data().playTimeLimitSeconds = 600; });
  EXPECT_EQ(call("login/setTime", report)["z"], Value(1));
  EXPECT_EQ(call("login/setTime", report)["z"], Value(-2));
  EXPECT_EQ(call("login/setTime", {{"n", "nobody00"}})["z"], Value(0));
}

TEST_F(ChannelSimTest, SubAccountsAreListedAddedAndChosenWithALoginRecord) {
  // The first sub-account is created by the login, not by asking for the list, so the order of
  // these calls matters.
  EXPECT_EQ(call("loginxiao/xiaohao", {{"z", "player01"}})["code"], Value(0)) << "no sub-account before a login";
  login("player01", "secret01");
  Value list = call("loginxiao/xiaohao", {{"z", "player01"}, {"c", "2001"}, {"e", "77"}, {"f", "1001"}, {"t", "ios"}});
  EXPECT_EQ(list["code"], Value(1));
  ASSERT_EQ(list["data"].size(), 1u);
  EXPECT_EQ(list["data"][0]["nickname"], Value("小号1"));
  EXPECT_EQ(list["data"][0]["login_time"], Value("1700000000"));
  std::string head = list["headimage"].stringValue();
  EXPECT_EQ(get(head).response.mimeType(), "image/png");

  // The limit of eight counts characters, not bytes: the accepted name has eight characters but
  // takes 24 bytes in UTF-8. The last row repeats that name, so it relies on the row before it
  // having been added.
  struct Case {
    std::string name;
    int code;
    const char* message;
  } adds[] = {{"", 0, "请输入有效字符"}, {"九个字的名字不可以", 0, "请输入有效字符"}, {"八个字的名字可以", 1, "添加成功"},
              {"八个字的名字可以", 0, "小号名称已存在"}};
  for (const auto& c : adds) {
    Value reply = call("loginxiao/addxiaohao", {{"z", "player01"}, {"x", c.name}, {"t", "ios"}});
    EXPECT_EQ(reply["code"], Value(c.code)) << c.name;
    EXPECT_EQ(reply["msg"], Value(c.message)) << c.name;
  }
  auto subs = channel.subAccounts("player01");
  ASSERT_EQ(subs.size(), 2u);

  Value pick{{"username", "player01"}, {"cpsId", "77"},   {"gid", "2001"},
             {"xh", subs[1].username},  {"login_device", "3"}, {"version", "4"}, {"imeil", "IDFA-1"}};
  EXPECT_EQ(form("Index/adddllog", pick)["a"], Value(1));
  // Choosing the added sub-account must mark it as last used and leave the first one unmarked.
  EXPECT_TRUE(channel.subAccounts("player01")[1].lastUsed);
  EXPECT_FALSE(channel.subAccounts("player01")[0].lastUsed);
  // An unknown sub-account is refused and leaves no login record, so one record is expected below,
  // from the accepted choice.
  pick.set("xh", "xh404");
  EXPECT_EQ(form("Index/adddllog", pick), Value({{"a", 0}, {"b", "小号不存在，请重新登录"}, {"c", ""}}));
  auto records = channel.loginRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].xh, subs[1].username);
  EXPECT_EQ(records[0].imeil, "IDFA-1");
  EXPECT_EQ(records[0].version, "4");
}

// A scripted reply is sent in place of the handler's own. The wrong password makes the difference
// visible, because the real handler would refuse it.
TEST_F(ChannelSimTest, ScriptedRepliesReplaceTheStateForTheirTurnsOnly) {
  channel.script("login/dologin", {{"z", "1"}, {"x", "维护中"}}, 1);
  Value scripted = login("player01", "wrong");
  EXPECT_EQ(scripted, Value({{"z", "1"}, {"x", "维护中"}}));
  EXPECT_EQ(login("player01", "wrong")["z"], Value(0));
  // Both requests are logged with their decoded parameters. The `scripted` flag tells which one
  // the script answered.
  auto logged = channel.calls("login/dologin");
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_TRUE(logged[0].scripted);
  EXPECT_EQ(logged[0].params["b"], Value("wrong"));
  EXPECT_FALSE(logged[1].scripted);

  // A count of -1 keeps the script in place until it is cleared, so both posts get it. Since the
  // handler does not run, no code is issued for the number.
  channel.script("Sdkhome/yzm", {{"a", 0}, {"b", "发送太频繁"}}, -1, 200);
  EXPECT_EQ(form("Sdkhome/yzm", {{"sj", "13800000001"}, {"type", "8"}})["b"], Value("发送太频繁"));
  EXPECT_EQ(form("Sdkhome/yzm", {{"sj", "13800000001"}, {"type", "8"}})["b"], Value("发送太频繁"));
  EXPECT_FALSE(channel.smsCode("13800000001").has_value());
  channel.clearScripts();
  EXPECT_EQ(form("Sdkhome/yzm", {{"sj", "13800000001"}, {"type", "8"}})["a"], Value(1));
}

// Every endpoint fails in each of the harness's ways, and a failed request changes nothing.
TEST_F(ChannelSimTest, FaultsPerEndpointComeBeforeTheStateAndEndWithTheEndpoint) {
  const char* paths[] = {"Service/getkefu",   "login/dologin",       "login/register",  "Login/telregister",
                         "Login/auto_login",  "login/oneRegister",   "Sdkhome/yzm",     "login/idcheck",
                         "Sdkmsg/getmsg",     "login/logout",        "login/setTime",   "User/setRole",
                         "loginxiao/xiaohao", "loginxiao/addxiaohao", "Index/adddllog", "Sdkhome/forgetpassword"};
  // Longer than the client waits on its virtual clock, short enough not to hold server
  // threads; the late answer is a status, so the handler never runs.
  RouteFault late = RouteFault::delayed(std::chrono::seconds(1));
  late.status = 504;
  // A row with an error code expects the transport to fail, and its status of 0 is not compared. A
  // row without one expects an HTTP answer with that status and a body that does not decode.
  struct Case {
    const char* what;
    RouteFault fault;
    std::optional<platform::HttpErrorCode> error;
    int status;
  } faults[] = {
      {"time-out", late, platform::HttpErrorCode::Timeout, 0},
      {"HTTP 500", RouteFault::withStatus(500, "<html>error</html>"), {}, 500},
      {"malformed body", RouteFault::malformed("<html>not coded</html>"), {}, 200},
      {"dropped connection", RouteFault::dropped(), platform::HttpErrorCode::ConnectionLost, 0},
  };
  // The account name is sent under several keys because the endpoints read it from different ones.
  // A handler that ran by mistake would then find an account to change.
  Value params{{"z", "player01"}, {"b", "secret01"}, {"n", "player01"}, {"username", "player01"}};
  for (const char* path : paths) {
    for (const auto& f : faults) {
      channel.fault(path, f.fault);
      std::optional<platform::HttpResult> result;
      // The count is taken before sending, so that the arrival of this request can be told from
      // the earlier ones.
      std::size_t before = channel.requests().size();
      platform::HttpRequest request("POST", channel.apiURL(path));
      request.body = platform::toBytes(encode(params));
      request.timeout = platform::seconds(10);
      platform::HttpClient::shared().send(request, platform::mainQueue(),
                                          [&](const platform::HttpResult& r) { result = r; });
      // The loop first waits until the server has the request, then moves the virtual clock by ten
      // seconds, the request's own timeout. The client gives up at once, without ten real seconds
      // passing.
      if (f.fault.delay > platform::Duration::zero()) {
        ASSERT_TRUE(platform::mainLoop().runUntil([&] { return channel.requests().size() > before; },
                                                  platform::seconds(20)));
        platform::mainLoop().advance(platform::seconds(10));
      }
      // The callback writes to a variable of this loop round, so the round must not go on until
      // the answer is in.
      ASSERT_TRUE(platform::mainLoop().runUntil([&] { return result.has_value(); }, platform::seconds(20)))
          << path << " " << f.what;
      if (f.error) {
        ASSERT_FALSE(result->ok()) << path << " " << f.what;
        EXPECT_EQ(result->error->code, *f.error) << path << " " << f.what;
      } else {
        EXPECT_EQ(result->response.status, f.status) << path << " " << f.what;
        EXPECT_FALSE(decodeReply(result->response.bodyText(), keys).json.has_value()) << path << " " << f.what;
      }
      channel.clearFault(path);
    }
  }
  // The requests reached the server, but none counts as a call, because the fault is applied
  // before a handler sees it. The checks below look for traces in the state, and the final login
  // shows that the password is unchanged and the faults are gone.
  EXPECT_TRUE(channel.calls().empty());
  EXPECT_EQ(channel.account("player01")->onlineSeconds, 0);
  EXPECT_TRUE(channel.logouts().empty());
  EXPECT_TRUE(channel.subAccounts("player01").empty());
  EXPECT_EQ(login("player01", "secret01")["z"], Value(1));
}

TEST_F(ChannelSimTest, TheTasksPageChecksItsSignOverTheDecodedValues) {
  std::string user = "玩家 a+b@x";  // percent-encoded on the way, signed raw
  std::string time = "1700000000";
  auto tasks = [&](const std::string& sign, const std::string& name = {}) {
    std::string who = name.empty() ? user : name;
    // Encoding leaves just letters, digits and a few marks as they are. A bare plus sign in a
    // query could be read as a space, and the server would then check the sign against another
    // name.
    auto enc = [](const std::string& v) { return platform::percentEncode(v, platform::PercentEncodeSet::Unreserved); };
    return get(channel.apiURL("Agreement/rw") + "?username=" + enc(who) + "&device=ios&imel=IDFA-1&gameid=2001" +
               "&logintime=" + time + "&sign=" + enc(sign));
  };
  // The expected sign is built here by hand from the raw values, so the server's own signing
  // function is tested against an independent result.
  std::string good = platform::Crypto::md5Hex("username=" + user + "&appkey=tovelpa@!qrn&logintime=" + time);
  EXPECT_EQ(ChannelSim::taskSign(user, time), good);
  auto opened = tasks(good);
  EXPECT_EQ(opened.response.status, 200);
  EXPECT_NE(opened.response.bodyText().find("每日任务"), std::string::npos);
  EXPECT_NE(opened.response.bodyText().find("vorlix://rw"), std::string::npos);
  EXPECT_EQ(opened.response.mimeType(), "text/html");

  auto forged = tasks(platform::Crypto::md5Hex("username=" + user + "&appkey=wrong&logintime=" + time));
  EXPECT_EQ(forged.response.status, 403);
  EXPECT_NE(forged.response.bodyText().find("签名错误"), std::string::npos);
  // A sign is tied to its user: the good one fails with status 403 for another name. A missing
  // sign is told apart from a wrong one by status 400.
  EXPECT_EQ(tasks(good, "someone").response.status, 403);
  EXPECT_EQ(tasks("").response.status, 400);
  auto logged = channel.calls("Agreement/rw");
  ASSERT_EQ(logged.size(), 4u);
  EXPECT_EQ(logged[0].params["username"], Value(user));
  // The log keeps the reason a request was refused, and the field is empty for one that was
  // accepted. The user name is logged in its decoded form.
  EXPECT_EQ(logged[0].readError, "");
  EXPECT_EQ(logged[1].readError, "sign does not match");
}

TEST_F(ChannelSimTest, WebPagesAnswerWithTheirTitles) {
  // The help page needs a user name in its query, so it appears twice, once complete and once
  // refused. The welcome page shows the channel number from its `ag` parameter.
  struct Case {
    std::string url;
    int status;
    const char* text;
  } cases[] = {
      {channel.apiURL("Agreement/xieyi"), 200, "用户协议"},
      {channel.apiURL("User/yinsi"), 200, "隐私协议"},
      {channel.apiURL("Agreement/Information2"), 200, "防沉迷系统详情"},
      {channel.apiURL("sdkservicesdk/sdk_kefu_index?username=player01&type=ios&cpsId=77&appid=1001"), 200, "客服中心"},
      {channel.apiURL("sdkservicesdk/sdk_kefu_index"), 400, "缺少用户名"},
      {channel.webBase() + ChannelSim::kBoxWelcomePath + "?ag=77", 200, "渠道 77"},
      {channel.updatePageURL(), 200, "版本更新"},
  };
  for (const auto& c : cases) {
    auto result = get(c.url);
    EXPECT_EQ(result.response.status, c.status) << c.url;
    EXPECT_NE(result.response.bodyText().find(c.text), std::string::npos) << c.url;
  }
  EXPECT_EQ(channel.calls(ChannelSim::kBoxWelcomePath).at(0).params["ag"], Value("77"));

  // The client's configuration reaches the pages through the API base and the web host.
  Value entries = channel.serverEntries();
  // The API base ends in a slash and paths are appended without one, while the web host has none
  // and its paths start with one. Changing either would break the addresses joined below.
  EXPECT_TRUE(entries["channel.api"].stringValue().ends_with("/sdkapicoupon2/"));
  EXPECT_EQ(get(entries["channel.api"].stringValue() + "User/yinsi").response.status, 200);
  EXPECT_EQ(get(entries["channel.web"].stringValue() + "/cdcloud/welcome/box?ag=1").response.status, 200);
}

}  // namespace
}  // namespace channeltest

namespace channeltest {
namespace {

// Starts a server with data already in place and checks that each seeded item shows up in a reply,
// with no earlier call to create it.
TEST(ChannelSeedTest, AServerStartsFromItsSeed) {
  corvtest::TestProcess app;
  // The server holds a pointer to this clock. Declaring the clock first means it is destroyed
  // after the server.
  platform::VirtualClock clock{platform::TimePoint(std::chrono::seconds(1'700'000'000))};
  sim::ChannelSeed seed;
  seed.accounts.push_back({.userName = "seeded01", .password = "pw123456", .realNameStatus = "2"});
  seed.subAccounts["seeded01"] = {{.id = 9000, .nickname = "老号", .username = "old9000", .lastUsed = true}};
  seed.notice = sim::ChannelNotice{"n1", "开服公告", 2};
  seed.updateUrl = "http://update.example/new";
  seed.playTimeOver = true;
  sim::ChannelSim channel(seed, {.clock = &clock});
  ASSERT_TRUE(channel.start());
  std::vector<char16_t> keys = readKeys();
  // Builds a coded request step by step: JSON, then Base64 lines, then shifting and framing with
  // the keys, then gzip. A reply that does not decode becomes an empty value, so the comparisons
  // that follow fail.
  auto call = [&](const std::string& path, const Value& params) {
    std::optional<platform::HttpResult> out;
    platform::HttpRequest request("POST", channel.apiURL(path));
    request.body = platform::toBytes(gzip(shiftAndFrame(base64Lines(params.toJSON()), keys)));
    platform::HttpClient::shared().send(request, platform::mainQueue(), [&](const platform::HttpResult& r) { out = r; });
    EXPECT_TRUE(platform::mainLoop().runUntil([&] { return out.has_value(); }, platform::seconds(20)));
    return decodeReply(out->response.bodyText(), keys).json.value_or(Value());
  };

  Value login = call("login/dologin", {{"z", "seeded01"}, {"b", "pw123456"}});
  EXPECT_EQ(login["nrz"], Value("2"));
  Value list = call("loginxiao/xiaohao", {{"z", "seeded01"}});
  ASSERT_EQ(list["data"].size(), 1u) << "a seeded sub-account is kept, none is added";
  EXPECT_EQ(list["data"][0]["username"], Value("old9000"));
  EXPECT_EQ(list["data"][0]["lasttime"], Value("1"));
  // The new sub-account gets the id after the seeded 9000, so added entries do not collide with
  // seeded ones.
  EXPECT_EQ(call("loginxiao/addxiaohao", {{"z", "seeded01"}, {"x", "新号"}})["data"][1]["id"], Value(9001));
  EXPECT_EQ(call("Sdkmsg/getmsg", {{"z", "seeded01"}})["data"]["content"], Value("开服公告"));
  EXPECT_EQ(call("Service/getkefu", {{"z", "1001"}})["data"]["url"], Value("http://update.example/new"));
  // The seeded switch applies from the first report, although hardly any play time has been
  // counted.
  EXPECT_EQ(call("login/setTime", {{"n", "seeded01"}})["z"], Value(-2));
}

}  // namespace
}  // namespace channeltest
