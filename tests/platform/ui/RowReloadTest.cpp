/*
 * Checks how tables and collections size their rows and items from wrapping text, and how
 * reloading or inserting single rows leaves the others alone. Notes and Tags supply the data and
 * log each cell request in asked, so a test clears that log, edits texts, calls the table and
 * compares the log with the rows it expects to be rebuilt. Geometry is compared with heights
 * measured on a separate label instead of fixed numbers. The data has to be edited before the
 * table is told, because the table asks for the new count and cells during the call.
 */
#include <gtest/gtest.h>

#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "tests/platform/ui/UITestSupport.h"

using namespace platform;

namespace {

const Font kTitleFont = Font::systemFontOfSize(15);
const std::string kShort = "短评";
const std::string kLong = "这是一条很长的评论，它会在较窄的列表里折成好几行，所以这一行要更高一些才放得下全部文字。";

// A cell laid out as a nib would be: a wrapping title 10 pt from the top, a one-line
// time 6 pt below it and 10 pt of margin under that. Only widths follow the cell.
struct NoteCell : TableViewCell {
  // The frames add up to the 60 pt cell: the title ends at 10 + 20 = 30, the time starts 6 below
  // at 36 and ends at 50, and 10 pt of margin remain. expectedHeight repeats these gaps, so a
  // change here has to be made there too.
  std::shared_ptr<Label> title = std::make_shared<Label>(Rect{16, 10, 288, 20});
  std::shared_ptr<Label> time = std::make_shared<Label>(Rect{16, 36, 120, 14});
  NoteCell() {
    setFrame({0, 0, 320, 60});
    title->setFont(kTitleFont);
    // Zero lifts the line limit, which lets the title wrap and gives the row a height that depends
    // on its text.
    title->setNumberOfLines(0);
    time->setFont(Font::systemFontOfSize(12));
    contentView()->addSubview(title);
    contentView()->addSubview(time);
  }
  // Keeps the title 16 pt from both sides, so it is 288 wide in a 320 table and 168 in a 200 one.
  // The height is passed through untouched: fitting it to the text is left to the table's
  // automatic sizing, which is what the tests measure.
  void layoutSubviews() override {
    TableViewCell::layoutSubviews();
    Rect f = title->frame();
    title->setFrame({f.minX(), f.minY(), bounds().width() - 32, f.height()});
  }
};

// What a wrapping title label measures the text to (nothing when empty).
double textHeight(const std::string& text, double width) {
  // The font and line limit have to match NoteCell's title, or the expected heights would drift
  // from the real ones.
  Label label;
  label.setFont(kTitleFont);
  label.setNumberOfLines(0);
  label.setText(text);
  return label.sizeThatFits({width, 0}).height;
}

// Adds the title's measured height to the fixed parts of NoteCell: top margin, gap, time label and
// bottom margin. An empty text measures 0 and gives 10 + 0 + 6 + 14 + 10 = 40. The 32 taken from
// the width are the title's two side margins.
double expectedHeight(const std::string& text, double tableWidth) {
  return 10 + textHeight(text, tableWidth - 32) + 6 + 14 + 10;
}

// Serves as both data source and delegate for one section of notes. Tests change texts and fixed
// directly, and the table learns of it when it is next told to reload or insert.
struct Notes : TableViewDataSource, TableViewDelegate {
  std::vector<std::string> texts;
  std::vector<double> fixed;  // per row; negative: the table's rowHeight
  // Row numbers in the order the table asked for their cells. It grows until a test clears it, so
  // it is cleared just before the step under test.
  std::vector<int> asked;
  int numberOfRowsInSection(TableView&, int) override { return static_cast<int>(texts.size()); }
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& t, const IndexPath& ip) override {
    asked.push_back(ip.row);
    // The unchecked cast holds because the fixture registers "note" with a factory that makes
    // NoteCell objects.
    auto cell = std::static_pointer_cast<NoteCell>(t.dequeueReusableCellWithIdentifier("note", ip));
    // A dequeued cell may still carry another row's text, so both labels are set on each request.
    cell->title->setText(texts[static_cast<std::size_t>(ip.row)]);
    cell->time->setText("10:0" + std::to_string(ip.row));
    return cell;
  }
  double heightForRowAtIndexPath(TableView&, const IndexPath& ip) override {
    // An empty list answers -1 for any row and leaves the height to the table. A filled list is
    // indexed directly and therefore needs an entry for each row the table can ask about.
    return fixed.empty() ? -1 : fixed[static_cast<std::size_t>(ip.row)];
  }
};

// Puts a 320 by 600 table of NoteCell rows with automatic heights under the root view. No texts
// are set here, so each test fills notes before the first layout or reload.
class UIRowHeights : public uitest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    notes = std::make_shared<Notes>();
    table = std::make_shared<TableView>(Rect{0, 0, 320, 600});
    table->registerClass([](const std::string&) { return std::make_shared<NoteCell>(); }, "note");
    table->rowHeight = TableView::automaticDimension;
    // This estimate equals the cell's initial height, but real rows differ from it: an empty note
    // is expected to be 40 high. A row left at its estimate would therefore fail the comparison.
    table->estimatedRowHeight = 60;
    table->setDataSource(notes);
    table->setDelegate(notes);
    root->view()->addSubview(table);
  }
  // Reads the height from the table's own geometry in section 0, not from a cell's frame.
  double heightOf(int row) const { return table->rectForRowAtIndexPath({0, row}).height(); }
  std::shared_ptr<Notes> notes;
  std::shared_ptr<TableView> table;
};

TEST_F(UIRowHeights, AutomaticHeightsFollowTheTextAtTheTablesWidth) {
  struct Case {
    double width;
    std::vector<std::string> texts;
  };
  // The cases run on one table without a new SetUp, so later ones also show that a cell once sized
  // for a long text shrinks again for a short one.
  const std::vector<Case> cases{
      {320, {kShort, kLong, ""}},
      {200, {kShort, kLong, ""}},
      {320, {kLong, kShort, kLong}},  // the same cells again, grown and shrunk
      {320, {kShort, kShort, kShort}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("width " + std::to_string(c.width) + ", first text " + c.texts[0]);
    notes->texts = c.texts;
    table->setFrame({0, 0, c.width, 600});
    // The heights are read straight after this call with no run loop turn between, so the reload
    // itself has to leave the rows measured.
    table->reloadData();
    // Running sum of the heights so far. Each row has to start exactly there, and after the last
    // row it has to equal the content height, which rules out gaps and overlaps.
    double y = 0;
    for (int r = 0; r < 3; ++r) {
      const std::string& text = c.texts[static_cast<std::size_t>(r)];
      EXPECT_EQ(heightOf(r), expectedHeight(text, c.width)) << "row " << r;
      EXPECT_EQ(table->rectForRowAtIndexPath({0, r}).minY(), y);
      auto cell = std::static_pointer_cast<NoteCell>(table->cellForRowAtIndexPath({0, r}));
      EXPECT_EQ(cell->time->frame().minY(), cell->title->frame().maxY() + 6) << "the time stays under the title";
      y += heightOf(r);
    }
    EXPECT_EQ(table->contentSize().height, y);
  }
  // Compares two widths directly, without expectedHeight, so a mistake shared by the label
  // measurement and the table could not hide a missing wrap. The title gets 288 pt first and then
  // 168.
  table->setFrame({0, 0, 320, 600});
  notes->texts = {kLong, kLong, kLong};
  table->reloadData();
  double wide = heightOf(0);
  table->setFrame({0, 0, 200, 600});
  table->reloadData();
  EXPECT_GT(heightOf(0), wide) << "a narrower table wraps into more lines";
}

TEST_F(UIRowHeights, APlainCellWithNothingThatWrapsKeepsItsOwnHeight) {
  // Makes bare cells without dequeuing them. The fixture's notes object stays the delegate, and
  // with an empty fixed list it answers -1, so the automatic rowHeight still applies to these
  // rows.
  struct Plain : TableViewDataSource {
    int numberOfRowsInSection(TableView&, int) override { return 2; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath&) override {
      auto cell = std::make_shared<TableViewCell>();
      cell->textLabel()->setText("设置");
      return cell;
    }
  };
  auto plain = std::make_shared<Plain>();
  table->setDataSource(plain);
  table->reloadData();
  EXPECT_EQ(heightOf(0), 44) << "not collapsed to nothing";
  // Two rows of 44 each.
  EXPECT_EQ(table->contentSize().height, 88);
}

TEST_F(UIRowHeights, ReloadingOneRowRebuildsOnlyThatRowAndMovesTheRowsBelow) {
  struct Case {
    std::string name;
    std::vector<double> fixed;
    std::string newText;
    double newHeight;  // of row 1; negative: from its text
  };
  const double automatic = TableView::automaticDimension;
  // The first two cases measure the new text, the last two take their height from the delegate. A
  // case with a newHeight of 0 or more needs a filled fixed list, because the loop writes that
  // height to fixed[1].
  const std::vector<Case> cases{
      {"automatic height grows", {}, kLong, -1},
      {"the delegate's automatic height grows", {automatic, automatic, automatic}, kLong, -1},
      {"a fixed height collapses", {66, 66, 66}, kShort, 0},
      {"a fixed height expands", {66, 66, 66}, kShort, 96},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Builds a new table and new notes for each case, so heights, cells and the selection of one
    // case cannot leak into the next.
    SetUp();
    notes->texts = {kShort, kShort, kShort};
    notes->fixed = c.fixed;
    if (!c.fixed.empty()) table->rowHeight = 44;  // the delegate's answer holds
    mainLoop().drain();
    // Holding the old cells keeps them alive through the reload, so the pointer comparisons below
    // tell a kept cell from a new one and cannot be fooled by a reused address.
    auto first = table->cellForRowAtIndexPath({0, 0}), second = table->cellForRowAtIndexPath({0, 1}),
         third = table->cellForRowAtIndexPath({0, 2});
    table->selectRowAtIndexPath(IndexPath{0, 1}, false, TableViewScrollPosition::None);
    // The position and height are taken before the reload, since afterwards the table reports the
    // new ones.
    double thirdTop = table->rectForRowAtIndexPath({0, 2}).minY();
    double oldHeight = heightOf(1);
    notes->asked.clear();
    notes->texts[1] = c.newText;
    if (c.newHeight >= 0) notes->fixed[1] = c.newHeight;
    table->reloadRowsAtIndexPaths({{0, 1}}, TableViewRowAnimation::Automatic);
    EXPECT_EQ(notes->asked, (std::vector<int>{1})) << "only the reloaded row is asked for";
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), first);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 2}), third);
    auto rebuilt = std::static_pointer_cast<NoteCell>(table->cellForRowAtIndexPath({0, 1}));
    EXPECT_NE(rebuilt, second) << "a new cell; the old one waits for reuse";
    EXPECT_EQ(second->superview(), nullptr);
    EXPECT_EQ(rebuilt->title->text(), c.newText);
    double newHeight = c.newHeight >= 0 ? c.newHeight : expectedHeight(c.newText, 320);
    EXPECT_EQ(heightOf(1), newHeight);
    EXPECT_EQ(rebuilt->frame(), table->rectForRowAtIndexPath({0, 1}));
    // The row below moves by the change in height. With fixed rows of 66 it starts at 132, so
    // collapsing row 1 to 0 brings it to 66 and expanding row 1 to 96 takes it to 132 + 96 - 66 =
    // 162.
    EXPECT_EQ(third->frame().minY(), thirdTop + newHeight - oldHeight);
    // Row 2 is the last one, so its bottom edge is also the end of the content.
    EXPECT_EQ(table->contentSize().height, third->frame().maxY());
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt) << "a reloaded row is no longer selected";
  }
}

TEST_F(UIRowHeights, ARowReloadAfterTheCountsChangedReloadsEverything) {
  notes->texts = {kShort, kShort};
  mainLoop().drain();
  notes->asked.clear();
  // Only rows 0 and 1 exist, so row 7 names nothing. The log has to stay empty, which also leaves
  // it clean for the next check.
  table->reloadRowsAtIndexPaths({{0, 7}});
  EXPECT_TRUE(notes->asked.empty()) << "a row the table does not show is skipped";
  // The data now holds three rows while the table still shows two. A reload of row 0 alone could
  // not account for the third, so the table is expected to ask for all three.
  notes->texts.push_back(kLong);
  table->reloadRowsAtIndexPaths({{0, 0}});
  EXPECT_EQ(notes->asked, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(table->numberOfRowsInSection(0), 3);
}

// Rows added at the end of a list (a next page) are the only ones asked for; rows
// added in the middle move those below them and the selection with its row; counts
// that do not grow by exactly the new rows reload everything.
TEST_F(UIRowHeights, InsertingRowsBuildsOnlyTheNewOnesAndMovesTheRowsBelow) {
  notes->texts = {kShort, kLong, kShort};
  mainLoop().drain();
  // These cells are kept to show later that inserting moves them instead of building them again.
  auto first = table->cellForRowAtIndexPath({0, 0}), last = table->cellForRowAtIndexPath({0, 2});
  table->selectRowAtIndexPath(IndexPath{0, 2}, false, TableViewScrollPosition::None);

  notes->asked.clear();
  notes->texts.insert(notes->texts.end(), {kLong, kShort});
  // The paths are given in reverse and count positions after the insertion. Three old rows plus
  // two named ones match the new count of five, so the table can insert without a full reload.
  table->insertRowsAtIndexPaths({{0, 4}, {0, 3}});
  EXPECT_EQ(notes->asked, (std::vector<int>{3, 4})) << "in order, and only the new rows";
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), first);
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 3}).minY(), last->frame().maxY());
  EXPECT_EQ(heightOf(3), expectedHeight(kLong, 320));

  notes->asked.clear();
  // The new text goes in at index 1, so the row that was 2 becomes 3. The kept cell and the
  // selection are both expected under the new number.
  notes->texts.insert(notes->texts.begin() + 1, kLong);
  table->insertRowsAtIndexPaths({{0, 1}});
  EXPECT_EQ(notes->asked, (std::vector<int>{1}));
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 3}), last) << "the rows below keep their cells";
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 3})) << "the selection stays on its row";
  double y = 0;
  // Walks the six rows to check that table geometry and actual cell frames agree after both
  // insertions.
  for (int r = 0; r < 6; ++r) {
    EXPECT_EQ(table->rectForRowAtIndexPath({0, r}).minY(), y) << "row " << r;
    EXPECT_EQ(table->cellForRowAtIndexPath({0, r})->frame(), table->rectForRowAtIndexPath({0, r}));
    y += heightOf(r);
  }
  EXPECT_EQ(table->contentSize().height, y);

  notes->asked.clear();
  notes->texts.insert(notes->texts.end(), {kShort, kShort});
  // The data grew from six rows to eight but one path is named. The counts do not add up, so all
  // eight rows are asked for.
  table->insertRowsAtIndexPaths({{0, 6}});
  EXPECT_EQ(notes->asked, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7})) << "two rows came, one was told";
  EXPECT_EQ(table->numberOfRowsInSection(0), 8);
}

struct Tags : CollectionViewDataSource {
  std::vector<std::string> texts;
  std::vector<int> asked;
  int numberOfItemsInSection(CollectionView&, int) override { return static_cast<int>(texts.size()); }
  std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& c, const IndexPath& ip) override {
    asked.push_back(ip.item());
    auto cell = c.dequeueReusableCellWithReuseIdentifier("tag", ip);
    // Relies on the registered factory adding the label as the first subview of the content view.
    // A factory that put something else there would break this cast.
    auto label = std::static_pointer_cast<Label>(cell->contentView()->subviews().front());
    label->setText(texts[static_cast<std::size_t>(ip.item())]);
    return cell;
  }
};

TEST_F(UIRowHeights, CollectionItemsSizeThemselvesAndReloadOneByOne) {
  CollectionViewFlowLayout layout;
  // Two items of 150 and a gap of 10 take 310 of the 320 available, so each line holds two items.
  // The width stays 150 in the expected frames while the height follows the text.
  layout.estimatedItemSize = {150, 40};
  layout.minimumInteritemSpacing = 10;
  layout.minimumLineSpacing = 10;
  auto tags = std::make_shared<Tags>();
  tags->texts = {kShort, kShort, kShort, kShort};
  auto collection = std::make_shared<CollectionView>(Rect{0, 0, 320, 600}, layout);
  collection->registerClass(
      [](const std::string&) {
        auto cell = std::make_shared<CollectionViewCell>(Rect{0, 0, 150, 40});
        auto label = std::make_shared<Label>(Rect{5, 5, 140, 30});
        label->setFont(kTitleFont);
        label->setNumberOfLines(0);
        cell->contentView()->addSubview(label);
        return cell;
      },
      "tag");
  collection->setDataSource(tags);
  root->view()->addSubview(collection);
  mainLoop().drain();
  // The label sits 5 pt inside the cell on each side, so the text is measured at 150 - 10 = 140
  // and 5 pt are added above and below.
  double oneLine = 5 + textHeight(kShort, 140) + 5;
  EXPECT_EQ(collection->cellForItemAtIndexPath({0, 1})->frame(), (Rect{160, 0, 150, oneLine}));
  EXPECT_EQ(collection->cellForItemAtIndexPath({0, 2})->frame(), (Rect{0, oneLine + 10, 150, oneLine}));
  // Item 3 is in the second line. It has to move when item 1 above it grows, yet remain the same
  // cell object.
  auto untouched = collection->cellForItemAtIndexPath({0, 3});
  tags->asked.clear();
  tags->texts[1] = kLong;
  collection->reloadItemsAtIndexPaths({{0, 1}});
  EXPECT_EQ(tags->asked, (std::vector<int>{1}));
  EXPECT_EQ(collection->cellForItemAtIndexPath({0, 3}), untouched);
  double tall = 5 + textHeight(kLong, 140) + 5;
  EXPECT_EQ(collection->cellForItemAtIndexPath({0, 1})->frame().height(), tall);
  EXPECT_EQ(untouched->frame().minY(), tall + 10) << "the next line starts under the tallest item";
}

}  // namespace
