/*
 * Checks the login API request by request against a scripted server: the keys it sends, the models
 * and messages it hands on, and what it leaves in ShareVale. LoginServer answers a route with the
 * reply a test scripted and gives back the parameters it received. loginOperations puts the calls
 * in one shape, so tables of cases can send them through run, which fills a LoginOutcome, and
 * compare it with an Expect in check. LoginState is a snapshot of the stored login, taken before
 * and after. Each test builds its LoginServer first, then seeds the player and scripts the
 * replies, and only then sends.
 */
#include "channel/login/api/WCLoginAPI.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "channel/core/ShareVale.h"
#include "channel/core/model/GetNotice.h"
#include "channel/core/model/LoginResult.h"
#include "channel/core/model/RegisterResult.h"
#include "channel/core/model/rzResult.h"
#include "channel/core/net/CXRSdpNetTool.h"
#include "channel/core/net/NetWorkManager.h"
#include "channel/core/net/WCApi.h"
#include "platform/device/DeviceInfo.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/QueryString.h"
#include "sim/harness/SimServer.h"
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
namespace Path = channel::WCApi::Path;

namespace {

// The channel server as far as the login API needs it: each route answers the reply the
// test scripted for it (coded routes coded, the SMS route as plain JSON), and the
// parameters each request carried can be read back.
class LoginServer {
 public:
  // The server has to be started before its URL is written into the app's server list, and both
  // come before any API call.
  LoginServer() {
    EXPECT_TRUE(server.start());
    chtest::installCodecKeys(app);
    chtest::writeServers(app, Value{{channel::WCApi::kApiServerKey, server.url("/sdkapicoupon2/")},
                                    {channel::WCApi::kWebServerKey, "http://www.vorlix.example"}});
    // These values come back in the requests: in a password login the game id 1001 travels as "d",
    // the agent ch07 as "f" and the app id 2002 as "x".
    wctest::writeWCPlist(app, Value{{"VORLIX_APPKEY", "key-1"},
                                    {"VORLIX_GAMEID", "1001"},
                                    {"VORLIX_APPID", "2002"},
                                    {"VORLIX_AGENT", "ch07"}});
    for (const char* path : {Path::kLogin, Path::kRegister, Path::kTelRegister, Path::kAutoLogin, Path::kIdCheck,
                             Path::kNotice, Path::kLogout, Path::kSetTime, Path::kSetRole}) {
      // The handler keeps its own copy of the path and looks the reply up when a request arrives,
      // so a test may script a new reply for the same route between two runs.
      server.route("POST", route(path), [replies = replies_, path = std::string(path)](const sim::SimRequest&) {
        std::string json = replies->get(path).toJSON();
        return sim::SimResponse{200, {}, platform::toString(chtest::referenceReply(json)), "text/html"};
      });
    }
    server.route("POST", route(Path::kSmsCode), [replies = replies_](const sim::SimRequest&) {
      return sim::SimResponse::json(replies->get(Path::kSmsCode).toJSON());
    });
  }

  static std::string route(std::string_view path) { return "/sdkapicoupon2/" + std::string(path); }
  void reply(const std::string& path, Value reply) { replies_->set(path, std::move(reply)); }
  // Sets the fault on the same method and path the constructor registered, so it takes the place
  // of the scripted reply.
  void fault(const std::string& path, sim::RouteFault fault) { server.setFault("POST", route(path), std::move(fault)); }

  // The parameters of the last request to `path`: decoded when coded, the form when plain.
  Value sent(const std::string& path) const {
    auto requests = server.requests(route(path));
    // No request gives an empty Value, so a comparison with the expected keys fails instead of
    // reading past the end of the list.
    if (requests.empty()) return Value();
    // The latest request counts: a test that calls one route twice reads the second call's
    // parameters here.
    const sim::SimRequest& last = requests.back();
    if (path == Path::kSmsCode) return platform::queryDictionary(last.body);
    // A body that cannot be decoded also gives an empty Value, which equals none of the expected
    // dictionaries.
    return Value::fromJSON(chtest::referenceDecode(last.body)).valueOr(Value());
  }

  corvtest::TestProcess app;
  sim::SimServer server;

 private:
  struct Replies {
    Value get(const std::string& path) {
      // Replies are set by the test and read by the server's handlers on its own threads, so both
      // sides take the lock. The reply is returned by value, so the caller can use it after the
      // lock is gone.
      std::lock_guard lock(mutex);
      return byPath[path];
    }
    void set(const std::string& path, Value reply) {
      std::lock_guard lock(mutex);
      byPath.set(path, std::move(reply));
    }
    std::mutex mutex;
    Value byPath = Value::dictionary();
  };
  // Shared with the route handlers. As the last member it is destroyed first, while the server
  // still exists, and the handlers' own copies of the pointer keep the replies alive until then.
  std::shared_ptr<Replies> replies_ = std::make_shared<Replies>();
};

// What an operation reported: how many callbacks ran, the failure's message and code.
struct LoginOutcome {
  // Counted instead of flagged, so a callback that ran twice is caught.
  int successes = 0;
  int failures = 0;
  std::string message;
  std::string code;
  // Starts true and is only ever and-ed with the thread check: one callback off the main thread
  // turns it false for good, and an operation without callbacks passes.
  bool onMainThread = true;
};

// The wanted counterpart of LoginOutcome. It has no thread field because check demands the main
// thread in every case.
struct Expect {
  int successes = 0;
  int failures = 0;
  std::string message;
  std::string code;
};

// The code defaults to empty for the operations whose failure callback passes a message alone; the
// outcome's code then stays empty too.
Expect fails(std::string message, std::string code = "") { return Expect{0, 1, std::move(message), std::move(code)}; }
Expect succeeds() { return Expect{1, 0, "", ""}; }

// Message and code are compared on success as well, where both must still be empty, so a success
// that also reported a failure text does not pass.
void check(const LoginOutcome& out, const Expect& want) {
  EXPECT_EQ(out.successes, want.successes);
  EXPECT_EQ(out.failures, want.failures);
  EXPECT_EQ(out.message, want.message);
  EXPECT_EQ(out.code, want.code);
  EXPECT_TRUE(out.onMainThread);
}

// The operations under one shape: `start` sends the request and records into a LoginOutcome
// that lives until the process is idle. The online-time block counts as a success.
struct LoginOp {
  // The name is for failure messages; the path is both the key that operation() searches by and
  // the route whose requests run() counts.
  const char* name;
  std::string path;
  std::function<void(LoginOutcome&)> start;
};

std::vector<LoginOp> loginOperations() {
  // Shared by the callbacks below, and called first in each, so the thread is recorded whatever
  // the callback goes on to do.
  auto mark = [](LoginOutcome& o) { o.onMainThread = o.onMainThread && platform::isMainThread(); };
  // Builds a failure callback for operations that report a message and a code. It refers to the
  // outcome but copies mark, since the callback runs after this function has returned.
  auto failed2 = [mark](LoginOutcome& o) {
    return [&o, mark](const std::string& m, const std::string& c) {
      mark(o);
      ++o.failures;
      o.message = m;
      o.code = c;
    };
  };
  // The same for operations that report a message without a code.
  auto failed1 = [mark](LoginOutcome& o) {
    return [&o, mark](const std::string& m) {
      mark(o);
      ++o.failures;
      o.message = m;
    };
  };
  auto succeeded = [mark](LoginOutcome& o) {
    // Takes any arguments and ignores them, so the one lambda fits a callback with a model, with a
    // text, or with nothing, as in the role report.
    return [&o, mark](const auto&...) {
      mark(o);
      ++o.successes;
    };
  };
  // The start functions capture by value, because the helpers above are locals and the returned
  // list outlives them.
  return {
      {"password login", Path::kLogin,
       [=](LoginOutcome& o) { WCLoginAPI::LonginWithUsername("player01", "pw-1", succeeded(o), failed2(o)); }},
      {"registration", Path::kRegister,
       [=](LoginOutcome& o) { WCLoginAPI::registerNewWithUsername("player02", "pw-2", succeeded(o), failed1(o)); }},
      {"SMS-code login", Path::kTelRegister,
       [=](LoginOutcome& o) {
         WCLoginAPI::doPhoneYzmLoginWithNumber("13800000000", "4321", succeeded(o), failed2(o));
       }},
      {"token login", Path::kAutoLogin,
       [=](LoginOutcome& o) { WCLoginAPI::doNoPwdLoginWithSuccess(succeeded(o), failed2(o)); }},
      {"SMS code", Path::kSmsCode,
       [=](LoginOutcome& o) {
         WCLoginAPI::getSdkCodeWithNumber("13800000000", "player01", "8", succeeded(o), failed1(o));
       }},
      {"real-name check", Path::kIdCheck,
       [=](LoginOutcome& o) {
         WCLoginAPI::postRealNameToServerWithRealName("张三", "11010119900307001X", succeeded(o), failed1(o));
       }},
      {"notice", Path::kNotice, [=](LoginOutcome& o) { WCLoginAPI::GetNoticeWithSuccess(succeeded(o), failed2(o)); }},
      {"logout report", Path::kLogout, [](LoginOutcome&) { WCLoginAPI::LonginOutSendToService(); }},
      {"role report", Path::kSetRole,
       [=](LoginOutcome& o) {
         Value info{{"roleId", "r-9"}, {"roleName", "剑客"}, {"roleLevel", "30"},
                    {"zoneId", "z-1"}, {"zoneName", "一区"},  {"ext", "extra"}};
         WCLoginAPI::SetRoleInfoWithInfoDic(info, succeeded(o), failed1(o));
       }},
      {"online-time report", Path::kSetTime,
       [=](LoginOutcome& o) { WCLoginAPI::doUploadUserOlineTimeBlock(succeeded(o)); }},
  };
}

// Returns a reference into the caller's list, so the list has to outlive it. An unknown path
// records a failure and falls back to the first entry, as a reference must refer to something; the
// list may therefore not be empty.
const LoginOp& operation(const std::vector<LoginOp>& ops, const std::string& path) {
  for (const LoginOp& op : ops)
    if (op.path == path) return op;
  ADD_FAILURE() << "no operation for " << path;
  return ops.front();
}

// Sends and waits until every callback has run; `clockRunsOn` is virtual time that passes
// once the request has reached the server.
LoginOutcome run(LoginServer& at, const LoginOp& op, platform::Duration clockRunsOn = platform::Duration::zero()) {
  LoginOutcome out;
  // Counted beforehand because several tests send to the same route of one server again and again;
  // what matters is the difference.
  std::size_t before = at.server.requests(LoginServer::route(op.path)).size();
  op.start(out);
  if (clockRunsOn > platform::Duration::zero()) {
    // The clock may move only once the request is in the server's hands. Advanced earlier, the
    // time could pass before there was a request to time out.
    EXPECT_TRUE(platform::mainLoop().runUntil(
        [&] { return at.server.requests(LoginServer::route(op.path)).size() > before; }));
    platform::mainLoop().advance(clockRunsOn);
  }
  // The callbacks hold references to the local outcome, so they must have run before it is
  // returned.
  EXPECT_TRUE(platform::mainLoop().pumpUntilIdle());
  // Exactly one request more than before: an operation that sent nothing fails here, and so does
  // one that tried again after a fault.
  EXPECT_EQ(at.server.requests(LoginServer::route(op.path)).size(), before + 1) << op.name;
  return out;
}

// Everything a login keeps about the player.
struct LoginState {
  // Optionals keep a value that was never stored apart from an empty one; a logout leaves the user
  // name empty, not missing.
  std::optional<std::string> userName, passWord, sid, isRz, loginToken, iosWapBoxUrl, subUserName;
  std::int32_t loginStyle = 0;
  std::vector<WCAccount> accounts;
  // Compares all the fields, so a single check shows that nothing in the stored login moved.
  bool operator==(const LoginState&) const = default;

  // Filled by position, so the order here must follow the declarations above. Most neighbours have
  // the same type, and two swapped values would still compile.
  static LoginState now() {
    ShareVale& s = ShareVale::sharedInstance();
    return {s.userName(), s.passWord(),     s.sid(),         s.isRz(),      s.loginToken(),
            s.iosWapBoxUrl(), s.subUserName(), s.loginStyle(), s.accounts()};
  }
};

// Lets gtest print both states when they differ. A missing value reads none and an empty one shows
// as a pair of quotes. Of the accounts it prints just the number, so a changed password inside the
// list fails without being visible in the text.
std::ostream& operator<<(std::ostream& os, const LoginState& s) {
  auto text = [](const std::optional<std::string>& v) { return v ? "\"" + *v + "\"" : std::string("none"); };
  os << "{user " << text(s.userName) << ", pwd " << text(s.passWord) << ", sid " << text(s.sid) << ", rz "
     << text(s.isRz) << ", tk " << text(s.loginToken) << ", box " << text(s.iosWapBoxUrl) << ", sub "
     << text(s.subUserName) << ", style " << s.loginStyle << ", " << s.accounts.size() << " accounts}";
  return os;
}

// A player logged in earlier.
LoginState seedLoggedInPlayer() {
  ShareVale& s = ShareVale::sharedInstance();
  s.setUserName("player01");
  // The two calls that return a result are checked, so a store that refuses the write is reported
  // here and not as an odd difference later.
  EXPECT_TRUE(s.setPassWord("pw-kept"));
  s.setSid("sid-9");
  s.setIsRz("1");
  s.setLoginToken("tk-old");
  s.setIosWapBoxUrl("http://box.vorlix.example/old");
  s.setLoginStyle(ShareVale::kLoginStyleLoggedIn);
  EXPECT_TRUE(s.rememberAccount("player01", "pw-kept"));
  // Taken after the last write; callers keep it as the state to compare with. The sub-account name
  // is not set here, which is why the role report of a seeded player carries no "xh".
  return LoginState::now();
}

TEST(WCLoginAPITest, EachOperationSendsItsKeysFromItsArgumentsAndTheSharedState) {
  LoginServer at;
  seedLoggedInPlayer();
  const std::string idfa = platform::DeviceInfo::current().advertisingIdentifier();
  const std::string os = platform::DeviceInfo::current().systemVersion();
  // An empty identifier would make the "e" and "d" entries expected below prove nothing.
  ASSERT_FALSE(idfa.empty());
  const std::vector<LoginOp> ops = loginOperations();
  // The letters are private to a route: "b" is the password in a login, the agent in the notice
  // and the game id in the role report. The whole dictionary is compared, so an extra key fails
  // just as a missing one does.
  struct Case {
    std::string path;
    Value request;
  } cases[] = {
      {Path::kLogin, Value{{"z", "player01"}, {"b", "pw-1"}, {"c", "3"}, {"d", "1001"}, {"e", idfa}, {"f", "ch07"},
                          {"x", "2002"}}},
      {Path::kRegister, Value{{"z", "player02"}, {"b", "pw-2"}, {"c", "3"}, {"d", "1001"}, {"e", idfa}, {"f", "ch07"},
                              {"x", "2002"}, {"h", os}}},
      {Path::kTelRegister, Value{{"z", "13800000000"}, {"c", "3"}, {"d", "1001"}, {"e", idfa}, {"f", "ch07"},
                                 {"x", "2002"}, {"h", os}, {"i", "4321"}}},
      {Path::kAutoLogin, Value{{"z", "player01"}, {"b", ""}, {"c", "3"}, {"d", "1001"}, {"e", idfa}, {"f", "ch07"},
                               {"x", "2002"}, {"tk", "tk-old"}}},
      {Path::kSmsCode, Value{{"sj", "13800000000"}, {"username", "player01"}, {"type", "8"}}},
      {Path::kIdCheck, Value{{"id", "11010119900307001X"}, {"r", "张三"}, {"i", "player01"}, {"g", "1001"}}},
      {Path::kNotice, Value{{"z", "player01"}, {"b", "ch07"}, {"c", "1001"}}},
      {Path::kSetRole, Value{{"z", "player01"}, {"b", "1001"}, {"c", "r-9"}, {"d", "剑客"}, {"e", "30"}, {"f", "z-1"},
                             {"x", "一区"}, {"h", "extra"}, {"i", "2002"}}},  // no sub-account: no "xh"
      {Path::kSetTime, Value{{"n", "player01"}, {"g", "1001"}}},
      {Path::kLogout, Value{{"z", "player01"}, {"b", "3"}, {"c", "1001"}, {"d", idfa}, {"e", "ch07"}, {"f", "2002"},
                            {"h", os}}},
  };
  // The logout comes last in the table because its answer clears the user name, which the other
  // rows expect to find in the shared state.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    run(at, operation(ops, c.path));
    EXPECT_EQ(at.sent(c.path), c.request);
  }

  // Missing values are left out: no stored user or token, a sub-account, a role without a zone name.
  ShareVale& share = ShareVale::sharedInstance();
  // With the name and token gone, "z" and "tk" disappear from the token login, while "b" is still
  // sent as an empty string.
  share.setUserName(std::nullopt);
  share.setLoginToken(std::nullopt);
  share.setSubUserName("alt-3");
  run(at, operation(ops, Path::kAutoLogin));
  EXPECT_EQ(at.sent(Path::kAutoLogin), (Value{{"b", ""}, {"c", "3"}, {"d", "1001"}, {"e", idfa}, {"f", "ch07"},
                                              {"x", "2002"}}));
  // The role id is given as the number 7 and must arrive as a number, not as text. Level, zone and
  // ext are not given, so "e", "f", "x" and "h" are left out, and the chosen sub-account now adds
  // "xh". The null callbacks are accepted.
  WCLoginAPI::SetRoleInfoWithInfoDic(Value{{"roleId", 7}, {"roleName", "r"}}, nullptr, nullptr);
  EXPECT_TRUE(platform::mainLoop().pumpUntilIdle());
  EXPECT_EQ(at.sent(Path::kSetRole), (Value{{"b", "1001"}, {"c", 7}, {"d", "r"}, {"i", "2002"}, {"xh", "alt-3"}}));
  WCLoginAPI::LonginWithUsername(std::nullopt, "pw", nullptr, nullptr);
  EXPECT_TRUE(platform::mainLoop().pumpUntilIdle());
  EXPECT_FALSE(at.sent(Path::kLogin).contains("z"));
}

TEST(WCLoginAPITest, LoginsHandTheirResultOnAndKeepTheBoxPageAndToken) {
  LoginServer at;
  const std::vector<LoginOp> ops = loginOperations();
  // The server's password differs from the one typed, pw-1, so the result shows which of the two
  // the model carries.
  Value reply{{"z", 1},      {"x", "登录成功"}, {"b", "player01"}, {"c", "pw-server"}, {"d", "sign-1"},
              {"e", "1700000000"}, {"sid", "sid-1"}, {"rz", "1"},    {"isck", "0"},       {"frz", "true"},
              {"nrz", "2"},   {"lmit", "90"},    {"url", "http://box.vorlix.example/new"}, {"tk", "tk-new"}};

  std::optional<LoginResult> got;
  at.reply(Path::kLogin, reply);
  WCLoginAPI::LonginWithUsername("player01", "pw-1", [&](const LoginResult& r) { got = r; }, nullptr);
  ASSERT_TRUE(platform::mainLoop().pumpUntilIdle());
  ASSERT_TRUE(got);
  // Values change type on the way: the number 1 in "z" becomes the text "1", and the text "true"
  // in "frz" becomes a bool.
  EXPECT_EQ(got->code, "1");
  EXPECT_EQ(got->mesage, "登录成功");
  EXPECT_EQ(got->userName, "player01");
  EXPECT_EQ(got->urserPwd, "pw-server");
  EXPECT_EQ(got->sign, "sign-1");
  EXPECT_EQ(got->sinceTime, "1700000000");
  EXPECT_EQ(got->sid, "sid-1");
  EXPECT_EQ(got->rz, "1");
  EXPECT_EQ(got->isck, "0");
  EXPECT_TRUE(got->isMustRZ);
  EXPECT_EQ(got->rzStatus, "2");
  EXPECT_EQ(got->lmitTime, "90");
  ShareVale& share = ShareVale::sharedInstance();
  EXPECT_EQ(share.iosWapBoxUrl(), "http://box.vorlix.example/new");
  // The password login keeps no token; the window stores the player itself.
  EXPECT_EQ(share.loginToken(), std::nullopt);
  EXPECT_EQ(share.userName(), std::nullopt);

  // The status counts as a number or as text; each login keeps what its own row says.
  struct Case {
    std::string path;
    Value status;
    std::optional<std::string> token, box;
  } cases[] = {
      {Path::kLogin, "1", std::nullopt, "http://box.vorlix.example/new"},
      {Path::kTelRegister, 1, "tk-new", "http://box.vorlix.example/new"},
      {Path::kAutoLogin, "1", "tk-new", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Both are cleared before each row, otherwise a value kept by the previous login could pass
    // for one kept by this login.
    share.setLoginToken(std::nullopt);
    share.setIosWapBoxUrl(std::nullopt);
    // A copy, so that changing the status leaves the common reply as it is for the next row.
    Value r = reply;
    r.set("z", c.status);
    at.reply(c.path, r);
    LoginOutcome out = run(at, operation(ops, c.path));
    check(out, succeeds());
    EXPECT_EQ(share.loginToken(), c.token);
    EXPECT_EQ(share.iosWapBoxUrl(), c.box);
  }
}

TEST(WCLoginAPITest, TheOtherOperationsHandOnTheirModels) {
  LoginServer at;
  seedLoggedInPlayer();
  ShareVale& share = ShareVale::sharedInstance();

  // The message of a registration comes from "d"; "x", which carries it in a login, holds a text
  // that must not turn up.
  at.reply(Path::kRegister, Value{{"z", 1}, {"b", "player02"}, {"c", "pw-2"}, {"d", "注册成功"}, {"x", "not this"}});
  std::optional<RegisterResult> registered;
  WCLoginAPI::registerNewWithUsername("player02", "pw-2", [&](const RegisterResult& r) { registered = r; }, nullptr);

  // The server's "ok" is not handed on: the model checked below has a fixed text and an empty
  // code.
  at.reply(Path::kSmsCode, Value{{"a", 1}, {"b", "ok"}});
  std::optional<WCBaseResponse> sms;
  WCLoginAPI::getSdkCodeWithNumber("13800000000", "player01", "5", [&](const WCBaseResponse& r) { sms = r; }, nullptr);

  // The same flag as in a login, here as the number 0, must come out false.
  at.reply(Path::kIdCheck, Value{{"z", "1"}, {"b", "认证成功"}, {"frz", 0}, {"nrz", "1"}, {"lmit", "60"}});
  std::optional<rzResult> realName;
  WCLoginAPI::postRealNameToServerWithRealName("张三", "11010119900307001X", [&](const rzResult& r) { realName = r; },
                                               nullptr);

  // The notice's fields sit one level down in "data", beside the outer status. Its own status is a
  // number and is handed on as text.
  at.reply(Path::kNotice, Value{{"code", 1}, {"msg", "ok"}, {"data", Value{{"content", "停服维护"}, {"status", 1},
                                                                           {"id", "n-5"}}}});
  std::optional<GetNotice> notice;
  WCLoginAPI::GetNoticeWithSuccess([&](const GetNotice& n) { notice = n; }, nullptr);

  at.reply(Path::kSetRole, Value{{"code", "1"}, {"msg", "ok"}});
  int roleReported = 0;
  WCLoginAPI::SetRoleInfoWithInfoDic(Value{{"roleId", "r-1"}}, [&] { ++roleReported; }, nullptr);
  // The five requests go to five routes whose replies were scripted beforehand, so one wait serves
  // them together and no reply can reach the wrong model.
  ASSERT_TRUE(platform::mainLoop().pumpUntilIdle());

  ASSERT_TRUE(registered);
  EXPECT_EQ(registered->code, "1");
  EXPECT_EQ(registered->userName, "player02");
  EXPECT_EQ(registered->userPwd, "pw-2");
  EXPECT_EQ(registered->mesage, "注册成功");
  ASSERT_TRUE(sms);
  EXPECT_EQ(sms->mesage, "验证码已发送");
  EXPECT_EQ(sms->code, "");
  ASSERT_TRUE(realName);
  EXPECT_EQ(realName->mesage, "认证成功");
  EXPECT_FALSE(realName->isMustRZ);
  EXPECT_EQ(realName->rzStatus, "1");
  EXPECT_EQ(realName->lmitTime, "60");
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->content, "停服维护");
  EXPECT_EQ(notice->status, "1");
  EXPECT_EQ(notice->noticeId, "n-5");
  EXPECT_EQ(roleReported, 1);

  // The online-time report speaks only when the server ends play time.
  const std::vector<LoginOp> ops = loginOperations();
  // Only -2 makes the callback run, as a number or as text; -1 is silent although it is negative
  // too, and so is 1.
  struct Case {
    Value reply;
    int calls;
  } online[] = {{Value{{"z", -2}, {"b", "今日游戏时间已用完"}}, 1}, {Value{{"z", "-2"}, {"b", "x"}}, 1},
                {Value{{"z", -1}, {"b", "x"}}, 0},                 {Value{{"z", 1}, {"b", "x"}}, 0}};
  for (const Case& c : online) {
    SCOPED_TRACE(c.reply.toJSON());
    at.reply(Path::kSetTime, c.reply);
    std::vector<std::string> texts;
    WCLoginAPI::doUploadUserOlineTimeBlock([&](const std::string& text) { texts.push_back(text); });
    ASSERT_TRUE(platform::mainLoop().pumpUntilIdle());
    // Asserted so that texts[0] below is read only when there is a text.
    ASSERT_EQ(static_cast<int>(texts.size()), c.calls);
    if (c.calls) {
      EXPECT_EQ(texts[0], c.reply["b"].stringValue());
    }
  }

  // The logout report clears the user name on any reply, a refusal included.
  at.reply(Path::kLogout, Value{{"z", 0}, {"b", "fail"}});
  // The reply is a refusal, yet the name becomes an empty string; the stored password stays.
  run(at, operation(ops, Path::kLogout));
  EXPECT_EQ(share.userName(), "");
  EXPECT_EQ(share.passWord(), "pw-kept");
}

TEST(WCLoginAPITest, RefusalsCarryTheServersMessageAndStatus) {
  LoginServer at;
  // Refusals store nothing, so one snapshot and one seeding serve all the rows. The logout is not
  // among them, since its refusal does clear the name.
  const LoginState before = seedLoggedInPlayer();
  const std::vector<LoginOp> ops = loginOperations();
  // A login's failure code is the status as text, so 0 gives "0", and a reply without a status
  // gives "501". The SMS route has its status in "a", where 2 is as much a refusal as 0. The
  // notice and role rows expect a fixed message in place of the server's own. Where the reason is
  // missing, empty or null, the token login falls back to a different text from the others.
  struct Case {
    std::string path;
    Value reply;
    Expect want;
  } cases[] = {
      {Path::kLogin, Value{{"z", 0}, {"x", "密码错误"}}, fails("密码错误", "0")},
      {Path::kTelRegister, Value{{"z", "3"}, {"x", "验证码错误"}}, fails("验证码错误", "3")},
      {Path::kAutoLogin, Value{{"z", -1}, {"x", "登录已过期"}}, fails("登录已过期", "-1")},
      {Path::kRegister, Value{{"z", 2}, {"d", "用户名已存在"}, {"x", "not this"}},
       fails("用户名已存在")},
      {Path::kSmsCode, Value{{"a", 0}, {"b", "发送太频繁"}}, fails("发送太频繁")},
      {Path::kSmsCode, Value{{"a", 2}, {"b", "号码已绑定"}}, fails("号码已绑定")},
      {Path::kIdCheck, Value{{"z", 0}, {"b", "身份证号码有误"}}, fails("身份证号码有误")},
      {Path::kNotice, Value{{"code", 0}, {"msg", "无公告"}}, fails("获取失败", "0")},
      {Path::kSetRole, Value{{"code", 0}, {"msg", "角色不存在"}}, fails("信息错误")},
      // A refusal that names no reason says what the transport would, never nothing.
      {Path::kLogin, Value{{"z", 0}}, fails("服务器错误", "0")},
      {Path::kAutoLogin, Value{{"z", 5}, {"x", ""}}, fails("无法连接服务器", "5")},
      {Path::kRegister, Value{{"z", 0}}, fails("服务器错误")},
      {Path::kIdCheck, Value{{"z", 0}, {"b", Value::null()}}, fails("服务器错误")},
      {Path::kSmsCode, Value{{"a", 0}}, fails("服务器错误")},
      {Path::kLogin, Value{{"x", "无状态"}}, fails("无状态", "501")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + c.reply.toJSON());
    // Overwrites the reply of an earlier row; several routes appear more than once.
    at.reply(c.path, c.reply);
    check(run(at, operation(ops, c.path)), c.want);
    EXPECT_EQ(LoginState::now(), before);
  }
}

// A login's success names the player: a "z" = 1 reply without a user name is no login,
// fails as an unusable answer does, with a line that says why, and stores nothing (no
// token, no box page) over the player's stored login.
TEST(WCLoginAPITest, ALoginThatNamesNoPlayerFailsAndStoresNothing) {
  LoginServer at;
  const LoginState before = seedLoggedInPlayer();
  const std::vector<LoginOp> ops = loginOperations();
  // The four ways to name nobody: no key at all, an empty text, null, and a value that is not
  // text.
  const Value names[] = {Value(), Value(""), Value::null(), Value::dictionary()};
  // The code is "501" even though the reply's status is 1, and the reply's cheerful message is not
  // used.
  struct Row {
    std::string path;
    Expect want;
  } rows[] = {
      {Path::kLogin, fails("服务器错误", "501")},
      {Path::kTelRegister, fails("服务器错误", "501")},
      {Path::kAutoLogin, fails("无法连接服务器", "501")},
  };
  for (const Row& row : rows) {
    for (const Value& name : names) {
      Value reply{{"z", 1}, {"x", "登录成功"}, {"c", "pw-server"}, {"url", "http://box.vorlix.example/new"},
                  {"tk", "tk-new"}};
      // The empty Value means that "b" is left out; the other three are sent as they stand.
      if (!name.isNone()) reply.set("b", name);
      SCOPED_TRACE(row.path + " " + reply.toJSON());
      at.reply(row.path, reply);
      // A new capture for each case, so the count of one belongs to this login alone.
      platform::LogCapture logs;
      check(run(at, operation(ops, row.path)), row.want);
      // The reply carried a new token and box page, so the old ones still being there shows that
      // the name is checked before anything is stored.
      EXPECT_EQ(LoginState::now(), before);
      EXPECT_EQ(logs.count("names no player"), 1u);
    }
  }
}

// Every operation against every way the server can fail: the operation's own message,
// exactly one callback (none for the reports), and the player's stored state untouched,
// the logout report's included: an error page or a cut body is not the server's answer.
TEST(WCLoginAPITest, ServerFaultsGiveEachOperationsMessageAndKeepTheStoredLogin) {
  const std::string html = "<html><body>Internal Server Error</body></html>";
  // Coded in full and then cut in half. The whole body would say "z" = 1, so a client that
  // accepted a part of it could report a success.
  std::string coded = platform::toString(chtest::referenceReply(R"({"z":1,"a":1,"b":"cut short"})"));
  const std::string cutShort = coded.substr(0, coded.size() / 2);
  struct Fault {
    const char* name;
    sim::RouteFault fault;
    bool timesOut;  // virtual time runs just past the client's time-out
    bool replied;  // a body arrived, which the coded transport hands to its decoder
  } faults[] = {
      {"time-out", sim::RouteFault::hanging(), true, false},
      {"HTTP 500", sim::RouteFault::withStatus(500, html), false, true},
      {"malformed body", sim::RouteFault::malformed(cutShort), false, true},
      {"dropped connection", sim::RouteFault::dropped(), false, false},
  };
  // Expected of the logout and online-time reports, which must stay silent on every fault.
  const Expect nothing{0, 0, "", ""};
  // The two columns differ just for the notice and the role report: without a reply they give the
  // common server error, with an undecodable one their own text. The token login has its own text
  // in both.
  struct Row {
    std::string path;
    Expect transport;  // no reply at all
    Expect garbage;    // a reply that does not decode
  } rows[] = {
      {Path::kLogin, {0, 1, "服务器错误", "501"}, {0, 1, "服务器错误", "501"}},
      {Path::kRegister, {0, 1, "服务器错误", ""}, {0, 1, "服务器错误", ""}},
      {Path::kTelRegister, {0, 1, "服务器错误", "501"}, {0, 1, "服务器错误", "501"}},
      {Path::kAutoLogin, {0, 1, "无法连接服务器", "501"}, {0, 1, "无法连接服务器", "501"}},
      {Path::kSmsCode, {0, 1, "服务器错误", ""}, {0, 1, "服务器错误", ""}},
      {Path::kIdCheck, {0, 1, "服务器错误", ""}, {0, 1, "服务器错误", ""}},
      {Path::kNotice, {0, 1, "服务器错误", "501"}, {0, 1, "获取失败", "501"}},
      {Path::kSetRole, {0, 1, "服务器错误", ""}, {0, 1, "信息错误", ""}},
      {Path::kLogout, nothing, nothing},
      {Path::kSetTime, nothing, nothing},
  };
  // Four faults on ten routes make forty runs, each with a single faulty route.
  for (const Fault& f : faults) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(f.name) + " on " + row.path);
      // A fresh server each time, so a hanging route holds none of its threads for the next case.
      LoginServer at;
      // Seeded again for each run, because the new LoginServer brings a new app process with it.
      const LoginState before = seedLoggedInPlayer();
      at.fault(row.path, f.fault);
      const std::vector<LoginOp> ops = loginOperations();
      // The SMS code is a plain call, on the session library's default time-out.
      platform::Duration timeout =
          row.path == Path::kSmsCode ? channel::CXRSdpNetTool::kTimeout : channel::NetWorkManager::kTimeout;
      // One second beyond the limit, so the time-out has certainly passed. For the other faults it
      // is zero, and run() then leaves the clock alone.
      platform::Duration clockRunsOn = f.timesOut ? timeout + platform::seconds(1) : platform::Duration::zero();
      // A 500 page counts as a reply: it has a body to decode, so the second column applies to it
      // as to the cut one.
      check(run(at, operation(ops, row.path), clockRunsOn), f.replied ? row.garbage : row.transport);
      // Holds for the logout too, although a decoded answer, even a refusal, would have cleared
      // the name.
      EXPECT_EQ(LoginState::now(), before);
    }
  }
}

// The logout report's answer may be read after the player has logged in again: it ends
// the name it was sent for, never the name of a login since, whoever logged in.
TEST(WCLoginAPITest, ALateLogoutReplyLeavesTheNameOfALoginSinceTheReport) {
  LoginServer at;
  at.reply(Path::kLogout, Value{{"z", 1}, {"b", "退出成功"}});
  // The third row is the hard one: the stored name equals the name the report was sent for and
  // must still survive, so comparing the two names is not enough to decide.
  struct Case {
    const char* what;
    std::optional<std::string> loggedInSince;  // the name a login stores before the answer is read
    std::optional<std::string> want;
  } cases[] = {
      {"no login since", std::nullopt, ""},
      {"another account", "player02", "player02"},
      {"the same account again", "player01", "player01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Restores the name that the previous turn cleared or replaced.
    seedLoggedInPlayer();
    WCLoginAPI::LonginOutSendToService();
    // The main queue has not run yet, so the answer is read after this login whenever it came.
    if (c.loggedInSince) ShareVale::sharedInstance().setUserName(*c.loggedInSince);
    ASSERT_TRUE(platform::mainLoop().pumpUntilIdle());
    EXPECT_EQ(ShareVale::sharedInstance().userName(), c.want);
  }
  // One report for each of the three rows, whatever happened to the name after it was sent.
  EXPECT_EQ(at.server.requests(LoginServer::route(Path::kLogout)).size(), 3u);
}

TEST(WCLoginAPITest, TheAccountListKeepsEachAccountOnceNewestLast) {
  LoginServer at;
  // Writes a result to the account list directly, with no request; name and password are the
  // fields the list is checked for.
  auto login = [](const std::string& name, const std::string& pwd) {
    LoginResult r;
    r.userName = name;
    r.urserPwd = pwd;
    WCLoginAPI::userLoginInfoWriteToLocal(r);
  };
  login("player01", "pw-a");
  login("player02", "pw-b");
  // The third login repeats the first name with a new password: the old entry goes, and player01
  // moves behind player02 with pw-c.
  login("player01", "pw-c");
  EXPECT_EQ(ShareVale::sharedInstance().accounts(),
            (std::vector<WCAccount>{{"player02", "pw-b"}, {"player01", "pw-c"}}));
  // After a relaunch the list has to come from what was stored, so this shows that order and
  // passwords survive the process.
  at.app.relaunch();
  EXPECT_EQ(ShareVale::sharedInstance().accounts(),
            (std::vector<WCAccount>{{"player02", "pw-b"}, {"player01", "pw-c"}}));
}

}  // namespace
