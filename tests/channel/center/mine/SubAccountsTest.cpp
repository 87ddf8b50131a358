// The sub-account page against the simulated channel server, through the headless UI
// on the virtual clock: the list with roles and the last-used mark, rows that expand,
// adding and renaming with the 1-to-8-character rule, refusals and failures, and the
// logout it starts through the mine page.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "channel/center/mine/WCSuSuNameCell.h"
#include "channel/center/mine/WCSuSubNameVC.h"
#include "channel/core/ShareVale.h"
#include "channel/core/net/NetWorkManager.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TextField.h"
#include "tests/channel/center/mine/MineTestSupport.h"
#include "tests/support/SourceTree.h"

using channel::WCSuSubNameVC;
using channel::WCSuSuNameCell;
using platform::Value;

namespace {

constexpr const char* kSubAccountList = "Sdkhome/myxiaohao";
constexpr const char* kAdd = "loginxiao/addxiaohao";
constexpr const char* kEdit = "Sdkhome/editxiaohao";

class SubAccountsTest : public minetest::MineTest {
 protected:
  void prepare() override {
    MineTest::prepare();
    channel->withState([](sim::ChannelState& s) {
      s.data().subAccounts[coupontest::kUser][1].lastUsed = true;
      s.data().subAccounts["someone"] = {{.id = 90, .nickname = "别人的", .username = "xh90"}};
    });
    // Sub-account 31 reported a role twice; the last report counts.
    reportRole("xh31", "剑客", "10", "一区");
    reportRole("xh31", "剑圣", "52", "一区");
  }

  void reportRole(const std::string& sub, const std::string& role, const std::string& level, const std::string& zone) {
    channel->withState([&](sim::ChannelState& s) {
      s.roleReport(Value{{"z", coupontest::kUser},
                         {"b", coupontest::kGameId},
                         {"c", "r1"},
                         {"d", role},
                         {"e", level},
                         {"f", "1"},
                         {"x", zone},
                         {"xh", sub}});
    });
  }

  // The page as the mine page opens it.
  std::shared_ptr<WCSuSubNameVC> openPage() {
    openMine();
    driver.tap(driver.findById("WCSuUserVC.subNameBtn"));
    settle();
    auto page = std::dynamic_pointer_cast<WCSuSubNameVC>(nav->viewControllers().back());
    EXPECT_NE(page, nullptr);
    return page;
  }

  std::shared_ptr<WCSuSuNameCell> cell(WCSuSubNameVC& page, int row) {
    return std::dynamic_pointer_cast<WCSuSuNameCell>(page.tableView.lock()->cellForRowAtIndexPath({0, row}));
  }

  std::vector<std::string> names(WCSuSubNameVC& page) {
    std::vector<std::string> out;
    for (const auto& model : page.dataSource) out.push_back(model->nickname);
    return out;
  }

  platform::AlertController* alert() {
    return dynamic_cast<platform::AlertController*>(nav->presentedViewController().get());
  }

  // Opens the add dialog (or the rename dialog of the row), types the name, confirms.
  void enterName(WCSuSubNameVC& page, const std::string& name, std::optional<int> row = std::nullopt) {
    confirmName(page, name, row);
    settle();
  }
  // As enterName, leaving the request it sends out.
  void confirmName(WCSuSubNameVC& page, const std::string& name, std::optional<int> row = std::nullopt) {
    if (row)
      driver.tap(cell(page, *row));
    else
      driver.tap(driver.findById("WCSuSubNameVC.addBtn"));
    settle();
    ASSERT_NE(alert(), nullptr);
    if (!name.empty()) driver.typeText(name);
    driver.tap(WCSuSubNameVC::kConfirm);
  }
  // As enterName, for a name the server answers: its answer is held until the dialog
  // has gone and the overlay has come, then lets land. A toast it brings is then seen as
  // it shows: were the answer to land while the driver waits out animations, the wait
  // would take in the toast's fade too, as a wait that long would on the phone.
  void enterNameAnswered(WCSuSubNameVC& page, const char* path, const std::string& name,
                         std::optional<int> row = std::nullopt, std::optional<sim::RouteFault> fault = std::nullopt) {
    sim::RouteFault late = fault.value_or(sim::RouteFault{});
    late.held = true;
    late.times = 1;
    channel->fault(path, late);
    confirmName(page, name, row);
    driver.settle();
    ASSERT_TRUE(platform::mainLoop().runUntil([&] { return channel->heldCount() == 1; }));
    ASSERT_EQ(channel->releaseHeld(), 1u);
    ASSERT_TRUE(platform::mainLoop().pumpUntilIdle());
  }
  // A request the server never answers ends at the coded calls' limit.
  void endUnanswered(const char* path, std::size_t asked, const std::optional<sim::RouteFault>& fault) {
    if (!fault || fault->delay == platform::Duration::zero()) return;
    ASSERT_TRUE(platform::mainLoop().runUntil([&] { return requestsTo(path) == asked; }));
    advance(platform::toSeconds(channel::NetWorkManager::kTimeout) + 0.1);
  }

  void clearToasts() { advance(5); }

  static bool hudShowing(WCSuSubNameVC& page) {
    auto hud = platform::ProgressHUD::HUDForView(*page.view());
    return hud && hud->isShowing();
  }
};

TEST_F(SubAccountsTest, ListsTheSubAccountsWithTheirRolesAndTheLastUsedMark) {
  auto page = openPage();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->title(), "小号管理");
  EXPECT_EQ(page->nameL.lock()->text(), "player01");
  ASSERT_EQ(channel->calls(kSubAccountList).size(), 1u);
  EXPECT_TRUE(channel->calls(kSubAccountList)[0].coded);
  EXPECT_EQ(channel->calls(kSubAccountList)[0].params,
            (Value{{"username", "player01"}, {"gid", "2001"}, {"cpsId", "77"}, {"appid", "1001"}}));
  EXPECT_EQ(names(*page), (std::vector<std::string>{"战士号", "法师号"}));
  auto first = cell(*page, 0);
  EXPECT_EQ(first->nameL->text(), "战士号");
  EXPECT_TRUE(first->lastL->isHidden());
  EXPECT_EQ(first->roleL->text(), "角色名：剑圣");
  EXPECT_EQ(first->levelL->text(), "等级：52");
  EXPECT_EQ(first->serverL->text(), "区服：一区");
  EXPECT_TRUE(first->titlesView->isHidden()) << "collapsed";
  auto second = cell(*page, 1);
  EXPECT_FALSE(second->lastL->isHidden());
  EXPECT_EQ(second->lastL->text(), "上次登录");
  EXPECT_EQ(second->roleL->text(), "角色名：") << "no role reported yet";
}

TEST_F(SubAccountsTest, ARowExpandsInPlaceAndAReloadCollapsesIt) {
  auto page = openPage();
  auto table = page->tableView.lock();
  EXPECT_EQ(page->heightForRowAtIndexPath(*table, {0, 0}), 66);
  driver.tap(cell(*page, 0)->btn);
  EXPECT_TRUE(page->dataSource[0]->isShow);
  EXPECT_EQ(page->heightForRowAtIndexPath(*table, {0, 0}), 96);
  EXPECT_EQ(page->heightForRowAtIndexPath(*table, {0, 1}), 66);
  auto expanded = cell(*page, 0);
  EXPECT_FALSE(expanded->titlesView->isHidden());
  EXPECT_TRUE(expanded->btn->isSelected());
  EXPECT_EQ(expanded->btnBottom.lock()->constant(), WCSuSuNameCell::kExpandedBottom);
  EXPECT_EQ(nav->presentedViewController(), nullptr) << "the expand button does not rename";

  page->loadData();
  settle();
  EXPECT_FALSE(page->dataSource[0]->isShow) << "new models start collapsed";
  EXPECT_TRUE(cell(*page, 0)->titlesView->isHidden());
}

// The expand button's arrow stands turned a quarter clockwise while its row is
// expanded, and only then: a collapsed row, the other rows and the cells of a reloaded
// list show it as drawn.
TEST_F(SubAccountsTest, TheArrowIsTurnedWhileItsRowIsExpanded) {
  // A 12 x 21 picture stands in for the arrow.
  std::filesystem::copy_file(corvtest::sourcePath("resources/WCSDK.bundle/WC_nav_back.png"),
                             app->bundleDir() / "WCSDK.bundle" / "wc_login_subArrow.png");
  auto page = openPage();
  auto arrow = [&](int row) {
    auto shown = cell(*page, row);
    shown->layoutIfNeeded();
    return shown->btn->imageView();
  };
  // Where a point right of the arrow's centre shows: below it once turned clockwise.
  auto rightOfCentre = [](const platform::ImageView& view) { return view.transform().apply({1, 0}); };
  const platform::Point unturned{1, 0}, turned{0, 1};
  const platform::Size upright{12, 21}, sideways{21, 12};

  ASSERT_EQ(arrow(0)->frame().size, upright);
  EXPECT_EQ(rightOfCentre(*arrow(0)), unturned);
  driver.tap(cell(*page, 0)->btn);
  EXPECT_EQ(rightOfCentre(*arrow(0)), turned);
  EXPECT_EQ(arrow(0)->frame().size, sideways);
  EXPECT_EQ(rightOfCentre(*arrow(1)), unturned) << "only the expanded row's";

  driver.tap(cell(*page, 0)->btn);
  EXPECT_EQ(rightOfCentre(*arrow(0)), unturned) << "collapsed again";
  EXPECT_EQ(arrow(0)->frame().size, upright);

  driver.tap(cell(*page, 1)->btn);
  EXPECT_EQ(rightOfCentre(*arrow(1)), turned);
  page->loadData();
  settle();
  for (int row : {0, 1}) EXPECT_EQ(rightOfCentre(*arrow(row)), unturned) << "row " << row << " of the new list";
}

TEST_F(SubAccountsTest, AddingANameOfOneToEightCharactersListsItOthersAreRefusedHere) {
  auto page = openPage();
  enterName(*page, "八个字的小号名字");
  ASSERT_EQ(channel->calls(kAdd).size(), 1u);
  EXPECT_TRUE(channel->calls(kAdd)[0].coded);
  EXPECT_EQ(channel->calls(kAdd)[0].params,
            (Value{{"z", "player01"}, {"c", "2001"}, {"e", "77"}, {"f", "1001"}, {"x", "八个字的小号名字"}}));
  EXPECT_EQ(names(*page), (std::vector<std::string>{"战士号", "法师号", "八个字的小号名字"}));
  EXPECT_FALSE(hudShowing(*page));
  EXPECT_EQ(channel->calls(kSubAccountList).size(), 2u);

  struct Case {
    const char* name;
    const char* text;
  } refused[] = {{"empty", ""}, {"nine characters", "九个字的小号名字啊"}, {"an emoji counts two", "七个字的小号名😀"}};
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    clearToasts();
    enterName(*page, c.text);
    EXPECT_TRUE(driver.exists(WCSuSubNameVC::kInvalidName));
    EXPECT_EQ(channel->calls(kAdd).size(), 1u);
  }
}

TEST_F(SubAccountsTest, ARefusedOrFailedAddKeepsTheList) {
  auto page = openPage();
  enterNameAnswered(*page, kAdd, "法师号");
  EXPECT_TRUE(driver.exists("小号小号名称已存在")) << "the server's message after \"小号\"";
  EXPECT_EQ(names(*page), (std::vector<std::string>{"战士号", "法师号"}));
  EXPECT_FALSE(hudShowing(*page));

  clearToasts();
  channel->fault(kAdd, sim::RouteFault::dropped());
  enterName(*page, "新号");
  EXPECT_FALSE(hudShowing(*page)) << "the overlay goes";
  EXPECT_FALSE(driver.exists("服务器错误")) << "a failed add only takes the overlay away";
  EXPECT_EQ(names(*page), (std::vector<std::string>{"战士号", "法师号"}));
}

TEST_F(SubAccountsTest, ATappedRowIsRenamedOnceTheServerConfirms) {
  auto page = openPage();
  enterName(*page, "新名字", 1);
  ASSERT_EQ(channel->calls(kEdit).size(), 1u);
  EXPECT_TRUE(channel->calls(kEdit)[0].coded);
  EXPECT_EQ(
      channel->calls(kEdit)[0].params,
      (Value{
          {"username", "player01"}, {"gid", "2001"}, {"appid", "1001"}, {"xiaohao", "xh32"}, {"nickname", "新名字"}}));
  EXPECT_EQ(names(*page), (std::vector<std::string>{"战士号", "新名字"}));
  EXPECT_EQ(channel->subAccounts(coupontest::kUser)[1].nickname, "新名字");

  struct Case {
    const char* name;
    const char* text;
    std::optional<sim::RouteFault> fault;
    const char* toast;
  } cases[] = {
      {"taken name", "战士号", {}, "小号名称已存在"},
      {"too long", "九个字的小号名字啊", {}, WCSuSubNameVC::kInvalidName},
      {"dropped connection", "另一个", sim::RouteFault::dropped(), WCSuSubNameVC::kServerError},
      {"time-out", "第二个", sim::RouteFault::hanging(), WCSuSubNameVC::kServerError},
      {"HTTP 500", "第三个", sim::RouteFault::withStatus(500, "<html>Internal Server Error</html>"),
       WCSuSubNameVC::kServerError},
      {"malformed body", "第四个", sim::RouteFault::malformed("x12_34_5"), WCSuSubNameVC::kServerError},
  };
  std::string shown = "新名字";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearToasts();
    const std::size_t asked = requestsTo(kEdit);
    if (c.fault && c.fault->delay > platform::Duration::zero()) {
      channel->fault(kEdit, *c.fault);
      confirmName(*page, c.text, 1);
      // The dialog's way out moves the clock on from the send, so the limit is walked up
      // to in small steps, to see the toast before it fades.
      driver.settle();
      ASSERT_TRUE(platform::mainLoop().runUntil([&] { return requestsTo(kEdit) == asked + 1; }));
      const double limit = platform::toSeconds(channel::NetWorkManager::kTimeout);
      advance(limit - 1);
      EXPECT_FALSE(driver.exists(c.toast)) << "not before the limit";
      for (int step = 0; step < 15 && !driver.exists(c.toast); ++step) advance(0.1);
    } else if (std::string_view(c.toast) == WCSuSubNameVC::kInvalidName) {
      enterName(*page, c.text, 1);  // refused here: nothing goes out
    } else {
      enterNameAnswered(*page, kEdit, c.text, 1, c.fault);
    }
    EXPECT_TRUE(driver.exists(c.toast));
    EXPECT_EQ(names(*page), (std::vector<std::string>{"战士号", shown}));
    EXPECT_EQ(channel->subAccounts(coupontest::kUser)[1].nickname, shown);
    if (!c.fault) continue;

    channel->clearFault(kEdit);
    clearToasts();
    enterName(*page, c.text, 1);
    shown = c.text;
    EXPECT_EQ(names(*page), (std::vector<std::string>{"战士号", shown})) << "the same name goes through";
    EXPECT_EQ(channel->subAccounts(coupontest::kUser)[1].nickname, shown);
  }
}

TEST_F(SubAccountsTest, ARefusedListingKeepsThePreviousListWithoutAMessage) {
  auto page = openPage();
  channel->script(kSubAccountList, Value{{"a", 0}, {"b", "列表不可用"}}, 1);
  page->loadData();
  settle();
  EXPECT_EQ(names(*page), (std::vector<std::string>{"战士号", "法师号"}));
  EXPECT_FALSE(driver.exists("列表不可用"));

  // A failed listing says so and keeps the list too; once the server is well, the next
  // listing shows what the server holds now.
  struct Case {
    const char* name;
    sim::RouteFault fault;
  } cases[] = {
      {"time-out", sim::RouteFault::hanging()},
      {"HTTP 500", sim::RouteFault::withStatus(500, "<html>Internal Server Error</html>")},
      {"malformed body", sim::RouteFault::malformed("x12_34_5")},
      {"dropped connection", sim::RouteFault::dropped()},
  };
  std::string shown = "法师号";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearToasts();
    channel->fault(kSubAccountList, c.fault);
    const std::size_t asked = requestsTo(kSubAccountList);
    page->loadData();
    endUnanswered(kSubAccountList, asked + 1, c.fault);
    settle();
    EXPECT_TRUE(driver.exists(WCSuSubNameVC::kServerError));
    EXPECT_EQ(names(*page), (std::vector<std::string>{"战士号", shown}));

    channel->clearFault(kSubAccountList);
    shown = std::string("改名") + c.name;
    channel->withState([&](sim::ChannelState& s) { s.data().subAccounts[coupontest::kUser][1].nickname = shown; });
    page->loadData();
    settle();
    EXPECT_EQ(names(*page), (std::vector<std::string>{"战士号", shown}));
  }
}

// A listing answered after a newer one (the reload that follows an add or a rename)
// is an older picture of the list: it changes nothing, so the new sub-account stays.
TEST_F(SubAccountsTest, AListingAnsweredAfterANewerOneChangesNothing) {
  struct Case {
    const char* name;
    std::optional<int> row;  // the row renamed; none: a sub-account added
    std::vector<std::string> after;
  } cases[] = {
      {"after an add", std::nullopt, {"战士号", "法师号", "新小号"}},
      {"after a rename", 1, {"战士号", "新小号"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto page = openPage();
    const Value before = channel->calls(kSubAccountList).back().reply;
    sim::RouteFault held = sim::RouteFault::heldUntilReleased();
    held.times = 1;
    channel->fault(kSubAccountList, held);
    page->loadData();
    ASSERT_TRUE(platform::mainLoop().runUntil([&] { return channel->heldCount() == 1; }));
    // As enterName, with the older listing still out: nothing settles until it lands.
    if (c.row)
      driver.tap(cell(*page, *c.row));
    else
      driver.tap(driver.findById("WCSuSubNameVC.addBtn"));
    driver.settle();
    driver.typeText("新小号");
    driver.tap(WCSuSubNameVC::kConfirm);
    driver.settle();
    ASSERT_TRUE(platform::mainLoop().runUntil([&] { return names(*page) == c.after; })) << "the newer listing";
    channel->script(kSubAccountList, before, 1);  // what the server held when the older one was asked
    ASSERT_EQ(channel->releaseHeld(), 1u);
    settle();
    EXPECT_EQ(names(*page), c.after) << "the older listing changes nothing";
    page.reset();
    nav.reset();
    mine.reset();
    restart();
  }
}

TEST_F(SubAccountsTest, ItsLogoutIsTheMinePagesLogout) {
  auto page = openPage();
  int loggedOut = 0;
  mine->setLogoutBlock([&] { ++loggedOut; });
  driver.tap(driver.findById("WCSuSubNameVC.logoutBtn"));
  EXPECT_EQ(loggedOut, 1);
}

TEST_F(SubAccountsTest, WithoutAWindowTheDialogsLogAndDoNothing) {
  platform::LogCapture log;
  auto page = std::make_shared<WCSuSubNameVC>();
  page->loadViewIfNeeded();
  settle();
  page->addSubName();
  EXPECT_EQ(page->presentedViewController(), nullptr);
  EXPECT_TRUE(log.contains("no window to present \"添加新小号\" on"));
  ASSERT_FALSE(page->dataSource.empty());
  page->didSelectRowAtIndexPath(*page->tableView.lock(), {0, 0});
  EXPECT_TRUE(log.contains("no window to present \"修改小号昵称\" on"));
}

}  // namespace
