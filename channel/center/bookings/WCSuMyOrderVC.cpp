/*
 * Shows a paged table of bookings whose set-up, request, cells and tap action come from
 * WCSuOrderVC's statics, so a change there alters both lists. The base class's own loading and
 * layout run before the steps added here.
 */
#include "channel/center/bookings/WCSuMyOrderVC.h"

#include "channel/center/bookings/WCSuOrderVC.h"
#include "platform/dispatch/MainThread.h"
#include "platform/ui/Label.h"

namespace channel {

void WCSuMyOrderVC::viewDidLoad() {
  WCRefreshViewController::viewDidLoad();
  _initUI();
}

void WCSuMyOrderVC::_initUI() {
  CORV_ASSERT_MAIN_THREAD();
  navTitleL->setText(kTitle);
  navTitleL->sizeToFit();
  WCSuOrderVC::prepareTable(*this);
  tableView()->setAccessibilityIdentifier("WCSuMyOrderVC.tableView");
  // The request must be in place before the refresh below asks for the first page; the path is
  // what sets this list's data apart.
  setPageRequest(WCSuOrderVC::bookingRequest(WCSuOrderVC::kMyListPath));
  tableViewDidTriggerHeaderRefresh();
}

void WCSuMyOrderVC::viewDidLayoutSubviews() {
  WCRefreshViewController::viewDidLayoutSubviews();
  WCSuOrderVC::layoutTable(*this);
}

std::shared_ptr<platform::TableViewCell> WCSuMyOrderVC::cellForRowAtIndexPath(platform::TableView& table,
                                                                              const platform::IndexPath& indexPath) {
  return WCSuOrderVC::bookingCell(*this, table, indexPath);
}

void WCSuMyOrderVC::didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) {
  WCSuOrderVC::openBoxApp();
}

}  // namespace channel
