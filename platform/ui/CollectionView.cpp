/*
 * Lays out a scrolling grid in two stages: flow() turns the sizes held in items_ into frames, then
 * tileItems() matches cells to the frames that meet the bounds. reloadData() fills items_ and runs
 * both; a move of the bounds runs tileItems() alone, while a change of size waits for
 * layoutSubviews() to reload. shown_ lists the items whose cell is set, so code that sets or
 * clears a cell has to update it too. Data source and delegate calls may re-enter the collection,
 * which is why tiling_ stops nested tiling.
 */
#include "platform/ui/CollectionView.h"

#include <algorithm>

#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Nib.h"

namespace platform {

CollectionView::CollectionView(Rect frame, CollectionViewFlowLayout layout) : ScrollView(frame), layout_(layout) {}

void CollectionView::setDelegate(std::weak_ptr<CollectionViewDelegate> delegate) {
  CORV_ASSERT_MAIN_THREAD();
  delegate_ = delegate;
  ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate.lock()));
}

void CollectionView::registerClass(CellFactory factory, const std::string& reuseIdentifier) {
  CORV_ASSERT_MAIN_THREAD();
  factories_[reuseIdentifier] = std::move(factory);
}

void CollectionView::registerNib(const std::string& nibName, const std::string& reuseIdentifier) {
  CORV_ASSERT_MAIN_THREAD();
  factories_[reuseIdentifier] = [nibName](const std::string&) { return Nib::loadFirstOfType<CollectionViewCell>(nibName); };
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCellWithReuseIdentifier(
    const std::string& reuseIdentifier, const IndexPath&) {
  CORV_ASSERT_MAIN_THREAD();
  // The cell that began waiting last is taken first. prepareForReuse() runs on this path alone,
  // not for a newly made cell.
  auto& waiting = reusable_[reuseIdentifier];
  if (!waiting.empty()) {
    auto cell = waiting.back();
    waiting.pop_back();
    cell->prepareForReuse();
    return cell;
  }
  std::shared_ptr<CollectionViewCell> cell;
  if (auto factory = factories_.find(reuseIdentifier); factory != factories_.end())
    cell = factory->second(reuseIdentifier);
  else
    log("ui", "could not dequeue a cell with identifier " + reuseIdentifier +
                  " - register a nib or a class for the identifier");
  // Covers a missing registration as well as a factory that returned null, so the caller gets a
  // cell either way.
  if (!cell) cell = std::make_shared<CollectionViewCell>();
  // Without the identifier enqueue() would drop the cell instead of keeping it for reuse.
  cell->setReuseIdentifier(reuseIdentifier);
  return cell;
}

// Selection and highlight are cleared so that the next item to use the cell does not inherit them;
// showItem() sets the selection again from selected_.
void CollectionView::enqueue(const std::shared_ptr<CollectionViewCell>& cell) {
  cell->removeFromSuperview();
  cell->setSelected(false);
  cell->setHighlighted(false);
  if (!cell->reuseIdentifier().empty()) reusable_[cell->reuseIdentifier()].push_back(cell);
}

bool CollectionView::selfSizing() const {
  return layout_.estimatedItemSize.width > 0 && layout_.estimatedItemSize.height > 0;
}

// When self-sizing, the delegate's height is ignored: an estimate of 100x40 and a delegate size of
// 150x80 give 150x40, still to be measured. Otherwise one side of zero or less discards the whole
// size, so 80x0 becomes the layout's item size. The frame stays at the origin until flow() places
// it.
CollectionView::Item CollectionView::itemWithoutCell(CollectionViewDelegate* delegate, const IndexPath& ip) {
  Size size = delegate ? delegate->sizeForItemAtIndexPath(*this, ip) : Size{};
  Item it;
  if (selfSizing()) {
    size = {size.width > 0 ? size.width : layout_.estimatedItemSize.width, layout_.estimatedItemSize.height};
    it.measured = false;
  } else if (size.width <= 0 || size.height <= 0) {
    size = layout_.itemSize;
  }
  it.frame = {{0, 0}, size};
  return it;
}

bool CollectionView::showItem(CollectionViewDataSource& source, const IndexPath& ip) {
  auto cell = source.cellForItemAtIndexPath(*this, ip);
  if (!cell) {
    log("ui", "the collection's data source returned no cell for item " + std::to_string(ip.row));
    cell = std::make_shared<CollectionViewCell>();
  }
  // The data source may have reloaded the collection while it answered.
  Item* it = mutableItem(ip);
  if (!it) return false;
  bool moved = false;
  // The cell must have its final width before its height can be measured. An item estimated at
  // 100x40 that measures 100x64 returns true, and tileItems() then flows the items after it again.
  if (!it->measured) {
    const double width = it->frame.width();
    cell->setFrame({0, 0, width, layout_.estimatedItemSize.height});
    const Size size = cell->systemLayoutSizeFittingSize({width, 0});
    moved = size != it->frame.size;
    it->frame.size = size;
    it->measured = true;
  }
  it->cell = cell;
  cell->setFrame(it->frame);
  if (selected_ == ip) cell->setSelected(true);
  addSubview(cell);
  return moved;
}

void CollectionView::tileItems() {
  // A size that differs from the loaded one means the frames wrap at an outdated width or height,
  // so tiling is left to the reload in layoutSubviews().
  if (!loaded_ || tiling_ || loadedSize_ != bounds().size) return;
  // Holds the collection alive in case a callback releases its last other owner.
  auto keep = weak_from_this().lock();
  auto source = dataSource_.lock();
  tiling_ = true;
  std::vector<IndexPath> came;
  const auto inBounds = [this](const Item& it) {
    const Rect b = bounds();
    return it.frame.maxX() > b.minX() && it.frame.minX() < b.maxX() && it.frame.maxY() > b.minY() &&
           it.frame.minY() < b.maxY();
  };
  // A measured item moves those after it, which may bring others in or push them out;
  // an item is measured once, so the rounds end.
  for (int round = 0; round < 64; ++round) {
    std::vector<IndexPath> kept;
    for (const IndexPath& ip : shown_) {
      Item* it = mutableItem(ip);
      if (!it || !it->cell) continue;
      if (inBounds(*it)) {
        kept.push_back(ip);
        continue;
      }
      // An item that scrolls away under a finger can no longer be tapped by lifting it.
      if (touched_ == ip) touched_.reset();
      // The item must lose its cell here, since an item with a cell is not asked for again when it
      // comes back.
      auto cell = std::move(it->cell);
      enqueue(cell);
    }
    shown_ = std::move(kept);
    if (!source) break;
    bool moved = false;
    // Sizes and items are read afresh at each step, because showItem() calls the data source,
    // which may have replaced items_.
    for (std::size_t s = 0; s < items_.size(); ++s)
      for (std::size_t i = 0; i < items_[s].size(); ++i) {
        const IndexPath ip{static_cast<int>(s), static_cast<int>(i)};
        Item* it = mutableItem(ip);
        if (!it || it->cell || !inBounds(*it)) continue;
        moved = showItem(*source, ip) || moved;
        if (Item* shown = mutableItem(ip); !shown || !shown->cell) continue;
        shown_.insert(std::upper_bound(shown_.begin(), shown_.end(), ip), ip);
        came.push_back(ip);
      }
    if (!moved) break;
    // With a height of 200, spacing of 10 and one item per row estimated at 100, the third item
    // starts at 220 and is out. If the first two measure 40, it moves to 100 and the next round
    // brings it in.
    flow();
  }
  // Cleared before the delegate is told, so a scroll or reload from willDisplayCell can tile
  // again. Items that have lost their cell by then are skipped.
  tiling_ = false;
  if (auto delegate = delegate_.lock())
    for (const IndexPath& ip : came)
      if (auto cell = cellForItemAtIndexPath(ip)) delegate->willDisplayCell(*this, *cell, ip);
}

void CollectionView::reloadData() {
  CORV_ASSERT_MAIN_THREAD();
  auto keep = weak_from_this().lock();
  // The old cells go back first, so that the tiling below can dequeue them.
  for (const IndexPath& ip : shown_)
    if (Item* it = mutableItem(ip); it && it->cell) enqueue(it->cell);
  shown_.clear();
  items_.clear();
  selected_.reset();
  touched_.reset();
  // Both must be set before tileItems(), which does nothing on a collection not loaded at its
  // present size.
  loaded_ = true;
  loadedSize_ = bounds().size;
  auto source = dataSource_.lock();
  auto delegate = delegate_.lock();
  int sections = source ? source->numberOfSectionsInCollectionView(*this) : 0;
  for (int s = 0; s < sections; ++s) {
    std::vector<Item> section;
    int count = source->numberOfItemsInSection(*this, s);
    for (int i = 0; i < count; ++i) section.push_back(itemWithoutCell(delegate.get(), {s, i}));
    items_.push_back(std::move(section));
  }
  flow();
  tileItems();
}

// Rows that wrap at the width (vertical scrolling), or columns that wrap at the
// height (sideways): the same flow with the axes swapped.
void CollectionView::flow() {
  bool vertical = layout_.scrollDirection == CollectionViewScrollDirection::Vertical;
  auto major = [&](Size s) { return vertical ? s.height : s.width; };
  auto minor = [&](Size s) { return vertical ? s.width : s.height; };
  const EdgeInsets& in = layout_.sectionInset;
  double minorStart = vertical ? in.left : in.top;
  double minorLimit = minor(bounds().size) - (vertical ? in.right : in.bottom);
  double at = 0;
  for (auto& section : items_) {
    at += vertical ? in.top : in.left;
    double along = minorStart, lineExtent = 0;
    for (auto& it : section) {
      Size size = it.frame.size;
      // The first test keeps an item wider than the line from wrapping off a line it would start.
      // At a width of 320 without insets, items 100 wide spaced by 10 start at 0, 110 and 220; the
      // third ends exactly at 320 and fits, and the fourth wraps.
      if (along > minorStart && along + minor(size) > minorLimit) {
        at += lineExtent + layout_.minimumLineSpacing;
        along = minorStart;
        lineExtent = 0;
      }
      it.frame = vertical ? Rect{along, at, size.width, size.height} : Rect{at, along, size.width, size.height};
      if (it.cell) it.cell->setFrame(it.frame);
      along += minor(size) + layout_.minimumInteritemSpacing;
      lineExtent = std::max(lineExtent, major(size));
    }
    // Closes the last line, so the next section starts on a new one. An empty section still takes
    // up its insets.
    at += lineExtent + (vertical ? in.bottom : in.right);
  }
  setContentSize(vertical ? Size{bounds().width(), at} : Size{at, bounds().height()});
}

void CollectionView::reloadItemsAtIndexPaths(const std::vector<IndexPath>& indexPaths) {
  CORV_ASSERT_MAIN_THREAD();
  if (!loaded_) return;  // the first layout loads every item
  auto keep = weak_from_this().lock();
  auto source = dataSource_.lock();
  if (!source) return;
  // Counts are compared before anything changes, since index paths from a changed data source
  // would not match items_.
  bool sameCounts = source->numberOfSectionsInCollectionView(*this) == numberOfSections();
  for (int s = 0; sameCounts && s < numberOfSections(); ++s)
    sameCounts = source->numberOfItemsInSection(*this, s) == numberOfItemsInSection(s);
  if (!sameCounts) {
    log("ui", "the collection's data source changed its counts before an item reload; reloading every item");
    reloadData();
    return;
  }
  auto delegate = delegate_.lock();
  // The old cells stay in the collection while the new ones are asked for, so an item
  // gets a different cell; they then wait for reuse.
  std::vector<std::pair<IndexPath, std::shared_ptr<CollectionViewCell>>> old;
  for (const IndexPath& ip : indexPaths) {
    Item* it = mutableItem(ip);
    if (!it) {
      log("ui", "no item " + std::to_string(ip.row) + " in section " + std::to_string(ip.section) + " to reload");
      continue;
    }
    if (touched_ == ip) touched_.reset();
    // A reloaded item loses its selection, and the delegate is not told.
    if (selected_ == ip) {
      selected_.reset();
      if (it->cell) it->cell->setSelected(false);
    }
    Item fresh = itemWithoutCell(delegate.get(), ip);
    if (it->cell) {
      // Taking the cell out of both the item and shown_ makes tileItems() ask for a new one. A
      // path listed twice finds no cell the second time and skips this.
      old.emplace_back(ip, std::move(it->cell));
      shown_.erase(std::find(shown_.begin(), shown_.end(), ip));
    }
    *it = fresh;
  }
  flow();
  tileItems();
  // A data source that answered with the same cell for the item keeps it on screen; a cell that
  // has already left the collection is not queued again.
  for (auto& [ip, cell] : old)
    if (cellForItemAtIndexPath(ip) != cell && cell->superview() == this) enqueue(cell);
}

void CollectionView::setFrame(Rect frame) {
  ScrollView::setFrame(frame);
  tileItems();
}

void CollectionView::setBounds(Rect bounds) {
  ScrollView::setBounds(bounds);
  tileItems();
}

void CollectionView::layoutSubviews() {
  ScrollView::layoutSubviews();
  // Wrapping depends on the size, so a resize reloads everything, which also clears the selection.
  if (!loaded_ || loadedSize_ != bounds().size) reloadData();
}

int CollectionView::numberOfItemsInSection(int section) const {
  if (section < 0 || section >= numberOfSections()) return 0;
  return static_cast<int>(items_[static_cast<std::size_t>(section)].size());
}

const CollectionView::Item* CollectionView::item(const IndexPath& ip) const {
  if (ip.row < 0 || ip.row >= numberOfItemsInSection(ip.section)) return nullptr;
  return &items_[static_cast<std::size_t>(ip.section)][static_cast<std::size_t>(ip.row)];
}

// The pointer is good only until items_ is rebuilt, so look the item up again after a call that
// may reload.
CollectionView::Item* CollectionView::mutableItem(const IndexPath& ip) { return const_cast<Item*>(item(ip)); }

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(const IndexPath& ip) const {
  const Item* it = item(ip);
  return it ? it->cell : nullptr;
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) const {
  for (const IndexPath& ip : shown_)
    if (cellForItemAtIndexPath(ip).get() == &cell) return ip;
  return std::nullopt;
}

// Searches the items off screen too, in content coordinates; a point in the spacing or an inset
// gives nullopt.
std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point point) const {
  for (std::size_t s = 0; s < items_.size(); ++s)
    for (std::size_t i = 0; i < items_[s].size(); ++i)
      if (items_[s][i].frame.contains(point)) return IndexPath{static_cast<int>(s), static_cast<int>(i)};
  return std::nullopt;
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() const {
  std::vector<std::shared_ptr<CollectionViewCell>> out;
  for (const IndexPath& ip : shown_)
    if (auto cell = cellForItemAtIndexPath(ip)) out.push_back(std::move(cell));
  return out;
}

// Selecting from code tells the delegate nothing and ignores allowsSelection. A nullopt or unknown
// path just clears the selection; an item off screen is remembered and its cell marked when it
// appears.
void CollectionView::selectItemAtIndexPath(std::optional<IndexPath> ip, bool) {
  CORV_ASSERT_MAIN_THREAD();
  if (selected_) {
    if (auto cell = cellForItemAtIndexPath(*selected_)) cell->setSelected(false);
    selected_.reset();
  }
  if (!ip || !item(*ip)) return;
  selected_ = ip;
  if (auto cell = cellForItemAtIndexPath(*ip)) cell->setSelected(true);
}

void CollectionView::deselectItemAtIndexPath(const IndexPath& ip, bool) {
  if (auto cell = cellForItemAtIndexPath(ip)) cell->setSelected(false);
  if (selected_ == ip) selected_.reset();
}

std::vector<IndexPath> CollectionView::indexPathsForSelectedItems() const {
  if (selected_) return {*selected_};
  return {};
}

void CollectionView::tapItemAtIndexPath(const IndexPath& ip) {
  CORV_ASSERT_MAIN_THREAD();
  if (!allowsSelection || !item(ip)) return;
  auto keep = weak_from_this().lock();
  auto delegate = delegate_.lock();
  // A refusal leaves the earlier selection as it was. Tapping the selected item again skips the
  // deselection but still reports didSelect.
  if (delegate && !delegate->shouldSelectItemAtIndexPath(*this, ip)) return;
  if (selected_ && *selected_ != ip) {
    // Copied because deselecting resets selected_, and the delegate still needs the path.
    IndexPath old = *selected_;
    deselectItemAtIndexPath(old, false);
    if (delegate) delegate->didDeselectItemAtIndexPath(*this, old);
  }
  selected_ = ip;
  if (auto cell = cellForItemAtIndexPath(ip)) cell->setSelected(true);
  if (delegate) delegate->didSelectItemAtIndexPath(*this, ip);
}

void CollectionView::touchesBegan(const Touches& touches) {
  touched_ = indexPathForItemAtPoint(touches.front().locationInView(this));
  if (touched_)
    if (auto cell = cellForItemAtIndexPath(*touched_)) cell->setHighlighted(true);
}

void CollectionView::touchesEnded(const Touches& touches) {
  // Taken and cleared first, so callbacks from the tap find no touch in progress.
  auto touched = touched_;
  touched_.reset();
  if (!touched) return;
  if (auto cell = cellForItemAtIndexPath(*touched)) cell->setHighlighted(false);
  // Only the start and end items are compared, so a finger may stray and return and still tap.
  if (indexPathForItemAtPoint(touches.front().locationInView(this)) == touched) tapItemAtIndexPath(*touched);
}

void CollectionView::touchesCancelled(const Touches&) {
  if (touched_)
    if (auto cell = cellForItemAtIndexPath(*touched_)) cell->setHighlighted(false);
  touched_.reset();
}

}  // namespace platform
