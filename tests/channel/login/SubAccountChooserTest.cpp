// The sub-account chooser against the simulated channel server, played through the
// headless UI on the virtual clock: the list, adding, picking with its login record,
// a refused record, and every way the server can fail.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "channel/core/ShareVale.h"
#include "channel/core/net/CXRSdpNetTool.h"
#include "channel/core/net/NetWorkManager.h"
#include "channel/core/net/WCApi.h"
#include "channel/login/subaccount/WCSubView.h"
#include "channel/login/subaccount/WCSubViewCell.h"
#include "platform/device/DeviceInfo.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "sim/channel/ChannelSim.h"
#include "tests/channel/core/WCTestBundle.h"
#include "tests/channel/core/net/CodecTestSupport.h"
#include "tests/channel/core/ServerFaults.h"

using channel::ShareVale;
using channel::WCSubAccountLogin;
using channel::WCSubView;
using channel::WCSubViewCell;
using platform::UIDriver;
using platform::Value;
namespace Path = channel::WCApi::Path;

namespace {

sim::ChannelSeed seedWithSubAccounts() {
  sim::ChannelSeed seed;
  seed.accounts.push_back({.userName = "player01", .password = "secret01"});
  seed.subAccounts["player01"] = {
      {.id = 31,
       .nickname = "战士号",
       .username = "xh31",
       .sign = "s-31",
       .loginTime = "1700000031",
       .lastUsed = false},
      {.id = 32, .nickname = "法师号", .username = "xh32", .sign = "s-32", .loginTime = "1700000032", .lastUsed = true},
  };
  return seed;
}

class SubAccountChooserTest : public ::testing::Test {
 protected:
  void startServer(sim::ChannelSeed seed = seedWithSubAccounts()) {
    channel = std::make_unique<sim::ChannelSim>(seed, sim::SimServerOptions{.clock = &serverClock});
    ASSERT_TRUE(channel->start());
    chtest::installCodecKeys(*app);
    chtest::writeServers(*app, channel->serverEntries());
    wctest::writeWCPlist(*app, Value{{"VORLIX_GAMEID", "2001"}, {"VORLIX_APPID", "1001"}, {"VORLIX_AGENT", "77"}});
    ShareVale::sharedInstance().setUserName("player01");

    window = std::make_shared<platform::Window>();
    game = std::make_shared<platform::ViewController>();
    window->setRootViewController(game);
    window->makeKeyAndVisible();
    loginView = std::make_shared<platform::View>(platform::Rect{10, 100, 300, 270});
    loginView->setHidden(true);
    game->view()->addSubview(loginView);
  }

  void SetUp() override { startServer(); }

  void restart() {
    chooser.reset();
    loginView.reset();
    game.reset();
    window.reset();
    channel.reset();
    chosen.clear();
    app.reset();
    app = std::make_unique<corvtest::TestProcess>();
    startServer();
  }

  // The login window's step: shows the chooser and waits for the list.
  void showChooser() {
    LoginResult data;
    data.rzStatus = "1";
    chooser = WCSubView::goToSuNameVC(
        nullptr, loginView, game, data, [this](const WCSubAccountLogin& l) { chosen.push_back(l); },
        [this] { ++loggedOut; });
    ASSERT_NE(chooser, nullptr);
    settle();
  }

  // Replies, then animations (an alert's action runs once it has gone), then the
  // replies of what they started; a toast they show is still up.
  void settle() {
    ASSERT_TRUE(platform::mainLoop().pumpUntilIdle());
    driver.settle();
    ASSERT_TRUE(platform::mainLoop().pumpUntilIdle());
  }

  std::size_t requestsTo(const std::string& path) const {
    return channel->requests(std::string(sim::ChannelSim::kApiPrefix) + path).size();
  }

  // Types a name into the add alert and confirms it.
  void addNamed(const std::string& name) {
    driver.tap(driver.findById("WCSubView.addBtn"));
    settle();
    auto field = driver.find(WCSubView::kAddPlaceholder);
    if (!name.empty()) driver.typeInto(field, name);
    driver.tap(WCSubView::kConfirm);
    settle();
  }

  std::vector<std::string> rowNames() const {
    std::vector<std::string> names;
    for (int row = 0; row < chooser->tableView->numberOfRowsInSection(0); ++row)
      names.push_back(
          std::static_pointer_cast<WCSubViewCell>(chooser->tableView->cellForRowAtIndexPath({0, row}))->nameL->text());
    return names;
  }

  bool hudShowing() const {
    auto hud = platform::ProgressHUD::HUDForView(*chooser);
    return hud && hud->isShowing();
  }

  using LoginResult = channel::LoginResult;

  std::unique_ptr<corvtest::TestProcess> app = std::make_unique<corvtest::TestProcess>();
  platform::VirtualClock serverClock{platform::TimePoint(std::chrono::seconds(1'700'000'000))};
  std::unique_ptr<sim::ChannelSim> channel;
  std::shared_ptr<platform::Window> window;
  std::shared_ptr<platform::ViewController> game;
  std::shared_ptr<platform::View> loginView;
  std::shared_ptr<WCSubView> chooser;
  std::vector<WCSubAccountLogin> chosen;
  int loggedOut = 0;
  UIDriver driver;
};

TEST_F(SubAccountChooserTest, ListsTheSubAccountsAndChoosingOneCompletesWithItsValuesAndRecordsTheLogin) {
  showChooser();
  EXPECT_FALSE(loginView->isHidden());
  EXPECT_EQ(chooser->superview(), loginView.get());
  ASSERT_EQ(channel->calls(Path::kSubAccounts).size(), 1u);
  EXPECT_EQ(channel->calls(Path::kSubAccounts)[0].params,
            (Value{{"z", "player01"}, {"c", "2001"}, {"e", "77"}, {"f", "1001"}, {"t", "ios"}}));

  EXPECT_EQ(chooser->nameL->text(), "player01");
  EXPECT_EQ(chooser->iconView->imageURL(), channel->webBase() + "/cdcloud/head/player01.png");
  EXPECT_EQ(rowNames(), (std::vector<std::string>{"战士号", "法师号"}));
  auto cell = [&](int row) {
    return std::static_pointer_cast<WCSubViewCell>(chooser->tableView->cellForRowAtIndexPath({0, row}));
  };
  EXPECT_TRUE(cell(0)->lastL->isHidden()) << "only the last-used sub-account is marked";
  EXPECT_FALSE(cell(1)->lastL->isHidden());

  driver.tap("法师号");
  settle();
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0].loginTime, "1700000032");
  EXPECT_EQ(chosen[0].userName, "xh32");
  EXPECT_EQ(chosen[0].sign, "s-32");
  EXPECT_EQ(chosen[0].rzStatus, "1") << "the main login's real-name status";
  ShareVale& share = ShareVale::sharedInstance();
  EXPECT_EQ(share.subUserName(), "xh32");
  EXPECT_EQ(share.xiaohao_id().integerValue(), 32);
  EXPECT_EQ(share.xiaohao_nickName(), "法师号");
  EXPECT_EQ(share.userName(), "player01") << "the main account stays logged in";

  ASSERT_EQ(channel->calls(Path::kSubAccountLoginLog).size(), 1u);
  EXPECT_FALSE(channel->calls(Path::kSubAccountLoginLog)[0].coded) << "the login record is a plain form";
  ASSERT_EQ(channel->loginRecords().size(), 1u);
  const sim::ChannelLoginRecord record = channel->loginRecords()[0];
  EXPECT_EQ(record.username, "player01");
  EXPECT_EQ(record.cpsId, "77");
  EXPECT_EQ(record.gid, "2001");
  EXPECT_EQ(record.xh, "xh32");
  EXPECT_EQ(record.loginDevice, "3");
  EXPECT_EQ(record.version, "4");
  EXPECT_EQ(record.imeil, platform::DeviceInfo::current().advertisingIdentifier());
  EXPECT_FALSE(hudShowing());
}

TEST_F(SubAccountChooserTest, AnEmptyListShowsThePlaceholderAndTheServersMessage) {
  sim::ChannelSeed seed;
  seed.accounts.push_back({.userName = "player01", .password = "secret01"});
  channel.reset();
  startServer(seed);
  showChooser();
  EXPECT_TRUE(rowNames().empty());
  EXPECT_EQ(chooser->iconView->imageURL(), "") << "no avatar is loaded";
  EXPECT_TRUE(driver.exists("暂无小号，请添加"));
}

TEST_F(SubAccountChooserTest, AddingChecksTheNameLocallyThenTakesTheServersNewList) {
  showChooser();
  struct Case {
    const char* name;
    bool sent;
    const char* toast;  // nullptr: none
  } cases[] = {
      {"", false, WCSubView::kInvalidName},
      {"一二三四五六七八九", false, WCSubView::kInvalidName},  // 9 UTF-16 code units
      {"一二三四五六七八", true, nullptr},                     // exactly 8
      {"战士号", true, "小号名称已存在"},                      // the server refuses a duplicate
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t before = requestsTo(Path::kAddSubAccount);
    addNamed(c.name);
    EXPECT_EQ(requestsTo(Path::kAddSubAccount), before + (c.sent ? 1 : 0));
    EXPECT_FALSE(driver.exists(WCSubView::kAddTitle)) << "the alert closes";
    if (c.toast) {
      EXPECT_TRUE(driver.exists(c.toast));
    }
    EXPECT_FALSE(hudShowing());
    platform::mainLoop().advance(platform::seconds(3));  // the toast leaves
  }
  ASSERT_EQ(channel->calls(Path::kAddSubAccount).size(), 2u);
  EXPECT_EQ(
      channel->calls(Path::kAddSubAccount)[0].params,
      (Value{{"z", "player01"}, {"c", "2001"}, {"e", "77"}, {"f", "1001"}, {"x", "一二三四五六七八"}, {"t", "ios"}}));
  EXPECT_EQ(rowNames(), (std::vector<std::string>{"战士号", "法师号", "一二三四五六七八"}));

  // Cancel sends nothing.
  driver.tap(driver.findById("WCSubView.addBtn"));
  settle();
  driver.tap(WCSubView::kCancel);
  settle();
  EXPECT_EQ(requestsTo(Path::kAddSubAccount), 2u);
}

// The list asked for when the chooser opened, answered after an add brought the
// server's newer list, is an older picture: it changes nothing.
TEST_F(SubAccountChooserTest, AListAnsweredAfterAnAddsNewerListChangesNothing) {
  showChooser();
  const Value before = channel->calls(Path::kSubAccounts).back().reply;
  sim::RouteFault held = sim::RouteFault::heldUntilReleased();
  held.times = 1;
  channel->fault(Path::kSubAccounts, held);
  chooser->loadData();
  ASSERT_TRUE(platform::mainLoop().runUntil([&] { return channel->heldCount() == 1; }));
  // As addNamed, with the older list still out: nothing settles until it lands.
  driver.tap(driver.findById("WCSubView.addBtn"));
  driver.settle();
  driver.typeInto(driver.find(WCSubView::kAddPlaceholder), "新小号");
  driver.tap(WCSubView::kConfirm);
  driver.settle();
  ASSERT_TRUE(platform::mainLoop().runUntil(
      [&] { return rowNames() == std::vector<std::string>{"战士号", "法师号", "新小号"}; }));
  channel->script(Path::kSubAccounts, before, 1);
  ASSERT_EQ(channel->releaseHeld(), 1u);
  settle();
  EXPECT_EQ(rowNames(), (std::vector<std::string>{"战士号", "法师号", "新小号"}));
}

TEST_F(SubAccountChooserTest, ARefusedLoginRecordShowsTheAlertAndReturnsToTheLoginPages) {
  showChooser();
  channel->script(Path::kSubAccountLoginLog, Value{{"a", 0}, {"b", "小号已被封禁"}}, 1);
  driver.tap("战士号");
  settle();
  EXPECT_TRUE(chosen.empty()) << "a refused record never completes the login";
  EXPECT_TRUE(driver.exists(WCSubView::kAlertTitle));
  EXPECT_TRUE(driver.exists("小号已被封禁"));
  EXPECT_EQ(ShareVale::sharedInstance().subUserName(), std::nullopt);

  driver.tap(WCSubView::kAlertOK);
  settle();
  EXPECT_EQ(chooser->superview(), nullptr) << "the login pages show again";
  EXPECT_TRUE(chooser->dataSource().empty());
  EXPECT_EQ(loggedOut, 1);

  // The next login shows it anew.
  chooser = WCSubView::goToSuNameVC(chooser, loginView, game, LoginResult{},
                                    [this](const WCSubAccountLogin& l) { chosen.push_back(l); });
  settle();
  EXPECT_EQ(rowNames(), (std::vector<std::string>{"战士号", "法师号"}));
  driver.tap("战士号");
  settle();
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0].userName, "xh31");
}

// A row that names no sub-account is nobody to log in as: picking it fails as a refused
// login record does, with a line that says why, and the server hears no record of it.
TEST_F(SubAccountChooserTest, ARowThatNamesNoSubAccountLogsNoOneIn) {
  channel->script(Path::kSubAccounts,
                  Value{{"code", 1},
                        {"data", Value::array({Value{{"id", 41}, {"nickname", "无名号"}, {"sign", "s-41"}},
                                               Value{{"id", 42}, {"nickname", "空名号"}, {"username", ""}},
                                               Value{{"id", 31}, {"nickname", "战士号"}, {"username", "xh31"}}})}},
                  1);
  showChooser();
  ASSERT_EQ(rowNames(), (std::vector<std::string>{"无名号", "空名号", "战士号"}));
  for (const char* row : {"无名号", "空名号"}) {
    SCOPED_TRACE(row);
    platform::LogCapture logs;
    driver.tap(row);
    settle();
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(channel->calls(Path::kSubAccountLoginLog).size(), 0u);
    EXPECT_EQ(ShareVale::sharedInstance().subUserName(), std::nullopt);
    EXPECT_EQ(logs.count("names no sub-account"), 1u);
    auto alert = std::dynamic_pointer_cast<platform::AlertController>(game->presentedViewController());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), WCSubView::kServerError);
    game->dismissViewControllerAnimated(false);
    settle();
  }
  driver.tap("战士号");
  settle();
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0].userName, "xh31");
}

// A refusal that names no reason still says something: never an empty alert.
TEST_F(SubAccountChooserTest, ARefusalWithoutAMessageShowsTheServerErrorText) {
  showChooser();
  channel->script(Path::kSubAccountLoginLog, Value{{"a", "0"}}, 1);
  driver.tap("战士号");
  settle();
  EXPECT_TRUE(chosen.empty());
  auto alert = std::dynamic_pointer_cast<platform::AlertController>(game->presentedViewController());
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), WCSubView::kAlertTitle);
  EXPECT_EQ(alert->message(), WCSubView::kServerError);
}

// A list reply that does not decode is no answer: a reload keeps the list and avatar.
// And with no screen to present on, a refusal is logged, never a crash.
TEST_F(SubAccountChooserTest, AnUndecodableReloadKeepsTheListAndAMissingScreenIsLogged) {
  showChooser();
  const std::string avatar = chooser->iconView->imageURL();
  channel->fault(Path::kSubAccounts, sim::RouteFault::withStatus(500, "<html>Internal Server Error</html>"));
  chooser->loadData();
  settle();
  EXPECT_EQ(chooser->iconView->imageURL(), avatar);
  EXPECT_EQ(rowNames(), (std::vector<std::string>{"战士号", "法师号"}));

  chooser->setMyVC({});
  platform::LogCapture log;
  chooser->showAlterWithTitle("小号已被封禁");
  EXPECT_TRUE(log.contains("no screen to present"));
  EXPECT_EQ(game->presentedViewController(), nullptr);
}

// Every call of the chooser against every way the server can fail: the list stays as it
// was and says nothing, an add only takes its overlay away, a login record toasts
// "服务器错误" and lets the player pick again. Never a completion, never a crash.
TEST_F(SubAccountChooserTest, ServerFaultsKeepTheChooserUsable) {
  for (const chtest::ServerFault& f : chtest::kServerFaults) {
    for (const char* path : {Path::kSubAccounts, Path::kAddSubAccount, Path::kSubAccountLoginLog}) {
      SCOPED_TRACE(std::string(f.name) + " on " + path);
      // A fresh app and server each time, so a hanging request holds none of their
      // threads for the next case.
      restart();
      const bool listFails = std::string(path) == Path::kSubAccounts;
      if (listFails) channel->fault(path, f.fault);
      // Counted before the chooser is made: its list request may reach the server
      // before goToSuNameVC returns.
      const std::size_t before = requestsTo(path);
      LoginResult data;
      chooser = WCSubView::goToSuNameVC(nullptr, loginView, game, data,
                                        [this](const WCSubAccountLogin& l) { chosen.push_back(l); });
      ASSERT_NE(chooser, nullptr);
      if (!listFails) settle();
      if (!listFails) channel->fault(path, f.fault);

      if (std::string(path) == Path::kAddSubAccount) {
        driver.tap(driver.findById("WCSubView.addBtn"));
        settle();
        driver.typeInto(driver.find(WCSubView::kAddPlaceholder), "新号");
        driver.tap(WCSubView::kConfirm);
        // The alert's action runs once the alert has gone.
        platform::mainLoop().advance(platform::seconds(1));
      } else if (std::string(path) == Path::kSubAccountLoginLog) {
        driver.tap("战士号");
      }
      ASSERT_TRUE(platform::mainLoop().runUntil([&] { return requestsTo(path) > before; }));
      if (f.timesOut) {
        platform::Duration timeout = std::string(path) == Path::kSubAccountLoginLog ? channel::CXRSdpNetTool::kTimeout
                                                                                    : channel::NetWorkManager::kTimeout;
        platform::mainLoop().advance(timeout + platform::seconds(0.1));  // the toast is still up
      }
      ASSERT_TRUE(platform::mainLoop().pumpUntilIdle());  // the toast is still up

      EXPECT_TRUE(chosen.empty());
      EXPECT_FALSE(hudShowing());
      EXPECT_EQ(chooser->superview(), loginView.get()) << "the chooser stays";
      EXPECT_EQ(driver.exists(WCSubView::kServerError), std::string(path) == Path::kSubAccountLoginLog);
      EXPECT_EQ(rowNames(), listFails ? std::vector<std::string>{} : (std::vector<std::string>{"战士号", "法师号"}));
      EXPECT_EQ(ShareVale::sharedInstance().subUserName(), std::nullopt);

      if (!listFails) {
        // Once the server is well again the player goes on from where they were.
        channel->clearFault(path);
        platform::mainLoop().advance(platform::seconds(3));
        driver.tap("战士号");
        settle();
        ASSERT_EQ(chosen.size(), 1u);
        EXPECT_EQ(chosen[0].userName, "xh31");
      }
      chooser->removeFromSuperview();
    }
  }
}

}  // namespace
