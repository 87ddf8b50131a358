// WCSuOrderVC: the booking list ("游戏预约"): the games the channel offers for booking
// ahead of launch, page by page, with a "我的预约" button that pushes the player's own
// bookings. The booking itself happens in the box app: a tap on any row opens the box
// app's address from the login reply. Paging follows the list base: a failed or
// incomplete page adds nothing and the next pull asks for it again. The statics here
// are shared with WCSuMyOrderVC, which shows the same rows. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "channel/center/bookings/WCSuOrderModel.h"
#include "channel/core/ui/WCRefreshViewController.h"

namespace platform {
class Button;
}

namespace channel {

class WCSuOrderVC : public WCRefreshViewController {
 public:
  static constexpr const char* kTitle = "游戏预约";
  static constexpr const char* kMyOrderTitle = "我的预约";
  static constexpr const char* kListPath = "Sdkhome/bookinglist";      // plain
  static constexpr const char* kMyListPath = "Sdkhome/mybookinglist";  // plain
  static constexpr double kRowHeight = 90;

  // The page request of either list (its path).
  static PageRequest bookingRequest(std::string path);
  // What both lists share: the table's nib and row height, and its place below the bar.
  static void prepareTable(WCRefreshViewController& page);
  static void layoutTable(WCRefreshViewController& page);
  static std::shared_ptr<platform::TableViewCell> bookingCell(const WCRefreshViewController& page,
                                                              platform::TableView& tableView,
                                                              const platform::IndexPath& indexPath);
  // Opens the box app's address; nothing when the login gave none.
  static void openBoxApp();

  std::shared_ptr<platform::Button> navBtn();

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void goToMyOrderVc();

  WCSuOrderModel modelAt(std::size_t row) const { return WCSuOrderModel::mj_objectWithKeyValues(dataSource.at(row)); }

  int numberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(dataSource.size()); }
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { openBoxApp(); }

 private:
  std::shared_ptr<platform::Button> navBtn_;
};

}  // namespace channel
