// The ledger page against the simulated channel server, through the headless UI on
// the virtual clock: the three kinds as one table (titles, paths, filter, signs, tab
// changes), paging to the end with a filter, the paging rule when a page fails, is
// refused or lacks its page numbers, and a tab or filter whose first page fails.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "channel/center/ledger/WCSuBillCell.h"
#include "channel/center/ledger/WCSuBillVC.h"
#include "channel/core/net/CXRSdpNetTool.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/Storyboard.h"
#include "tests/channel/core/PagedListTesting.h"
#include "tests/channel/pay/coupons/CouponTestSupport.h"
#include "tests/channel/core/ServerFaults.h"

using channel::WCSuBillCell;
using channel::WCSuBillVC;
using platform::RefreshState;
using platform::Value;

namespace {

class BillTest : public coupontest::CouponTest {
 protected:
  // Every ledger path holds `rows` entries of the player: sources 1, 2, 3 in turn;
  // another account's entry never shows.
  void prepare() override {
    channel->withState([this](sim::ChannelState& state) {
      state.ledgers().pageSize = 10;
      for (const auto& path : sim::ChannelLedgerState::paths()) {
        for (int i = 0; i < rows; ++i)
          state.ledgers().add(path, {.userName = coupontest::kUser,
                                     .source = i % 3 + 1,
                                     .time = "2026-12-" + std::to_string(i + 1),
                                     .remark = path + "#" + std::to_string(i),
                                     .money = std::to_string(i + 10)});
        state.ledgers().add(path, {.userName = "other", .source = 1, .time = "x", .remark = "other", .money = "1"});
      }
    });
  }

  // Without `andSettle` the first page's request may still be out.
  std::shared_ptr<WCSuBillVC> open(bool isPtb, bool isStars, bool andSettle = true) {
    auto bill =
        std::dynamic_pointer_cast<WCSuBillVC>(platform::Storyboard::storyboardWithName(WCSuBillVC::kStoryboard)
                                                  ->instantiateViewControllerWithIdentifier(WCSuBillVC::kScene));
    EXPECT_NE(bill, nullptr);
    bill->isPtb = isPtb;
    bill->isStars = isStars;
    nav = std::make_shared<platform::NavigationController>(std::make_shared<platform::ViewController>());
    window->setRootViewController(nav);
    nav->pushViewController(bill, false);
    if (andSettle) settle();
    return bill;
  }

  std::vector<std::string> remarks(const WCSuBillVC& bill) const { return wctest::rowTexts(bill, "remark"); }

  std::string amount(WCSuBillVC& bill, int row) const {
    auto cell = wctest::cellAt<WCSuBillCell>(bill, row);
    return cell ? cell->numL->text() : "";
  }

  std::vector<sim::ChannelCall> ledgerCalls() const {
    std::vector<sim::ChannelCall> out;
    for (const auto& call : channel->calls())
      for (const auto& path : sim::ChannelLedgerState::paths())
        if (call.path == path) out.push_back(call);
    return out;
  }

  bool menuShown(WCSuBillVC& bill) {
    auto bar = bill.bgView.lock();
    return bar && !bar->subviews().empty() && !bill.menu()->isHidden();
  }

  int rows = 3;
  std::shared_ptr<platform::NavigationController> nav;
};

TEST_F(BillTest, EachKindTakesItsTitlesPathsFilterAndSigns) {
  using Options = std::vector<std::string>;
  struct Case {
    const char* name;
    bool isPtb, isStars;
    const char* showL;
    const char* title;
    const char* income;
    const char* spending;
    Options incomeOptions;
    Options spendingOptions;  // none: the drop-down is hidden on spending
  } cases[] = {
      {"platform coins", true, false, "平台币", "平台币明细", "Userexpand/getptblog", "Userexpand/payptblog", {}, {}},
      // Star coins read isStars only when isPtb is off.
      {"star coins",
       false,
       true,
       "星币",
       "星币明细",
       "Sdkhome/getstarcoinlog",
       "Sdkhome/paystarcoinlog",
       {"后台发放", "金币兑换"},
       {}},
      {"vouchers",
       false,
       false,
       "代金券",
       "代金券明细",
       "Sdkhome/getdjqlog",
       "Sdkhome/paydjqlog",
       {"后台代充", "金币兑换", "渠道代充"},
       {"游戏充值", "代理撤回"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    auto bill = open(c.isPtb, c.isStars);
    EXPECT_EQ(bill->showL.lock()->text(), c.showL);
    EXPECT_EQ(bill->navTitleL->text(), c.title);
    auto calls = ledgerCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].path, c.income);
    EXPECT_FALSE(calls[0].coded);
    EXPECT_EQ(calls[0].params,
              (Value{{"username", "player01"}, {"appid", "1001"}, {"type", "ios"}, {"screen", "0"}, {"pagecode", "1"}}))
        << "opening sends screen 0 although the drop-down shows its first option";
    EXPECT_EQ(remarks(*bill), (std::vector<std::string>{std::string(c.income) + "#0", std::string(c.income) + "#1",
                                                        std::string(c.income) + "#2"}));
    EXPECT_EQ(amount(*bill, 0), "+10");
    EXPECT_EQ(menuShown(*bill), !c.incomeOptions.empty());
    if (!c.incomeOptions.empty()) {
      EXPECT_EQ(bill->menu()->title(), c.incomeOptions.front());
    }

    driver.tap(WCSuBillVC::kSpendingTitle);
    settle();
    calls = ledgerCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].path, c.spending);
    EXPECT_EQ(calls[1].params["screen"].stringValue(), "1") << "every tab change sends 1";
    EXPECT_EQ(amount(*bill, 0), "-10");
    EXPECT_EQ(bill->indicator.lock()->center().x, bill->twoBtn.lock()->center().x);
    EXPECT_EQ(menuShown(*bill), !c.spendingOptions.empty());
    if (!c.spendingOptions.empty()) {
      EXPECT_EQ(bill->menu()->title(), c.spendingOptions.front());
    }

    driver.tap(WCSuBillVC::kSpendingTitle);
    settle();
    EXPECT_EQ(ledgerCalls().size(), 2u) << "the chosen tab again sends nothing";

    driver.tap(WCSuBillVC::kIncomeTitle);
    settle();
    calls = ledgerCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2].path, c.income);
    EXPECT_EQ(calls[2].params["screen"].stringValue(), "1");
    EXPECT_EQ(menuShown(*bill), !c.incomeOptions.empty());
    if (!c.incomeOptions.empty()) {
      EXPECT_EQ(bill->menu()->title(), c.incomeOptions.front());
    }
    EXPECT_EQ(amount(*bill, 0), "+10");
  }
}

TEST_F(BillTest, PagesToTheEndAndFiltersBySource) {
  rows = 25;
  restart();
  auto bill = open(false, false);
  EXPECT_EQ(bill->dataSource.size(), 10u);
  EXPECT_EQ(bill->tableView()->refreshFooter()->state(), RefreshState::Idle);
  pullUp(*bill);
  pullUp(*bill);
  EXPECT_EQ(bill->dataSource.size(), 25u);
  EXPECT_EQ(remarks(*bill).back(), "Sdkhome/getdjqlog#24");
  EXPECT_EQ(bill->tableView()->refreshFooter()->state(), RefreshState::NoMoreData);
  pullUp(*bill);
  EXPECT_EQ(ledgerCalls().size(), 3u) << "nothing more is asked for";
  EXPECT_TRUE(driver.exists(channel::WCRefreshViewController::kNoMoreDataTitle));

  // The second option (金币兑换) sends 2 and lists its source from page 1.
  driver.tap(bill->menu());
  settle();
  driver.tap("金币兑换");
  settle();
  auto calls = ledgerCalls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[3].params["screen"].stringValue(), "2");
  EXPECT_EQ(calls[3].params["pagecode"].stringValue(), "1");
  EXPECT_EQ(bill->menu()->title(), "金币兑换");
  EXPECT_EQ(bill->dataSource.size(), 8u) << "entries 1, 4, ..., 22";
  EXPECT_EQ(remarks(*bill).front(), "Sdkhome/getdjqlog#1");
  EXPECT_EQ(bill->tableView()->refreshFooter()->state(), RefreshState::NoMoreData) << "one page";
}

// A next page that fails, is refused or comes back without its page numbers adds no
// rows; the page steps back, so the next pull asks for the same page and gets it once.
TEST_F(BillTest, AFailedRefusedOrIncompleteNextPageAddsNothing) {
  const char* path = WCSuBillVC::kDjqIncomePath;
  const Value row{{"time", "t"}, {"remark", "stray"}, {"money", "1"}};
  struct Case {
    const char* name;
    std::optional<Value> reply;
    std::optional<sim::RouteFault> fault;
  } cases[] = {
      {"time-out", {}, sim::RouteFault::hanging()},
      {"HTTP 500", {}, sim::RouteFault::withStatus(500, "<html>Internal Server Error</html>")},
      {"malformed body", {}, sim::RouteFault::malformed("x12_34_5")},
      {"dropped connection", {}, sim::RouteFault::dropped()},
      {"refused",
       Value{{"a", 0},
             {"b", "查询失败"},
             {"c", Value{{"lists", Value::array({row})}, {"now_page", 2}, {"total_page", 3}}}},
       {}},
      {"no c", Value{{"a", 1}, {"b", "ok"}}, {}},
      {"no page numbers", Value{{"a", 1}, {"c", Value{{"lists", Value::array({row})}}}}, {}},
      {"the first page again",
       Value{{"a", 1}, {"c", Value{{"lists", Value::array({row})}, {"now_page", 1}, {"total_page", 3}}}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rows = 25;
    restart();
    auto bill = open(false, false);
    ASSERT_EQ(bill->dataSource.size(), 10u);
    if (c.reply) channel->script(path, *c.reply, 1);
    if (c.fault) channel->fault(path, *c.fault);
    driver.scrollToEnd(bill->tableView());
    ASSERT_TRUE(platform::mainLoop().runUntil([&] { return requestsTo(path) == 2; }));
    if (c.fault && c.fault->delay > platform::Duration::zero())
      advance(platform::toSeconds(channel::CXRSdpNetTool::kTimeout) + 1);
    settle();
    EXPECT_EQ(bill->dataSource.size(), 10u);
    EXPECT_EQ(bill->page, 1);
    EXPECT_EQ(bill->tableView()->refreshFooter()->state(), RefreshState::Idle);

    if (c.fault) channel->clearFault(path);
    pullUp(*bill);
    EXPECT_EQ(ledgerCalls().back().params["pagecode"].stringValue(), "2");
    EXPECT_EQ(bill->dataSource.size(), 20u);
    EXPECT_EQ(remarks(*bill)[10], std::string(path) + "#10") << "once, in order";
  }
}

// The previous tab's or filter's rows stay, signed as that tab's, until the new first
// page comes. When it is refused (a toast of its message over the page) or fails, the
// ledger shows the chosen tab or filter empty, without a footer, so scrolling pages
// nothing of it onto the previous rows; choosing again lists it.
TEST_F(BillTest, ATabOrFilterWhoseFirstPageFailsShowsItEmpty) {
  struct Case {
    const char* name;
    bool filter;  // else the spending tab
    std::optional<Value> reply;
    std::optional<sim::RouteFault> fault;
    const char* toast;
  } cases[] = {
      {"refused tab", false, Value{{"a", 0}, {"b", "暂无权限"}}, {}, "暂无权限"},
      {"dropped tab", false, {}, sim::RouteFault::dropped(), nullptr},
      {"dropped filter", true, {}, sim::RouteFault::dropped(), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rows = 25;
    restart();
    auto bill = open(false, false);
    ASSERT_EQ(bill->dataSource.size(), 10u);
    ASSERT_EQ(bill->tableView()->refreshFooter()->state(), RefreshState::Idle) << "more pages";
    const char* path = c.filter ? WCSuBillVC::kDjqIncomePath : WCSuBillVC::kDjqSpendingPath;
    if (c.reply) channel->script(path, *c.reply, 1);
    // Held until the old rows are looked at: the answer must not come between the tap and the look.
    sim::RouteFault held = c.fault.value_or(sim::RouteFault{});
    held.held = true;
    held.times = 1;
    channel->fault(path, held);
    if (c.filter) {
      driver.tap(bill->menu());
      settle();
      driver.tap("金币兑换");
    } else {
      driver.tap(WCSuBillVC::kSpendingTitle);
      EXPECT_EQ(amount(*bill, 0), "+10") << "an income entry until the spending page comes";
    }
    ASSERT_TRUE(platform::mainLoop().runUntil([&] { return channel->heldCount() == 1; }));
    channel->releaseHeld();
    settle();
    EXPECT_TRUE(bill->dataSource.empty());
    EXPECT_FALSE(driver.exists(std::string(WCSuBillVC::kDjqIncomePath) + "#0"));
    EXPECT_FALSE(bill->showRefreshFooter());
    if (c.toast) {
      // Over the ledger's own view, not whatever window happens to be in front.
      auto toast = driver.find(c.toast);
      ASSERT_TRUE(toast);
      EXPECT_TRUE(toast->isDescendantOfView(bill->view().get()));
    }

    if (c.fault) channel->clearFault(path);
    const auto asked = ledgerCalls().size();
    driver.scrollToEnd(bill->tableView());
    settle();
    EXPECT_EQ(ledgerCalls().size(), asked) << "scrolling asks for nothing";

    if (c.filter) {
      driver.tap(bill->menu());
      settle();
      driver.tap("金币兑换");
      settle();
      EXPECT_EQ(remarks(*bill).front(), std::string(path) + "#1");
    } else {
      driver.tap(WCSuBillVC::kIncomeTitle);
      settle();
      driver.tap(WCSuBillVC::kSpendingTitle);
      settle();
      EXPECT_EQ(remarks(*bill).front(), std::string(path) + "#0");
      EXPECT_EQ(amount(*bill, 0), "-10");
    }
    EXPECT_EQ(ledgerCalls().back().params["pagecode"].stringValue(), "1");
  }
}

// Picking the filter already in force is no new query: the ledger, which has no
// pull-down, reloads its first page with it, and when that page fails or is refused the
// rows on screen stay. Picking the first option after opening does change the query
// ("screen" 0 to 1), so that one still starts over.
TEST_F(BillTest, RePickingTheFilterInForceKeepsTheRowsWhenItsPageFails) {
  struct Case {
    const char* name;
    std::optional<Value> reply;
    std::optional<sim::RouteFault> fault;
    const char* toast;
  } cases[] = {
      {"refused", Value{{"a", 0}, {"b", "暂无权限"}}, {}, "暂无权限"},
      {"dropped connection", {}, sim::RouteFault::dropped(), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rows = 25;
    restart();
    auto bill = open(false, false);
    driver.tap(bill->menu());
    settle();
    driver.tap("金币兑换");
    settle();
    const auto shown = remarks(*bill);
    ASSERT_EQ(shown.size(), 8u);
    const auto asked = requestsTo(WCSuBillVC::kDjqIncomePath);
    if (c.reply) channel->script(WCSuBillVC::kDjqIncomePath, *c.reply, 1);
    if (c.fault) channel->fault(WCSuBillVC::kDjqIncomePath, *c.fault);
    driver.tap(bill->menu());
    settle();
    driver.tap("金币兑换");
    settle();
    EXPECT_EQ(requestsTo(WCSuBillVC::kDjqIncomePath), asked + 1) << "the first page is asked for again";
    if (c.reply) {
      EXPECT_EQ(ledgerCalls().back().params["screen"].stringValue(), "2");
      EXPECT_EQ(ledgerCalls().back().params["pagecode"].stringValue(), "1");
    }
    EXPECT_EQ(remarks(*bill), shown) << "the rows stay";
    EXPECT_EQ(amount(*bill, 0), "+11");
    EXPECT_TRUE(bill->showRefreshFooter());
    if (c.toast) {
      EXPECT_TRUE(driver.exists(c.toast));
    }
  }
}

// The player picks another filter or tab and goes back to the one shown before its
// answer: the rows on screen are that one's own, so when its page fails they stay (the
// ledger has no pull-down to bring them back), and the other's late answer changes
// nothing.
TEST_F(BillTest, GoingBackToTheFilterOrTabShownKeepsItsRowsWhenItsPageFails) {
  struct Case {
    const char* name;
    const char* shownPath;  // the path of the rows shown, where the failing request goes
    const char* awayPath;   // the path of the one left before its answer
    std::function<void(WCSuBillVC&)> show, away, back;
    const char* sign;
  } cases[] = {
      {"filter", WCSuBillVC::kDjqIncomePath, WCSuBillVC::kDjqIncomePath,
       [this](WCSuBillVC& bill) {
         driver.tap(bill.menu());
         settle();
         driver.tap("金币兑换");
       },
       [this](WCSuBillVC& bill) {
         driver.tap(bill.menu());
         driver.settle();
         driver.tap("渠道代充");
       },
       [this](WCSuBillVC& bill) {
         driver.tap(bill.menu());
         driver.settle();
         driver.tap("金币兑换");
       },
       "+"},
      {"tab", WCSuBillVC::kDjqSpendingPath, WCSuBillVC::kDjqIncomePath,
       [this](WCSuBillVC& bill) { driver.tap(bill.twoBtn.lock()); },
       [this](WCSuBillVC& bill) { driver.tap(bill.oneBtn.lock()); },
       [this](WCSuBillVC& bill) { driver.tap(bill.twoBtn.lock()); }, "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rows = 25;
    restart();
    auto bill = open(false, false);
    c.show(*bill);
    settle();
    const auto shown = remarks(*bill);
    ASSERT_FALSE(shown.empty());
    const auto asked = requestsTo(c.awayPath);
    sim::RouteFault late = sim::RouteFault::delayed(std::chrono::milliseconds(300));
    late.times = 1;
    channel->fault(c.awayPath, late);
    c.away(*bill);
    ASSERT_TRUE(platform::mainLoop().runUntil([&] { return requestsTo(c.awayPath) == asked + 1; }));
    sim::RouteFault dropped = sim::RouteFault::dropped();
    dropped.times = 1;
    channel->fault(c.shownPath, dropped);
    c.back(*bill);
    settle();
    EXPECT_EQ(remarks(*bill), shown) << "the rows stay";
    EXPECT_EQ(amount(*bill, 0).substr(0, 1), c.sign);
    EXPECT_TRUE(bill->showRefreshFooter());
  }
}

// Every ledger's first page on either tab against every way the server can fail: the
// page shows that tab empty and says nothing (the paged list rule), the rows of the
// other tab are not passed off as its own, and once the server is well choosing the
// tab again lists it.
TEST_F(BillTest, EveryLedgersFirstPageThatTheServerFailsShowsTheTabEmptyUntilChosenAgain) {
  struct Ledger {
    const char* name;
    bool isPtb, isStars;
    bool spending;  // else the income tab, the one the page opens on
    const char* path;
  } ledgers[] = {
      {"platform-coin income", true, false, false, WCSuBillVC::kPtbIncomePath},
      {"platform-coin spending", true, false, true, WCSuBillVC::kPtbSpendingPath},
      {"star-coin income", false, true, false, WCSuBillVC::kStarIncomePath},
      {"star-coin spending", false, true, true, WCSuBillVC::kStarSpendingPath},
      {"voucher income", false, false, false, WCSuBillVC::kDjqIncomePath},
      {"voucher spending", false, false, true, WCSuBillVC::kDjqSpendingPath},
  };
  for (const Ledger& l : ledgers) {
    for (const chtest::ServerFault& f : chtest::kServerFaults) {
      SCOPED_TRACE(std::string(l.name) + " / " + f.name);
      rows = 25;
      restart();
      channel->fault(l.path, f.fault);
      std::shared_ptr<WCSuBillVC> bill;
      if (l.spending) {
        bill = open(l.isPtb, l.isStars);
        ASSERT_EQ(bill->dataSource.size(), 10u);
        driver.tap(WCSuBillVC::kSpendingTitle);
      } else {
        bill = open(l.isPtb, l.isStars, /*andSettle=*/false);
      }
      ASSERT_TRUE(platform::mainLoop().runUntil([&] { return requestsTo(l.path) == 1; }));
      if (f.timesOut) advance(platform::toSeconds(channel::CXRSdpNetTool::kTimeout) + 1);
      settle();
      EXPECT_TRUE(bill->dataSource.empty());
      EXPECT_FALSE(bill->showRefreshFooter());
      EXPECT_FALSE(driver.exists(channel::WCRefreshViewController::kNoMoreDataTitle));
      EXPECT_EQ(requestsTo(l.path), 1u) << "never retried by itself";

      channel->clearFault(l.path);
      driver.tap(l.spending ? WCSuBillVC::kIncomeTitle : WCSuBillVC::kSpendingTitle);
      settle();
      driver.tap(l.spending ? WCSuBillVC::kSpendingTitle : WCSuBillVC::kIncomeTitle);
      settle();
      ASSERT_FALSE(bill->dataSource.empty());
      EXPECT_EQ(remarks(*bill).front(), std::string(l.path) + "#0");
      EXPECT_EQ(amount(*bill, 0), l.spending ? "-10" : "+10");
      EXPECT_EQ(requestsTo(l.path), 2u);
    }
  }
}

TEST(BillReplyTest, ReadsTheRowsAndPageNumbersUnderC) {
  using Outcome = WCSuBillVC::PageReply::Outcome;
  const Value row{{"time", "t"}, {"remark", "r"}, {"money", "5"}};
  struct Case {
    const char* name;
    Value reply;
    Outcome outcome;
    std::size_t rows;
    bool paged;
  } cases[] = {
      {"numbers", Value{{"a", 1}, {"c", Value{{"lists", Value::array({row, 3})}, {"now_page", 1}, {"total_page", 2}}}},
       Outcome::Success, 1, true},
      {"texts", Value{{"a", "1"}, {"c", Value{{"lists", Value::array({row})}, {"now_page", "2"}, {"total_page", "2"}}}},
       Outcome::Success, 1, true},
      {"refused", Value{{"a", 0}, {"b", "x"}}, Outcome::Refused, 0, false},
      {"no a", Value{{"c", Value{{"lists", Value::array({row})}}}}, Outcome::Refused, 0, false},
      {"lists not an array", Value{{"a", 1}, {"c", Value{{"lists", "x"}, {"now_page", 1}, {"total_page", 1}}}},
       Outcome::Success, 0, false},
      {"c not a dictionary", Value{{"a", 1}, {"c", "x"}}, Outcome::Success, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto page = WCSuBillVC::pageFromReply(c.reply);
    EXPECT_EQ(page.outcome, c.outcome);
    EXPECT_EQ(page.rows.size(), c.rows);
    EXPECT_EQ(page.nowPage.has_value() && page.totalPage.has_value(), c.paged);
  }
}

}  // namespace
