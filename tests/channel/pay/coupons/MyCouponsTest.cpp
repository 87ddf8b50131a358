// My coupons against the simulated channel server, through the headless UI on the
// virtual clock: the three tabs, paging to the end, the list base's paging rule when a
// next page fails, a page without its page numbers, and a tab whose first page fails.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "channel/core/net/CXRSdpNetTool.h"
#include "channel/core/net/WCApi.h"
#include "channel/pay/coupons/WCSuMyCouponCell.h"
#include "channel/pay/coupons/WCSuMyCouponVC.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshFooter.h"
#include "tests/channel/core/PagedListTesting.h"
#include "tests/channel/pay/coupons/CouponTestSupport.h"

using channel::WCSuMyCouponCell;
using channel::WCSuMyCouponVC;
using platform::RefreshState;
using platform::Value;
using sim::ChannelCouponStatus;
namespace Path = channel::WCApi::Path;

namespace {

// Each test starts with the list that prepare() lays out and opens the screen inside a navigation
// controller. Rows are compared by their "cid", so one comparison shows content, order and
// repeats.
class MyCouponsTest : public coupontest::CouponTest {
 protected:
  void prepare() override {
    // Five usable vouchers on three pages of two, one used, none unusable.
    channel->withState([](sim::ChannelState& state) {
      // Small pages make the five usable vouchers split into 11 and 12, then 15 and 16, then 17
      // alone, so paging has a first, a middle and a last step.
      state.coupons().pageSize = 2;
      // Added to the offers first, because the vouchers held below refer to them by number. Each
      // one's least amount is its own number, such as 15 for voucher 15.
      for (std::int64_t cid : {15, 16, 17})
        state.coupons().offered.push_back({.cid = cid, .gid = coupontest::kGameId, .gamename = "星海",
                                           .name = "券" + std::to_string(cid), .payMoney = std::to_string(cid),
                                           .couponMoney = "1", .time = "长期", .endTime = "2027-06-30"});
    });
    for (std::int64_t cid : {11, 12, 15, 16, 17}) hold(cid, "31");
    hold(13, "31", ChannelCouponStatus::Used);
    // A decoy for the unusable tab: it belongs to sub-account 32, so the tab must stay empty for
    // 31.
    hold(12, "32", ChannelCouponStatus::Unusable);
  }

  // The coupon centre pushes it, made in code.
  std::shared_ptr<WCSuMyCouponVC> open() {
    // The screen is pushed over a plain root, which replaces the game's screen in the window.
    // Pushing without animation and then settling leaves the first page loaded on return.
    auto mine = std::make_shared<WCSuMyCouponVC>();
    nav = std::make_shared<platform::NavigationController>(std::make_shared<platform::ViewController>());
    window->setRootViewController(nav);
    nav->pushViewController(mine, false);
    settle();
    return mine;
  }

  std::vector<std::string> cids(const WCSuMyCouponVC& mine) const { return wctest::rowTexts(mine, "cid"); }
  std::shared_ptr<WCSuMyCouponCell> cell(WCSuMyCouponVC& mine, int row) const {
    return wctest::cellAt<WCSuMyCouponCell>(mine, row);
  }

  // Hides the base's version that takes a path. It lists only the calls the server itself handled,
  // so a page lost to a fault is missing here.
  std::vector<std::string> pagecodes() const {
    std::vector<std::string> out;
    for (const auto& call : channel->calls(Path::kMyCoupons)) out.push_back(call.params["pagecode"].stringValue());
    return out;
  }

  // Replaced by each open(), so after a restart it still holds the old screens until the next one
  // is opened.
  std::shared_ptr<platform::NavigationController> nav;
};

TEST_F(MyCouponsTest, PagesToTheEndAndSwitchesTabs) {
  auto mine = open();
  EXPECT_EQ(mine->navTitleL->text(), "我的抵扣券");
  ASSERT_EQ(channel->calls(Path::kMyCoupons).size(), 1u);
  EXPECT_FALSE(channel->calls(Path::kMyCoupons)[0].coded);
  // The first request asks for status "1", the usable tab, and page "1", both as text, for
  // sub-account 31.
  EXPECT_EQ(channel->calls(Path::kMyCoupons)[0].params,
            (Value{{"username", "player01"}, {"gid", "2001"}, {"cpsId", "77"}, {"appid", "1001"}, {"status", "1"},
                   {"xiaohao_id", "31"}, {"pagecode", "1"}}));
  EXPECT_FALSE(mine->tabButton(0)->isEnabled()) << "the usable tab starts chosen";
  EXPECT_EQ(cids(*mine), (std::vector<std::string>{"11", "12"}));
  auto first = cell(*mine, 0);
  EXPECT_EQ(first->moneyL->attributedText().string(), "¥3");
  EXPECT_EQ(first->manL->text(), "满10可用");
  EXPECT_EQ(first->showL->text(), "满10减3");
  EXPECT_EQ(first->nameL->text(), "通用游戏可用");
  EXPECT_EQ(first->timeL->text(), "2026-12-31到期");
  ASSERT_NE(first->image1(), nullptr);
  EXPECT_EQ(first->bgPic->image(), first->image1()) << "the usable background";
  // One page of three is loaded, so the footer waits for a pull.
  EXPECT_EQ(footerState(*mine), RefreshState::Idle);

  pullUp(*mine);
  EXPECT_EQ(cids(*mine), (std::vector<std::string>{"11", "12", "15", "16"}));
  pullUp(*mine);
  // The last page brings a single row, and the rows loaded before it stay in front.
  EXPECT_EQ(cids(*mine), (std::vector<std::string>{"11", "12", "15", "16", "17"}));
  EXPECT_EQ(pagecodes(), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(footerState(*mine), RefreshState::NoMoreData);
  EXPECT_TRUE(driver.exists(channel::WCRefreshViewController::kNoMoreDataTitle));
  // The footer already says there is no more, so this pull must leave the count at three.
  pullUp(*mine);
  EXPECT_EQ(pagecodes().size(), 3u) << "nothing more is asked for";

  driver.tap("已使用");
  settle();
  ASSERT_EQ(channel->calls(Path::kMyCoupons).size(), 4u);
  // Switching tabs sends the fourth call, with status "2", and starts over at page "1" although
  // the other tab had reached page 3.
  EXPECT_EQ(channel->calls(Path::kMyCoupons)[3].params["status"].stringValue(), "2");
  EXPECT_EQ(pagecodes().back(), "1");
  EXPECT_EQ(cids(*mine), std::vector<std::string>{"13"});
  EXPECT_EQ(cell(*mine, 0)->bgPic->image(), cell(*mine, 0)->image0()) << "the plain background";
  EXPECT_FALSE(mine->tabButton(1)->isEnabled());
  EXPECT_TRUE(mine->tabButton(0)->isEnabled());
  // The marker under the tabs moves along with the choice.
  EXPECT_EQ(mine->indicator.lock()->center().x, mine->tabButton(1)->center().x);
  EXPECT_EQ(footerState(*mine), RefreshState::NoMoreData) << "one page";

  EXPECT_THROW(driver.tap("已使用"), platform::UIDriverError) << "the chosen tab is disabled";
  // The driver refuses to tap a disabled button, so the handler is called directly to show that it
  // ignores the tab already chosen.
  mine->btnClick(*mine->tabButton(1));
  settle();
  EXPECT_EQ(channel->calls(Path::kMyCoupons).size(), 4u) << "the chosen tab again sends nothing";

  driver.tap("不可用");
  settle();
  EXPECT_EQ(channel->calls(Path::kMyCoupons).back().params["status"].stringValue(), "0");
  EXPECT_TRUE(mine->dataSource.empty()) << "sub-account 32's unusable voucher is not this one's";
  EXPECT_EQ(mine->status, "0");
}

// A next page that fails, or comes back refused or repeating one already shown, adds
// no rows; the page steps back, so the next pull asks for the same page again and gets
// it once.
TEST_F(MyCouponsTest, AFailedOrIncompleteNextPageAddsNothingAndIsAskedForAgain) {
  // Voucher 99 is not on offer at the server, so a 99 on the screen could only come from the
  // scripted page.
  const Value rows = Value::array({Value{{"cid", 99}, {"coupon_money", "5"}}});
  struct Case {
    const char* name;
    std::optional<Value> reply;
    std::optional<sim::RouteFault> fault;
  } cases[] = {
      {"time-out", {}, sim::RouteFault::hanging()},
      {"HTTP 500", {}, sim::RouteFault::withStatus(500, "<html>Internal Server Error</html>")},
      {"malformed body", {}, sim::RouteFault::malformed("{\"lists\":[")},
      {"dropped connection", {}, sim::RouteFault::dropped()},
      {"refused", Value{{"a", 0}, {"b", "用户不存在"}}, {}},
      {"the first page again", Value{{"lists", rows}, {"now_page", 1}, {"total_page", 3}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    auto mine = open();
    ASSERT_EQ(cids(*mine), (std::vector<std::string>{"11", "12"}));
    // Answers one request only, so the next pull gets the server's real page without any clearing.
    if (c.reply) channel->script(Path::kMyCoupons, *c.reply, 1);
    if (c.fault) channel->fault(Path::kMyCoupons, *c.fault);
    // Scrolls without settling, unlike pullUp, because the time-out case has to move the clock
    // while the request is open.
    driver.scrollToEnd(mine->tableView());
    // The first page was request one, so two means that the next page has been asked for.
    ASSERT_TRUE(platform::mainLoop().runUntil([&] { return requestsTo(Path::kMyCoupons) == 2; }));
    if (c.fault && c.fault->delay > platform::Duration::zero())
      advance(platform::toSeconds(channel::CXRSdpNetTool::kTimeout) + 1);
    settle();
    EXPECT_EQ(cids(*mine), (std::vector<std::string>{"11", "12"}));
    // The counter is back at 1 and not left at 2; otherwise the next pull would ask for page 3 and
    // vouchers 15 and 16 would be skipped.
    EXPECT_EQ(mine->page, 1);
    EXPECT_EQ(footerState(*mine), RefreshState::Idle) << "more pages stay to load";

    // A fault set without a count stays until it is cleared, so the retry would fail as well.
    if (c.fault) channel->clearFault(Path::kMyCoupons);
    pullUp(*mine);
    // A request a fault answered never reaches the server's log.
    EXPECT_EQ(requestsTo(Path::kMyCoupons), 3u);
    // All three requests were sent, but calls() misses the one a fault answered. Faults therefore
    // show pages 1 and 2, while scripted replies show 1, 2 and 2 again.
    EXPECT_EQ(pagecodes(), c.fault ? (std::vector<std::string>{"1", "2"}) : (std::vector<std::string>{"1", "2", "2"}));
    EXPECT_EQ(cids(*mine), (std::vector<std::string>{"11", "12", "15", "16"})) << "once, in order";
  }
}

TEST_F(MyCouponsTest, AFirstPageThatFailsShowsNoRowsAndNoFooter) {
  // Set before opening, since pushing the screen is what asks for the first page.
  channel->fault(Path::kMyCoupons, sim::RouteFault::dropped());
  auto mine = open();
  EXPECT_TRUE(mine->dataSource.empty());
  EXPECT_FALSE(mine->showRefreshFooter());
}

// The server leaves the page numbers out of a list that has no more pages: a first or
// a next page without them shows its rows and ends paging.
TEST_F(MyCouponsTest, APageWithoutItsPageNumbersIsTheLastOne) {
  const Value rows = Value::array({Value{{"cid", 99}, {"coupon_money", "5"}}});
  // The page numbers are left out in different ways. Even a total of 3 without a current page ends
  // paging after the second page, and the current page may come as a number or as text.
  struct Case {
    const char* name;
    bool firstPage;
    Value reply;
    std::vector<std::string> shown;
  } cases[] = {
      {"a first page", true, Value{{"lists", rows}}, {"99"}},
      {"a first page with its current page", true, Value{{"lists", rows}, {"now_page", 1}}, {"99"}},
      {"a next page", false, Value{{"lists", rows}}, {"11", "12", "99"}},
      {"a next page with the page count", false, Value{{"lists", rows}, {"total_page", 3}}, {"11", "12", "99"}},
      {"a next page with its current page", false, Value{{"lists", rows}, {"now_page", "2"}}, {"11", "12", "99"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    // A first page is scripted before the screen opens. A next page is scripted afterwards, or the
    // opening request would use up the single reply.
    if (c.firstPage) channel->script(Path::kMyCoupons, c.reply, 1);
    auto mine = open();
    if (!c.firstPage) {
      ASSERT_EQ(cids(*mine), (std::vector<std::string>{"11", "12"}));
      channel->script(Path::kMyCoupons, c.reply, 1);
      pullUp(*mine);
    }
    EXPECT_EQ(cids(*mine), c.shown);
    // Fatal, because the footer's state is read right after and needs a footer to exist.
    ASSERT_TRUE(mine->showRefreshFooter());
    EXPECT_EQ(footerState(*mine), RefreshState::NoMoreData);
    EXPECT_TRUE(driver.exists(channel::WCRefreshViewController::kNoMoreDataTitle));
    // The count so far differs between the cases, so it is taken here and compared after one more
    // pull.
    const auto asked = requestsTo(Path::kMyCoupons);
    pullUp(*mine);
    EXPECT_EQ(requestsTo(Path::kMyCoupons), asked) << "nothing more is asked for";
  }
}

// The previous tab's rows stay, drawn as that tab's, until the chosen tab's first page
// comes; when it fails they go with the footer, so scrolling pages nothing of the
// chosen tab onto them.
TEST_F(MyCouponsTest, ATabWhoseFirstPageFailsShowsEmpty) {
  auto mine = open();
  driver.tap("已使用");
  // Read before settling, so the used tab's answer has not been handled yet.
  EXPECT_EQ(cids(*mine), (std::vector<std::string>{"11", "12"})) << "until the used tab's page comes";
  EXPECT_EQ(cell(*mine, 0)->bgPic->image(), cell(*mine, 0)->image1()) << "a usable coupon's background";
  settle();
  EXPECT_EQ(cids(*mine), std::vector<std::string>{"13"});
  EXPECT_EQ(cell(*mine, 0)->bgPic->image(), cell(*mine, 0)->image0());

  driver.tap("可用");
  settle();
  ASSERT_EQ(cids(*mine), (std::vector<std::string>{"11", "12"}));
  // Makes sure the usable tab still had pages to load; otherwise the missing footer and the silent
  // scroll below would prove little.
  ASSERT_EQ(footerState(*mine), RefreshState::Idle) << "two more pages";
  channel->fault(Path::kMyCoupons, sim::RouteFault::dropped());
  driver.tap("不可用");
  settle();
  EXPECT_TRUE(mine->dataSource.empty()) << "no usable coupon under the unusable tab";
  EXPECT_FALSE(mine->showRefreshFooter());
  // The server is well again before the scroll, so a page wrongly asked for would succeed and show
  // up in the calls.
  channel->clearFault(Path::kMyCoupons);
  driver.scrollToEnd(mine->tableView());
  settle();
  // The usable, used and usable tabs each asked for their first page; the dropped request of the
  // unusable tab is not in this log.
  EXPECT_EQ(pagecodes(), (std::vector<std::string>{"1", "1", "1"})) << "scrolling asks for nothing";

  driver.tap("可用");
  settle();
  EXPECT_EQ(cids(*mine), (std::vector<std::string>{"11", "12"}));
  EXPECT_EQ(footerState(*mine), RefreshState::Idle);
}

// The player taps another tab and back to the one shown before its answer: the rows on
// screen are that tab's own, so when its page fails they stay, and the other tab's late
// answer changes nothing.
TEST_F(MyCouponsTest, GoingBackToTheTabShownKeepsItsRowsWhenItsPageFails) {
  auto mine = open();
  ASSERT_EQ(cids(*mine), (std::vector<std::string>{"11", "12"}));
  // Delays the used tab's answer by 300 milliseconds, once, so that it is still on its way when
  // the player goes back.
  sim::RouteFault late = sim::RouteFault::delayed(std::chrono::milliseconds(300));
  late.times = 1;
  channel->fault(Path::kMyCoupons, late);
  driver.tap("已使用");
  // The delayed fault must be taken by the used tab's request before another fault is set, or the
  // two would meet the wrong requests.
  ASSERT_TRUE(platform::mainLoop().runUntil([&] { return requestsTo(Path::kMyCoupons) == 2; }));
  sim::RouteFault dropped = sim::RouteFault::dropped();
  // Used up by the return to the usable tab, so the paging at the end reaches a healthy server.
  dropped.times = 1;
  channel->fault(Path::kMyCoupons, dropped);
  driver.tap("可用");
  settle();
  EXPECT_EQ(cids(*mine), (std::vector<std::string>{"11", "12"})) << "the rows stay";
  EXPECT_EQ(cell(*mine, 0)->bgPic->image(), cell(*mine, 0)->image1()) << "as usable coupons";
  EXPECT_EQ(footerState(*mine), RefreshState::Idle);
  driver.scrollToEnd(mine->tableView());
  settle();
  // The failed reload left the counter at page 1, in step with the two rows shown, so the next
  // pull asks for page 2 and adds 15 and 16 without a gap or a repeat.
  EXPECT_EQ(pagecodes().back(), "2") << "paging goes on from the rows shown";
  EXPECT_EQ(cids(*mine), (std::vector<std::string>{"11", "12", "15", "16"}));
}

}  // namespace
