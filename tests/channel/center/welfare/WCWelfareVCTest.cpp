// The welfare page against the simulated channel server, through the headless UI on
// the virtual clock: the rebate note, the VIP table and the welfare text with their
// folding rules, the button to the customer-service tab, and refused or failed loads.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "channel/center/welfare/WCWelfareVC.h"
#include "channel/center/welfare/WCWelfareVipCell.h"
#include "channel/core/ShareVale.h"
#include "channel/core/net/CXRSdpNetTool.h"
#include "channel/core/ui/UIColorXTExtention.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TabBarController.h"
#include "tests/channel/pay/coupons/CouponTestSupport.h"

using channel::UIColorXTExtention;
using channel::WCWelfareVC;
using channel::WCWelfareVipCell;
using platform::Value;

namespace {

// These tests put a welfare record into the simulated server's state, show the page in the test
// window, let the load finish and then read the page's labels, constraints and buttons. The record
// must be written before the page is shown, because showing it starts the request. The helpers
// make numbered data, so the expected heights follow from two counts: n levels give n + 1 rows of
// 44 points, and n short lines give n text rows. The looping tests call restart before setWelfare,
// so each case works on its own record.
std::vector<sim::ChannelVipLevel> levels(int count) {
  std::vector<sim::ChannelVipLevel> out;
  for (int i = 1; i <= count; ++i) out.push_back({"VIP" + std::to_string(i), std::to_string(i * 100) + "元"});
  return out;
}

// `count` short lines, the first indented and the whole followed by blank lines, as
// an operator may type them.
std::string lines(int count) {
  // For 2 the result is "  第1条福利\n第2条福利\n \n". Once the page has trimmed both ends exactly two
  // lines remain, so count is also the number of text rows a test may expect.
  std::string out = "  ";
  for (int i = 1; i <= count; ++i) out += "第" + std::to_string(i) + "条福利\n";
  return out + " \n";
}

class WCWelfareVCTest : public coupontest::CouponTest {
 protected:
  // vipLevels leaves out the header row, which the page adds itself: 5 levels become 6 rows.
  void setWelfare(int vipLevels, int textLines) {
    channel->withState([&](sim::ChannelState& state) {
      // The whole record for the game is assigned at once, so nothing from an earlier call remains
      // in it. The rebate text is the same for every caller, which lets the tests compare it with
      // a literal.
      state.welfare().welfare[coupontest::kGameId] =
          sim::ChannelWelfare{.fanli = "充值满100返10%", .vipList = levels(vipLevels), .boxContent = lines(textLines)};
    });
  }

  // The page from its scene, as the welfare tab makes it, filling the window.
  std::shared_ptr<WCWelfareVC> open() {
    auto page = show();
    // Callers read labels and heights straight away, so the reply must have arrived and been laid
    // out by the time this returns.
    settle();
    return page;
  }
  // As open, leaving its load out.
  std::shared_ptr<WCWelfareVC> show() {
    auto board = platform::Storyboard::storyboardWithName(WCWelfareVC::kStoryboard);
    auto page = std::dynamic_pointer_cast<WCWelfareVC>(board->instantiateViewControllerWithIdentifier("WCWelfareVC"));
    // The cast gives null when the scene holds another class. EXPECT only records the failure, and
    // ASSERT cannot be used in a function that returns a value, hence the separate null return.
    EXPECT_NE(page, nullptr);
    if (!page) return nullptr;
    // This brings the page into the window and so starts its load. User name, server record,
    // scripted replies and faults must all be in place by now.
    window->setRootViewController(page);
    return page;
  }

  // The outlets are weak pointers and are locked only for the one expression, so the caller has to
  // keep the page alive. The line height comes from the label's own font, which keeps the
  // expectations right if the font changes.
  static double lineHeight(const WCWelfareVC& page) { return page.fuliL.lock()->font().lineHeight(); }
  static double tableHeight(const WCWelfareVC& page) { return page.tableViewH.lock()->constant(); }
  static double textHeight(const WCWelfareVC& page) { return page.fuliH.lock()->constant(); }
  // Row 0 is the header, so level n sits in row n. The result is null if the table has no cell for
  // the row or the cell is of another class.
  std::shared_ptr<WCWelfareVipCell> row(WCWelfareVC& page, int i) {
    return std::dynamic_pointer_cast<WCWelfareVipCell>(page.tableView.lock()->cellForRowAtIndexPath({0, i}));
  }
};

TEST_F(WCWelfareVCTest, ShowsTheRebateTheVipLevelsAndTheWelfareTextOfTheGame) {
  setWelfare(5, 6);
  auto page = open();
  // Showing the page sends exactly one request. ASSERT stops the test otherwise, since the next
  // checks index the first call.
  ASSERT_EQ(channel->calls(WCWelfareVC::kPath).size(), 1u);
  EXPECT_FALSE(channel->calls(WCWelfareVC::kPath)[0].coded);
  // The parameters are compared as a whole, so a missing or an additional key fails as well. The
  // ids are sent as text, not as numbers.
  EXPECT_EQ(channel->calls(WCWelfareVC::kPath)[0].params,
            (Value{{"username", "player01"}, {"gid", "2001"}, {"cpsId", "77"}, {"appid", "1001"}}));
  EXPECT_EQ(page->fanliL.lock()->text(), "充值满100返10%");
  EXPECT_TRUE(driver.exists("充值满100返10%"));

  // The header row first, then the server's levels, all shown: the table starts unfolded.
  ASSERT_EQ(page->dataSource.size(), 6u);
  EXPECT_EQ(page->dataSource[0], WCWelfareVC::headerRow());
  // 6 rows of 44 make 264. The constraint holds what the page asked for and the frame what layout
  // made of it, so checking both also shows that layout has run.
  EXPECT_EQ(tableHeight(*page), 6 * 44);
  EXPECT_EQ(page->tableView.lock()->frame().size.height, 6 * 44);
  // Selected stands for unfolded: the button starts selected because the table starts at full
  // height.
  EXPECT_TRUE(page->vipBtn.lock()->isSelected());
  EXPECT_TRUE(driver.exists("VIP5"));
  auto header = row(*page, 0);
  EXPECT_EQ(header->levelLabel()->text(), "等级");
  EXPECT_EQ(header->topUpLabel()->text(), "充值");
  EXPECT_EQ(header->levelLabel()->textColor(), UIColorXTExtention::colorWithHexString("#4816CA"));
  EXPECT_EQ(header->levelLabel()->backgroundColor(), UIColorXTExtention::colorWithHexString("#E2EAFD"));
  EXPECT_EQ(header->levelLabel()->font().weight, platform::FontWeight::Semibold);
  // The header takes index 0, so row 2 is the second level, with 2 * 100 as its amount. It has its
  // own colours and weight, which tells the two kinds of row apart.
  auto level = row(*page, 2);
  EXPECT_EQ(level->levelLabel()->text(), "VIP2");
  EXPECT_EQ(level->topUpLabel()->text(), "200元");
  EXPECT_EQ(level->topUpLabel()->textColor(), UIColorXTExtention::colorWithHexString("#666666"));
  EXPECT_EQ(level->topUpLabel()->backgroundColor(), UIColorXTExtention::colorWithHexString("#F2F3F1"));
  EXPECT_EQ(level->topUpLabel()->font().weight, platform::FontWeight::Regular);

  // The first tap folds the table from 264 to 176, room for the header and three levels; the
  // second brings back all six rows.
  driver.tap(page->vipBtn.lock());
  EXPECT_EQ(tableHeight(*page), WCWelfareVC::kFoldedTableHeight) << "folded to four rows";
  EXPECT_EQ(page->tableView.lock()->frame().size.height, 176);
  driver.tap(page->vipBtn.lock());
  EXPECT_EQ(tableHeight(*page), 6 * 44);

  // Six lines start folded to three; the button unfolds and folds them.
  auto text = page->fuliL.lock();
  EXPECT_EQ(text->text(), "第1条福利\n第2条福利\n第3条福利\n第4条福利\n第5条福利\n第6条福利") << "trimmed";
  // The label counts its wrapped lines at width w, so w has to match the width the text really
  // gets: the page less 64. With another value rows and maxHeight would not fit what is on screen.
  EXPECT_EQ(text->w, page->view()->bounds().size.width - 64);
  EXPECT_EQ(textHeight(*page), std::ceil(3 * lineHeight(*page)));
  EXPECT_EQ(text->frame().size.height, textHeight(*page));
  ASSERT_FALSE(page->fuliBtn.lock()->isHidden());
  driver.tap(page->fuliBtn.lock());
  EXPECT_EQ(textHeight(*page), text->maxHeight);
  // maxHeight is rounded up to a whole number, so it may exceed six exact line heights; hence GE
  // and not EQ.
  EXPECT_GE(text->maxHeight, 6 * lineHeight(*page));
  driver.tap(page->fuliBtn.lock());
  EXPECT_EQ(textHeight(*page), std::ceil(3 * lineHeight(*page)));

  // The cards are rounded with a shadow; the VIP card has its orange border.
  EXPECT_EQ(page->fanliView.lock()->layer().cornerRadius, 10);
  EXPECT_EQ(page->fuliView.lock()->layer().shadowRadius, 3);
  EXPECT_EQ(page->vipView.lock()->layer().borderColor, UIColorXTExtention::colorWithHexString("#F08726"));
}

// Where the table and the text fold: more than three rows (header included), more than
// three lines.
TEST_F(WCWelfareVCTest, ShortTablesAndTextsShowWholeWithoutTheirButtons) {
  struct Case {
    int vipLevels, textLines;
    bool tableButton, textButton;
  } cases[] = {
      {0, 1, false, false},
      {2, 3, false, false},
      {3, 4, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.vipLevels) + " levels, " + std::to_string(c.textLines) + " lines");
    restart();
    setWelfare(c.vipLevels, c.textLines);
    auto page = open();
    // The header counts even without levels: 0 levels still give one row and a height of 44.
    const double rows = c.vipLevels + 1;
    EXPECT_EQ(tableHeight(*page), rows * 44) << "every row shows at first";
    EXPECT_EQ(page->vipBtn.lock()->isHidden(), !c.tableButton);
    // The space below the table is there for the button, so it is zero exactly when the button is
    // hidden.
    EXPECT_EQ(page->tableViewBottom.lock()->constant() == 0, !c.tableButton);
    EXPECT_EQ(page->fuliBtn.lock()->isHidden(), !c.textButton);
    // rows counts lines after wrapping. The generated lines are short enough not to wrap, so it
    // equals the number of lines written.
    EXPECT_EQ(page->fuliL.lock()->rows, c.textLines);
    if (c.textButton) {
      EXPECT_EQ(textHeight(*page), std::ceil(3 * lineHeight(*page)));
    } else {
      EXPECT_EQ(textHeight(*page), page->fuliL.lock()->maxHeight);
      EXPECT_EQ(page->fuliBottom.lock()->constant(), 16);
    }
  }
}

TEST_F(WCWelfareVCTest, ARefusedOrFailedLoadShowsWhyAndLeavesThePageEmpty) {
  struct Case {
    const char* name;
    // A body the server is told to send instead of its own answer. In the case with "a" as text
    // the body also carries data under c, and that data must not reach the page.
    std::optional<Value> reply;
    std::optional<sim::RouteFault> fault;
    const char* toast;
  } cases[] = {
      {"unknown account", {}, {}, "用户不存在"},
      {"refused", Value{{"a", 0}, {"b", "活动维护中"}}, {}, "活动维护中"},
      {"a as text", Value{{"a", "2"}, {"b", "参数错误"}, {"c", Value{{"fanli", "不该出现"}}}}, {}, "参数错误"},
      {"dropped connection", {}, sim::RouteFault::dropped(), "服务器错误"},
      {"HTTP 500", {}, sim::RouteFault::withStatus(500, "<html>Internal Server Error</html>"), "服务器错误"},
      {"not JSON", {}, sim::RouteFault::withStatus(200, "<html>维护中</html>"), "服务器错误"},
      {"time-out", {}, sim::RouteFault::hanging(), "服务器错误"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    setWelfare(2, 2);
    // A case with neither a reply nor a fault gets the server's own refusal, caused by a user name
    // it does not know. The name goes out with the request, so it is set before the page shows.
    if (!c.reply && !c.fault) channel::ShareVale::sharedInstance().setUserName("nobody");
    if (c.reply) channel->script(WCWelfareVC::kPath, *c.reply, 1);
    if (c.fault) channel->fault(WCWelfareVC::kPath, *c.fault);
    auto page = show();
    // A hanging request ends only when the virtual clock passes the time-out. The loop first runs
    // until the request has reached the server, then the clock moves 0.1 seconds beyond the limit.
    if (c.fault && c.fault->delay > platform::Duration::zero()) {
      ASSERT_TRUE(platform::mainLoop().runUntil([&] { return requestsTo(WCWelfareVC::kPath) == 1; }));
      advance(platform::toSeconds(channel::CXRSdpNetTool::kTimeout) + 0.1);
    }
    settle();
    EXPECT_TRUE(driver.exists(c.toast));
    // Not even the header row is added after a failure, so the height is 0. A game without levels
    // differs: its table keeps the header and is 44 high.
    EXPECT_TRUE(page->dataSource.empty());
    EXPECT_EQ(page->fanliL.lock()->text(), "");
    EXPECT_EQ(tableHeight(*page), 0);
    EXPECT_TRUE(page->vipBtn.lock()->isHidden());
    EXPECT_TRUE(page->fuliBtn.lock()->isHidden());
    if (!c.fault) continue;

    // The fault must go before the new page is shown, or its request would meet it too. That page
    // then loads the record written at the start of the case.
    channel->clearFault(WCWelfareVC::kPath);
    auto again = open();
    EXPECT_EQ(again->fanliL.lock()->text(), "充值满100返10%") << "the page loads once the server is well";
    EXPECT_EQ(again->dataSource.size(), 3u) << "a header and two levels";
  }
}

TEST_F(WCWelfareVCTest, TheRebateButtonSwitchesTheTabBarToCustomerService) {
  setWelfare(1, 1);
  auto page = open();
  driver.tap(page->fanliBtn.lock());  // no tab bar: logged, nothing happens
  EXPECT_TRUE(page->view()->window() != nullptr);

  restart();
  setWelfare(1, 1);
  auto board = platform::Storyboard::storyboardWithName(WCWelfareVC::kStoryboard);
  // The scene is made by hand because show would make it the window's root, and here it has to sit
  // inside a tab.
  auto welfare = std::dynamic_pointer_cast<WCWelfareVC>(board->instantiateViewControllerWithIdentifier("WCWelfareVC"));
  // The page as the welfare tab holds it: a child of the tab's root controller.
  auto tabRoot = std::make_shared<platform::ViewController>();
  // The parent link completes the chain from page to tab root, navigation controller and tab bar
  // controller, through which the page can find the tab bar.
  tabRoot->addChildViewController(welfare);
  tabRoot->view()->addSubview(welfare->view());
  welfare->view()->setFrame(platform::Rect{0, 150, 390, 600});  // below the bar, as in the paged area
  auto tabs = std::make_shared<platform::TabBarController>();
  std::vector<std::shared_ptr<platform::ViewController>> children = {
      std::make_shared<platform::ViewController>(), std::make_shared<platform::NavigationController>(tabRoot)};
  // Three more children make five tabs, with indexes 0 to 4, so the expected index 4 is the last
  // one.
  for (int i = 0; i < 3; ++i) children.push_back(std::make_shared<platform::ViewController>());
  tabs->setViewControllers(children);
  // Tab 1 holds the welfare page. It must be the one on screen for its button to be tapped, and it
  // differs from 4, so the switch can be seen.
  tabs->setSelectedIndex(1);
  window->setRootViewController(tabs);
  settle();
  driver.tap(welfare->fanliBtn.lock());
  settle();
  EXPECT_EQ(tabs->selectedIndex(), 4u);
}

}  // namespace
