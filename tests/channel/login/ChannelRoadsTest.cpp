// The channel SDK's roads as a game and its player go them, against the simulated
// channel server on the virtual clock: the game's launch starts the SDK, the game
// asks for a login, the player plays the SDK's own login window, and each road ends
// where the game hears it, in the SDK's callbacks, beside what the server recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "channel/center/CXRHelperBtn.h"
#include "channel/center/WCGameOverView.h"
#include "channel/center/WCSuTabBarVC.h"
#include "channel/core/ShareVale.h"
#include "channel/core/VorlixSDK.h"
#include "channel/core/WCUpdateView.h"
#include "channel/core/net/CXRSdpNetTool.h"
#include "channel/core/net/NetWorkManager.h"
#include "channel/core/net/WCApi.h"
#include "channel/login/realname/WCLoginRzView.h"
#include "channel/login/subaccount/WCSubView.h"
#include "channel/login/window/WCLoginVC.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/CountDownButton.h"
#include "platform/ui/InstalledApps.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoAlbum.h"
#include "platform/ui/TextField.h"
#include "tests/channel/login/LoginPanelFixture.h"

using channel::CXRHelperBtn;
using channel::ShareVale;
using channel::VorlixSDK;
using channel::WCLoginVC;
using platform::Query;
namespace Path = channel::WCApi::Path;

namespace {

constexpr const char* kFirstSub = "小号1";  // the server's first sub-account of an account

// The game: its launch starts the SDK.
class Game : public platform::ApplicationDelegate {
 public:
  bool didFinishLaunchingWithOptions(platform::Application&, const platform::Value&) override {
    VorlixSDK::didFinishLaunching();
    return true;
  }
};

struct Delivered {
  std::string loginTime, userName, sign, rzStatus;
  bool operator==(const Delivered&) const = default;
};
struct Failed {
  int code;
  std::string message;
  bool operator==(const Failed&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Delivered& d) {
  return os << "{" << d.loginTime << ", " << d.userName << ", " << d.sign << ", " << d.rzStatus << "}";
}
std::ostream& operator<<(std::ostream& os, const Failed& f) { return os << "{" << f.code << ", " << f.message << "}"; }

class ChannelRoads : public logintest::LoginFixture {
 protected:
  void SetUp() override {
    LoginFixture::SetUp();
    launch();
  }

  // The game starts (a second call after app.relaunch() is the next launch).
  void launch(bool andSettle = true) {
    platform::Application::sharedApplication().launch(std::make_shared<Game>());
    if (andSettle) settle();
  }
  void relaunch() {
    app.relaunch();
    configureApp();
    launch();
  }

  // The game asks for a login; what the SDK answers lands in delivered and failures.
  // Without `andSettle` the requests under way are not waited for.
  void askForLogin(bool andSettle = true) {
    VorlixSDK::loadLoginViewResultSuccess(
        [this](const std::string& t, const std::string& u, const std::string& s, const std::string& r) {
          delivered.push_back({t, u, s, r});
          deliveredAt = platform::currentClock().now();  // the online-time timer starts with it
        },
        [this](int code, const std::string& message) { failures.push_back({code, message}); });
    driver.settle();
    if (andSettle) settle();
  }

  std::shared_ptr<platform::TextField> field(const std::string& id) {
    return driver.find<platform::TextField>(Query::identifier(id));
  }
  void agree() {
    auto tick = driver.find<platform::Button>(Query::identifier("agree"));
    if (!tick->isSelected()) driver.tap(tick);
  }
  void tapId(const std::string& id) { driver.tap(driver.findById(id)); }


 public:
  // The login pages, each up to the login request; each answers the account it logs in.
  std::string byPassword() {
    driver.tap("密码登录");
    field("name")->setText(logintest::kPlayer);
    field("password")->setText(logintest::kPassword);
    agree();
    tapId("login");
    return logintest::kPlayer;
  }
  std::string bySmsCode() {
    field("phone")->setText(logintest::kPhone);
    auto code = driver.find<platform::CountDownButton>(Query::identifier("getCode"));
    driver.tap(code);
    settle();
    EXPECT_EQ(code->currentTitle(), "剩余30秒");
    advance(10);
    EXPECT_EQ(code->currentTitle(), "剩余20秒");
    EXPECT_THROW(driver.tap(code), platform::UIDriverError) << "no second code while it counts";
    advance(20);
    EXPECT_EQ(code->currentTitle(), "重新获取");
    EXPECT_EQ(channel->calls(Path::kSmsCode).size(), 1u);
    std::optional<std::string> sent = channel->smsCode(logintest::kPhone);
    EXPECT_TRUE(sent);
    field("code")->setText(sent.value_or(""));
    agree();
    tapId("login");
    return logintest::kPlayer;
  }
  std::string byRegistration() {
    platform::PhotoAlbum::current().setAuthorizationStatus(platform::PhotoAuthorizationStatus::Authorized);
    driver.tap("一键注册");
    const std::string name = field("registerName")->text();
    EXPECT_FALSE(name.empty()) << "the server suggests a name";
    field("registerPassword")->setText("newpass1");
    agree();
    tapId("register");
    settle();
    EXPECT_TRUE(driver.exists(WCLoginVC::kRegisteredMessage));
    EXPECT_EQ(platform::PhotoAlbum::current().photos().size(), 1u) << "the new account's screenshot";
    advance(WCLoginVC::kAfterScreenshotDelay);
    return name;
  }

 protected:
  // From a login reply to the sub-account list: the after-login pause, no real-name
  // form and no notice in these roads.
  void toTheChooser() {
    settle();
    advance(WCLoginVC::kAfterLoginDelay);
    settle();
    driver.settle();
  }
  void pick(const std::string& nickname) {
    ASSERT_TRUE(driver.exists(nickname)) << driver.describe();
    driver.tap(nickname);
    settle();
    driver.settle();
  }

  // The game got the picked sub-account's values, and the server recorded its login.
  void expectLoggedInAs(const std::string& account, const std::string& nickname, const std::string& rz = "0") {
    std::vector<sim::ChannelSubAccount> subs = channel->subAccounts(account);
    auto sub = std::find_if(subs.begin(), subs.end(), [&](auto& s) { return s.nickname == nickname; });
    ASSERT_NE(sub, subs.end());
    ASSERT_FALSE(delivered.empty());
    EXPECT_EQ(delivered.back(), (Delivered{sub->loginTime, sub->username, sub->sign, rz}));
    std::vector<sim::ChannelLoginRecord> records = channel->loginRecords();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().username, account);
    EXPECT_EQ(records.back().xh, sub->username);
    ShareVale& share = ShareVale::sharedInstance();
    EXPECT_EQ(share.userName(), account);
    EXPECT_EQ(share.subUserName(), sub->username);
    EXPECT_EQ(share.loginStyle(), ShareVale::kLoginStyleLoggedIn);
    auto helper = CXRHelperBtn::shared();
    ASSERT_TRUE(helper);
    EXPECT_FALSE(helper->isHidden());
    EXPECT_TRUE(helper->hasTimer());
    EXPECT_FALSE(loginWindowOpen()) << driver.describe();
  }

  // The whole password road, for the roads that start logged in.
  void logIn() {
    askForLogin();
    byPassword();
    toTheChooser();
    pick(kFirstSub);
    ASSERT_EQ(delivered.size(), 1u);
  }

  static bool loginWindowOpen() {
    for (const auto& w : platform::Application::sharedApplication().windows())
      if (auto nav = std::dynamic_pointer_cast<platform::NavigationController>(w->rootViewController()))
        if (dynamic_cast<WCLoginVC*>(nav->topViewController()) && !w->isHidden()) return true;
    return false;
  }

  // Moves virtual time to the online-time timer's `n`th report, so that no time passes
  // after it while its request is on the way (its time-out runs on virtual time).
  void untilReport(int n) {
    platform::TimePoint due = deliveredAt + n * CXRHelperBtn::kTimerInterval;
    ASSERT_GE(due, platform::currentClock().now());
    platform::mainLoop().advance(due - platform::currentClock().now());
  }

  std::vector<Delivered> delivered;
  platform::TimePoint deliveredAt;
  std::vector<Failed> failures;
};

// The login pages share one shape: play the page, pick the first sub-account, and the
// game hears that sub-account.
struct LoginRoad {
  const char* name;
  std::string (ChannelRoads::*play)();
  const char* loginPath;
};

void PrintTo(const LoginRoad& road, std::ostream* os) { *os << road.name; }

class ChannelLoginRoads : public ChannelRoads, public ::testing::WithParamInterface<LoginRoad> {};

TEST_P(ChannelLoginRoads, EndWithTheFirstSubAccountInTheGame) {
  askForLogin();
  EXPECT_TRUE(loginWindowOpen());
  const std::string account = (this->*GetParam().play)();
  toTheChooser();
  pick(kFirstSub);
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_TRUE(failures.empty());
  expectLoggedInAs(account, kFirstSub);
  EXPECT_EQ(channel->calls(GetParam().loginPath).size(), 1u);
  EXPECT_TRUE(channel->account(account)) << "the server knows the account";
}

INSTANTIATE_TEST_SUITE_P(Pages, ChannelLoginRoads,
                         ::testing::Values(LoginRoad{"Password", &ChannelRoads::byPassword, Path::kLogin},
                                           LoginRoad{"SmsCode", &ChannelRoads::bySmsCode, Path::kTelRegister},
                                           LoginRoad{"OneTapRegistration", &ChannelRoads::byRegistration,
                                                     Path::kLogin}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChannelRoads, TheLastAccountLogsInByItselfOnTheNextLaunchButNotAfterALogout) {
  logIn();

  relaunch();
  channel->clearCalls();
  delivered.clear();
  askForLogin();  // no tap: the window logs the stored account in
  ASSERT_EQ(channel->calls(Path::kLogin).size(), 1u);
  EXPECT_EQ(channel->calls(Path::kLogin)[0].params["z"].stringValue(), logintest::kPlayer);
  toTheChooser();
  pick(kFirstSub);
  ASSERT_EQ(delivered.size(), 1u);
  expectLoggedInAs(logintest::kPlayer, kFirstSub);

  VorlixSDK::LoginOut();
  settle();
  EXPECT_EQ(channel->logouts(), (std::vector<std::string>{logintest::kPlayer}));
  relaunch();
  channel->clearCalls();
  delivered.clear();
  askForLogin();
  advance(5);
  settle();
  EXPECT_TRUE(channel->calls(Path::kLogin).empty()) << "after a logout the window waits for the player";
  EXPECT_TRUE(loginWindowOpen());
  EXPECT_TRUE(delivered.empty());
  EXPECT_TRUE(failures.empty());
}

// The player logs out and at once in again (the password page offers the same account)
// while the server is slow to answer the logout: its late answer ends the old session,
// not the new one, and every later request still names the account.
TEST_F(ChannelRoads, ALogoutAnsweredAfterTheNextLoginLeavesThatLoginsName) {
  logIn();
  sim::RouteFault late = sim::RouteFault::heldUntilReleased();
  late.times = 1;
  channel->fault(Path::kLogout, late);
  VorlixSDK::LoginOut();
  askForLogin(false);
  byPassword();
  ShareVale& share = ShareVale::sharedInstance();
  ASSERT_TRUE(platform::mainLoop().runUntil([&] { return share.loginStyle() == ShareVale::kLoginStyleLoggedIn; }));
  ASSERT_TRUE(channel->logouts().empty()) << "the server has not answered the logout yet";
  ASSERT_TRUE(platform::mainLoop().runUntil([&] { return channel->heldCount() == 1; }));
  ASSERT_EQ(channel->releaseHeld(), 1u);
  ASSERT_TRUE(platform::mainLoop().runUntil([&] { return !channel->logouts().empty(); }));
  settle();
  ASSERT_EQ(channel->logouts(), (std::vector<std::string>{logintest::kPlayer}));
  EXPECT_EQ(share.userName(), logintest::kPlayer);

  toTheChooser();
  pick(kFirstSub);
  ASSERT_EQ(delivered.size(), 2u);
  expectLoggedInAs(logintest::kPlayer, kFirstSub);
  VorlixSDK::SetUserInfoDataWithRoleId("r-9", "北辰", "30", "s1", "一区", "", [](int) {});
  settle();
  ASSERT_EQ(channel->roleReports().size(), 1u);
  EXPECT_EQ(channel->roleReports()[0].userName, logintest::kPlayer);
  untilReport(1);
  settle();
  ASSERT_FALSE(channel->calls(Path::kSetTime).empty());
  EXPECT_EQ(channel->calls(Path::kSetTime).back().params["n"].stringValue(), logintest::kPlayer);
}

TEST_F(ChannelRoads, ARefusedLoginReachesTheGameAndStoresNothing) {
  askForLogin();
  driver.tap("密码登录");
  field("name")->setText(logintest::kPlayer);
  field("password")->setText("wrong-pw");
  agree();
  tapId("login");
  settle();
  EXPECT_EQ(failures, (std::vector<Failed>{{0, "用户名或密码错误"}}));
  EXPECT_TRUE(driver.exists("用户名或密码错误"));
  EXPECT_EQ(channel->calls(Path::kLogin).size(), 1u);
  ShareVale& share = ShareVale::sharedInstance();
  EXPECT_EQ(share.userName(), std::nullopt);
  EXPECT_NE(share.loginStyle(), ShareVale::kLoginStyleLoggedIn);
  advance(5);
  settle();
  EXPECT_TRUE(delivered.empty());
  EXPECT_TRUE(loginWindowOpen()) << "the player may try again";
  EXPECT_TRUE(channel->subAccounts(logintest::kPlayer).empty()) << "no sub-account list was asked for";
}

TEST_F(ChannelRoads, AnUpdateRequiredSdkRefusesTheLoginAndOpensTheUpdatePage) {
  channel->setUpdateUrl(channel->updatePageURL());
  relaunch();
  ASSERT_TRUE(driver.exists(channel::WCUpdateView::kButtonTitle)) << driver.describe();

  askForLogin();
  EXPECT_EQ(failures, (std::vector<Failed>{{VorlixSDK::kUpdateRequiredCode, VorlixSDK::kUpdateRequiredMessage}}));
  EXPECT_FALSE(loginWindowOpen());
  EXPECT_TRUE(channel->calls(Path::kLogin).empty());
  driver.tap(channel::WCUpdateView::kButtonTitle);
  settle();
  const auto& opened = platform::InstalledApps::current().openedURLs();
  ASSERT_FALSE(opened.empty());
  EXPECT_EQ(opened.back(), channel->updatePageURL());
  EXPECT_TRUE(delivered.empty());
}

TEST_F(ChannelRoads, TheRoleOfTheLoggedInSubAccountReachesTheServer) {
  logIn();
  std::vector<int> results;
  VorlixSDK::SetUserInfoDataWithRoleId("r-9", "北辰", "30", "s1", "一区", "攻城", [&](int r) { results.push_back(r); });
  settle();
  EXPECT_EQ(results, (std::vector<int>{VorlixSDK::kRoleReported}));
  std::vector<sim::ChannelRoleReport> reports = channel->roleReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].userName, logintest::kPlayer);
  EXPECT_EQ(reports[0].subUserName, ShareVale::sharedInstance().subUserName().value_or("?"));
  EXPECT_EQ(reports[0].roleId, "r-9");
  EXPECT_EQ(reports[0].roleName, "北辰");
  EXPECT_EQ(reports[0].zoneName, "一区");
  EXPECT_EQ(reports[0].ext, "攻城");
  EXPECT_EQ(reports[0].gameId, "2001");
}

TEST_F(ChannelRoads, TheHelperButtonOpensTheUserCenterWhoseLogoutReachesTheGame) {
  logIn();
  driver.tap(driver.findById("CXRHelperBtn"));
  driver.settle();
  auto center = std::dynamic_pointer_cast<channel::WCSuTabBarVC>(game->presentedViewController());
  ASSERT_TRUE(center) << driver.describe();
  for (const char* tab : {"我的", "福利", "任务", "攻略", "客服"}) EXPECT_TRUE(driver.exists(tab)) << tab;
  EXPECT_TRUE(CXRHelperBtn::shared()->isHidden());

  driver.tap(channel::WCSuLogoutStarter::kLogoutTitle);
  driver.settle();
  EXPECT_EQ(failures, (std::vector<Failed>{{-9, "注销"}}));
  EXPECT_EQ(game->presentedViewController(), nullptr);
  EXPECT_EQ(ShareVale::sharedInstance().loginStyle(), ShareVale::kLoginStyleLoggedOut);
  EXPECT_FALSE(CXRHelperBtn::shared()->hasTimer());

  // The game asks again: the window waits for the player.
  channel->clearCalls();
  askForLogin();
  advance(5);
  settle();
  EXPECT_TRUE(loginWindowOpen());
  EXPECT_TRUE(channel->calls(Path::kLogin).empty());
  EXPECT_TRUE(channel->calls(Path::kSetTime).empty()) << "no online-time report after the logout";
}

TEST_F(ChannelRoads, OnlineTimeIsReportedEvery120SecondsUntilTheServerEndsPlay) {
  logIn();
  auto heard = [&] { return channel->account(logintest::kPlayer)->onlineSeconds; };
  EXPECT_EQ(heard(), 0) << "right after the login no report";
  advance(119);
  settle();
  EXPECT_EQ(heard(), 0);
  for (std::int64_t seconds : {120, 240, 360}) {
    advance(seconds == 120 ? 1 : 120);
    settle();
    EXPECT_EQ(heard(), seconds);
  }
  EXPECT_FALSE(driver.exists(channel::WCGameOverView::kTitle));
  EXPECT_TRUE(delivered.size() == 1 && failures.empty());

  channel->setPlayTimeOver(true);
  advance(120);
  settle();
  driver.settle();
  EXPECT_TRUE(driver.exists(channel::WCGameOverView::kTitle));
  EXPECT_TRUE(driver.exists(channel::WCGameOverView::kMessage));
  const std::size_t reports = channel->calls(Path::kSetTime).size();
  EXPECT_EQ(reports, 4u);
  advance(600);
  settle();
  EXPECT_EQ(channel->calls(Path::kSetTime).size(), reports) << "no report after the end of play";
  EXPECT_EQ(driver.findAll(Query::className("WCGameOverView")).size(), 1u);
  EXPECT_THROW(driver.tap(driver.findById("CXRHelperBtn")), platform::UIDriverError)
      << "the end screen covers the game";
}


// Everything the SDK keeps about the player's login.
struct StoredLogin {
  std::optional<std::string> userName, passWord, sid, isRz, subUserName, noticeId;
  std::int32_t loginStyle = 0;
  bool operator==(const StoredLogin&) const = default;

  static StoredLogin now() {
    ShareVale& s = ShareVale::sharedInstance();
    return {s.userName(), s.passWord(), s.sid(), s.isRz(), s.subUserName(), s.noticeId(), s.loginStyle()};
  }
};
std::ostream& operator<<(std::ostream& os, const StoredLogin& s) {
  auto text = [](const std::optional<std::string>& v) { return v ? "\"" + *v + "\"" : std::string("none"); };
  return os << "{user " << text(s.userName) << ", pwd " << text(s.passWord) << ", sid " << text(s.sid) << ", rz "
            << text(s.isRz) << ", sub " << text(s.subUserName) << ", notice " << text(s.noticeId) << ", style "
            << s.loginStyle << "}";
}

// The requests of the road that its own screens make, each failing in every way a
// server can fail: the player sees what the SDK says for that step, or nothing where
// it says nothing; the stored login stays as it was; and once the server is well the
// player goes on to the game from where they were.
enum class Step { Start, RealName, Notice, SubAccountList, SubAccountPick, OnlineTime };
struct StepRow {
  const char* name;
  Step step;
  const char* path;
  const char* shown;  // the toast the player sees; "" for none
};
struct FaultRow {
  const char* name;
  sim::RouteFault fault;
  bool timesOut;  // virtual time runs past the client's time-out
  bool replied;   // a body arrived, which the coded transport hands to its decoder
};
void PrintTo(const StepRow& row, std::ostream* os) { *os << row.name; }
void PrintTo(const FaultRow& row, std::ostream* os) { *os << row.name; }

constexpr const char* kServerError = "服务器错误";
constexpr const char* kAdultId = "110101199003070019";

class ChannelRoadFaults : public ChannelRoads, public ::testing::WithParamInterface<std::tuple<StepRow, FaultRow>> {
 protected:
  const StepRow& row() const { return std::get<0>(GetParam()); }
  const FaultRow& failure() const { return std::get<1>(GetParam()); }
  bool at(Step step) const { return row().step == step; }

  void seed(sim::ChannelSeed& s) override {
    s.askRealName = at(Step::RealName);
    if (at(Step::Notice)) s.notice = sim::ChannelNotice{.id = "n-3", .content = "今晚两点停服维护", .status = 1};
  }
  // The game is launched by the test, after the fault is set.
  void SetUp() override { logintest::LoginFixture::SetUp(); }

  std::size_t requestsTo(const std::string& path) const {
    return channel->requests(std::string(sim::ChannelSim::kApiPrefix) + path).size();
  }
  void breakTheServer() {
    channel->fault(row().path, failure().fault);
    before = requestsTo(row().path);
    stored = StoredLogin::now();
  }
  // The failed request has reached the server and its failure has reached the SDK.
  void awaitTheFailure() {
    ASSERT_TRUE(platform::mainLoop().runUntil([&] { return requestsTo(row().path) > before; }));
    if (failure().timesOut) {
      const bool plain = std::string(row().path) == Path::kSubAccountLoginLog;
      // Just past it: a toast stays up only a moment before it fades.
      advance(platform::toSeconds(plain ? channel::CXRSdpNetTool::kTimeout : channel::NetWorkManager::kTimeout) + 0.1);
    }
    settle();
  }
  void expectTheStepFailedAsTheSdkSays() {
    if (*row().shown) {
      EXPECT_TRUE(driver.exists(row().shown)) << driver.describe();
    } else {
      EXPECT_FALSE(driver.exists(kServerError));
    }
    EXPECT_EQ(StoredLogin::now(), stored);
    EXPECT_TRUE(delivered.empty() || at(Step::OnlineTime));
    EXPECT_TRUE(failures.empty()) << failures[0];
    channel->clearFault(row().path);
    advance(3);  // the toast goes
    driver.settle();
  }

  std::size_t before = 0;
  StoredLogin stored;
};

TEST_P(ChannelRoadFaults, ShowWhatTheSdkSaysKeepTheStoredLoginAndLetThePlayerGoOn) {
  ShareVale& share = ShareVale::sharedInstance();
  if (at(Step::Start)) {
    // A player who logged out on an earlier launch.
    share.setUserName(logintest::kPlayer);
    ASSERT_TRUE(share.setPassWord(logintest::kPassword));
    share.setLoginStyle(ShareVale::kLoginStyleLoggedOut);
    breakTheServer();
    platform::LogCapture log;
    launch(/*andSettle=*/false);
    awaitTheFailure();
    // A body that does not decode carries no code, which calls neither callback.
    EXPECT_EQ(log.contains(std::string("errorStr = ") + kServerError), !failure().replied);
    EXPECT_FALSE(driver.exists(channel::WCUpdateView::kButtonTitle));
    expectTheStepFailedAsTheSdkSays();
  } else {
    launch();
  }

  askForLogin();
  ASSERT_TRUE(loginWindowOpen());
  byPassword();
  settle();
  ASSERT_EQ(share.loginStyle(), ShareVale::kLoginStyleLoggedIn);
  if (!at(Step::Start) && !at(Step::OnlineTime)) breakTheServer();
  advance(WCLoginVC::kAfterLoginDelay);
  if (at(Step::Notice) || at(Step::SubAccountList)) {
    awaitTheFailure();  // the step's request went out with the pause's end
  } else {
    settle();
    driver.settle();
  }

  switch (row().step) {
    case Step::RealName: {
      auto form = driver.find<channel::WCLoginRzView>(Query::className("WCLoginRzView"));
      form->nameF.lock()->setText("张三");
      form->codeF.lock()->setText(kAdultId);
      driver.tap("提交认证");
      awaitTheFailure();
      EXPECT_TRUE(driver.exists(Query::className("WCLoginRzView"))) << "the form stays for another try";
      expectTheStepFailedAsTheSdkSays();
      driver.tap("提交认证");
      settle();
      driver.settle();
      break;
    }
    case Step::Notice:
      EXPECT_FALSE(driver.exists("今晚两点停服维护"));
      EXPECT_FALSE(driver.exists("获取失败"));
      expectTheStepFailedAsTheSdkSays();
      break;
    case Step::SubAccountList:
      EXPECT_FALSE(driver.exists(kFirstSub)) << "no list to pick from";
      expectTheStepFailedAsTheSdkSays();
      // The player adds a sub-account, and the server answers the whole new list.
      driver.tap(driver.findById("WCSubView.addBtn"));
      driver.settle();
      driver.typeInto(driver.find(channel::WCSubView::kAddPlaceholder), "新号");
      driver.tap(channel::WCSubView::kConfirm);
      advance(1);
      settle();
      driver.settle();
      EXPECT_TRUE(driver.exists("新号"));
      break;
    case Step::SubAccountPick:
      driver.tap(kFirstSub);
      awaitTheFailure();
      EXPECT_TRUE(driver.exists(kFirstSub)) << "the player may pick again";
      expectTheStepFailedAsTheSdkSays();
      break;
    case Step::Start:
    case Step::OnlineTime:
      break;
  }

  pick(kFirstSub);
  ASSERT_EQ(delivered.size(), 1u) << driver.describe();
  EXPECT_TRUE(failures.empty());
  expectLoggedInAs(logintest::kPlayer, kFirstSub, at(Step::RealName) ? "1" : "0");

  if (at(Step::OnlineTime)) {
    breakTheServer();
    untilReport(1);
    awaitTheFailure();
    EXPECT_FALSE(driver.exists(channel::WCGameOverView::kTitle));
    EXPECT_EQ(channel->account(logintest::kPlayer)->onlineSeconds, 0);
    expectTheStepFailedAsTheSdkSays();
    untilReport(2);
    settle();
    EXPECT_EQ(channel->account(logintest::kPlayer)->onlineSeconds, 120);
  }
}

const StepRow kSteps[] = {
    {"SdkInfoAtStart", Step::Start, Path::kSdkInfo, ""},
    {"RealNameCheck", Step::RealName, Path::kIdCheck, kServerError},
    {"Notice", Step::Notice, Path::kNotice, ""},
    {"SubAccountList", Step::SubAccountList, Path::kSubAccounts, ""},
    {"SubAccountPick", Step::SubAccountPick, Path::kSubAccountLoginLog, kServerError},
    {"OnlineTimeReport", Step::OnlineTime, Path::kSetTime, ""},
};
const FaultRow kRoadFaults[] = {
    {"TimeOut", sim::RouteFault::hanging(), true, false},
    {"Http500", sim::RouteFault::withStatus(500, "<html><body>Internal Server Error</body></html>"), false, true},
    {"MalformedBody", sim::RouteFault::malformed("x12_34_5"), false, true},
    {"DroppedConnection", sim::RouteFault::dropped(), false, false},
};

INSTANTIATE_TEST_SUITE_P(Steps, ChannelRoadFaults,
                         ::testing::Combine(::testing::ValuesIn(kSteps), ::testing::ValuesIn(kRoadFaults)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
