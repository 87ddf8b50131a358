/*
 * Exercises pull-to-refresh headers and load-more footers on a table, and a footer on a collection
 * view. In the table tests a gesture or beginRefreshing makes a component run its block, which
 * calls PagedList::load; that records the page and schedules answer, which fills the rows, reloads
 * the table and ends the refresh. Requests can therefore be checked right after a gesture, while
 * the reply's effects need the clock moved on by kReplyDelay. StateLog watches the header's states
 * during a drag as a scroll observer.
 */
#include <gtest/gtest.h>

#include "platform/dispatch/Dispatch.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"
#include "platform/ui/UIDriver.h"
#include "tests/platform/ui/UITestSupport.h"

using namespace platform;

namespace {

constexpr int kRowsPerPage = 10;
constexpr double kReplyDelay = 0.5;
const char* const kNoMore = "已全部加载完毕";

// Picks the two edges that header and footer change, as a vector that a single EXPECT_EQ can
// compare and print.
std::vector<double> topAndBottom(const EdgeInsets& e) { return {e.top, e.bottom}; }

// A paged list screen as the lists use it: the header loads the first page, the
// footer (attached once a first page is in) the next one; each reply comes
// kReplyDelay later on the process clock.
struct PagedList : TableViewDataSource, TableViewDelegate, std::enable_shared_from_this<PagedList> {
  std::shared_ptr<TableView> table;
  std::vector<std::string> rows;
  // The page field is the last page received, 0 before the first reply. totalPage plays the
  // server's page count, and tests change it between loads.
  int page = 0, totalPage = 1;
  // Pages asked for, in order, recorded when the request starts and not when its reply arrives.
  std::vector<int> requests;

  int numberOfRowsInSection(TableView&, int) override { return static_cast<int>(rows.size()); }
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& t, const IndexPath& ip) override {
    auto cell = t.dequeueReusableCellWithIdentifier("row", ip);
    cell->textLabel()->setText(rows[static_cast<std::size_t>(ip.row)]);
    return cell;
  }

  void attachHeader() {
    // This object owns the table, the table keeps the header and the header keeps the block. A
    // strong capture would close that ring and none of them would be freed. The object must be
    // held by a shared_ptr, or the weak pointer is empty and the block does nothing.
    std::weak_ptr<PagedList> weak = weak_from_this();
    table->setRefreshHeader(RefreshHeader::headerWithRefreshingBlock([weak] {
      if (auto self = weak.lock()) self->load(1);
    }));
  }
  void attachFooter() {
    // Each first-page reply comes through here, so without this check a refresh would replace the
    // footer and lose its state.
    if (table->refreshFooter()) return;
    std::weak_ptr<PagedList> weak = weak_from_this();
    auto footer = RefreshFooter::footerWithRefreshingBlock([weak] {
      // The page number moves on only in answer, so a load that ends without a reply leaves it
      // alone and the next one asks for the same page again.
      if (auto self = weak.lock()) self->load(self->page + 1);
    });
    footer->setTitle(kNoMore, RefreshState::NoMoreData);
    footer->setAccessibilityIdentifier("refresh_footer");
    table->setRefreshFooter(footer);
  }
  void load(int wanted) {
    requests.push_back(wanted);
    std::weak_ptr<PagedList> weak = weak_from_this();
    // A reply can still be due when a test has already replaced or dropped its list; the weak
    // pointer then turns it into nothing.
    after(seconds(kReplyDelay), [weak, wanted] {
      if (auto self = weak.lock()) self->answer(wanted);
    });
  }
  void answer(int got) {
    // Page one starts the list over and later pages append. Numbering goes on from the current
    // size, so page two adds "row 10" to "row 19".
    if (got == 1) rows.clear();
    for (int i = 0; i < kRowsPerPage; ++i) rows.push_back("row " + std::to_string(rows.size()));
    page = got;
    table->reloadData();
    if (got == 1) {
      // The footer has to exist before its state is set below. The header is optional here,
      // because a list may have been given only a footer.
      attachFooter();
      if (auto header = table->refreshHeader()) header->endRefreshing();
      // A refresh can find the footer in the no-more-data state from an earlier run. If totalPage
      // has gone from 1 to 2, the reset makes it load again.
      if (totalPage > page)
        table->refreshFooter()->resetNoMoreData();
      else
        table->refreshFooter()->endRefreshingWithNoMoreData();
    } else if (totalPage > page) {
      table->refreshFooter()->endRefreshing();
    } else {
      table->refreshFooter()->endRefreshingWithNoMoreData();
    }
  }
};

class UIRefresh : public uitest::UITest {
 protected:
  // Tests that loop over cases call this again to get a new screen for each, so table and list are
  // replaced here and not reused.
  void SetUp() override {
    UITest::SetUp();
    table = std::make_shared<TableView>(Rect{0, 0, 375, 400});
    table->registerClass([](const std::string& id) { return std::make_shared<TableViewCell>(TableViewCellStyle::Default, id); },
                         "row");
    list = std::make_shared<PagedList>();
    list->table = table;
    table->setDataSource(list);
    table->setDelegate(list);
    root->view()->addSubview(table);
    mainLoop().drain();
  }
  // Lets the deceleration and the reply in flight finish.
  void wait() {
    // The clock moves on only after the first settle, so a load started by the deceleration still
    // gets its full reply delay. The second settle finishes what the reply set off.
    driver.settle();
    advance(kReplyDelay);
    driver.settle();
  }
  // Each state the header passes through, as the scroll view's other observers see it.
  struct StateLog : ScrollViewObserver {
    std::vector<std::string> states;
    // Repeated notices in one state add nothing, so the log does not depend on how many moves a
    // drag is split into. The table needs a header before the first notice, since it is
    // dereferenced here.
    void note(ScrollView& s) {
      std::string now = describeRefreshState(s.refreshHeader()->state());
      if (states.empty() || states.back() != now) states.push_back(now);
    }
    void scrollViewDidChangeContentOffset(ScrollView& s) override { note(s); }
    void scrollViewDidEndDragging(ScrollView& s) override { note(s); }
  };

  std::shared_ptr<TableView> table;
  std::shared_ptr<PagedList> list;
  UIDriver driver;
};

TEST_F(UIRefresh, APullPastTheHeadersHeightRefreshesOnceWhenLetGo) {
  struct Case {
    double pull;
    std::vector<std::string> states;
    std::vector<int> requests;
  };
  // A pull of 54 is still too short and 70 is enough. Pulling 200 gives the same states and the
  // same single request as 70, so extra distance changes nothing.
  const std::vector<Case> cases{
      {30, {"idle"}, {}},
      {54, {"idle"}, {}},
      {70, {"idle", "pulling", "refreshing"}, {1}},
      {200, {"idle", "pulling", "refreshing"}, {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("pull of " + std::to_string(c.pull));
    SetUp();
    list->attachHeader();
    auto log = std::make_shared<StateLog>();
    table->addObserver(log);
    // Negative amounts scroll towards the top, so -70 is a downward pull of 70.
    driver.scroll(table, 0, -c.pull);
    EXPECT_EQ(log->states, c.states);
    EXPECT_EQ(list->requests, c.requests);
    driver.settle();
    auto header = table->refreshHeader();
    if (c.requests.empty()) {
      EXPECT_EQ(table->contentOffset().y, 0) << "too short a pull springs back";
      continue;
    }
    EXPECT_TRUE(header->isRefreshing());
    EXPECT_EQ(table->contentInset().top, RefreshHeader::kHeight) << "the header stays in view while refreshing";
    EXPECT_EQ(table->contentOffset().y, -RefreshHeader::kHeight);
    EXPECT_TRUE(header->arrowView()->isHidden());
    EXPECT_TRUE(header->loadingView()->isAnimating()) << "the spinner takes the arrow's place";
    int completions = 0;
    header->endRefreshingCompletionBlock = [&] { ++completions; };
    // Moves on just to the reply and does not settle, so the checks below see the state and insets
    // already back to normal while the completion block is still waiting for the animation.
    advance(kReplyDelay);
    EXPECT_EQ(header->state(), RefreshState::Idle) << "the reply ended the refresh";
    EXPECT_EQ(table->contentInset().top, 0);
    EXPECT_EQ(table->contentOffset().y, 0);
    EXPECT_EQ(completions, 0) << "the closing animation is still running";
    driver.settle();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(list->requests, c.requests) << "one pull, one request";
  }
}

TEST_F(UIRefresh, APullTakenBackBeforeLettingGoDoesNotRefresh) {
  list->attachHeader();
  auto log = std::make_shared<StateLog>();
  table->addObserver(log);
  // The finger goes 90 pt down, comes back to 30 pt, then lifts.
  Touch t;
  t.windowLocation = t.previousWindowLocation = {187, 200};
  window->sendEvent(t);
  // The way down goes far enough for "pulling" and the way back to 30 returns to "idle" while the
  // finger is still down, so the lift finds nothing to start.
  for (double y : {20.0, 40.0, 60.0, 80.0, 90.0, 60.0, 30.0}) {
    t.previousWindowLocation = t.windowLocation;
    t.windowLocation = {187, 200 + y};
    t.phase = TouchPhase::Moved;
    window->sendEvent(t);
  }
  t.phase = TouchPhase::Ended;
  window->sendEvent(t);
  driver.settle();
  EXPECT_EQ(log->states, (std::vector<std::string>{"idle", "pulling", "idle"}));
  EXPECT_TRUE(list->requests.empty());
  EXPECT_EQ(table->contentOffset().y, 0);
}

TEST_F(UIRefresh, TheFooterLoadsPageAfterPageUntilTheLastThenResetsOnARefresh) {
  struct Case {
    int totalPage;
    std::vector<int> requests;
  };
  for (const auto& c : std::vector<Case>{{1, {1}}, {3, {1, 2, 3}}}) {
    SCOPED_TRACE("pages: " + std::to_string(c.totalPage));
    SetUp();
    list->totalPage = c.totalPage;
    list->attachHeader();
    table->refreshHeader()->beginRefreshing();
    wait();
    ASSERT_TRUE(table->refreshFooter()) << "the first page attaches the footer";
    // Five pulls are more than either case needs. With three pages, two of them load pages 2 and 3
    // and the other three must request nothing.
    for (int pulls = 0; pulls < 5; ++pulls) {
      driver.scrollToEnd(table);
      wait();
    }
    EXPECT_EQ(list->requests, c.requests) << "after the last page, pulling up loads nothing";
    EXPECT_EQ(list->rows.size(), static_cast<std::size_t>(kRowsPerPage * c.totalPage));
    EXPECT_EQ(table->refreshFooter()->state(), RefreshState::NoMoreData);
    EXPECT_EQ(driver.find<Label>(Query::text(kNoMore))->superview(), table->refreshFooter().get());
    EXPECT_EQ(table->refreshFooter()->frame().minY(), table->contentSize().height) << "right under the content";

    // Goes up from one page in the first case and down from three in the second, so the footer has
    // to follow the new total after the refresh.
    list->totalPage = 2;
    // Back to the top first, because from further down the drag of -100 would only scroll through
    // rows and not pull the header.
    table->setContentOffset({0, 0});
    driver.scroll(table, 0, -100);
    wait();
    EXPECT_EQ(list->rows.size(), static_cast<std::size_t>(kRowsPerPage)) << "the refresh starts from the first page";
    EXPECT_EQ(table->refreshFooter()->state(), RefreshState::Idle) << "and leaves the no-more-data state";
    EXPECT_EQ(table->refreshFooter()->stateLabel()->text(), "上拉加载更多");
    list->requests.clear();
    driver.scrollToEnd(table);
    wait();
    EXPECT_EQ(list->requests, (std::vector<int>{2}));
  }
}

TEST_F(UIRefresh, AShortListLoadsMoreOnAnUpwardDragOrATapOnTheFooter) {
  // Sets the list up by hand as if page one had arrived, without a header, so the next page to ask
  // for is 2.
  list->rows = {"only"};
  table->reloadData();
  list->totalPage = 9;
  list->page = 1;
  list->attachFooter();
  driver.scroll(table, 0, 5);
  EXPECT_TRUE(list->requests.empty()) << "a touch too short to drag";
  driver.scrollToEnd(table);
  EXPECT_EQ(list->requests, (std::vector<int>{2}));
  EXPECT_TRUE(table->refreshFooter()->isRefreshing());
  driver.scrollToEnd(table);
  EXPECT_EQ(list->requests, (std::vector<int>{2})) << "no second load while one runs";
  // Ends the load by hand while page is still 1, as a failed request would, which is why the tap
  // asks for 2 again.
  table->refreshFooter()->endRefreshing();
  driver.settle();
  driver.tap("上拉加载更多");
  EXPECT_EQ(list->requests, (std::vector<int>{2, 2})) << "a tap asks for the page that failed again";
}

TEST_F(UIRefresh, EndRefreshingReturnsToIdleFromAnyState) {
  list->attachHeader();
  list->attachFooter();
  auto header = table->refreshHeader();
  auto footer = table->refreshFooter();
  struct Case {
    std::shared_ptr<RefreshComponent> component;
    std::function<void()> into;
    RefreshState from;
  };
  // The same header and footer go through all the cases in turn, and each case relies on the one
  // before having brought its component back to idle.
  const std::vector<Case> cases{
      {header, [] {}, RefreshState::Idle},
      {header, [&] { header->beginRefreshing(); }, RefreshState::Refreshing},
      {footer, [] {}, RefreshState::Idle},
      {footer, [&] { footer->beginRefreshing(); }, RefreshState::Refreshing},
      {footer, [&] { footer->endRefreshingWithNoMoreData(); }, RefreshState::NoMoreData},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(describeRefreshState(c.from));
    c.into();
    EXPECT_EQ(c.component->state(), c.from);
    c.component->endRefreshing();
    // The second call finds the component already idle and must not take its inset away twice.
    c.component->endRefreshing();
    EXPECT_EQ(c.component->state(), RefreshState::Idle);
    EXPECT_EQ(table->contentInset().top, 0);
    // An attached footer keeps its share of the bottom inset when idle, whereas the header takes
    // room at the top only while refreshing.
    EXPECT_EQ(table->contentInset().bottom, RefreshFooter::kHeight);
  }
}

TEST_F(UIRefresh, HeaderAndFooterEachGiveBackOnlyTheirOwnInset) {
  // The table's own insets of 10 and 20 must survive, so each component has to add and remove just
  // its own height.
  table->setContentInset({10, 0, 20, 0});
  list->attachHeader();
  list->attachFooter();
  table->refreshHeader()->beginRefreshing();
  EXPECT_EQ(topAndBottom(table->contentInset()),
            (std::vector<double>{10 + RefreshHeader::kHeight, 20 + RefreshFooter::kHeight}));
  auto replacement = std::make_shared<RefreshFooter>();
  table->setRefreshFooter(replacement);
  EXPECT_EQ(table->contentInset().bottom, 20 + RefreshFooter::kHeight) << "a replaced footer takes no second share";
  replacement->setHidden(true);
  EXPECT_EQ(table->contentInset().bottom, 20) << "a hidden footer takes no room";
  // Shown again so that its removal has a share to give back: the bottom goes from 20 plus the
  // footer's height to 20.
  replacement->setHidden(false);
  // The header is removed in the middle of its refresh, so its share of the top inset has to be
  // returned here and not by endRefreshing.
  table->setRefreshHeader(nullptr);
  table->setRefreshFooter(nullptr);
  EXPECT_EQ(topAndBottom(table->contentInset()), (std::vector<double>{10, 20}));
  EXPECT_EQ(replacement->superview(), nullptr);
  // Scrolls far past the end of a table without rows. The first footer would ask for a page here
  // if it were still watching.
  table->setContentOffset({0, 500});
  EXPECT_EQ(list->requests, (std::vector<int>{1})) << "a removed footer no longer watches the table";
}

TEST_F(UIRefresh, ACollectionViewTakesAFooterToo) {
  struct Grid : CollectionViewDataSource {
    int items = 30;
    int numberOfItemsInSection(CollectionView&, int) override { return items; }
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& c, const IndexPath& ip) override {
      return c.dequeueReusableCellWithReuseIdentifier("item", ip);
    }
  };
  auto grid = std::make_shared<Grid>();
  auto collection = std::make_shared<CollectionView>(Rect{0, 0, 375, 400});
  collection->alwaysBounceVertical = true;
  collection->registerClass([](const std::string&) { return std::make_shared<CollectionViewCell>(); }, "item");
  collection->setDataSource(grid);
  root->view()->addSubview(collection);
  int loads = 0;
  // The block does not end the refresh, so the footer stays in its refreshing state and further
  // movement in the same scroll cannot raise the count.
  collection->setRefreshFooter(RefreshFooter::footerWithRefreshingBlock([&] { ++loads; }));
  mainLoop().drain();
  driver.scrollToEnd(collection);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(collection->refreshFooter()->frame().minY(), collection->contentSize().height);
}

}  // namespace
