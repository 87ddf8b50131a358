/*
 * Checks the basic life of tables and collections: loading on the first layout, reusing cells,
 * selecting by tap and laying items out in a flow. Rows and Grid supply the data and record the
 * delegate calls, while a driver taps, drags and scrolls as a user would. Cells exist once a
 * layout has run, so tests that look one up drain the main loop or lay out first. Row heights are
 * fixed at 55 here, which keeps the expected positions simple sums.
 */
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/UIDriver.h"
#include "tests/platform/ui/UITestSupport.h"

using namespace platform;

namespace {

struct Rows : TableViewDataSource, TableViewDelegate {
  std::vector<std::string> names;
  // The selection callbacks in the order they came, each with its row, so a test can compare the
  // whole sequence at once.
  std::vector<std::string> calls;
  int made = 0;
  // When set, willSelect answers with this row instead of the tapped one.
  std::optional<int> redirectTo;
  int numberOfRowsInSection(TableView&, int) override { return static_cast<int>(names.size()); }
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& t, const IndexPath& ip) override {
    auto cell = t.dequeueReusableCellWithIdentifier("row", ip);
    cell->textLabel()->setText(names[static_cast<std::size_t>(ip.row)]);
    return cell;
  }
  // One height for all rows puts row n at 55 x n.
  double heightForRowAtIndexPath(TableView&, const IndexPath&) override { return 55; }
  std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, const IndexPath& ip) override {
    calls.push_back("will " + std::to_string(ip.row));
    if (redirectTo) return IndexPath{0, *redirectTo};
    return ip;
  }
  void didSelectRowAtIndexPath(TableView&, const IndexPath& ip) override {
    calls.push_back("did " + std::to_string(ip.row));
  }
  void didDeselectRowAtIndexPath(TableView&, const IndexPath& ip) override {
    calls.push_back("deselect " + std::to_string(ip.row));
  }
};

class UITables : public uitest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    rows = std::make_shared<Rows>();
    rows->names = {"one", "two", "three"};
    table = std::make_shared<TableView>(Rect{0, 100, 375, 300});
    table->registerClass(
        [this](const std::string& id) {
          // Counts cells actually made. Cells handed out again from the reuse pool do not pass
          // through here.
          ++rows->made;
          return std::make_shared<TableViewCell>(TableViewCellStyle::Default, id);
        },
        "row");
    table->setDataSource(rows);
    table->setDelegate(rows);
    root->view()->addSubview(table);
  }
  std::shared_ptr<Rows> rows;
  std::shared_ptr<TableView> table;
  UIDriver driver;
};

TEST_F(UITables, RowsAreBuiltOnTheFirstLayoutAndReusedOnReload) {
  EXPECT_EQ(table->numberOfRowsInSection(0), 0) << "nothing loads before layout";
  mainLoop().drain();
  ASSERT_EQ(table->numberOfRowsInSection(0), 3);
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 1})->textLabel()->text(), "two");
  // Two rows of 55 lie above the third, and the three together are 165 high. The rectangle is
  // relative to the table's content, so the table's own top of 100 does not appear in it.
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 2}), (Rect{0, 110, 375, 55}));
  EXPECT_EQ(table->contentSize().height, 165);
  rows->names = {"a", "b"};
  table->reloadData();
  EXPECT_EQ(table->numberOfRowsInSection(0), 2);
  // The first load made three cells and the second needs two, so nothing new has to be built.
  EXPECT_EQ(rows->made, 3) << "the second load reuses the first load's cells";
  EXPECT_TRUE(driver.exists("b"));
  EXPECT_FALSE(driver.exists("three"));
}

// A list scrolled to its end and reloaded with fewer rows (another tab's first page)
// comes back to where its rows are, as the system moves it when no finger holds it.
TEST_F(UITables, AListReloadedWithFewerRowsComesBackToThem) {
  // With the three rows from SetUp this makes 43, or 43 x 55 = 2365 pt in a 300 pt table. The end
  // is therefore 2065 down, well past the 1000 checked below.
  for (int i = 0; i < 40; ++i) rows->names.push_back("row " + std::to_string(i));
  table->reloadData();
  root->view()->layoutIfNeeded();
  driver.scrollToEnd(table);
  // Gives the scroll time to come to rest before the rows are replaced.
  advance(3);
  ASSERT_GT(table->contentOffset().y, 1000);
  rows->names = {"only"};
  table->reloadData();
  root->view()->layoutIfNeeded();
  EXPECT_EQ(table->contentOffset().y, table->maximumContentOffset().y);
  ASSERT_EQ(table->visibleCells().size(), 1u);
  EXPECT_EQ(table->visibleCells().front()->textLabel()->text(), "only");
  // The row has to be reachable by touch as well, not just listed as visible.
  EXPECT_NO_THROW(driver.tap("only"));
}

TEST_F(UITables, TappingRowsSelectsThemThroughTheDelegate) {
  driver.tap("two");
  driver.tap("three");
  // The old row is deselected after the delegate has approved the new one and before the new one
  // is reported. The first tap has no earlier selection and so no deselect.
  EXPECT_EQ(rows->calls, (std::vector<std::string>{"will 1", "did 1", "will 2", "deselect 1", "did 2"}));
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));
  EXPECT_TRUE(table->cellForRowAtIndexPath({0, 2})->isSelected());
  rows->calls.clear();
  rows->redirectTo = 0;
  driver.tap("two");
  // The tap on row 1 is offered to the delegate, which answers row 0. From then on row 0 is the
  // one selected, and no "did 1" may appear.
  EXPECT_EQ(rows->calls, (std::vector<std::string>{"will 1", "deselect 2", "did 0"}));
}

TEST_F(UITables, ADragOrAButtonInTheRowDoesNotSelectIt) {
  // The rows have to be built first, since the button is added to an existing cell.
  mainLoop().drain();
  auto cell = table->cellForRowAtIndexPath({0, 0});
  auto button = std::make_shared<Button>(Rect{300, 10, 60, 30});
  button->setTitle("领取", ControlState::Normal);
  int claimed = 0;
  button->addTarget([&](Control&) { ++claimed; }, ControlEvent::TouchUpInside);
  cell->contentView()->addSubview(button);
  driver.tap(button);
  EXPECT_EQ(claimed, 1);
  // Moves 40 pt upwards starting on a row. The log is checked once after both gestures, so neither
  // may leave even a "will" entry.
  driver.drag(driver.find("two"), 0, -40);
  EXPECT_TRUE(rows->calls.empty());
}

// Supplies one section of items and records which ones were selected.
struct Grid : CollectionViewDataSource, CollectionViewDelegate {
  int count = 7;
  std::vector<int> selected;
  int numberOfItemsInSection(CollectionView&, int) override { return count; }
  std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& c, const IndexPath& ip) override {
    auto cell = c.dequeueReusableCellWithReuseIdentifier("item", ip);
    // Set on each request because a reused cell could still carry another item's identifier, and
    // the driver finds items by it.
    cell->setAccessibilityIdentifier("item" + std::to_string(ip.item()));
    return cell;
  }
  void didSelectItemAtIndexPath(CollectionView&, const IndexPath& ip) override { selected.push_back(ip.item()); }
};

TEST_F(UITables, CollectionFlowsItemsIntoRowsAndSelectsByTap) {
  CollectionViewFlowLayout layout;
  layout.itemSize = {100, 80};
  layout.minimumInteritemSpacing = 10;
  layout.minimumLineSpacing = 5;
  layout.sectionInset = {10, 10, 10, 10};
  auto grid = std::make_shared<Grid>();
  auto collection = std::make_shared<CollectionView>(Rect{0, 0, 340, 500}, layout);
  collection->registerClass([](const std::string&) { return std::make_shared<CollectionViewCell>(); }, "item");
  collection->setDataSource(grid);
  collection->setDelegate(grid);
  root->view()->addSubview(collection);
  mainLoop().drain();
  // 10 + 3 x 100 + 2 x 10 = 330 fits three per row in 340 - 10.
  EXPECT_EQ(collection->cellForItemAtIndexPath({0, 2})->frame(), (Rect{230, 10, 100, 80}));
  // The fourth item wraps to the next line, at 10 + 80 + 5 = 95 from the top.
  EXPECT_EQ(collection->cellForItemAtIndexPath({0, 3})->frame(), (Rect{10, 95, 100, 80}));
  // Seven items at three per line need three lines, the last holding one item. With two gaps and
  // both insets that is 10 + 240 + 10 + 10 = 270.
  EXPECT_EQ(collection->contentSize().height, 10 + 80 * 3 + 5 * 2 + 10);
  // Item 4 is the middle one of the second line, so a mix-up of line and column would select a
  // different number.
  driver.tap(driver.findById("item4"));
  EXPECT_EQ(grid->selected, (std::vector<int>{4}));
  EXPECT_EQ(collection->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 4}}));
}

}  // namespace
