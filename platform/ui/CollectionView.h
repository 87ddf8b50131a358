// CollectionView: a scrolling grid of items in sections, placed by a flow layout
// (rows that wrap, or columns when it scrolls sideways). A reload asks the data
// source for every item's cell at once; reloading chosen items asks for those items
// alone and flows the rest again as they are. With an estimated item size, items size
// themselves: the estimate's width (or the delegate's), the height their content
// needs at it. A collection that was never loaded loads on its first layout. A player's tap on an item asks shouldSelect, deselects the old
// item (single selection) and tells didSelect. Data source and delegate are held
// weakly; the delegate is the scroll delegate too. Main thread only.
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
  // Asks the data source again for these items' cells (and sizes) only; the other
  // items keep their cells and flow around them. Items the collection does not show
  // are skipped, and a data source whose counts changed gets a full reload.
  void reloadItemsAtIndexPaths(const std::vector<IndexPath>& indexPaths);
  int numberOfSections() const { return static_cast<int>(items_.size()); }
  int numberOfItemsInSection(int section) const;
  std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(const IndexPath& indexPath) const;
  std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell) const;
  std::optional<IndexPath> indexPathForItemAtPoint(Point point) const;
  std::vector<std::shared_ptr<CollectionViewCell>> visibleCells() const;

  void selectItemAtIndexPath(std::optional<IndexPath> indexPath, bool animated);
  void deselectItemAtIndexPath(const IndexPath& indexPath, bool animated);
  std::vector<IndexPath> indexPathsForSelectedItems() const;
  void tapItemAtIndexPath(const IndexPath& indexPath);

  void layoutSubviews() override;
  void touchesBegan(const Touches& touches) override;
  void touchesEnded(const Touches& touches) override;
  void touchesCancelled(const Touches& touches) override;

 private:
  struct Item {
    std::shared_ptr<CollectionViewCell> cell;
    Rect frame;
  };
  const Item* item(const IndexPath& indexPath) const;
  void enqueue(const std::shared_ptr<CollectionViewCell>& cell);
  // The data source's cell for the item, in the collection, with its size.
  Item buildItem(CollectionViewDataSource& source, CollectionViewDelegate* delegate, const IndexPath& indexPath);
  // Places every item by the flow from the sizes it has and sets the content size.
  void flow();

  CollectionViewFlowLayout layout_;
  std::weak_ptr<CollectionViewDataSource> dataSource_;
  std::weak_ptr<CollectionViewDelegate> delegate_;
  std::map<std::string, CellFactory> factories_;
  std::map<std::string, std::vector<std::shared_ptr<CollectionViewCell>>> reusable_;
  std::vector<std::vector<Item>> items_;
  std::optional<IndexPath> selected_;
  std::optional<IndexPath> touched_;
  bool loaded_ = false;
  Size loadedSize_;
};

}  // namespace platform
