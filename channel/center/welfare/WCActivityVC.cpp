/*
 * Gives an article list its table set-up and its cells, while the paging stays in WCArticleListVC,
 * which gets the path and the empty-list text from the constructor. Row heights are automatic,
 * with an estimate until a row is measured.
 */
#include "channel/center/welfare/WCActivityVC.h"

#include "channel/center/welfare/WCActivityCell.h"

namespace channel {

WCActivityVC::WCActivityVC() : WCArticleListVC("WCActivityVC", kListPath, kEmptyText) {}

void WCActivityVC::configureTable(platform::TableView& table) {
  table.registerNib(WCActivityCell::kReuseIdentifier, WCActivityCell::kReuseIdentifier);
  table.rowHeight = platform::TableView::automaticDimension;
  table.estimatedRowHeight = kEstimatedRowHeight;
  setShowRefreshHeader(true);
}

std::shared_ptr<platform::TableViewCell> WCActivityVC::cellForRowAtIndexPath(platform::TableView& table,
                                                                             const platform::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<WCActivityCell>(
      table.dequeueReusableCellWithIdentifier(WCActivityCell::kReuseIdentifier, indexPath));
  const platform::Value* article = row(indexPath);
  // A cell of another class or an index without an article gets a plain cell, so setDic never sees
  // a null article.
  if (!cell || !article) return table.dequeueReusableCellWithIdentifier("UITableViewCell", indexPath);
  cell->setDic(*article);
  return cell;
}

}  // namespace channel
