/*
 * Lists strategy articles in rows of fixed height, borrowing the request, the placeholder and the
 * opening of an article from WCActivityVC's static functions. _initUI sets the request and then
 * starts the first load. The callback passed with the request decides about the placeholder, and a
 * tap hands the row's article on to be opened.
 */
#include "channel/center/welfare/WCStrategyVC.h"

#include "channel/center/welfare/WCActivityVC.h"
#include "channel/center/welfare/WCStrategyCell.h"
#include "platform/dispatch/MainThread.h"

namespace channel {

// Made once and kept, so repeated empty results reuse the same view.
std::shared_ptr<platform::View> WCStrategyVC::tempView() {
  if (!tempView_) tempView_ = WCActivityVC::makeTempView(kEmptyText);
  return tempView_;
}

void WCStrategyVC::viewDidLoad() {
  WCRefreshViewController::viewDidLoad();
  _initUI();
}

void WCStrategyVC::_initUI() {
  CORV_ASSERT_MAIN_THREAD();
  view()->setBackgroundColor(platform::Color::clear());
  auto table = tableView();
  table->setBackgroundColor(platform::Color::clear());
  table->setFrame(view()->bounds());
  table->setAccessibilityIdentifier("WCStrategyVC.tableView");
  table->registerNib(WCStrategyCell::kReuseIdentifier, WCStrategyCell::kReuseIdentifier);
  table->rowHeight = kRowHeight;
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  // The callback holds the page weakly, since the request is stored with the page itself. Calling
  // tempView() here builds the placeholder if it does not exist yet.
  setPageRequest(WCActivityVC::articleRequest(kListPath, [weak] {
    if (auto self = std::static_pointer_cast<WCStrategyVC>(weak.lock()))
      WCActivityVC::showTempViewIfEmpty(*self, self->tempView());
  }));
  // Has to come after setPageRequest, which supplies what this loads.
  tableViewDidTriggerHeaderRefresh();
}

void WCStrategyVC::viewDidLayoutSubviews() {
  WCRefreshViewController::viewDidLayoutSubviews();
  tableView()->setFrame(view()->bounds());
  // Reads the member rather than tempView(), so a layout pass does not create a placeholder nobody
  // asked for.
  if (tempView_) WCActivityVC::centreTempView(*this, *tempView_);
}

std::shared_ptr<platform::TableViewCell> WCStrategyVC::cellForRowAtIndexPath(platform::TableView& table,
                                                                             const platform::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<WCStrategyCell>(
      table.dequeueReusableCellWithIdentifier(WCStrategyCell::kReuseIdentifier, indexPath));
  if (!cell || indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= dataSource.size())
    return table.dequeueReusableCellWithIdentifier("UITableViewCell", indexPath);
  cell->setDic(dataSource[static_cast<std::size_t>(indexPath.row)]);
  return cell;
}

void WCStrategyVC::didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath) {
  // A tap on an index that no longer has an article is ignored.
  if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= dataSource.size()) return;
  WCActivityVC::openArticle(*this, dataSource[static_cast<std::size_t>(indexPath.row)]);
}

}  // namespace channel
