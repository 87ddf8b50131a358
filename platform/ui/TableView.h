// TableView: a scrolling list of rows in sections, built from its data source. A
// reload asks the data source for every row's cell at once (the cells of the last
// load wait for reuse under their reuse identifiers) and stacks header view, section
// headers, rows, section footers and footer view; reloading chosen rows asks for
// those rows alone and restacks the rest as they are. A row's height is the
// delegate's, else rowHeight; automaticDimension makes it the height the cell's
// content needs at the table's width. Every row is built, so estimatedRowHeight only
// stands for what the system would guess. A table that was never loaded loads on its
// first layout. A player's tap on a row (not on a control in it, and not a
// drag) asks the delegate's willSelect, deselects the old row and tells didSelect.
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
  // Asks the data source again for these rows' cells (and heights) only; the other
  // rows keep their cells and move to make room. Rows the table does not show are
  // skipped, and a data source whose counts changed gets a full reload.
  void reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths,
                              TableViewRowAnimation animation = TableViewRowAnimation::None);
  // Builds the cells of these new rows only (the data source already counts them) and
  // moves the rows after them down; rows added at the end of a long list cost only
  // themselves. A data source whose counts do not grow by exactly these rows gets a
  // full reload.
  void insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths,
                              TableViewRowAnimation animation = TableViewRowAnimation::None);
  int numberOfSections() const { return static_cast<int>(sections_.size()); }
  int numberOfRowsInSection(int section) const;
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath) const;
  std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
  std::optional<IndexPath> indexPathForRowAtPoint(Point point) const;
  std::vector<std::shared_ptr<TableViewCell>> visibleCells() const;
  Rect rectForRowAtIndexPath(const IndexPath& indexPath) const;

  // In code: no delegate calls.
  void selectRowAtIndexPath(std::optional<IndexPath> indexPath, bool animated, TableViewScrollPosition position);
  void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);
  std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
  void scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);
  // What a player's tap on the row does.
  void tapRowAtIndexPath(const IndexPath& indexPath);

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
  struct Row {
    std::shared_ptr<TableViewCell> cell;
    Rect frame;
  };
  struct Section {
    std::shared_ptr<View> header, footer;
    double headerHeight = 0, footerHeight = 0;
    std::vector<Row> rows;
  };
  const Row* row(const IndexPath& indexPath) const;
  void clear();
  void enqueue(const std::shared_ptr<TableViewCell>& cell);
  // The data source's cell for the row, placed in the table with its height.
  Row buildRow(TableViewDataSource& source, TableViewDelegate* delegate, const IndexPath& indexPath);
  // Places everything from the heights it has, top to bottom, and sets the content
  // size; from a row on, what stands above it keeps its place.
  void restack();
  void restackFrom(std::size_t section, std::size_t row);

  TableViewStyle style_;
  std::weak_ptr<TableViewDataSource> dataSource_;
  std::weak_ptr<TableViewDelegate> delegate_;
  std::shared_ptr<View> headerView_, footerView_;
  std::map<std::string, CellFactory> factories_;
  std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> reusable_;
  std::vector<Section> sections_;
  std::optional<IndexPath> selected_;
  std::optional<IndexPath> touched_;
  // The subviews that are not rows (header and footer views, section headers, refresh
  // controls, anything added from outside), in the order they came.
  std::vector<View*> others_;
  bool placingRow_ = false;
  bool loaded_ = false;
  double loadedWidth_ = 0;
};

}  // namespace platform
