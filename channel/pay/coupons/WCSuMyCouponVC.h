// WCSuMyCouponVC: my coupons ("我的抵扣券"), pushed by the coupon centre: the current
// sub-account's vouchers in three tabs by state (usable "1", used "2", unusable "0"),
// paged from the server. A tab change asks for the new tab's first page; the old
// tab's rows stay (drawn as that tab's) until it arrives, and go if it fails. Paging
// follows the list base: a failed page adds nothing and the next pull asks for it
// again; a page without its page numbers is the last one; the footer reads
// "已全部加载完毕" on the last page. Showing only: a tap on a row does nothing.
// Replies hold the screen weakly. Main thread only.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "channel/core/ui/WCRefreshViewController.h"
#include "channel/pay/coupons/WCSuCouponModel.h"

namespace platform {
class Button;
}

namespace channel {

class WCSuMyCouponVC : public WCRefreshViewController {
 public:
  static constexpr const char* kTitle = "我的抵扣券";
  static constexpr std::array<const char*, 3> kTabTitles = {"可用", "已使用", "不可用"};
  static constexpr int kFirstTabTag = 10;
  static constexpr double kRowHeight = 100;

  // A page of the reply as the list base reads it, with no result code: the
  // dictionaries of "lists", and "now_page" and "total_page" where they are numbers or
  // digit texts. A "lists" without both page numbers is the last page; a reply without
  // "lists" adds nothing.
  static PageReply pageFromReply(const platform::Value& reply);

  std::shared_ptr<platform::View> topView();
  std::weak_ptr<platform::View> indicator;
  std::weak_ptr<platform::Button> nowBtn;
  std::string status;
  std::array<std::string, 3> statusArr;

  void viewDidLoad() override;
  void _initUI();
  void btnClick(platform::Button& button);
  // The tab buttons, in order.
  std::shared_ptr<platform::Button> tabButton(std::size_t index) const;

  WCSuCouponModel modelAt(std::size_t row) const { return WCSuCouponModel::mj_objectWithKeyValues(dataSource.at(row)); }

  int numberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(dataSource.size()); }
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;

 protected:
  void firstPageDidReplaceRows() override;

 private:
  // The page request of the tab whose state code is `status`.
  void requestTab(const std::string& status);
  std::shared_ptr<platform::View> topView_;
  // The state code of the tab the rows were listed under.
  std::string rowsStatus_;
};

}  // namespace channel
