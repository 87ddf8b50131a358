// CollectionView: a scrolling grid of items in sections, placed by a flow layout
// (rows that wrap, or columns when it scrolls sideways). Only the items inside the
// collection's bounds have cells, as on the phone: a reload places every item from its
// size but asks the data source for the cells of the items on screen alone, and as the
// collection scrolls (or is resized) an item that leaves the bounds gives its cell back
// to wait for reuse under its reuse identifier, and one that comes into them (again) is
// asked for through cellForItemAtIndexPath. So cellForItemAtIndexPath here answers
// nullptr for an item off screen. Reloading chosen items asks for those items alone
// and flows the rest again as they are. With an estimated item size, items size
// themselves: the estimate's width (or the delegate's), the height their content needs
// at it, measured when the item first comes on screen (until then it stands at the
// estimate). A collection that was never loaded loads on its first layout. A player's
// tap on an item asks shouldSelect, deselects the old item (single selection) and
// tells didSelect; the selection belongs to the item, not to the cell that shows it.
// Data source and delegate are held weakly; the delegate is the scroll delegate too.
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"

namespace platform {

class CollectionView;

class CollectionViewDataSource {
 public:
  virtual ~CollectionViewDataSource() = default;
  virtual int numberOfSectionsInCollectionView(CollectionView&) { return 1; }
  virtual int numberOfItemsInSection(CollectionView&, int section) = 0;
  virtual std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView&, const IndexPath&) = 0;
};

class CollectionViewDelegate : public ScrollViewDelegate {
 public:
  // A zero size means the layout's item size.
  virtual Size sizeForItemAtIndexPath(CollectionView&, const IndexPath&) { return {}; }
  virtual void willDisplayCell(CollectionView&, CollectionViewCell&, const IndexPath&) {}
  virtual bool shouldSelectItemAtIndexPath(CollectionView&, const IndexPath&) { return true; }
  virtual void didSelectItemAtIndexPath(CollectionView&, const IndexPath&) {}
  virtual void didDeselectItemAtIndexPath(CollectionView&, const IndexPath&) {}
};

enum class CollectionViewScrollDirection { Vertical = 0, Horizontal = 1 };

struct CollectionViewFlowLayout {
  Size itemSize{50, 50};
  // Non-zero: items size themselves from their content (see above).
  Size estimatedItemSize;
  double minimumLineSpacing = 10;
  double minimumInteritemSpacing = 10;
  EdgeInsets sectionInset;
  CollectionViewScrollDirection scrollDirection = CollectionViewScrollDirection::Vertical;
};

class CollectionView : public ScrollView {
 public:
  using CellFactory = std::function<std::shared_ptr<CollectionViewCell>(const std::string& reuseIdentifier)>;

  explicit CollectionView(Rect frame = {}, CollectionViewFlowLayout layout = {});

  CollectionViewFlowLayout& collectionViewLayout() { return layout_; }
  void setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource) { dataSource_ = std::move(dataSource); }
  std::shared_ptr<CollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDelegate(std::weak_ptr<CollectionViewDelegate> delegate);
  std::shared_ptr<CollectionViewDelegate> delegate() const { return delegate_.lock(); }
  bool allowsSelection = true;

  void registerClass(CellFactory factory, const std::string& reuseIdentifier);
  void registerNib(const std::string& nibName, const std::string& reuseIdentifier);
  // A waiting cell, else a new one from the registration; an unregistered identifier
  // gives a plain cell and a log line.
  std::shared_ptr<CollectionViewCell> dequeueReusableCellWithReuseIdentifier(const std::string& reuseIdentifier,
                                                                             const IndexPath& indexPath);

  void reloadData();
  // Asks the data source again for these items' sizes, and for the cells of those on
  // screen; the other items keep their cells and flow around them. Items the
  // collection does not have are skipped, and a data source whose counts changed gets
  // a full reload.
  void reloadItemsAtIndexPaths(const std::vector<IndexPath>& indexPaths);
  int numberOfSections() const { return static_cast<int>(items_.size()); }
  int numberOfItemsInSection(int section) const;
  // The item's cell while the item is on screen, else nullptr.
  std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(const IndexPath& indexPath) const;
  std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell) const;
  std::optional<IndexPath> indexPathForItemAtPoint(Point point) const;
  // The cells of the items on screen, in order.
  std::vector<std::shared_ptr<CollectionViewCell>> visibleCells() const;

  void selectItemAtIndexPath(std::optional<IndexPath> indexPath, bool animated);
  void deselectItemAtIndexPath(const IndexPath& indexPath, bool animated);
  std::vector<IndexPath> indexPathsForSelectedItems() const;
  void tapItemAtIndexPath(const IndexPath& indexPath);

  // Moving or resizing the bounds (scrolling) gives the items that leave them back for
  // reuse and asks for the items that come into them.
  void setFrame(Rect frame) override;
  void setBounds(Rect bounds) override;
  void layoutSubviews() override;
  void touchesBegan(const Touches& touches) override;
  void touchesEnded(const Touches& touches) override;
  void touchesCancelled(const Touches& touches) override;

 private:
  // Kept for every item: the cell only while the item is on screen.
  struct Item {
    std::shared_ptr<CollectionViewCell> cell;
    Rect frame;
    // A self-sizing item stands at the estimate until its cell is measured.
    bool measured = true;
  };
  const Item* item(const IndexPath& indexPath) const;
  Item* mutableItem(const IndexPath& indexPath);
  void enqueue(const std::shared_ptr<CollectionViewCell>& cell);
  bool selfSizing() const;
  // The item's size from the delegate or the layout, without a cell.
  Item itemWithoutCell(CollectionViewDelegate* delegate, const IndexPath& indexPath);
  // Asks the data source for the item's cell and places it (measuring a self-sizing
  // item not yet measured); true when that changed the item's size.
  bool showItem(CollectionViewDataSource& source, const IndexPath& indexPath);
  // Gives the cells of items that left the bounds back for reuse and asks for the
  // items that came into them, until the sizes measured on the way stop moving items;
  // tells the delegate willDisplayCell for each item that came.
  void tileItems();
  // Places every item by the flow from the sizes it has and sets the content size.
  void flow();

  CollectionViewFlowLayout layout_;
  std::weak_ptr<CollectionViewDataSource> dataSource_;
  std::weak_ptr<CollectionViewDelegate> delegate_;
  std::map<std::string, CellFactory> factories_;
  std::map<std::string, std::vector<std::shared_ptr<CollectionViewCell>>> reusable_;
  std::vector<std::vector<Item>> items_;
  // The items that have cells, in order.
  std::vector<IndexPath> shown_;
  std::optional<IndexPath> selected_;
  std::optional<IndexPath> touched_;
  bool tiling_ = false;
  bool loaded_ = false;
  Size loadedSize_;
};

}  // namespace platform
