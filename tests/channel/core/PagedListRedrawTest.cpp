// Every list on the paged-list base against the simulated channel server: a tap and
// the end of a scroll that the main queue runs right behind a page's reply (as the
// real clock's timer ticks and touches come, between two blocks) find the table drawing
// the rows its data source answers, and the tap acts on the row it showed. One table of
// lists; each holds nine rows, three a page. A next page races its rows' drawing on
// every list; where the player can ask for another first page (a pull-down, a tab, a
// sort) that page replaces the whole list, paged to its end and scrolled back up.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "channel/center/WCSuWebVC.h"
#include "channel/center/comment/WCPingCell.h"
#include "channel/center/comment/WCPingTwoVC.h"
#include "channel/center/comment/WCPingVC.h"
#include "channel/center/ledger/WCSuBillCell.h"
#include "channel/center/ledger/WCSuBillVC.h"
#include "channel/center/strategy/WCStrategyCell.h"
#include "channel/center/strategy/WCStrategyVC.h"
#include "channel/center/welfare/WCActivityCell.h"
#include "channel/center/welfare/WCActivityVC.h"
#include "channel/core/net/WCApi.h"
#include "channel/pay/coupons/WCSuMyCouponCell.h"
#include "channel/pay/coupons/WCSuMyCouponVC.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/Storyboard.h"
#include "tests/channel/core/PagedListTesting.h"
#include "tests/channel/pay/coupons/CouponTestSupport.h"

using channel::WCRefreshViewController;
using platform::Value;

// Named, as the other lists' tests in the same unity unit have helpers of these names.
namespace listredraw {

constexpr int kRows = 9;
constexpr int kPageSize = 3;

class PagedListRedrawTest : public coupontest::CouponTest {
 public:
  using CouponTest::channel;
  using CouponTest::driver;
  using CouponTest::settle;
  using CouponTest::window;

  // The pages go before the app that holds them.
  void relaunch() {
    nav.reset();
    restart();
  }

  // Pushed on a navigation controller, as the user center shows its lists.
  std::shared_ptr<WCRefreshViewController> show(std::shared_ptr<WCRefreshViewController> page) {
    nav = std::make_shared<platform::NavigationController>(std::make_shared<platform::ViewController>());
    window->setRootViewController(nav);
    nav->pushViewController(page, false);
    settle();
    return page;
  }

  // As the strategy container shows the comment list: a child below its segment.
  std::shared_ptr<WCRefreshViewController> showAsChild(std::shared_ptr<WCRefreshViewController> page) {
    auto host = std::make_shared<platform::ViewController>();
    nav = std::make_shared<platform::NavigationController>(host);
    window->setRootViewController(nav);
    settle();
    wctest::mountBelowSegment(*host, page);
    settle();
    return page;
  }

  platform::ViewController* top() const { return nav ? nav->topViewController() : nullptr; }

  std::shared_ptr<platform::NavigationController> nav;
};

// One list: how it is seeded, opened and asked again, and what tells its rows apart.
struct PagedList {
  const char* name;
  const char* path;
  // The player asks for a first page again, of another query or afresh (nullptr when
  // the list offers no way to), which goes to `requeryPath`.
  std::function<void(PagedListRedrawTest&, WCRefreshViewController&)> requery;
  const char* requeryPath;
  std::function<void(sim::ChannelState&)> seed;
  std::function<std::shared_ptr<WCRefreshViewController>(PagedListRedrawTest&)> open;
  // The row a cell shows and the row a data source row is, in the same terms: what a
  // tap on the row opens, where the list opens something.
  std::function<std::string(platform::TableViewCell&)> shown;
  std::function<std::string(const Value&)> row;
  // What the last tap opened; empty for a list whose taps open nothing.
  std::function<std::string(PagedListRedrawTest&)> opened;
};

template <class Cell>
std::function<std::string(platform::TableViewCell&)> shownBy(std::function<std::string(Cell&)> read) {
  return [read](platform::TableViewCell& cell) {
    auto* own = dynamic_cast<Cell*>(&cell);
    return own ? read(*own) : std::string("(a plain cell)");
  };
}

std::function<std::string(const Value&)> rowKey(const char* key) {
  return [key](const Value& row) { return row[key].stringValue(); };
}

sim::ChannelArticle article(int id) {
  return {.id = id, .title = "文章" + std::to_string(id), .date = "2026-11-01", .pic1 = "", .flag = "热门",
          .flagColor = "#FF6A3D"};
}

void seedArticles(sim::ChannelState& state) {
  auto& welfare = state.welfare();
  welfare.pageSize = kPageSize;
  for (int id = 1; id <= kRows; ++id) welfare.activities[coupontest::kGameId].push_back(article(id));
  welfare.strategies[coupontest::kGameId] = welfare.activities[coupontest::kGameId];
}

// Nine entries on every ledger path, all of the first source so each filter lists them.
void seedLedgers(sim::ChannelState& state) {
  state.ledgers().pageSize = kPageSize;
  for (const auto& path : sim::ChannelLedgerState::paths())
    for (int i = 0; i < kRows; ++i)
      state.ledgers().add(path, {.userName = coupontest::kUser,
                                 .source = 1,
                                 .time = "2026-12-0" + std::to_string(i + 1),
                                 .remark = path + "#" + std::to_string(i),
                                 .money = std::to_string(10 + i)});
}

std::function<std::shared_ptr<WCRefreshViewController>(PagedListRedrawTest&)> ledger(bool isPtb, bool isStars) {
  return [isPtb, isStars](PagedListRedrawTest& t) -> std::shared_ptr<WCRefreshViewController> {
    auto bill = std::dynamic_pointer_cast<channel::WCSuBillVC>(
        platform::Storyboard::storyboardWithName(channel::WCSuBillVC::kStoryboard)
            ->instantiateViewControllerWithIdentifier(channel::WCSuBillVC::kScene));
    if (!bill) return nullptr;
    bill->isPtb = isPtb;
    bill->isStars = isStars;
    return t.show(bill);
  };
}

PagedList ledgerList(const char* name, bool isPtb, bool isStars, const char* income, const char* spending) {
  return {name,
          income,
          [](PagedListRedrawTest& t, WCRefreshViewController&) { t.driver.tap(channel::WCSuBillVC::kSpendingTitle); },
          spending,
          seedLedgers,
          ledger(isPtb, isStars),
          shownBy<channel::WCSuBillCell>([](channel::WCSuBillCell& c) { return c.dic()["remark"].stringValue(); }),
          rowKey("remark"),
          {}};
}

std::string openedArticle(PagedListRedrawTest& t) {
  auto* web = dynamic_cast<channel::WCSuWebVC*>(t.top());
  return web ? web->url() : "(nothing opened)";
}

const PagedList kLists[] = {
    {"comments", channel::WCPingVC::kListPath,
     // From most liked to newest: the order turns round.
     [](PagedListRedrawTest& t, WCRefreshViewController& page) {
       t.driver.tap(static_cast<channel::WCPingVC&>(page).menu);
       t.driver.settle();
       t.driver.tap("按时间");
     },
     channel::WCPingVC::kListPath,
     [](sim::ChannelState& state) {
       auto& comments = state.comments();
       comments.pageSize = kPageSize;
       // The newer a comment, the fewer its likes.
       for (int i = 1; i <= kRows; ++i) {
         const auto id = comments.add({.gid = coupontest::kGameId,
                                       .userName = "critic",
                                       .content = "评论" + std::to_string(i),
                                       .time = state.now() - 1000 + i});
         for (int fan = 0; fan <= kRows - i; ++fan) comments.likes[id].insert("fan" + std::to_string(fan));
       }
     },
     [](PagedListRedrawTest& t) { return t.showAsChild(std::make_shared<channel::WCPingVC>()); },
     shownBy<channel::WCPingCell>([](channel::WCPingCell& c) { return std::to_string(c.model()->Id); }),
     rowKey("id"),
     [](PagedListRedrawTest& t) {
       auto* replies = dynamic_cast<channel::WCPingTwoVC*>(t.top());
       return replies && replies->headModel ? std::to_string(replies->headModel->Id) : "(nothing opened)";
     }},
    ledgerList("platform-coin ledger", true, false, channel::WCSuBillVC::kPtbIncomePath,
               channel::WCSuBillVC::kPtbSpendingPath),
    ledgerList("star-coin ledger", false, true, channel::WCSuBillVC::kStarIncomePath,
               channel::WCSuBillVC::kStarSpendingPath),
    ledgerList("voucher ledger", false, false, channel::WCSuBillVC::kDjqIncomePath,
               channel::WCSuBillVC::kDjqSpendingPath),
    {"my coupons", channel::WCApi::Path::kMyCoupons,
     [](PagedListRedrawTest& t, WCRefreshViewController&) { t.driver.tap("已使用"); },
     channel::WCApi::Path::kMyCoupons,
     // Nine usable vouchers and three used ones of the player's sub-account.
     [](sim::ChannelState& state) {
       auto& coupons = state.coupons();
       coupons.pageSize = kPageSize;
       for (int cid = 21; cid <= 32; ++cid) {
         coupons.offered.push_back({.cid = cid, .gid = coupontest::kGameId, .gamename = "星海",
                                    .name = "券" + std::to_string(cid), .payMoney = std::to_string(cid),
                                    .couponMoney = "1", .time = "长期", .endTime = "2027-06-30"});
         coupons.held.push_back({coupontest::kUser, "31", cid,
                                 cid < 21 + kRows ? sim::ChannelCouponStatus::Usable : sim::ChannelCouponStatus::Used});
       }
     },
     [](PagedListRedrawTest& t) { return t.show(std::make_shared<channel::WCSuMyCouponVC>()); },
     shownBy<channel::WCSuMyCouponCell>([](channel::WCSuMyCouponCell& c) { return c.model().cidText(); }),
     rowKey("cid"),
     {}},
    {"activities", channel::WCActivityVC::kListPath,
     // A pull-down after a new activity went up.
     [](PagedListRedrawTest& t, WCRefreshViewController& page) {
       t.channel->withState([](sim::ChannelState& state) {
         auto& list = state.welfare().activities[coupontest::kGameId];
         list.insert(list.begin(), article(kRows + 1));
       });
       page.tableView()->refreshHeader()->beginRefreshing();
     },
     channel::WCActivityVC::kListPath,
     seedArticles,
     [](PagedListRedrawTest& t) { return t.show(std::make_shared<channel::WCActivityVC>()); },
     shownBy<channel::WCActivityCell>([](channel::WCActivityCell& c) { return c.dic()["openurl"].stringValue(); }),
     rowKey("openurl"),
     openedArticle},
    {"strategies", channel::WCStrategyVC::kListPath,
     nullptr,
     nullptr,
     seedArticles,
     [](PagedListRedrawTest& t) { return t.show(std::make_shared<channel::WCStrategyVC>()); },
     shownBy<channel::WCStrategyCell>([](channel::WCStrategyCell& c) { return c.dic()["openurl"].stringValue(); }),
     rowKey("openurl"),
     openedArticle},
};

std::vector<std::string> rowsOf(const PagedList& list, const WCRefreshViewController& page) {
  std::vector<std::string> out;
  for (const auto& row : page.dataSource) out.push_back(list.row(row));
  return out;
}

// Each row the table has is a row the data source answers, and each cell on screen
// shows the row in its place.
void expectDrawnAsAnswered(const PagedList& list, WCRefreshViewController& page, const char* when) {
  SCOPED_TRACE(when);
  auto table = page.tableView();
  ASSERT_EQ(table->numberOfSections(), 1);
  EXPECT_EQ(table->numberOfRowsInSection(0), static_cast<int>(page.dataSource.size()));
  for (const auto& cell : table->visibleCells()) {
    const auto indexPath = table->indexPathForCell(*cell);
    ASSERT_TRUE(indexPath);
    ASSERT_LT(static_cast<std::size_t>(indexPath->row), page.dataSource.size()) << "a row the data source lacks";
    EXPECT_EQ(list.shown(*cell), list.row(page.dataSource[static_cast<std::size_t>(indexPath->row)]))
        << "row " << indexPath->row;
  }
}

// Waits, running nothing, until work is posted to the main queue.
bool waitForPostedWork() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!platform::mainLoop().hasPending()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

void touch(platform::Window& window, platform::Point at, platform::TouchPhase phase) {
  platform::Touch t;
  t.windowLocation = t.previousWindowLocation = at;
  t.phase = phase;
  window.sendEvent(t);
}

// The player asks for a page whose reply the server holds. The finger goes to the
// first row on screen and the scroll is to come to rest at the end of the list as it
// is drawn now; the reply is let go, and once it waits on the main queue, the tap and
// the scroll's end are queued behind it.
void raceTheRedraw(PagedListRedrawTest& t, const PagedList& list, WCRefreshViewController& page,
                   const char* heldPath, const std::function<void()>& ask) {
  sim::RouteFault held = sim::RouteFault::heldUntilReleased();
  held.times = 1;
  t.channel->fault(heldPath, held);
  ask();
  ASSERT_TRUE(platform::mainLoop().runUntil([&] { return t.channel->heldCount() == 1; }));
  t.driver.settle();
  auto table = page.tableView();
  const auto cells = table->visibleCells();
  ASSERT_FALSE(cells.empty());
  const auto first = table->indexPathForCell(*cells.front());
  ASSERT_TRUE(first);
  const platform::Rect firstRect = table->rectForRowAtIndexPath(*first);
  const platform::Point finger = table->convertPointToView({firstRect.midX(), firstRect.midY()}, nullptr);
  const platform::Point rest = table->maximumContentOffset();
  const auto before = rowsOf(list, page);

  t.channel->releaseHeld();
  ASSERT_TRUE(waitForPostedWork()) << "the reply reaches the main queue";
  bool arrived = false;
  std::optional<std::string> tapped;
  platform::mainLoop().post([&] {
    arrived = rowsOf(list, page) != before;
    expectDrawnAsAnswered(list, page, "at the tap");
    const platform::Point at = table->convertPointFromView(finger, nullptr);
    if (auto indexPath = table->indexPathForRowAtPoint(at))
      if (auto cell = table->cellForRowAtIndexPath(*indexPath)) tapped = list.shown(*cell);
    touch(*t.window, finger, platform::TouchPhase::Began);
    touch(*t.window, finger, platform::TouchPhase::Ended);
  });
  platform::mainLoop().post([&] {
    expectDrawnAsAnswered(list, page, "at the scroll's end");
    table->setContentOffset(rest);
    if (auto delegate = table->scrollViewDelegate()) delegate->scrollViewDidEndDecelerating(*table);
    expectDrawnAsAnswered(list, page, "after the scroll's end");
  });
  t.settle();
  EXPECT_TRUE(arrived) << "the tap came after the reply";
  expectDrawnAsAnswered(list, page, "once settled");
  if (list.opened) {
    ASSERT_TRUE(tapped) << "the finger was on a row";
    EXPECT_EQ(list.opened(t), *tapped) << "the tap opens the row it showed";
  }
}

TEST_F(PagedListRedrawTest, ATapOrAScrollRightBehindAPagesReplySeesTheRowsTheTableShows) {
  for (const PagedList& list : kLists) {
    SCOPED_TRACE(list.name);
    {
      SCOPED_TRACE("a next page");
      relaunch();
      channel->withState(list.seed);
      auto page = list.open(*this);
      ASSERT_TRUE(page);
      ASSERT_EQ(page->dataSource.size(), static_cast<std::size_t>(kPageSize));
      raceTheRedraw(*this, list, *page, list.path, [&] { driver.scrollToEnd(page->tableView()); });
      EXPECT_EQ(page->dataSource.size(), static_cast<std::size_t>(2 * kPageSize));
    }
    if (!list.requery) continue;
    SCOPED_TRACE("a first page in place of the whole list");
    relaunch();
    channel->withState(list.seed);
    auto page = list.open(*this);
    ASSERT_TRUE(page);
    for (int pulls = 0; pulls < kRows && page->dataSource.size() < static_cast<std::size_t>(kRows); ++pulls)
      pullUp(*page);
    ASSERT_EQ(page->dataSource.size(), static_cast<std::size_t>(kRows));
    driver.scroll(page->tableView(), 0, -page->tableView()->contentOffset().y);
    settle();
    raceTheRedraw(*this, list, *page, list.requeryPath, [&] { list.requery(*this, *page); });
    EXPECT_EQ(page->dataSource.size(), static_cast<std::size_t>(kPageSize));
  }
}

}  // namespace listredraw
