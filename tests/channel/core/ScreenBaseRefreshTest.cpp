#include <gtest/gtest.h>

#include <deque>
#include <thread>

#include "channel/core/ui/WCRefreshViewController.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/MainThread.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/Window.h"
#include "tests/support/TestProcess.h"

using namespace platform;
using channel::WCRefreshViewController;
using Reply = WCRefreshViewController::PageReply;

namespace {

// The list server as a script: each request waits here until the test answers it.
struct ScriptedServer {
  struct Pending {
    std::int32_t page;
    WCRefreshViewController::PageCompletion done;
  };
  std::deque<Pending> pending;
  std::vector<std::int32_t> asked;

  WCRefreshViewController::PageRequest request() {
    return [this](std::int32_t page, WCRefreshViewController::PageCompletion done) {
      asked.push_back(page);
      pending.push_back({page, std::move(done)});
    };
  }
  void answer(Reply reply) {
    ASSERT_FALSE(pending.empty());
    auto p = std::move(pending.front());
    pending.pop_front();
    p.done(std::move(reply));
  }
  // Answers the oldest request still out for `page`, whatever came before it.
  void answerPage(std::int32_t page, Reply reply) {
    for (auto it = pending.begin(); it != pending.end(); ++it)
      if (it->page == page) {
        auto done = std::move(it->done);
        pending.erase(it);
        done(std::move(reply));
        return;
      }
    ADD_FAILURE() << "no request out for page " << page;
  }
};

std::vector<Value> rowsOf(std::int32_t page, int count = 10) {
  std::vector<Value> rows;
  for (int i = 0; i < count; ++i)
    rows.push_back(Value(Dictionary{{"name", Value("p" + std::to_string(page) + "-" + std::to_string(i))}}));
  return rows;
}

Reply pageReply(std::int32_t page, std::int32_t total) { return Reply::success(rowsOf(page), page, total); }

class CouponList : public WCRefreshViewController {
 public:
  explicit CouponList(WCRefreshViewController::PageRequest request) { setPageRequest(std::move(request)); }
  void viewDidLoad() override {
    WCRefreshViewController::viewDidLoad();
    navTitleL->setText("我的优惠券");
    tableView()->setFrame(view()->bounds());
    tableView()->registerClass([](const std::string& id) { return std::make_shared<TableViewCell>(TableViewCellStyle::Default, id); },
                               "row");
    tableViewDidTriggerHeaderRefresh();
  }
  int numberOfRowsInSection(TableView&, int) override { return static_cast<int>(dataSource.size()); }
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& indexPath) override {
    auto cell = table.dequeueReusableCellWithIdentifier("row");
    cell->textLabel()->setText(dataSource.at(static_cast<std::size_t>(indexPath.row))["name"].stringValue());
    return cell;
  }
};

class PagedList : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_shared<Window>();
    window->setRootViewController(std::make_shared<ViewController>());
    window->makeKeyAndVisible();
  }
  std::shared_ptr<CouponList> open() {
    auto list = std::make_shared<CouponList>(server.request());
    nav = std::make_shared<NavigationController>(list);
    window->setRootViewController(nav);
    drain();
    return list;
  }
  void drain() { mainLoop().drain(); }
  void settle() { driver.settle(); }
  std::vector<std::string> names(const CouponList& list) {
    std::vector<std::string> out;
    for (auto& r : list.dataSource) out.push_back(r["name"].stringValue());
    return out;
  }
  RefreshState footerState(CouponList& list) { return list.tableView()->refreshFooter()->state(); }
  void pullUp(CouponList& list) { driver.scrollToEnd(list.tableView()); }

  corvtest::TestProcess process;
  std::shared_ptr<Window> window;
  std::shared_ptr<NavigationController> nav;
  ScriptedServer server;
  UIDriver driver;
};

TEST_F(PagedList, LoadsPagesInTurnStepsBackAfterAFailureAndEndsWithNoMoreData) {
  auto list = open();
  ASSERT_EQ(server.asked, (std::vector<std::int32_t>{1}));
  EXPECT_FALSE(list->showRefreshFooter()) << "no footer before the first page";
  server.answer(pageReply(1, 3));
  settle();
  EXPECT_EQ(list->page, 1);
  EXPECT_EQ(list->totalPage, 3);
  EXPECT_EQ(list->dataSource.size(), 10u);
  EXPECT_TRUE(driver.exists("p1-0"));
  ASSERT_TRUE(list->showRefreshFooter());
  EXPECT_EQ(footerState(*list), RefreshState::Idle);

  pullUp(*list);
  ASSERT_EQ(server.asked.back(), 2);
  EXPECT_TRUE(list->isFooterRefreshing());
  server.answer(pageReply(2, 3));
  settle();
  EXPECT_EQ(list->page, 2);
  EXPECT_EQ(list->dataSource.size(), 20u);
  EXPECT_EQ(names(*list)[10], "p2-0");
  EXPECT_FALSE(list->isFooterRefreshing());

  pullUp(*list);
  ASSERT_EQ(server.asked.back(), 3);
  server.answer(Reply::failed());
  settle();
  EXPECT_EQ(list->page, 2) << "a failed next page steps back";
  EXPECT_EQ(list->dataSource.size(), 20u);
  EXPECT_EQ(footerState(*list), RefreshState::Idle);

  pullUp(*list);
  ASSERT_EQ(server.asked.back(), 3) << "the next pull asks for the same page again";
  server.answer(pageReply(3, 3));
  settle();
  EXPECT_EQ(list->page, 3);
  EXPECT_EQ(list->dataSource.size(), 30u);
  EXPECT_EQ(footerState(*list), RefreshState::NoMoreData);

  const auto before = server.asked.size();
  pullUp(*list);
  EXPECT_EQ(server.asked.size(), before) << "no more data loads nothing";
  EXPECT_TRUE(driver.exists(WCRefreshViewController::kNoMoreDataTitle));
}

TEST_F(PagedList, IncompleteRefusedOrRepeatedNextPagesAddNothing) {
  struct Case {
    const char* name;
    Reply reply;
    bool toast;
  };
  const Case cases[] = {
      {"refused", Reply::refused("暂无更多优惠券"), true},
      {"no page fields", Reply::success(rowsOf(2), std::nullopt, std::nullopt), false},
      {"no total", Reply::success(rowsOf(2), 2, std::nullopt), false},
      {"the page already shown", Reply::success(rowsOf(1), 1, 3), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server = {};
    auto list = open();
    server.answer(pageReply(1, 3));
    settle();
    pullUp(*list);
    ASSERT_EQ(server.asked.back(), 2);
    server.answer(c.reply);
    EXPECT_EQ(driver.exists("暂无更多优惠券"), c.toast);
    settle();
    EXPECT_EQ(list->page, 1);
    EXPECT_EQ(list->dataSource.size(), 10u);
    EXPECT_EQ(footerState(*list), RefreshState::Idle);
    pullUp(*list);
    EXPECT_EQ(server.asked.back(), 2);
    server.answer(pageReply(2, 3));
    settle();
    EXPECT_EQ(list->dataSource.size(), 20u);
    mainLoop().advance(seconds(3));  // the toast goes
  }
}

TEST_F(PagedList, ARefreshStartsOverAndDropsTheRepliesOfEarlierRequests) {
  auto list = open();
  list->setShowRefreshHeader(true);
  EXPECT_EQ(list->tableView()->refreshHeader()->accessibilityIdentifier(), "refresh_header");
  EXPECT_TRUE(list->tableView()->refreshHeader()->stateLabel()->isHidden());
  server.answer(pageReply(1, 2));
  settle();
  pullUp(*list);
  server.answer(pageReply(2, 2));
  settle();
  ASSERT_EQ(footerState(*list), RefreshState::NoMoreData);
  ASSERT_EQ(list->dataSource.size(), 20u);

  // A pull down refreshes; a second refresh while the first is out: only the newest counts.
  list->tableView()->setContentOffset(Point{0, -list->tableView()->adjustedContentInset().top});
  driver.scroll(list->tableView(), 0, -(RefreshHeader::kHeight + 30));
  ASSERT_EQ(server.pending.size(), 1u);
  EXPECT_EQ(server.asked.back(), 1);
  EXPECT_TRUE(list->isHeaderRefreshing());
  list->autoTriggerHeaderRefresh();
  ASSERT_EQ(server.pending.size(), 2u);
  server.answer(Reply::success(rowsOf(9), 1, 5));
  server.answer(pageReply(1, 4));
  settle();
  EXPECT_EQ(list->page, 1);
  EXPECT_EQ(list->totalPage, 4);
  EXPECT_EQ(names(*list).front(), "p1-0");
  EXPECT_EQ(list->dataSource.size(), 10u) << "the rows are replaced, not added to";
  EXPECT_EQ(footerState(*list), RefreshState::Idle) << "the footer is reset for the new pages";

  // A next page still out when the list refreshes is dropped when it comes.
  pullUp(*list);
  ASSERT_EQ(server.asked.back(), 2);
  list->autoTriggerHeaderRefresh();
  server.answer(pageReply(2, 4));
  server.answer(pageReply(1, 1));
  settle();
  EXPECT_EQ(list->page, 1);
  EXPECT_EQ(list->dataSource.size(), 10u);
  EXPECT_EQ(footerState(*list), RefreshState::NoMoreData);
  EXPECT_FALSE(list->isHeaderRefreshing());
}

TEST_F(PagedList, AFailedFirstPageShowsNoFooterAndALateReplyAfterCloseChangesNothing) {
  auto list = open();
  server.answer(Reply::failed());
  settle();
  EXPECT_FALSE(list->showRefreshFooter());
  EXPECT_EQ(list->tableView()->refreshFooter(), nullptr);
  EXPECT_TRUE(list->dataSource.empty());

  list->setShowRefreshFooter(true);
  auto footer = list->tableView()->refreshFooter();
  list->setShowRefreshFooter(true);
  EXPECT_EQ(list->tableView()->refreshFooter(), footer) << "one footer only";
  EXPECT_EQ(footer->accessibilityIdentifier(), "refresh_footer");
  EXPECT_EQ(footer->title(RefreshState::NoMoreData), "已全部加载完毕");

  list->tableViewDidTriggerHeaderRefresh();
  std::weak_ptr<CouponList> weak = list;
  window->setRootViewController(std::make_shared<ViewController>());
  nav.reset();
  list.reset();
  settle();
  EXPECT_TRUE(weak.expired()) << "a pending request does not keep the screen alive";
  server.answer(pageReply(1, 2));
  drain();
}

TEST_F(PagedList, AnUnpagedListReadsAsOnePage) {
  auto list = std::make_shared<CouponList>(server.request());
  list->setPageRequest(server.request(), false);
  nav = std::make_shared<NavigationController>(list);
  window->setRootViewController(nav);
  drain();
  server.answer(Reply::success(rowsOf(1, 3), std::nullopt, std::nullopt));
  settle();
  EXPECT_EQ(list->page, 1);
  EXPECT_EQ(list->totalPage, 1);
  EXPECT_EQ(list->dataSource.size(), 3u);
  EXPECT_EQ(footerState(*list), RefreshState::NoMoreData);
}

}  // namespace

namespace {

TEST_F(PagedList, AReplyDeliveredTwiceAddsItsRowsOnce) {
  auto list = open();
  auto first = std::move(server.pending.front());
  server.pending.clear();
  first.done(pageReply(1, 3));
  first.done(pageReply(1, 3));
  settle();
  EXPECT_EQ(list->dataSource.size(), 10u);

  pullUp(*list);
  ASSERT_EQ(server.asked.back(), 2);
  auto next = std::move(server.pending.front());
  server.pending.clear();
  next.done(pageReply(2, 3));
  next.done(pageReply(2, 3));
  settle();
  EXPECT_EQ(list->page, 2);
  EXPECT_EQ(list->dataSource.size(), 20u);

  // Asked twice in a row, the list sends one next-page request.
  list->tableViewDidTriggerFooterRefresh();
  list->tableViewDidTriggerFooterRefresh();
  EXPECT_EQ(server.pending.size(), 1u);
  EXPECT_EQ(list->page, 3);
  server.answer(Reply::failed());
  settle();
  EXPECT_EQ(list->page, 2);
}

Reply lastPageReply(std::vector<Value> rows, std::optional<std::int32_t> nowPage) {
  Reply reply = Reply::success(std::move(rows), nowPage, std::nullopt);
  reply.lastPage = true;
  return reply;
}

// At page 2 of 3 the player pulls down and reaches the end before the answer: the
// footer asks for nothing, since its page 3 would follow the rows the answer replaces.
TEST_F(PagedList, NoNextPageIsAskedForWhileAFirstPageIsOut) {
  auto list = open();
  list->setShowRefreshHeader(true);
  server.answer(pageReply(1, 3));
  settle();
  pullUp(*list);
  server.answer(pageReply(2, 3));
  settle();
  ASSERT_EQ(list->page, 2);

  list->autoTriggerHeaderRefresh();
  pullUp(*list);
  EXPECT_EQ(server.asked, (std::vector<std::int32_t>{1, 2, 1})) << "one request at a time";
  drain();
  EXPECT_FALSE(list->isFooterRefreshing()) << "the footer that asked stops";
  server.answer(pageReply(1, 3));
  settle();
  EXPECT_EQ(names(*list).front(), "p1-0");
  EXPECT_EQ(list->dataSource.size(), 10u);
  EXPECT_EQ(list->page, 1);
  EXPECT_EQ(footerState(*list), RefreshState::Idle);

  pullUp(*list);
  EXPECT_EQ(server.asked.back(), 2) << "paging starts over from the new first page";
  server.answer(pageReply(2, 3));
  settle();
  EXPECT_EQ(names(*list)[10], "p2-0");
}

// A pull-down while a next page is out supersedes it: its late answer, success or
// failure, changes nothing, and should the pull-down fail the page it raised goes back.
TEST_F(PagedList, APullDownSupersedesANextPageWhoseLateAnswerChangesNothing) {
  struct Case {
    const char* name;
    Reply firstPage;
    std::vector<std::string> rowsAfter;  // the first row of each page shown
    std::int32_t pageAfter;
    std::int32_t nextAsked;
  };
  const Case cases[] = {
      {"the pull-down fails", Reply::failed(), {"p1-0", "p2-0"}, 2, 3},
      {"the pull-down comes", pageReply(1, 3), {"p1-0"}, 1, 2},
  };
  const Reply lateNext[] = {pageReply(3, 3), Reply::failed()};
  for (const auto& c : cases)
    for (const auto& late : lateNext) {
      SCOPED_TRACE(std::string(c.name) + (late.outcome == Reply::Outcome::Success ? ", page 3 late" : ", fails late"));
      server = {};
      auto list = open();
      list->setShowRefreshHeader(true);
      server.answer(pageReply(1, 3));
      settle();
      pullUp(*list);
      server.answer(pageReply(2, 3));
      settle();

      pullUp(*list);
      ASSERT_EQ(server.asked.back(), 3);
      list->autoTriggerHeaderRefresh();
      server.answerPage(1, c.firstPage);
      settle();
      server.answerPage(3, late);
      settle();
      std::vector<std::string> firstRows;
      for (std::size_t i = 0; i < list->dataSource.size(); i += 10) firstRows.push_back(names(*list)[i]);
      EXPECT_EQ(firstRows, c.rowsAfter);
      EXPECT_EQ(list->page, c.pageAfter);
      EXPECT_EQ(footerState(*list), RefreshState::Idle);
      EXPECT_FALSE(list->isHeaderRefreshing());

      pullUp(*list);
      EXPECT_EQ(server.asked.back(), c.nextAsked) << "no page is skipped";
    }
}

// A list whose tab, filter or sort changed keeps its rows until the new first page
// comes; when that page fails or is refused the list shows empty, without a footer,
// and nothing of the new query is paged onto the old rows, not even an answer of the
// old query that was still out.
TEST_F(PagedList, ANewQueryWhoseFirstPageFailsShowsEmpty) {
  struct Case {
    const char* name;
    Reply reply;
    const char* toast;
  };
  const Case cases[] = {
      {"failed", Reply::failed(), nullptr},
      {"refused", Reply::refused("筛选条件无效"), "筛选条件无效"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server = {};
    auto list = open();
    server.answer(pageReply(1, 3));
    settle();
    pullUp(*list);
    ASSERT_EQ(server.asked.back(), 2);

    list->queryDidChange("used");
    EXPECT_EQ(list->dataSource.size(), 10u) << "the rows stay while the new first page is out";
    server.answerPage(1, c.reply);
    if (c.toast) {
      EXPECT_TRUE(driver.exists(c.toast));
    }
    server.answerPage(2, pageReply(2, 3));
    settle();
    EXPECT_TRUE(list->dataSource.empty());
    EXPECT_FALSE(driver.exists("p1-0"));
    EXPECT_EQ(list->page, 0);
    EXPECT_EQ(list->totalPage, 0);
    EXPECT_FALSE(list->showRefreshFooter());
    EXPECT_EQ(list->tableView()->refreshFooter(), nullptr);
    pullUp(*list);
    EXPECT_TRUE(server.pending.empty()) << "scrolling loads nothing";

    // Asked again, the query lists from its own first page.
    list->tableViewDidTriggerHeaderRefresh();
    server.answer(Reply::success(rowsOf(7), 1, 2));
    settle();
    EXPECT_EQ(names(*list).front(), "p7-0");
    EXPECT_TRUE(list->showRefreshFooter());
    mainLoop().advance(seconds(3));  // the toast goes
  }

  // A refresh of the same query that fails keeps the rows.
  server = {};
  auto list = open();
  server.answer(pageReply(1, 3));
  settle();
  list->tableViewDidTriggerHeaderRefresh();
  server.answer(Reply::failed());
  settle();
  EXPECT_EQ(list->dataSource.size(), 10u);
  EXPECT_EQ(footerState(*list), RefreshState::Idle);

  // So does one of the query shown, chosen again before another's first page came:
  // the rows are its own. The other's late answer changes nothing.
  list->queryDidChange("used");
  list->queryDidChange("");
  server.answer(Reply::success(rowsOf(8), 1, 1));
  server.answer(Reply::failed());
  settle();
  EXPECT_EQ(names(*list).front(), "p1-0");
  EXPECT_EQ(list->dataSource.size(), 10u);
  EXPECT_EQ(footerState(*list), RefreshState::Idle);
  pullUp(*list);
  EXPECT_EQ(server.asked.back(), 2) << "paging goes on from the rows shown";
}

// A reply that ends the list shows its rows and ends paging, as a first or a next page;
// one repeating the page already shown still adds nothing.
TEST_F(PagedList, ALastPageReplyShowsItsRowsAndEndsPaging) {
  auto list = open();
  server.answer(lastPageReply(rowsOf(1, 3), std::nullopt));
  settle();
  EXPECT_EQ(list->dataSource.size(), 3u);
  EXPECT_EQ(footerState(*list), RefreshState::NoMoreData);
  pullUp(*list);
  EXPECT_TRUE(server.pending.empty());

  server = {};
  list = open();
  server.answer(pageReply(1, 3));
  settle();
  pullUp(*list);
  server.answer(lastPageReply(rowsOf(1, 2), 1));
  settle();
  EXPECT_EQ(list->dataSource.size(), 10u) << "the page already shown";
  EXPECT_EQ(footerState(*list), RefreshState::Idle);
  pullUp(*list);
  ASSERT_EQ(server.asked.back(), 2);
  server.answer(lastPageReply(rowsOf(2, 4), std::nullopt));
  settle();
  EXPECT_EQ(list->dataSource.size(), 14u);
  EXPECT_EQ(list->page, 2);
  EXPECT_EQ(footerState(*list), RefreshState::NoMoreData);
  pullUp(*list);
  EXPECT_TRUE(server.pending.empty());
}

// A page number a reply gives as a number or a text of digits; anything else is no
// page number, so the reply counts as incomplete rather than as page 0.
TEST(PageReplyNumbers, ANumberOrATextOfDigitsIsAPageNumberAnythingElseIsNone) {
  const std::pair<Value, std::optional<std::int32_t>> cases[] = {
      {Value(3), 3},        {Value("3"), 3},           {Value("007"), 7},         {Value(-1), -1},
      {Value("-1"), std::nullopt}, {Value("+2"), std::nullopt}, {Value("3a"), std::nullopt},
      {Value(""), std::nullopt},   {Value(" 3"), std::nullopt}, {Value(), std::nullopt},
  };
  for (const auto& [given, expected] : cases) {
    const Value holder(Dictionary{{"now_page", given}});
    EXPECT_EQ(Reply::pageNumber(holder, "now_page"), expected) << given.description();
  }
}

// The entry that ends a load changes the table at once, so it is the main thread's
// alone: a list answered on another thread must hop to the main queue first, and the
// checked builds stop one that does not before it touches the table.
TEST_F(PagedList, EndingALoadOffTheMainThreadEndsTheProcess) {
  if (!kMainThreadChecks) GTEST_SKIP() << "main-thread checks are compiled out of this build";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto list = open();
  server.answer(pageReply(1, 3));
  settle();
  list->tableViewDidFinishTriggerHeader(false, true);
  for (bool reload : {true, false}) {
    EXPECT_DEATH(std::thread([&] { list->tableViewDidFinishTriggerHeader(true, reload); }).join(),
                 "is main thread only")
        << (reload ? "with" : "without") << " a reload";
  }
}

}  // namespace
