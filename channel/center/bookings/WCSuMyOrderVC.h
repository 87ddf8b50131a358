// WCSuMyOrderVC: the player's own bookings ("我的预约"), pushed anew by the booking
// list's button each time: the same rows as the booking list, from the account's own
// list, page by page; a tap on any row opens the box app. Main thread only.
#pragma once

#include <memory>

#include "channel/center/bookings/WCSuOrderModel.h"
#include "channel/core/ui/WCRefreshViewController.h"

namespace channel {

class WCSuMyOrderVC : public WCRefreshViewController {
 public:
  static constexpr const char* kTitle = "我的预约";

  void viewDidLoad() override;
  void _initUI();
  void viewDidLayoutSubviews() override;

  WCSuOrderModel modelAt(std::size_t row) const { return WCSuOrderModel::mj_objectWithKeyValues(dataSource.at(row)); }

  int numberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(dataSource.size()); }
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
};

}  // namespace channel
