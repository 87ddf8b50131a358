// TableView: a scrolling list of rows in sections, built from its data source. Only
// the rows inside the table's bounds have cells, as on the phone: a reload asks for
// every row's height but for the cells of the rows on screen alone, and as the table
// scrolls (or is resized) a row that leaves the bounds gives its cell back to wait for
// reuse under its reuse identifier, and a row that comes into them (again) is asked
// for through cellForRowAtIndexPath, which usually dequeues one of those. So a list of
// ten thousand rows holds a screenful of cells plus the few waiting ones, and
// cellForRowAtIndexPath here answers nullptr for a row off screen.
//
// The table stacks header view, section headers, rows, section footers and footer
// view; reloading chosen rows asks for those rows alone and restacks the rest as they
// are. A row's height is the delegate's, else rowHeight; automaticDimension makes it
// the height the cell's content needs at the table's width, measured when the row
// first comes on screen and kept until the row is reloaded; until then the row stands
// at estimatedRowHeight (44 when none is set). A table that was never loaded loads on
// its first layout. A player's tap on a row (not on a control in it, and not a drag)
// asks the delegate's willSelect, deselects the old row and tells didSelect; the
// selection belongs to the row, so a row scrolled back into view shows it again.
// Data source and delegate are held weakly; the delegate is the scroll delegate too.
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"

namespace platform {

class TableView;

class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual int numberOfSectionsInTableView(TableView&) { return 1; }
  virtual int numberOfRowsInSection(TableView&, int section) = 0;
  virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath& indexPath) = 0;
  virtual std::string titleForHeaderInSection(TableView&, int) { return {}; }
  virtual std::string titleForFooterInSection(TableView&, int) { return {}; }
};

class TableViewDelegate : public ScrollViewDelegate {
 public:
  // A negative height means the table's default (for rows, rowHeight);
  // TableView::automaticDimension, the height of the cell's content.
  virtual double heightForRowAtIndexPath(TableView&, const IndexPath&) { return -1; }
  virtual double heightForHeaderInSection(TableView&, int) { return -1; }
  virtual double heightForFooterInSection(TableView&, int) { return -1; }
  virtual std::shared_ptr<View> viewForHeaderInSection(TableView&, int) { return nullptr; }
  virtual std::shared_ptr<View> viewForFooterInSection(TableView&, int) { return nullptr; }
  virtual void willDisplayCell(TableView&, TableViewCell&, const IndexPath&) {}
  // The row to select instead, or none to select nothing.
  virtual std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, const IndexPath& indexPath) {
    return indexPath;
  }
  virtual void didSelectRowAtIndexPath(TableView&, const IndexPath&) {}
  virtual void didDeselectRowAtIndexPath(TableView&, const IndexPath&) {}
};

enum class TableViewStyle { Plain = 0, Grouped = 1 };
enum class TableViewCellSeparatorStyle { None = 0, SingleLine = 1 };
enum class TableViewScrollPosition { None = 0, Top = 1, Middle = 2, Bottom = 3 };
// Nothing is drawn, so rows change at once whatever the animation.
enum class TableViewRowAnimation { Fade = 0, Right, Left, Top, Bottom, None, Middle, Automatic = 100 };

class TableView : public ScrollView {
 public:
  using CellFactory = std::function<std::shared_ptr<TableViewCell>(const std::string& reuseIdentifier)>;

  // Distinct from the delegate's plain "no answer" (-1).
  static constexpr double automaticDimension = -2;

  explicit TableView(Rect frame = {}, TableViewStyle style = TableViewStyle::Plain);

  TableViewStyle style() const { return style_; }
  void setDataSource(std::weak_ptr<TableViewDataSource> dataSource) { dataSource_ = std::move(dataSource); }
  std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDelegate(std::weak_ptr<TableViewDelegate> delegate);
  std::shared_ptr<TableViewDelegate> delegate() const { return delegate_.lock(); }

  double rowHeight = 44;
  double sectionHeaderHeight = 0;
  double sectionFooterHeight = 0;
  double estimatedRowHeight = 0;
  TableViewCellSeparatorStyle separatorStyle = TableViewCellSeparatorStyle::SingleLine;
  Color separatorColor = Color::lightGray();
  bool allowsSelection = true;
  std::shared_ptr<View> tableHeaderView() const { return headerView_; }
  void setTableHeaderView(std::shared_ptr<View> view);
  std::shared_ptr<View> tableFooterView() const { return footerView_; }
  void setTableFooterView(std::shared_ptr<View> view);

  void registerClass(CellFactory factory, const std::string& reuseIdentifier);
  // Cells come from the nib's first top-level TableViewCell.
  void registerNib(const std::string& nibName, const std::string& reuseIdentifier);
  // A waiting cell, else a new one from the registration; nullptr when neither.
  std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& reuseIdentifier);
  // As above, but an unregistered identifier gives a plain cell and a log line.
  std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& reuseIdentifier,
                                                                   const IndexPath& indexPath);

  void reloadData();
  // Asks the data source again for these rows' heights, and for the cells of those on
  // screen; the other rows keep their cells and move to make room. Rows the table does
  // not have are skipped, and a data source whose counts changed gets a full reload.
  void reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths,
                              TableViewRowAnimation animation = TableViewRowAnimation::None);
  // Adds these new rows only (the data source already counts them), with cells for
  // those that come on screen, and moves the rows after them down; rows added at the
  // end of a long list cost only themselves. A data source whose counts do not grow by
  // exactly these rows gets a full reload.
  void insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths,
                              TableViewRowAnimation animation = TableViewRowAnimation::None);
  int numberOfSections() const { return static_cast<int>(sections_.size()); }
  int numberOfRowsInSection(int section) const;
  // The row's cell while the row is on screen, else nullptr.
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath) const;
  std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
  std::optional<IndexPath> indexPathForRowAtPoint(Point point) const;
  // The cells of the rows on screen, top to bottom.
  std::vector<std::shared_ptr<TableViewCell>> visibleCells() const;
  // Where the row stands in the content, on screen or not (an automatic row not yet
  // measured, at its estimate).
  Rect rectForRowAtIndexPath(const IndexPath& indexPath) const;

  // In code: no delegate calls.
  void selectRowAtIndexPath(std::optional<IndexPath> indexPath, bool animated, TableViewScrollPosition position);
  void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);
  std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
  void scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);
  // What a player's tap on the row does.
  void tapRowAtIndexPath(const IndexPath& indexPath);

  // Moving or resizing the bounds (scrolling) gives the rows that leave them back for
  // reuse and asks for the rows that come into them.
  void setFrame(Rect frame) override;
  void setBounds(Rect bounds) override;
  void layoutSubviews() override;
  // The rows are found by their place, not asked one by one, so a touch costs the same
  // in a list of ten thousand rows as in one of ten.
  View* hitTest(Point point) override;
  void didAddSubview(View* subview) override;
  void willRemoveSubview(View* subview) override;
  void touchesBegan(const Touches& touches) override;
  void touchesEnded(const Touches& touches) override;
  void touchesCancelled(const Touches& touches) override;

 private:
  // Kept for every row, so it stays small: the cell only while the row is on screen.
  struct Row {
    std::shared_ptr<TableViewCell> cell;
    double y = 0, height = 0;
    // The height comes from the cell's content; measured once the cell is built.
    bool automatic = false, measured = true;
    double maxY() const { return y + height; }
  };
  struct Section {
    std::shared_ptr<View> header, footer;
    double headerHeight = 0, footerHeight = 0;
    std::vector<Row> rows;
  };
  const Row* row(const IndexPath& indexPath) const;
  Row* mutableRow(const IndexPath& indexPath);
  void clear();
  void enqueue(const std::shared_ptr<TableViewCell>& cell);
  // The row's height from the delegate or rowHeight, without a cell; an automatic row
  // stands at its estimate until it is measured.
  Row rowWithoutCell(TableViewDelegate* delegate, const IndexPath& indexPath);
  // Asks the data source for the row's cell and places it (measuring an automatic row
  // not yet measured); true when that changed the row's height.
  bool showRow(TableViewDataSource& source, const IndexPath& indexPath);
  // Gives the cells of rows that left the bounds back for reuse and asks for the rows
  // that came into them, until the heights measured on the way stop moving rows; tells
  // the delegate willDisplayCell for each row that came.
  void tileRows();
  // The rows whose place meets the bounds, in order.
  std::vector<IndexPath> rowsInBounds() const;
  // Places everything from the heights it has, top to bottom, and sets the content
  // size; from a row on, what stands above it keeps its place.
  void restack();
  void restackFrom(std::size_t section, std::size_t row);
  Rect rowFrame(const Row& row) const { return {0, row.y, bounds().width(), row.height}; }

  TableViewStyle style_;
  std::weak_ptr<TableViewDataSource> dataSource_;
  std::weak_ptr<TableViewDelegate> delegate_;
  std::shared_ptr<View> headerView_, footerView_;
  std::map<std::string, CellFactory> factories_;
  std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> reusable_;
  std::vector<Section> sections_;
  // The rows that have cells, in order.
  std::vector<IndexPath> shown_;
  std::optional<IndexPath> selected_;
  std::optional<IndexPath> touched_;
  // The subviews that are not rows (header and footer views, section headers, refresh
  // controls, anything added from outside), in the order they came.
  std::vector<View*> others_;
  bool placingRow_ = false;
  bool tiling_ = false;
  bool loaded_ = false;
  double loadedWidth_ = 0;
};

}  // namespace platform
