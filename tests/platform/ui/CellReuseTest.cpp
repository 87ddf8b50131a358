/*
 * Checks that tables and collections build cells just for what is on screen, pass the cells that
 * leave to the rows that arrive, and tie content, selection and measured height to the index path
 * and not to the cell. The data sources note each index they are asked for and the registered
 * factories count the cells they build, so comparing the two tells reuse from creation. Tests that
 * edit rows change the data source first and then tell the table, and expectCellsShowTheirRows()
 * compares the cells on screen with the data.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/UIDriver.h"
#include "tests/platform/ui/UITestSupport.h"

using namespace platform;

namespace {

// A long list whose rows are what it names; it notes every row it is asked for and
// every row the table says it shows.
struct LongListRows : TableViewDataSource, TableViewDelegate {
  std::vector<std::string> names;
  // Both lists grow until a test clears them, so a test that cares about one step clears asked
  // just before it.
  std::vector<int> asked, displayed;
  int numberOfRowsInSection(TableView&, int) override { return static_cast<int>(names.size()); }
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& t, const IndexPath& ip) override {
    asked.push_back(ip.row);
    auto cell = t.dequeueReusableCellWithIdentifier("row", ip);
    // A reused cell still carries the name of the row it left, so the text has to be set on every
    // request.
    cell->textLabel()->setText(names[static_cast<std::size_t>(ip.row)]);
    return cell;
  }
  void willDisplayCell(TableView&, TableViewCell&, const IndexPath& ip) override { displayed.push_back(ip.row); }
};

class UICellReuse : public uitest::UITest {
 protected:
  // The base fixture goes first because the table is added to its root view. The drain at the end
  // runs what is queued on the main loop, so each test starts with the first screen of cells in
  // place.
  void SetUp() override {
    UITest::SetUp();
    rows = std::make_shared<LongListRows>();
    for (int i = 0; i < 1000; ++i) rows->names.push_back("row " + std::to_string(i));
    // Six rows of 50 fill the 300 points.
    table = std::make_shared<TableView>(Rect{0, 100, 375, 300});
    table->rowHeight = 50;
    table->registerClass(
        [this](const std::string& id) {
          // Counts cells built, not rows served; a reused cell doesn't come through here.
          ++made;
          return std::make_shared<TableViewCell>(TableViewCellStyle::Default, id);
        },
        "row");
    table->setDataSource(rows);
    table->setDelegate(rows);
    root->view()->addSubview(table);
    mainLoop().drain();
  }
  // Counts the cells attached to the table, whether or not the table calls them visible. A number
  // above that of visibleCells() means a cell stayed attached after its row left.
  int cellsInTable() const {
    return static_cast<int>(std::count_if(table->subviews().begin(), table->subviews().end(), [](const auto& v) {
      return std::dynamic_pointer_cast<TableViewCell>(v) != nullptr;
    }));
  }
  // Every cell in the table stands on its row, on screen, and shows that row's name.
  void expectCellsShowTheirRows() {
    const auto visible = table->visibleCells();
    // A set keeps one entry per cell, so it comes out smaller than the list if the same cell is
    // handed out for two rows.
    const std::set<TableViewCell*> distinct = [&] {
      std::set<TableViewCell*> cells;
      for (auto& cell : visible) cells.insert(cell.get());
      return cells;
    }();
    EXPECT_EQ(distinct.size(), visible.size()) << "one cell stands for two rows";
    EXPECT_EQ(cellsInTable(), static_cast<int>(visible.size())) << "a cell was left behind off screen";
    for (auto& cell : visible) {
      EXPECT_FALSE(cell->frame().intersection(table->bounds()).isEmpty());
      auto ip = table->indexPathForCell(*cell);
      // A failed ASSERT leaves only this helper; the test that called it goes on.
      ASSERT_TRUE(ip);
      EXPECT_EQ(cell->textLabel()->text(), rows->names[static_cast<std::size_t>(ip->row)]);
      EXPECT_EQ(cell->frame(), table->rectForRowAtIndexPath(*ip));
      EXPECT_EQ(cell->superview(), table.get());
    }
  }
  std::shared_ptr<LongListRows> rows;
  std::shared_ptr<TableView> table;
  int made = 0;
  UIDriver driver;
};

TEST_F(UICellReuse, OnlyTheRowsOnScreenHaveCellsAndScrollingReusesThem) {
  // 300 points divided by 50 a row gives rows 0 to 5.
  EXPECT_EQ(rows->asked, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(rows->displayed, rows->asked);
  EXPECT_EQ(made, 6);
  EXPECT_EQ(cellsInTable(), 6);
  EXPECT_EQ(table->contentSize().height, 50000) << "the rows off screen still count";
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 6}), nullptr);
  // Rows without a cell still have a place: 999 * 50 = 49950.
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 999}), (Rect{0, 49950, 375, 50}));

  driver.scroll(table, 0, 500);
  EXPECT_TRUE(driver.exists("row 12"));
  EXPECT_FALSE(driver.exists("row 3"));
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 3}), nullptr);
  // A seventh cell is allowed because seven rows touch the screen when the offset falls between
  // two rows: at 25, rows 0 to 6 all show in part.
  EXPECT_LE(made, 7) << "the rows that came took the cells of those that left";
  EXPECT_LE(cellsInTable(), 7);
  expectCellsShowTheirRows();

  // Cleared so that the search below finds only requests made on the way back, not the one from
  // the first screen.
  rows->asked.clear();
  driver.scroll(table, 0, -500);
  EXPECT_NE(std::find(rows->asked.begin(), rows->asked.end(), 0), rows->asked.end())
      << "a row that comes back is asked for again";
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->textLabel()->text(), "row 0");
  expectCellsShowTheirRows();

  table->scrollToRowAtIndexPath({0, 999}, TableViewScrollPosition::Bottom, false);
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 999})->textLabel()->text(), "row 999");
  EXPECT_TRUE(driver.exists("row 999"));
  EXPECT_LE(made, 7);
  EXPECT_LE(cellsInTable(), 7);
  expectCellsShowTheirRows();
}

TEST_F(UICellReuse, TheSelectionStaysWithItsRowNotWithTheCellThatShowedIt) {
  driver.tap("row 1");
  ASSERT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 1}));
  // Held on to so that the cell itself can be checked after its row has gone, whatever it is used
  // for by then.
  auto selectedCell = table->cellForRowAtIndexPath({0, 1});
  driver.scroll(table, 0, 500);
  for (auto& cell : table->visibleCells())
    EXPECT_FALSE(cell->isSelected()) << cell->textLabel()->text() << " shows another row's selection";
  EXPECT_FALSE(selectedCell->isSelected());
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 1}));
  driver.scroll(table, 0, -500);
  EXPECT_TRUE(table->cellForRowAtIndexPath({0, 1})->isSelected()) << "the row shows its selection again";
}

TEST_F(UICellReuse, RowsChangedAboveBelowAndOnTheScreenKeepEachCellOnItsRow) {
  table->setContentOffset({0, 500});  // rows 10 to 15
  rows->asked.clear();
  // The names change before the table is told, because the table takes its row count and its cells
  // from them.
  rows->names.insert(rows->names.begin(), "new first");
  table->insertRowsAtIndexPaths({{0, 0}});
  expectCellsShowTheirRows();
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 10})->textLabel()->text(), "row 9") << "the rows moved down one";

  rows->asked.clear();
  rows->names.push_back("new last");
  // The earlier insert left 1001 names, so the one just added is at index 1001 and starts at 1001
  // * 50 = 50050.
  table->insertRowsAtIndexPaths({{0, 1001}});
  EXPECT_TRUE(rows->asked.empty()) << "a row added off screen gets no cell";
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 1001}).minY(), 50050);

  // Kept to show below that reloading the row next to it leaves this very cell in place, not just
  // an equal one.
  auto untouched = table->cellForRowAtIndexPath({0, 11});
  // The insert at the top moved each old name down by one, so "row 11" is now at index 12.
  rows->names[12] = "row 11, edited";
  rows->names[500] = "row 499, edited";
  table->reloadRowsAtIndexPaths({{0, 12}, {0, 500}});
  EXPECT_EQ(rows->asked, (std::vector<int>{12})) << "only the row on screen is asked for";
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 11}), untouched);
  expectCellsShowTheirRows();
  EXPECT_LE(made, 8);
}

// A cell that answers its own height, as a cell laid out in code may.
struct SelfSizedCell : TableViewCell {
  double wanted = 44;
  // Takes the width it is offered and answers with the height the data source last gave it.
  Size systemLayoutSizeFittingSize(Size target) override { return {target.width, wanted}; }
};

struct SelfSizedRows : TableViewDataSource {
  int numberOfRowsInSection(TableView&, int) override { return 1000; }
  // Heights go 40, 70, 100 and round again, so none of them equals the estimate of 60 that the
  // test sets.
  static double heightOfRow(int row) { return 40 + (row % 3) * 30; }
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& t, const IndexPath& ip) override {
    // The cast holds because "sized" is registered with a factory that builds only SelfSizedCell.
    auto cell = std::static_pointer_cast<SelfSizedCell>(t.dequeueReusableCellWithIdentifier("sized", ip));
    // Set on every request, since a reused cell would otherwise report the height of its former
    // row.
    cell->wanted = heightOfRow(ip.row);
    return cell;
  }
};

TEST_F(UICellReuse, SelfSizingRowsAreMeasuredAsTheyComeAndScrollingLandsOnTheMeasuredRow) {
  auto sized = std::make_shared<SelfSizedRows>();
  table->registerClass([](const std::string&) { return std::make_shared<SelfSizedCell>(); }, "sized");
  table->rowHeight = TableView::automaticDimension;
  table->estimatedRowHeight = 60;
  table->setDataSource(sized);
  table->reloadData();
  for (int r = 0; r < 3; ++r) EXPECT_EQ(table->rectForRowAtIndexPath({0, r}).height(), SelfSizedRows::heightOfRow(r));
  // Row 500 would measure 100, so a height of 60 shows that it hasn't been measured.
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 500}).height(), 60) << "a row never shown stands at the estimate";

  for (auto position : {TableViewScrollPosition::Top, TableViewScrollPosition::Bottom}) {
    // Both targets measure 70, not the estimated 60, so a scroll that went by estimates alone
    // would miss the edge.
    const int target = position == TableViewScrollPosition::Top ? 400 : 700;
    SCOPED_TRACE(target);
    table->scrollToRowAtIndexPath({0, target}, position, false);
    // Read after the scroll, because measuring rows on the way can move the target.
    const Rect rowRect = table->rectForRowAtIndexPath({0, target});
    EXPECT_EQ(rowRect.height(), SelfSizedRows::heightOfRow(target));
    const double edge = position == TableViewScrollPosition::Top ? table->contentOffset().y : table->bounds().maxY();
    EXPECT_EQ(edge, position == TableViewScrollPosition::Top ? rowRect.minY() : rowRect.maxY());
    ASSERT_NE(table->cellForRowAtIndexPath({0, target}), nullptr);
    for (auto& cell : table->visibleCells()) {
      auto ip = table->indexPathForCell(*cell);
      ASSERT_TRUE(ip);
      EXPECT_EQ(cell->frame(), table->rectForRowAtIndexPath(*ip));
      EXPECT_EQ(cell->frame().height(), SelfSizedRows::heightOfRow(ip->row)) << "row " << ip->row;
    }
  }
  // With some rows measured and others still at the estimate, the last row must still end where
  // the content does.
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 999}).maxY(), table->contentSize().height);
}

struct LongGridItems : CollectionViewDataSource, CollectionViewDelegate {
  int count = 300;
  std::vector<int> asked, displayed;
  int numberOfItemsInSection(CollectionView&, int) override { return count; }
  std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& c, const IndexPath& ip) override {
    asked.push_back(ip.item());
    auto cell = c.dequeueReusableCellWithReuseIdentifier("tile", ip);
    // The identifier is the only thing that tells one tile from another here, so it is set anew on
    // every request, reused cell or not.
    cell->setAccessibilityIdentifier("tile" + std::to_string(ip.item()));
    return cell;
  }
  void willDisplayCell(CollectionView&, CollectionViewCell&, const IndexPath& ip) override {
    displayed.push_back(ip.item());
  }
};

TEST_F(UICellReuse, ACollectionHasCellsOnlyForTheItemsOnScreenAndKeepsTheSelectionWithItsItem) {
  CollectionViewFlowLayout layout;
  layout.itemSize = {100, 80};
  layout.minimumLineSpacing = 5;
  layout.sectionInset = {10, 10, 10, 10};
  auto grid = std::make_shared<LongGridItems>();
  // Three items a line; lines start at 10, 95 and 180, so three lines show in 200.
  auto collection = std::make_shared<CollectionView>(Rect{0, 100, 340, 200}, layout);
  int tiles = 0;
  collection->registerClass(
      [&tiles](const std::string&) {
        ++tiles;
        return std::make_shared<CollectionViewCell>();
      },
      "tile");
  collection->setDataSource(grid);
  collection->setDelegate(grid);
  root->view()->addSubview(collection);
  mainLoop().drain();
  EXPECT_EQ(grid->asked, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(grid->displayed, grid->asked);
  // 300 items at three a line make 100 lines of 80 with 99 gaps of 5 between them, plus 10 above
  // and below: 8515.
  EXPECT_EQ(collection->contentSize().height, 10 + 100 * 80 + 99 * 5 + 10) << "the items off screen still count";
  EXPECT_EQ(collection->cellForItemAtIndexPath({0, 9}), nullptr);

  driver.tap(driver.findById("tile1"));
  ASSERT_EQ(collection->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 1}}));
  grid->asked.clear();
  // A line and its gap take 85, so 850 brings item 31 to the place where item 1 stood.
  driver.scroll(collection, 0, 850);  // ten lines on
  EXPECT_TRUE(driver.exists(Query::identifier("tile31")));
  EXPECT_FALSE(driver.exists(Query::identifier("tile1")));
  EXPECT_EQ(collection->cellForItemAtIndexPath({0, 1}), nullptr);
  // Twelve tiles are four lines: at an offset of 70 the screen reaches from 70 to 270 and touches
  // the lines starting at 10, 95, 180 and 265.
  EXPECT_LE(tiles, 12) << "the items that came took the cells of those that left";
  for (auto& cell : collection->visibleCells()) {
    auto ip = collection->indexPathForCell(*cell);
    ASSERT_TRUE(ip);
    EXPECT_EQ(cell->accessibilityIdentifier(), "tile" + std::to_string(ip->item()));
    EXPECT_FALSE(cell->isSelected()) << cell->accessibilityIdentifier() << " shows another item's selection";
  }

  grid->asked.clear();
  driver.scroll(collection, 0, -850);
  EXPECT_NE(std::find(grid->asked.begin(), grid->asked.end(), 1), grid->asked.end())
      << "an item that comes back is asked for again";
  EXPECT_TRUE(collection->cellForItemAtIndexPath({0, 1})->isSelected());
  EXPECT_LE(tiles, 12);
}

}  // namespace
