// The activity and strategy lists against the simulated channel server, through the
// headless UI on the virtual clock. Both lists share a shape, so one table of lists
// runs loading, paging to the end, refresh, refused and failed pages, the empty-list
// placeholder and opening an article in the in-center web page.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "channel/center/WCSuWebVC.h"
#include "channel/center/welfare/WCActivityCell.h"
#include "channel/center/welfare/WCActivityVC.h"
#include "channel/center/strategy/WCStrategyCell.h"
#include "channel/center/strategy/WCStrategyVC.h"
#include "channel/core/net/CXRSdpNetTool.h"
#include "channel/core/ui/UIColorXTExtention.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/WebView.h"
#include "tests/channel/core/PagedListTesting.h"
#include "tests/channel/pay/coupons/CouponTestSupport.h"

using channel::WCActivityCell;
using channel::WCActivityVC;
using channel::WCRefreshViewController;
using channel::WCStrategyCell;
using channel::WCStrategyVC;
using platform::RefreshState;
using platform::Value;

namespace {

// One of the two lists: how it is made and what it shows.
struct ListKind {
  const char* name;
  const char* path;
  const char* emptyText;
  // Also picks the branch in the tests: a list where this is false has a null refreshHeader(), so
  // nothing may call beginRefreshing() on it.
  bool pullDown;
  // A factory, not a finished page, so that a run starts with no rows and no page counter left
  // from the run before.
  std::function<std::shared_ptr<WCRefreshViewController>()> make;
  // The title and time labels of the row's cell.
  std::function<std::pair<std::string, std::string>(WCRefreshViewController&, int)> shown;
};

// The order matters: two tests take kLists[0] as the activity list, and one of them casts its rows
// to WCActivityCell.
const ListKind kLists[] = {
    {"activities", WCActivityVC::kListPath, WCActivityVC::kEmptyText, true,
     [] { return std::make_shared<WCActivityVC>(); },
     [](WCRefreshViewController& page, int row) {
       // The labels are read through the list's own cell class, which is why the table holds one
       // such function for each list.
       auto cell = wctest::cellAt<WCActivityCell>(page, row);
       return std::make_pair(cell->nameL->text(), cell->timeL->text());
     }},
    {"strategies", WCStrategyVC::kListPath, WCStrategyVC::kEmptyText, false,
     [] { return std::make_shared<WCStrategyVC>(); },
     [](WCRefreshViewController& page, int row) {
       auto cell = wctest::cellAt<WCStrategyCell>(page, row);
       return std::make_pair(cell->nameL->text(), cell->timeL->text());
     }},
};

// The texts follow from the id, so article(3) is titled 文章3 and dated 2026-11-03. Keep ids from 1
// to 9: the day gets a fixed leading zero, and 10 would give 2026-11-010.
sim::ChannelArticle article(std::int64_t id, std::string flagColor = "#FF6A3D") {
  return {.id = id,
          .title = "文章" + std::to_string(id),
          .date = "2026-11-0" + std::to_string(id),
          .pic1 = "pic" + std::to_string(id),  // not an address: nothing to download
          .flag = "热门",
          .flagColor = std::move(flagColor)};
}

class ArticleListsTest : public coupontest::CouponTest {
 protected:
  void prepare() override {
    // Five articles of each list on three pages of two for the player's game; other
    // games keep the server's own.
    channel->withState([](sim::ChannelState& state) {
      auto& welfare = state.welfare();
      // Five articles make pages of 2, 2 and 1, so two pulls after opening reach the end. The
      // tests count on both numbers.
      welfare.pageSize = 2;
      // The flag colours cover four spellings: with a leading #, bare digits, with 0X, and a word
      // that is no hex colour. The tag test reads them back from rows 0 to 3.
      welfare.activities[coupontest::kGameId] = {article(1), article(2, "4988FD"), article(3, "0X6137E7"),
                                                 article(4, "紫色"), article(5)};
      // Copied after the activities are filled in, so the same expected ids serve both lists.
      welfare.strategies[coupontest::kGameId] = welfare.activities[coupontest::kGameId];
    });
  }

  // Makes a fresh page the window's content and waits for its first load. Without navigation the
  // page itself is the root, which is how the last test gets a page with no stack to push on.
  std::shared_ptr<WCRefreshViewController> open(const ListKind& kind, bool withNavigation = true) {
    auto page = kind.make();
    // Drops the stack of an earlier run, so that nav stays null when this run asks for no
    // navigation.
    nav.reset();
    if (withNavigation) {
      // An empty controller lies at the bottom of the stack and the list above it. An opened
      // article is thus the third level, and going back must land on the list.
      nav = std::make_shared<platform::NavigationController>(std::make_shared<platform::ViewController>());
      window->setRootViewController(nav);
      nav->pushViewController(page, false);
    } else {
      window->setRootViewController(page);
    }
    // Callers check rows and requests as soon as this returns, so the first answer has to be in by
    // then.
    settle();
    return page;
  }

  std::vector<std::string> ids(const WCRefreshViewController& page) const { return wctest::rowTexts(page, "id"); }

  bool placeholderShown(const ListKind& kind) { return driver.exists(kind.emptyText); }

  // Null after open(kind, false); a test that reads topViewController() has to open its page with
  // navigation.
  std::shared_ptr<platform::NavigationController> nav;
};

TEST_F(ArticleListsTest, EachListPagesToTheEndAndOpensTheTappedArticle) {
  for (const ListKind& kind : kLists) {
    SCOPED_TRACE(kind.name);
    // The request counts below are absolute, so the second list needs a server that has not yet
    // been asked for anything.
    restart();
    auto page = open(kind);
    EXPECT_EQ(page->showRefreshHeader(), kind.pullDown);
    // An ASSERT, because the next checks index the first call.
    ASSERT_EQ(channel->calls(kind.path).size(), 1u);
    EXPECT_FALSE(channel->calls(kind.path)[0].coded);
    // The whole parameter set is compared, so an extra parameter fails the test just as an absent
    // one does. The page number travels as text.
    EXPECT_EQ(channel->calls(kind.path)[0].params, (Value{{"username", "player01"},
                                                          {"gid", "2001"},
                                                          {"cpsId", "77"},
                                                          {"appid", "1001"},
                                                          {"type", "ios"},
                                                          {"pagecode", "1"}}));
    EXPECT_EQ(ids(*page), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(kind.shown(*page, 1), std::make_pair(std::string("文章2"), std::string("发布时间：2026-11-02")));
    EXPECT_EQ(footerState(*page), RefreshState::Idle);
    EXPECT_FALSE(placeholderShown(kind));

    // The first pull brings articles 3 and 4, the second brings 5. Page 3 of 3 is what turns the
    // footer to NoMoreData.
    pullUp(*page);
    pullUp(*page);
    EXPECT_EQ(ids(*page), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(pagecodes(kind.path), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(footerState(*page), RefreshState::NoMoreData);
    pullUp(*page);
    EXPECT_EQ(pagecodes(kind.path).size(), 3u) << "nothing more is asked for";
    EXPECT_TRUE(driver.exists(WCRefreshViewController::kNoMoreDataTitle));

    // The article opens in the in-center web page on the server's article page; back pops it.
    driver.tap(wctest::cellAt<platform::TableViewCell>(*page, 3));
    settle();
    // The navigation stack owns this page, so the pointer must not be used after goBack() has
    // popped it.
    auto* web = dynamic_cast<channel::WCSuWebVC*>(nav->topViewController());
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->name(), "");
    // Row 3 counts from zero and is article 4. Its address must be the one in the row, and the
    // title check below shows that the right article was loaded.
    EXPECT_EQ(web->url(), page->dataSource[3]["openurl"].stringValue());
    // rfind with start 0 can match just at the beginning, so a result of 0 means that the address
    // starts with this text.
    EXPECT_EQ(web->url().rfind(channel->apiURL("Sdkdetail/article?kind="), 0), 0u) << web->url();
    EXPECT_TRUE(web->isShowSuperVc());
    EXPECT_EQ(web->webView()->title(), "文章4");
    web->goBack();
    settle();
    EXPECT_EQ(nav->topViewController(), page.get());
  }
}

TEST_F(ArticleListsTest, OnlyTheActivityListReloadsItsFirstPageOnAPullDown) {
  for (const ListKind& kind : kLists) {
    SCOPED_TRACE(kind.name);
    restart();
    auto page = open(kind);
    pullUp(*page);
    // Two pages are loaded first, so that a reload which replaces the rows (two left) differs from
    // one which appends them (six).
    ASSERT_EQ(ids(*page).size(), 4u);
    channel->withState([](sim::ChannelState& state) {
      auto& games = state.welfare();
      // The new article goes to the front of both lists, because this function does not know which
      // kind is under test. A reloaded first page then reads 9, 1 instead of 1, 2.
      games.activities[coupontest::kGameId].insert(games.activities[coupontest::kGameId].begin(), article(9));
      games.strategies[coupontest::kGameId].insert(games.strategies[coupontest::kGameId].begin(), article(9));
    });
    if (!kind.pullDown) {
      EXPECT_EQ(page->tableView()->refreshHeader(), nullptr);
      // Dragging down past the top must send nothing here, so the requests stay those of the
      // opening and the one pull up.
      driver.scroll(page->tableView(), 0, -200);
      settle();
      EXPECT_EQ(pagecodes(kind.path), (std::vector<std::string>{"1", "2"})) << "the list loads once on open";
      // The steps below use the refresh header, which is null for this list.
      continue;
    }
    page->tableView()->refreshHeader()->beginRefreshing();
    settle();
    EXPECT_EQ(pagecodes(kind.path), (std::vector<std::string>{"1", "2", "1"}));
    EXPECT_EQ(ids(*page), (std::vector<std::string>{"9", "1"})) << "the first page replaces the rows";
    // Six articles now fill three pages, so after page 1 there is more to load and the footer has
    // to be ready again.
    EXPECT_EQ(footerState(*page), RefreshState::Idle);
    EXPECT_FALSE(page->isHeaderRefreshing());
  }
}

// At page 2 of 3 the player pulls the activities down and reaches the end before the
// answer: no next page is asked for while the first page is out, and paging then
// starts over from it, each article once.
TEST_F(ArticleListsTest, NoNextPageIsAskedForWhileAPullDownIsOut) {
  const ListKind& kind = kLists[0];
  // Guards the choice of kLists[0]: if the table were reordered, the test would stop here and not
  // at a null header.
  ASSERT_TRUE(kind.pullDown);
  auto page = open(kind);
  pullUp(*page);
  ASSERT_EQ(ids(*page), (std::vector<std::string>{"1", "2", "3", "4"}));
  // There must be no settle() between this and the scroll. It would let the first page arrive, and
  // the scroll would then rightly ask for page 2.
  page->tableView()->refreshHeader()->beginRefreshing();
  driver.scrollToEnd(page->tableView());
  settle();
  EXPECT_EQ(pagecodes(kind.path), (std::vector<std::string>{"1", "2", "1"}));
  EXPECT_EQ(ids(*page), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(footerState(*page), RefreshState::Idle);

  // Paging has to go on from page 1. If the counter had stayed at 2, the next pull would ask for
  // page 3 and the rows would read 1, 2, 5.
  pullUp(*page);
  pullUp(*page);
  EXPECT_EQ(pagecodes(kind.path), (std::vector<std::string>{"1", "2", "1", "2", "3"}));
  EXPECT_EQ(ids(*page), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  EXPECT_EQ(footerState(*page), RefreshState::NoMoreData);
}

// A next page that fails, is refused, or lacks its rows or page numbers adds nothing;
// the page steps back and the next pull asks for the same page again.
TEST_F(ArticleListsTest, AFailedOrIncompleteNextPageAddsNothingAndIsAskedForAgain) {
  // A well-formed row with an id the server does not have, so it would show up in ids() if an
  // incomplete answer were taken.
  const Value rows = Value::array({Value{{"id", 99}, {"post_title", "多余"}}});
  // A case sets either a reply, which is a JSON answer the server gives, or a fault, which breaks
  // the request itself.
  struct Case {
    const char* name;
    std::optional<Value> reply;
    std::optional<sim::RouteFault> fault;
  } cases[] = {
      {"time-out", {}, sim::RouteFault::hanging()},
      {"HTTP 500", {}, sim::RouteFault::withStatus(500, "<html>Internal Server Error</html>")},
      {"dropped connection", {}, sim::RouteFault::dropped()},
      {"not JSON", {}, sim::RouteFault::withStatus(200, "<html>维护中</html>")},
      {"refused", Value{{"a", 0}, {"b", "系统繁忙"}}, {}},
      {"no page fields", Value{{"lists", rows}}, {}},
      {"lists not an array", Value{{"lists", "x"}, {"now_page", 2}, {"total_page", 3}}, {}},
  };
  for (const ListKind& kind : kLists)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind.name) + ": " + c.name);
      restart();
      auto page = open(kind);
      ASSERT_EQ(ids(*page).size(), 2u);
      // The reply is scripted for one request, so the retry further down reaches the server's real
      // page 2. A fault stays until clearFault().
      if (c.reply) channel->script(kind.path, *c.reply, 1);
      if (c.fault) channel->fault(kind.path, *c.fault);
      const std::size_t before = requestsTo(kind.path);
      // Scrolls without pullUp(), since the test must first see the request go out and then decide
      // whether to move the clock.
      driver.scrollToEnd(page->tableView());
      ASSERT_TRUE(platform::mainLoop().runUntil([&] { return requestsTo(kind.path) == before + 1; }));
      // The clock moves only once the request is out, and one second past the timeout. A fault
      // without a delay needs no waiting.
      if (c.fault && c.fault->delay > platform::Duration::zero())
        advance(platform::toSeconds(channel::CXRSdpNetTool::kTimeout) + 1);
      settle();
      EXPECT_EQ(ids(*page), (std::vector<std::string>{"1", "2"}));
      // The counter must be back at 1. Left at 2, the next pull would ask for page 3, and articles
      // 3 and 4 would be skipped.
      EXPECT_EQ(page->page, 1);
      EXPECT_EQ(footerState(*page), RefreshState::Idle) << "more pages stay to load";

      if (c.fault) channel->clearFault(kind.path);
      pullUp(*page);
      EXPECT_EQ(pagecodes(kind.path).back(), "2");
      EXPECT_EQ(ids(*page), (std::vector<std::string>{"1", "2", "3", "4"})) << "once, in order";
    }
}

TEST_F(ArticleListsTest, AnEmptyFirstPageShowsThePlaceholderUntilRowsCome) {
  for (const ListKind& kind : kLists) {
    SCOPED_TRACE(kind.name);
    restart();
    // Emptied after restart() and before open(), so that the very first answer has no rows.
    channel->withState([](sim::ChannelState& state) {
      state.welfare().activities[coupontest::kGameId].clear();
      state.welfare().strategies[coupontest::kGameId].clear();
    });
    auto page = open(kind);
    EXPECT_TRUE(page->dataSource.empty());
    EXPECT_TRUE(placeholderShown(kind));
    // With nothing to page through, the footer must end at once and not wait for a pull.
    EXPECT_EQ(footerState(*page), RefreshState::NoMoreData) << "no pages at all";
    auto placeholder = driver.findById("tempView");
    EXPECT_EQ(placeholder->frame().size, (platform::Size{200, 120}));
    EXPECT_EQ(placeholder->center(), page->tableView()->center());
    // The strategies have no pull-down, so the reload below applies to the activities alone.
    if (!kind.pullDown) continue;

    // A later first page with rows takes the placeholder away.
    channel->withState(
        [](sim::ChannelState& state) { state.welfare().activities[coupontest::kGameId] = {article(1)}; });
    page->tableView()->refreshHeader()->beginRefreshing();
    settle();
    EXPECT_EQ(ids(*page), (std::vector<std::string>{"1"}));
    EXPECT_FALSE(placeholderShown(kind));
  }

  // A first page that fails shows neither rows nor placeholder, and no footer.
  for (const ListKind& kind : kLists) {
    SCOPED_TRACE(std::string(kind.name) + ": failed");
    restart();
    // Set before the page opens, so the first request is the one that fails. The rows are empty
    // here as they are above, so the placeholder has to depend on an answer having come, not on
    // the row count alone.
    channel->fault(kind.path, sim::RouteFault::dropped());
    auto page = open(kind);
    EXPECT_TRUE(page->dataSource.empty());
    EXPECT_FALSE(placeholderShown(kind));
    EXPECT_FALSE(page->showRefreshFooter());
  }
}

TEST_F(ArticleListsTest, AnActivityShowsItsTagInTheColourOfItsRowAndIsAsTallAsItsTitle) {
  channel->withState([](sim::ChannelState& state) {
    // Only row 1 gets the long title; row 0 keeps its short one as the measure. The change comes
    // before open() so that the first page carries it.
    state.welfare().activities[coupontest::kGameId][1].title = std::string(60, 'x') + "长标题";
  });
  auto page = open(kLists[0]);
  auto table = page->tableView();
  EXPECT_GT(table->rectForRowAtIndexPath({0, 1}).size.height, table->rectForRowAtIndexPath({0, 0}).size.height)
      << "rows take the height of their content";
  // Rows 2 and 3 arrive with the second page, so their cells cannot be read before a pull.
  pullUp(*page);
  pullUp(*page);
  // Written without prefixes on purpose: #FF6A3D and 0X6137E7 must give the same colours as their
  // bare six digits.
  const platform::Color expected[] = {
      channel::UIColorXTExtention::colorWithHexString("FF6A3D"),
      channel::UIColorXTExtention::colorWithHexString("4988FD"),
      channel::UIColorXTExtention::colorWithHexString("6137E7"),
      platform::Color::clear(),  // not a colour
  };
  // Stops at four, as the fifth article has the same default colour as the first.
  for (int row = 0; row < 4; ++row) {
    SCOPED_TRACE(row);
    auto cell = wctest::cellAt<WCActivityCell>(*page, row);
    EXPECT_EQ(cell->tagL->text(), "热门");
    EXPECT_EQ(cell->tagL->backgroundColor(), expected[row]);
  }
  auto cell = wctest::cellAt<WCActivityCell>(*page, 0);
  EXPECT_EQ(cell->picView->image(), nullptr) << "no placeholder picture is named";
  // Lays the cell out before its layer is read.
  cell->layoutIfNeeded();
  EXPECT_EQ(cell->bgView->layer().shadowRadius, 3);
  // Despite its name, the constant is checked against the corner radius; the shadow's own radius
  // is the 3 above.
  EXPECT_EQ(cell->bgView->layer().cornerRadius, WCActivityCell::kShadowRadius);
}

TEST_F(ArticleListsTest, WithoutANavigationControllerATapOpensNothing) {
  for (const ListKind& kind : kLists) {
    SCOPED_TRACE(kind.name);
    auto page = open(kind, false);
    // Makes sure there is a row to tap; with an empty list the checks below would prove nothing.
    ASSERT_EQ(ids(*page).size(), 2u);
    driver.tap(wctest::cellAt<platform::TableViewCell>(*page, 0));
    settle();
    // The page must be neither replaced nor covered: the root stays the same and nothing is
    // presented over it.
    EXPECT_EQ(window->rootViewController(), page);
    EXPECT_EQ(page->presentedViewController(), nullptr);
  }
}

}  // namespace
