/*
 * Knows the height and position of each row but asks for cells just for the rows within its
 * bounds. reloadData reads counts and heights from the data source and delegate, restack stacks
 * the rows, and tileRows then gives cells to rows that came into view and puts those of rows that
 * left on the reuse lists. Frame and bounds changes tile again; a new width waits for
 * layoutSubviews, which reloads. sections_ holds the rows and shown_ the sorted index paths of
 * those with cells, so the two must change together.
 */
#include "platform/ui/TableView.h"

#include <algorithm>
#include <iterator>

#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Label.h"
#include "platform/ui/Nib.h"

namespace platform {

namespace {
constexpr double kTitledHeaderHeight = 28;
}

TableView::TableView(Rect frame, TableViewStyle style) : ScrollView(frame), style_(style) {
  alwaysBounceVertical = true;
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
  CORV_ASSERT_MAIN_THREAD();
  delegate_ = delegate;
  // The same object serves as the scroll delegate in the base class, so it gets scrolling
  // callbacks as well as row callbacks.
  ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate.lock()));
}

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
  CORV_ASSERT_MAIN_THREAD();
  if (headerView_) headerView_->removeFromSuperview();
  headerView_ = std::move(view);
  // Before the first load the view is just stored and reloadData adds it later. Afterwards a full
  // reload is needed because its height moves the rows, and this also clears the selection.
  if (loaded_) reloadData();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
  CORV_ASSERT_MAIN_THREAD();
  if (footerView_) footerView_->removeFromSuperview();
  footerView_ = std::move(view);
  if (loaded_) reloadData();
}

void TableView::registerClass(CellFactory factory, const std::string& reuseIdentifier) {
  CORV_ASSERT_MAIN_THREAD();
  factories_[reuseIdentifier] = std::move(factory);
}

void TableView::registerNib(const std::string& nibName, const std::string& reuseIdentifier) {
  CORV_ASSERT_MAIN_THREAD();
  factories_[reuseIdentifier] = [nibName](const std::string&) { return Nib::loadFirstOfType<TableViewCell>(nibName); };
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& reuseIdentifier) {
  CORV_ASSERT_MAIN_THREAD();
  auto& waiting = reusable_[reuseIdentifier];
  if (!waiting.empty()) {
    // The cell put away last comes back first. prepareForReuse runs for reused cells, not for ones
    // a factory has just made.
    auto cell = waiting.back();
    waiting.pop_back();
    cell->prepareForReuse();
    return cell;
  }
  auto factory = factories_.find(reuseIdentifier);
  if (factory == factories_.end()) return nullptr;
  auto cell = factory->second(reuseIdentifier);
  // enqueue files a cell by its identifier, so one made without it, such as a nib's, would not be
  // found for reuse.
  if (cell) cell->setReuseIdentifier(reuseIdentifier);
  return cell;
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& reuseIdentifier,
                                                                            const IndexPath&) {
  CORV_ASSERT_MAIN_THREAD();
  if (auto cell = dequeueReusableCellWithIdentifier(reuseIdentifier)) return cell;
  log("ui", "unable to dequeue a cell with identifier " + reuseIdentifier +
                " - register a nib or a class for the identifier");
  // Unlike the overload without an index path, this one does not return nullptr: a plain cell
  // stands in when the identifier is unknown or its factory fails. It carries the identifier and
  // so joins that reuse list later.
  return std::make_shared<TableViewCell>(TableViewCellStyle::Default, reuseIdentifier);
}

void TableView::enqueue(const std::shared_ptr<TableViewCell>& cell) {
  cell->removeFromSuperview();
  // The state belongs to the row the cell is leaving; cleared here, it does not show on the next
  // row that takes the cell. A cell without an identifier is not kept for reuse.
  cell->setSelected(false, false);
  cell->setHighlighted(false, false);
  if (!cell->reuseIdentifier().empty()) reusable_[cell->reuseIdentifier()].push_back(cell);
}

// The cells are reached through shown_ and their rows, so they are put away before either list is
// emptied. The table's own header and footer views are left in place; the selection and the
// current touch are forgotten.
void TableView::clear() {
  for (auto& section : sections_)
    for (auto* v : {&section.header, &section.footer})
      if (*v) (*v)->removeFromSuperview();
  for (const IndexPath& ip : shown_)
    if (Row* r = mutableRow(ip); r && r->cell) enqueue(r->cell);
  shown_.clear();
  sections_.clear();
  selected_.reset();
  touched_.reset();
}

TableView::Row TableView::rowWithoutCell(TableViewDelegate* delegate, const IndexPath& ip) {
  // Self-sizing rows wait at the table's estimate, or at a standard row's height.
  constexpr double kDefaultEstimatedRowHeight = 44;
  double asked = delegate ? delegate->heightForRowAtIndexPath(*this, ip) : -1;
  Row r;
  // An automatic row starts at an estimate and counts as unmeasured until showRow measures its
  // cell. Otherwise an answer of 0 or more is used as it is, and a negative one falls back to the
  // table's rowHeight. A delegate answer of 60 gives 60; an automatic row with an estimate of 0
  // gives 44.
  r.automatic = asked == automaticDimension || (asked < 0 && rowHeight == automaticDimension);
  r.measured = !r.automatic;
  r.height = r.automatic  ? (estimatedRowHeight > 0 ? estimatedRowHeight : kDefaultEstimatedRowHeight)
             : asked >= 0 ? asked
                          : rowHeight;
  // A negative height would make later rows start above earlier ones and break the binary searches
  // over the rows.
  r.height = std::max(r.height, 0.0);
  return r;
}

// Returns true when measuring changed the row's height; the caller must then restack the rows
// below. An estimate of 44 measured as 70 returns true, and the rows below have to move down by
// 26.
bool TableView::showRow(TableViewDataSource& source, const IndexPath& ip) {
  auto cell = source.cellForRowAtIndexPath(*this, ip);
  if (!cell) {
    log("ui", "the table's data source returned no cell for row " + std::to_string(ip.row) + " of section " +
                  std::to_string(ip.section));
    cell = std::make_shared<TableViewCell>();
  }
  // The data source may have reloaded the table or changed its rows while it answered.
  Row* r = mutableRow(ip);
  if (!r) return false;
  double width = bounds().width();
  bool moved = false;
  if (r->automatic && !r->measured) {
    double h = std::max(cell->systemLayoutSizeFittingSize({width, 0}).height, 0.0);
    moved = h != r->height;
    r->height = h;
    r->measured = true;
  }
  r->cell = cell;
  cell->setFrame(rowFrame(*r));
  // The selection is kept by index path, so a selected row that was scrolled away looks selected
  // again when it gets a new cell.
  if (selected_ == ip) cell->setSelected(true, false);
  // The flag tells didAddSubview that this subview is a row's cell and must not go into others_.
  placingRow_ = true;
  addSubview(cell);
  placingRow_ = false;
  return moved;
}

std::vector<IndexPath> TableView::rowsInBounds() const {
  std::vector<IndexPath> out;
  const Rect b = bounds();
  if (b.height() <= 0) return out;
  const double top = b.minY(), bottom = b.maxY();
  // With rows 44 high starting at 0 and bounds from 44 to 132, row 0 ends exactly at the top and
  // is left out, rows 1 and 2 are taken, and row 3 starts at the bottom and is left out. The paths
  // come out sorted, which the binary searches in tileRows need.
  for (std::size_t s = 0; s < sections_.size(); ++s) {
    const auto& rows = sections_[s].rows;
    // The first row that ends below the top (or, of no height, starts at it), then on
    // while rows start above the bottom.
    auto it = std::lower_bound(rows.begin(), rows.end(), top,
                               [](const Row& r, double y) { return r.height > 0 ? r.maxY() <= y : r.y < y; });
    for (; it != rows.end() && it->y < bottom; ++it)
      out.push_back({static_cast<int>(s), static_cast<int>(it - rows.begin())});
  }
  return out;
}

void TableView::tileRows() {
  // tiling_ stops a nested call, since the data source or the restacking below may change the
  // bounds. A width other than the loaded one means the heights are out of date, so tiling waits
  // for the reload in layoutSubviews.
  if (!loaded_ || tiling_ || loadedWidth_ != bounds().width()) return;
  // Keeps the table alive while the data source and delegate run, as either may drop the last
  // other reference.
  auto keep = weak_from_this().lock();
  auto source = dataSource_.lock();
  tiling_ = true;
  std::vector<IndexPath> came;
  // Each round that measures a row moves the rows below it, which may bring others in
  // or push them out; a row is measured once, so the rounds end.
  for (int round = 0; round < 64; ++round) {
    std::vector<IndexPath> wanted = rowsInBounds();
    // The rows that left give their cells back first, so the rows that came reuse them.
    for (const IndexPath& ip : shown_) {
      if (std::binary_search(wanted.begin(), wanted.end(), ip)) continue;
      Row* r = mutableRow(ip);
      if (!r || !r->cell) continue;
      // A touch is forgotten when its row leaves, so lifting the finger later does not select that
      // row.
      if (touched_ == ip) touched_.reset();
      auto cell = std::move(r->cell);
      enqueue(cell);
    }
    std::vector<IndexPath> kept;
    for (const IndexPath& ip : shown_)
      if (std::binary_search(wanted.begin(), wanted.end(), ip)) kept.push_back(ip);
    shown_ = std::move(kept);
    // Without a data source, rows that left still give up their cells but no new ones are asked
    // for.
    if (!source) break;
    std::optional<IndexPath> firstMoved;
    for (const IndexPath& ip : wanted) {
      // An earlier cell request in this round may have changed the rows, so each path is looked up
      // again instead of being taken for granted.
      Row* r = mutableRow(ip);
      if (!r || r->cell) continue;
      bool moved = showRow(*source, ip);
      if (!mutableRow(ip) || !mutableRow(ip)->cell) continue;
      // Inserting at the upper bound keeps shown_ sorted when a row comes in above those already
      // shown.
      shown_.insert(std::upper_bound(shown_.begin(), shown_.end(), ip), ip);
      came.push_back(ip);
      // The topmost row whose height changed is enough: what lies above it has not moved.
      if (moved && (!firstMoved || ip < *firstMoved)) firstMoved = ip;
    }
    if (!firstMoved) break;
    // The measured row keeps its own top and already has its new height, so stacking resumes one
    // below it. If row 3 grew, row 4 is the first to move.
    restackFrom(static_cast<std::size_t>(firstMoved->section), static_cast<std::size_t>(firstMoved->row) + 1);
  }
  // Cleared before the delegate is told, so a scroll or reload made from willDisplayCell can tile
  // again. Each cell is looked up afresh there, because an earlier callback may have taken it
  // away.
  tiling_ = false;
  if (auto delegate = delegate_.lock())
    for (const IndexPath& ip : came)
      if (auto cell = cellForRowAtIndexPath(ip)) delegate->willDisplayCell(*this, *cell, ip);
}

void TableView::reloadData() {
  CORV_ASSERT_MAIN_THREAD();
  auto keep = weak_from_this().lock();
  clear();
  loaded_ = true;
  double width = bounds().width();
  // Remembers the width the heights belong to; tileRows and layoutSubviews compare the bounds with
  // it.
  loadedWidth_ = width;
  if (headerView_) addSubview(headerView_);
  auto source = dataSource_.lock();
  auto delegate = delegate_.lock();
  int sectionCount = source ? source->numberOfSectionsInTableView(*this) : 0;
  auto sectionView = [&](std::shared_ptr<View> view, const std::string& title, double asked, double fallback,
                         double& height) {
    if (!view && !title.empty()) {
      auto label = std::make_shared<Label>();
      label->setText(title);
      view = label;
    }
    // A delegate height of 0 or more wins, and 0 keeps the view out of the table. Next comes the
    // view's own frame height, then 28 for a titled section, then the table's default.
    height = asked >= 0 ? asked : view && view->frame().height() > 0 ? view->frame().height()
                                  : !title.empty()                     ? kTitledHeaderHeight
                                                                       : fallback;
    if (view && height > 0) addSubview(view);
    return view;
  };
  for (int s = 0; s < sectionCount; ++s) {
    Section section;
    section.header = sectionView(delegate ? delegate->viewForHeaderInSection(*this, s) : nullptr,
                                 source->titleForHeaderInSection(*this, s),
                                 delegate ? delegate->heightForHeaderInSection(*this, s) : -1, sectionHeaderHeight,
                                 section.headerHeight);
    int rows = source->numberOfRowsInSection(*this, s);
    // A negative count would turn into a huge size here, so it is treated as 0, and the loop below
    // then adds no rows.
    section.rows.reserve(static_cast<std::size_t>(std::max(rows, 0)));
    // Just heights are asked for at this point. Cells wait for tileRows, so a long table does not
    // build one for each row.
    for (int r = 0; r < rows; ++r) section.rows.push_back(rowWithoutCell(delegate.get(), {s, r}));
    section.footer = sectionView(delegate ? delegate->viewForFooterInSection(*this, s) : nullptr,
                                 source->titleForFooterInSection(*this, s),
                                 delegate ? delegate->heightForFooterInSection(*this, s) : -1, sectionFooterHeight,
                                 section.footerHeight);
    sections_.push_back(std::move(section));
  }
  if (footerView_) addSubview(footerView_);
  // Tiling finds rows by their positions, so they must be stacked first.
  restack();
  tileRows();
}

void TableView::restack() { restackFrom(0, 0); }

void TableView::restackFrom(std::size_t fromSection, std::size_t fromRow) {
  if (fromSection >= sections_.size()) fromSection = 0, fromRow = 0;
  if (fromRow > sections_[fromSection].rows.size()) fromRow = sections_[fromSection].rows.size();
  // Only a row with a row above it in its section starts part-way: anything else
  // places the whole table again.
  if (fromRow == 0) fromSection = 0;
  double width = bounds().width();
  double y = 0;
  auto place = [&](const std::shared_ptr<View>& view, double height) {
    if (view && height > 0) view->setFrame({0, y, width, height});
    y += height;
  };
  // The row above the start has not moved, so its bottom edge is where stacking resumes. A start
  // one past the section's last row goes on with the section footer.
  if (fromRow > 0) {
    y = sections_[fromSection].rows[fromRow - 1].maxY();
  } else if (headerView_) {
    headerView_->setFrame({0, 0, width, headerView_->frame().height()});
    y = headerView_->frame().height();
  }
  for (std::size_t s = fromSection; s < sections_.size(); ++s) {
    Section& section = sections_[s];
    const std::size_t first = s == fromSection ? fromRow : 0;
    if (first == 0) place(section.header, section.headerHeight);
    for (std::size_t r = first; r < section.rows.size(); ++r) {
      Row& row = section.rows[r];
      // Rows without a cell get a position too, since hit testing, scrolling and tiling search by
      // it.
      row.y = y;
      if (row.cell) row.cell->setFrame(rowFrame(row));
      y += row.height;
    }
    place(section.footer, section.footerHeight);
  }
  if (footerView_) {
    footerView_->setFrame({0, y, width, footerView_->frame().height()});
    y += footerView_->frame().height();
  }
  // The running y now includes the footer view even when stacking began part-way, so it is the
  // full content height.
  setContentSize({width, y});
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation) {
  CORV_ASSERT_MAIN_THREAD();
  if (!loaded_) return;  // the first layout loads every row
  auto keep = weak_from_this().lock();
  auto source = dataSource_.lock();
  if (!source) return;
  // The given paths name the same rows only while the counts agree. If a section grew from 3 rows
  // to 4, replacing single rows would leave the table one short, so it reloads in full.
  bool sameCounts = source->numberOfSectionsInTableView(*this) == numberOfSections();
  for (int s = 0; sameCounts && s < numberOfSections(); ++s)
    sameCounts = source->numberOfRowsInSection(*this, s) == numberOfRowsInSection(s);
  if (!sameCounts) {
    log("ui", "the table's data source changed its counts before a row reload; reloading every row");
    reloadData();
    return;
  }
  auto delegate = delegate_.lock();
  // The old cells stay in the table while the new ones are asked for, so a row gets a
  // different cell; they then wait for reuse.
  std::vector<std::pair<IndexPath, std::shared_ptr<TableViewCell>>> old;
  for (const IndexPath& ip : indexPaths) {
    Row* r = mutableRow(ip);
    if (!r) {
      log("ui", "no row " + std::to_string(ip.row) + " in section " + std::to_string(ip.section) + " to reload");
      continue;
    }
    if (touched_ == ip) touched_.reset();
    // Reloading a selected row clears its selection without telling the delegate.
    if (selected_ == ip) {
      selected_.reset();
      if (r->cell) r->cell->setSelected(false, false);
    }
    Row fresh = rowWithoutCell(delegate.get(), ip);
    // A path given twice finds no cell the second time, so it is not erased from shown_ again. The
    // erase relies on a row with a cell being listed there.
    if (r->cell) {
      old.emplace_back(ip, std::move(r->cell));
      shown_.erase(std::find(shown_.begin(), shown_.end(), ip));
    }
    *r = fresh;
  }
  // New heights may move rows anywhere below, and the new rows have no position yet, so stacking
  // must come before tiling.
  restack();
  tileRows();
  // The data source may hand back the very cell the row had, which must then stay. A cell that is
  // no longer in the table is left alone.
  for (auto& [ip, cell] : old)
    if (cellForRowAtIndexPath(ip) != cell && cell->superview() == this) enqueue(cell);
}

void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation) {
  CORV_ASSERT_MAIN_THREAD();
  if (!loaded_) return;  // the first layout loads every row
  auto keep = weak_from_this().lock();
  auto source = dataSource_.lock();
  if (!source) return;
  std::vector<IndexPath> added(indexPaths);
  // Sorting puts the topmost insertion first, and duplicates are dropped so that a path given
  // twice counts as one new row.
  std::sort(added.begin(), added.end());
  added.erase(std::unique(added.begin(), added.end()), added.end());
  bool fits = source->numberOfSectionsInTableView(*this) == numberOfSections();
  for (int s = 0; fits && s < numberOfSections(); ++s) {
    const auto inSection = std::count_if(added.begin(), added.end(), [s](const IndexPath& ip) { return ip.section == s; });
    // Paths use the numbering after the insertion. A section of 3 rows given new rows 1 and 4 must
    // now report 5, and row 4 is the highest that fits.
    const int expected = numberOfRowsInSection(s) + static_cast<int>(inSection);
    fits = source->numberOfRowsInSection(*this, s) == expected;
    // Each new row must land inside its section as it will be.
    for (const IndexPath& ip : added)
      if (ip.section == s && (ip.row < 0 || ip.row >= expected)) fits = false;
  }
  // The loop above visits existing sections, so paths naming another section have to be caught
  // here.
  for (const IndexPath& ip : added)
    if (ip.section < 0 || ip.section >= numberOfSections()) fits = false;
  if (!fits) {
    log("ui", "the table's data source does not count the inserted rows; reloading every row");
    reloadData();
    return;
  }
  if (added.empty()) return;
  // The touched path could name another row after the insertion, so the touch is dropped and
  // selects nothing when it ends.
  touched_.reset();
  auto delegate = delegate_.lock();
  // In ascending order each row goes in where it will stand, with those before it in place.
  for (const IndexPath& ip : added) {
    auto& rows = sections_[static_cast<std::size_t>(ip.section)].rows;
    rows.insert(rows.begin() + ip.row, rowWithoutCell(delegate.get(), ip));
    auto shiftDown = [&ip](IndexPath& other) {
      if (other.section == ip.section && other.row >= ip.row) ++other.row;
    };
    // Selection and shown cells follow their rows: with row 2 selected, an insertion at row 1
    // makes it row 3. Paths at or below the insertion in that section move by one together, so
    // shown_ stays sorted.
    if (selected_) shiftDown(*selected_);
    for (IndexPath& shown : shown_) shiftDown(shown);
  }
  // The first added path is the topmost, and rows above it keep their place.
  restackFrom(static_cast<std::size_t>(added.front().section), static_cast<std::size_t>(added.front().row));
  tileRows();
}

void TableView::setFrame(Rect frame) {
  ScrollView::setFrame(frame);
  tileRows();
}

void TableView::setBounds(Rect bounds) {
  ScrollView::setBounds(bounds);
  // New bounds may bring other rows into view. If the width changed too, tileRows does nothing and
  // the next layout reloads.
  tileRows();
}

void TableView::layoutSubviews() {
  ScrollView::layoutSubviews();
  // The first layout loads the table. A later change of width reloads it, because self-sizing rows
  // were measured at the old width.
  if (!loaded_ || loadedWidth_ != bounds().width()) reloadData();
}

int TableView::numberOfRowsInSection(int section) const {
  // Giving 0 for an unknown section lets row() turn away a bad section with the same test as a bad
  // row.
  if (section < 0 || section >= numberOfSections()) return 0;
  return static_cast<int>(sections_[static_cast<std::size_t>(section)].rows.size());
}

const TableView::Row* TableView::row(const IndexPath& ip) const {
  if (ip.row < 0 || ip.row >= numberOfRowsInSection(ip.section)) return nullptr;
  return &sections_[static_cast<std::size_t>(ip.section)].rows[static_cast<std::size_t>(ip.row)];
}

TableView::Row* TableView::mutableRow(const IndexPath& ip) { return const_cast<Row*>(row(ip)); }

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& ip) const {
  const Row* r = row(ip);
  return r ? r->cell : nullptr;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
  // Just rows with cells are searched, so a cell waiting for reuse has no index path.
  for (const IndexPath& ip : shown_)
    if (cellForRowAtIndexPath(ip).get() == &cell) return ip;
  return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point) const {
  // Rows are stacked top to bottom, so the row under the point is the last one that
  // starts at or above it.
  for (std::size_t s = 0; s < sections_.size(); ++s) {
    const auto& rows = sections_[s].rows;
    // With rows starting at 0, 44 and 88 and y at 50, the first row starting below the point is
    // row 2, so row 1 is the candidate.
    auto after =
        std::upper_bound(rows.begin(), rows.end(), point.y, [](double y, const Row& row) { return y < row.y; });
    if (after == rows.begin()) continue;
    const Row& candidate = *std::prev(after);
    // The candidate may end above the point, as when the point is over a section footer, so its
    // frame has the last word.
    if (rowFrame(candidate).contains(point))
      return IndexPath{static_cast<int>(s), static_cast<int>(std::prev(after) - rows.begin())};
  }
  return std::nullopt;
}

void TableView::didAddSubview(View* subview) {
  ScrollView::didAddSubview(subview);
  // Collects the subviews that are not row cells, in the order they were added; hitTest goes
  // through them backwards.
  if (!placingRow_) others_.push_back(subview);
}

void TableView::willRemoveSubview(View* subview) {
  ScrollView::willRemoveSubview(subview);
  // others_ holds plain pointers, so an entry has to go when its view leaves. Row cells are not in
  // the list and are simply not found.
  auto it = std::find(others_.begin(), others_.end(), subview);
  if (it != others_.end()) others_.erase(it);
}

View* TableView::hitTest(Point point) {
  // A hidden, disabled or nearly transparent table takes no touches, nor do its subviews through
  // it.
  if (isHidden() || !isUserInteractionEnabled() || alpha() < 0.01 || !pointInside(point)) return nullptr;
  // What is not a row lies beside the rows or over them (added later), so it is asked
  // first, newest first.
  auto others = others_;
  for (auto it = others.rbegin(); it != others.rend(); ++it)
    if (View* hit = hitTestSubview(**it, point)) return hit;
  if (auto ip = indexPathForRowAtPoint(point))
    if (auto cell = cellForRowAtIndexPath(*ip))
      if (View* hit = hitTestSubview(*cell, point)) return hit;
  return this;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const {
  std::vector<std::shared_ptr<TableViewCell>> out;
  // shown_ is sorted, so the cells come out from top to bottom.
  for (const IndexPath& ip : shown_)
    if (auto cell = cellForRowAtIndexPath(ip)) out.push_back(std::move(cell));
  return out;
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& ip) const {
  const Row* r = row(ip);
  return r ? rowFrame(*r) : Rect{};
}

void TableView::selectRowAtIndexPath(std::optional<IndexPath> ip, bool animated, TableViewScrollPosition position) {
  CORV_ASSERT_MAIN_THREAD();
  // The old selection is cleared first, so nullopt or an unknown row just deselects. Selecting
  // from code does not call the delegate's selection methods, unlike a tap.
  if (selected_) {
    if (auto cell = cellForRowAtIndexPath(*selected_)) cell->setSelected(false, animated);
    selected_.reset();
  }
  if (!ip || !row(*ip)) return;
  // The row may be off screen and have no cell; showRow then marks it selected when it comes into
  // view.
  selected_ = ip;
  if (auto cell = cellForRowAtIndexPath(*ip)) cell->setSelected(true, animated);
  if (position != TableViewScrollPosition::None) scrollToRowAtIndexPath(*ip, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& ip, bool animated) {
  if (auto cell = cellForRowAtIndexPath(ip)) cell->setSelected(false, animated);
  if (selected_ == ip) selected_.reset();
}

void TableView::scrollToRowAtIndexPath(const IndexPath& ip, TableViewScrollPosition position, bool animated) {
  CORV_ASSERT_MAIN_THREAD();
  if (!row(ip)) return;
  // Rows measured on the way in may move the row, so the table scrolls again until it
  // stands where it was asked to (each round measures rows, which happens once).
  for (int round = 0; round < 8; ++round) {
    const Point before = contentOffset();
    const Rect rowRect = rectForRowAtIndexPath(ip);
    // Only the first move animates; the others correct it at once.
    const bool animate = animated && round == 0;
    double h = bounds().height();
    // For a row from 880 to 924 in bounds 600 high, the top position gives 880, the middle 902 -
    // 300 = 602 and the bottom 924 - 600 = 324.
    double y = rowRect.minY();
    if (position == TableViewScrollPosition::Middle) y = rowRect.midY() - h / 2;
    if (position == TableViewScrollPosition::Bottom) y = rowRect.maxY() - h;
    if (position == TableViewScrollPosition::None) {
      scrollRectToVisible(rowRect, animate);
    } else {
      Point lo = minimumContentOffset(), hi = maximumContentOffset();
      // The target is held within the resting range, so a row near the end stops lower than asked
      // rather than leaving empty space below the content.
      setContentOffset({contentOffset().x, std::clamp(y, lo.y, hi.y)}, animate);
    }
    // Settled when neither the offset nor the row's frame changed in this round.
    if (contentOffset() == before && rectForRowAtIndexPath(ip) == rowRect) return;
  }
}

void TableView::tapRowAtIndexPath(const IndexPath& ip) {
  CORV_ASSERT_MAIN_THREAD();
  if (!allowsSelection || !row(ip)) return;
  auto keep = weak_from_this().lock();
  auto delegate = delegate_.lock();
  // The delegate can refuse with nullopt or name another row. The answer is checked again because
  // it may name a missing row, or the delegate may have changed the table.
  std::optional<IndexPath> target = delegate ? delegate->willSelectRowAtIndexPath(*this, ip) : ip;
  if (!target || !row(*target)) return;
  // Tapping the selected row again skips the deselection, but the delegate still hears didSelect.
  if (selected_ && *selected_ != *target) {
    IndexPath old = *selected_;
    deselectRowAtIndexPath(old, false);
    if (delegate) delegate->didDeselectRowAtIndexPath(*this, old);
  }
  selected_ = target;
  if (auto cell = cellForRowAtIndexPath(*target)) cell->setSelected(true, false);
  if (delegate) delegate->didSelectRowAtIndexPath(*this, *target);
}

void TableView::touchesBegan(const Touches& touches) {
  // Just the first touch is followed. The row is remembered even when selection is off, in which
  // case it is not highlighted.
  touched_ = indexPathForRowAtPoint(touches.front().locationInView(this));
  if (touched_ && allowsSelection)
    if (auto cell = cellForRowAtIndexPath(*touched_)) cell->setHighlighted(true, false);
}

void TableView::touchesEnded(const Touches& touches) {
  auto touched = touched_;
  // Cleared before the tap is handled, since the delegate may reload the table from there.
  touched_.reset();
  if (!touched) return;
  if (auto cell = cellForRowAtIndexPath(*touched)) cell->setHighlighted(false, false);
  // The finger must lift over the row it went down on; lifting over another row or outside the
  // rows selects nothing.
  if (indexPathForRowAtPoint(touches.front().locationInView(this)) == touched) tapRowAtIndexPath(*touched);
}

void TableView::touchesCancelled(const Touches&) {
  // A cancelled touch takes the highlight away and does not count as a tap.
  if (touched_)
    if (auto cell = cellForRowAtIndexPath(*touched_)) cell->setHighlighted(false, false);
  touched_.reset();
}

}  // namespace platform
