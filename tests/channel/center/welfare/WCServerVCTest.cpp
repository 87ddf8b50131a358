// The server list against the simulated channel server, through the headless UI on the
// virtual clock: paging to the end, the on-demand explanation header, the open state
// of each row, and the paging rule when a page fails or comes back incomplete.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "channel/center/welfare/WCServerCell.h"
#include "channel/center/welfare/WCServerVC.h"
#include "channel/core/net/CXRSdpNetTool.h"
#include "channel/core/ui/UIColorXTExtention.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/Storyboard.h"
#include "tests/channel/pay/coupons/CouponTestSupport.h"

using channel::WCServerCell;
using channel::WCServerVC;
using platform::RefreshState;
using platform::Value;

namespace {

constexpr const char* kServerList = WCServerVC::kListPath;

// prepare() fills the server from `servers`, so a test that wants another number sets it and calls
// restart() before open().
class ServerTest : public coupontest::CouponTest {
 protected:
  // `servers` servers of the game, S1 to Sn, the even ones open; one of another game.
  void prepare() override {
    channel->withState([this](sim::ChannelState& state) {
      auto& gifts = state.gifts();
      // With 25 servers this gives pages of 10, 10 and 5. Row counts of 10, 20 and 25 in the tests
      // come from here.
      gifts.serverPageSize = 10;
      // Makes the first page ask for the explanation header; a test turns it off to see the header
      // go.
      gifts.autoOpen = true;
      // Leaves just the servers added below, so the row counts are exact.
      gifts.servers.clear();
      // The day is not padded: server 1 opens on 2026-12-1, and the time label is expected to show
      // it that way. More than 31 servers would run past the end of the month.
      for (int i = 1; i <= servers; ++i)
        gifts.servers.push_back({.gid = coupontest::kGameId,
                                 .servername = "S" + std::to_string(i),
                                 .day = "2026-12-" + std::to_string(i),
                                 .hour = "10:00",
                                 .open = i % 2 == 0});
      // Must not appear in the list: the tests expect 25 rows ending with S25, not 26.
      gifts.servers.push_back({.gid = "3003", .servername = "别的游戏的服"});
    });
  }

  // Builds the page from its storyboard scene, which hands back a general view controller, hence
  // the cast. No navigation is set up, since no test here leaves the page.
  std::shared_ptr<WCServerVC> open() {
    auto page =
        std::dynamic_pointer_cast<WCServerVC>(platform::Storyboard::storyboardWithName(WCServerVC::kStoryboard)
                                                  ->instantiateViewControllerWithIdentifier(WCServerVC::kScene));
    EXPECT_NE(page, nullptr);
    window->setRootViewController(page);
    settle();
    return page;
  }

  // Read from the page's data and not from its cells, so rows scrolled off the screen count too.
  std::vector<std::string> names(const WCServerVC& page) const {
    std::vector<std::string> out;
    for (const auto& row : page.dataSource) out.push_back(row["servername"].stringValue());
    return out;
  }

  std::shared_ptr<WCServerCell> cell(WCServerVC& page, int row) const {
    return std::dynamic_pointer_cast<WCServerCell>(page.tableView()->cellForRowAtIndexPath({0, row}));
  }

  std::vector<std::string> pagecodes() const {
    std::vector<std::string> out;
    for (const auto& call : channel->calls(kServerList)) out.push_back(call.params["pagecode"].stringValue());
    return out;
  }

  // Waits until the answer is in. A test that has to act while the request is still out calls
  // scrollToEnd() itself.
  void pullUp(WCServerVC& page) {
    driver.scrollToEnd(page.tableView());
    settle();
  }

  std::shared_ptr<platform::RefreshFooter> footer(WCServerVC& page) const { return page.tableView()->refreshFooter(); }

  // The header must exist and be the page's own head view. Without the first check, two null
  // pointers would compare equal and pass as shown.
  bool explained(WCServerVC& page) const {
    auto header = page.tableView()->tableHeaderView();
    return header && header == page.headView();
  }

  int servers = 25;
};

TEST_F(ServerTest, PagesToTheEndWithTheExplanationAboveTheList) {
  auto page = open();
  ASSERT_EQ(channel->calls(kServerList).size(), 1u);
  EXPECT_FALSE(channel->calls(kServerList)[0].coded);
  EXPECT_EQ(channel->calls(kServerList)[0].params, (Value{{"gid", coupontest::kGameId}, {"pagecode", "1"}}))
      << "no account is sent";
  EXPECT_EQ(names(*page).size(), 10u);
  EXPECT_EQ(names(*page).front(), "S1");
  EXPECT_EQ(page->page, 1);
  // 25 servers at 10 a page need 3 pages.
  EXPECT_EQ(page->totalPage, 3);
  EXPECT_FALSE(page->showRefreshHeader());
  EXPECT_EQ(page->tableView()->refreshHeader(), nullptr) << "no pull-down";
  EXPECT_TRUE(explained(*page));
  EXPECT_TRUE(driver.exists(WCServerVC::kHeadTitle));
  EXPECT_TRUE(driver.exists(WCServerVC::kHeadText));
  EXPECT_EQ(page->headView()->frame().size.height, WCServerVC::kHeadHeight);
  // A narrower frame than the window's shows that the header follows the page's width. The
  // window's size is put back below, before the cells are read and the list is scrolled.
  page->view()->setFrame(platform::Rect{0, 0, 300, 600});
  page->view()->layoutIfNeeded();
  EXPECT_EQ(page->headView()->frame().size.width, 300) << "as wide as the page";
  EXPECT_EQ(page->tableView()->frame(), (platform::Rect{0, 0, 300, 600}));
  page->view()->setFrame(window->bounds());
  page->view()->layoutIfNeeded();

  // Row 0 is S1, an odd number and so not open; row 1 is S2 and open.
  auto closed = cell(*page, 0);
  EXPECT_EQ(closed->serverL->text(), "S1");
  EXPECT_EQ(closed->timeL->text(), "2026-12-1 10:00");
  EXPECT_EQ(closed->statusL->text(), WCServerCell::kNotOpenText);
  EXPECT_EQ(closed->statusL->backgroundColor(), channel::UIColorXTExtention::colorWithHexString("#6137E7"));
  EXPECT_EQ(cell(*page, 1)->statusL->text(), WCServerCell::kOpenText);
  EXPECT_EQ(closed->pointIcon->tintColor(), channel::UIColorXTExtention::colorWithHexString("#6137E7"));
  EXPECT_EQ(footer(*page)->state(), RefreshState::Idle);

  pullUp(*page);
  pullUp(*page);
  EXPECT_EQ(names(*page).size(), 25u);
  EXPECT_EQ(names(*page).back(), "S25");
  EXPECT_EQ(pagecodes(), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(footer(*page)->state(), RefreshState::NoMoreData);
  pullUp(*page);
  EXPECT_EQ(pagecodes().size(), 3u) << "nothing more is asked for";
  EXPECT_TRUE(driver.exists(WCServerVC::kNoMoreDataTitle)) << "at the end of the list";
}

TEST_F(ServerTest, OnePageEndsAtOnceAndALaterFirstPageWithoutAutoRemovesTheExplanation) {
  // Fewer than one page of 10. restart() has to follow, so that the server is filled again with
  // this number.
  servers = 4;
  restart();
  auto page = open();
  EXPECT_EQ(names(*page).size(), 4u);
  EXPECT_EQ(footer(*page)->state(), RefreshState::NoMoreData) << "the last page came first";
  EXPECT_TRUE(explained(*page));

  // Changes the answer while the page is open, so the next first page no longer asks for the
  // explanation.
  channel->withState([](sim::ChannelState& state) { state.gifts().autoOpen = false; });
  // Called directly, because this page has no refresh header to pull.
  page->tableViewDidTriggerHeaderRefresh();
  settle();
  EXPECT_EQ(page->tableView()->tableHeaderView(), nullptr);
  EXPECT_FALSE(driver.exists(WCServerVC::kHeadTitle));
  EXPECT_EQ(names(*page).size(), 4u) << "replaced, not appended";
}

TEST_F(ServerTest, AnOpenStateOtherThanTrueReadsNotOpen) {
  // The four rows carry 0, no status, the text "1" and true. The first two must read as not open
  // and the last two as open, so the text "1" counts as true.
  channel->script(kServerList,
                  Value{{"lists", Value::array({Value{{"servername", "a"}, {"status", 0}}, Value{{"servername", "b"}},
                                                Value{{"servername", "c"}, {"status", "1"}},
                                                Value{{"servername", "d"}, {"status", true}}})},
                        {"now_page", 1},
                        {"total_page", 1}},
                  1);
  auto page = open();
  std::vector<std::string> states;
  for (int row = 0; row < 4; ++row) states.push_back(cell(*page, row)->statusL->text());
  EXPECT_EQ(states, (std::vector<std::string>{"未开服", "未开服", "已开服", "已开服"}));
  EXPECT_FALSE(explained(*page)) << "no auto: no explanation";
}

// A next page that fails or comes back without its rows or page numbers, or repeats
// the page shown, adds no rows; the page steps back, so the next pull asks for the same
// page and gets it once. The explanation header stays as the first page set it.
TEST_F(ServerTest, AFailedOrIncompleteNextPageAddsNothing) {
  // Complete and open, so that if an incomplete answer were taken it would stand out as an
  // eleventh row.
  const Value row{{"servername", "stray"}, {"status", true}};
  struct Case {
    const char* name;
    std::optional<Value> reply;
    std::optional<sim::RouteFault> fault;
  } cases[] = {
      {"time-out", {}, sim::RouteFault::hanging()},
      {"HTTP 500", {}, sim::RouteFault::withStatus(500, "<html>Internal Server Error</html>")},
      {"dropped connection", {}, sim::RouteFault::dropped()},
      {"refusal", Value{{"a", 0}, {"b", "查询失败"}}, {}},
      {"lists not a list", Value{{"auto", false}, {"lists", "x"}, {"now_page", 2}, {"total_page", 3}}, {}},
      {"no page numbers", Value{{"lists", Value::array({row})}}, {}},
      {"the first page again", Value{{"lists", Value::array({row})}, {"now_page", 1}, {"total_page", 3}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    auto page = open();
    ASSERT_EQ(page->dataSource.size(), 10u);
    // Used up by one request, so the retry gets the real page 2 without any cleaning up.
    if (c.reply) channel->script(kServerList, *c.reply, 1);
    if (c.fault) channel->fault(kServerList, *c.fault);
    driver.scrollToEnd(page->tableView());
    // The first page is request 1 and the scroll's is request 2. Waiting for it matters for the
    // time-out, which runs from a request that is really out.
    ASSERT_TRUE(platform::mainLoop().runUntil([&] { return requestsTo(kServerList) == 2; }));
    if (c.fault && c.fault->delay > platform::Duration::zero())
      advance(platform::toSeconds(channel::CXRSdpNetTool::kTimeout) + 1);
    settle();
    EXPECT_EQ(page->dataSource.size(), 10u);
    // Back to 1, or the next pull would ask for page 3 and leave out S11 to S20.
    EXPECT_EQ(page->page, 1);
    EXPECT_EQ(footer(*page)->state(), RefreshState::Idle);
    // One of the replies carries a false `auto`, so this also shows that a rejected next page
    // cannot remove the header.
    EXPECT_TRUE(explained(*page));

    if (c.fault) channel->clearFault(kServerList);
    pullUp(*page);
    EXPECT_EQ(pagecodes().back(), "2");
    EXPECT_EQ(page->dataSource.size(), 20u);
    // Index 10 is the first row of page 2. A stray row or a repeated first page would show here.
    EXPECT_EQ(names(*page)[10], "S11") << "once, in order";
  }
}

// A first page that fails or is incomplete shows nothing and keeps the rows and the
// explanation; the next first page that arrives whole shows the list.
TEST_F(ServerTest, AFailedOrIncompleteFirstPageKeepsWhatWasShown) {
  // A case runs in three steps: the opening fails, a reload succeeds, and a second reload fails
  // over the rows now shown.
  struct Case {
    const char* name;
    std::optional<Value> reply;
    std::optional<sim::RouteFault> fault;
  } cases[] = {
      {"dropped connection", {}, sim::RouteFault::dropped()},
      {"not JSON", {}, sim::RouteFault::malformed("{\"lists\":")},
      {"no lists", Value{{"auto", false}, {"now_page", 1}, {"total_page", 1}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    // Set before open(), so that the first request meets it.
    if (c.reply) channel->script(kServerList, *c.reply, 1);
    if (c.fault) channel->fault(kServerList, *c.fault);
    auto page = open();
    EXPECT_TRUE(page->dataSource.empty());
    // Before a whole first page has come there is no header at all, neither shown nor left from
    // elsewhere.
    EXPECT_EQ(page->tableView()->tableHeaderView(), nullptr);
    EXPECT_FALSE(page->showRefreshFooter()) << "no page yet, nothing to load more of";

    // A fault lasts until it is cleared, while a scripted reply is already spent. Both are
    // therefore set up again for the third step.
    if (c.fault) channel->clearFault(kServerList);
    page->tableViewDidTriggerHeaderRefresh();
    settle();
    EXPECT_EQ(page->dataSource.size(), 10u);
    EXPECT_TRUE(explained(*page));

    if (c.reply) channel->script(kServerList, *c.reply, 1);
    if (c.fault) channel->fault(kServerList, *c.fault);
    page->tableViewDidTriggerHeaderRefresh();
    settle();
    // The failed opening, the good reload and the failed reload. The count shows that the last one
    // was really sent and that the rows did not stay merely because nothing happened.
    EXPECT_EQ(requestsTo(kServerList), 3u);
    // The old rows may be dropped only when a whole answer is in; clearing them as the reload
    // starts would leave the page empty here.
    EXPECT_EQ(page->dataSource.size(), 10u);
    EXPECT_TRUE(explained(*page)) << "the header keeps its last state";
    EXPECT_EQ(footer(*page)->state(), RefreshState::Idle);
  }
}

}  // namespace
