/*
 * Gives the inherited article list its strategy path, empty text, row height and cell type, then
 * fills a cell for each row on request.
 */
#include "channel/center/strategy/WCStrategyVC.h"

#include "channel/center/strategy/WCStrategyCell.h"

namespace channel {

WCStrategyVC::WCStrategyVC() : WCArticleListVC("WCStrategyVC", kListPath, kEmptyText) {}

void WCStrategyVC::configureTable(platform::TableView& table) {
  table.registerNib(WCStrategyCell::kReuseIdentifier, WCStrategyCell::kReuseIdentifier);
  table.rowHeight = kRowHeight;
}

std::shared_ptr<platform::TableViewCell> WCStrategyVC::cellForRowAtIndexPath(platform::TableView& table,
                                                                             const platform::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<WCStrategyCell>(
      table.dequeueReusableCellWithIdentifier(WCStrategyCell::kReuseIdentifier, indexPath));
  const platform::Value* article = row(indexPath);
  // A cell of another type or a row without an article ends here with a plain cell, so setDic
  // isn't reached through a null pointer.
  if (!cell || !article) return table.dequeueReusableCellWithIdentifier("UITableViewCell", indexPath);
  cell->setDic(*article);
  return cell;
}

}  // namespace channel
