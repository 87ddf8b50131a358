// WCSuCouponVC: the coupon centre ("抵扣券领取"), scene "WCSuCouponVC" of the user
// center's storyboard "WCSuTabBarVC". It lists the game's vouchers on offer with the
// current sub-account's claim state (one page, loaded as the screen is set up),
// claims one when its row is tapped (the row then collapses) or all at once (the
// list is then left empty until the centre is opened again), opens the box app, and
// pushes my coupons from its right bar button. Refusals toast the server's message;
// transport failures of claims toast "服务器错误", of the list nothing. Replies hold
// the screen weakly. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "channel/core/ui/WCRefreshViewController.h"
#include "channel/pay/coupons/WCSuCouponModel.h"

namespace platform {
class Button;
}

namespace channel {

class WCSuCouponVC : public WCRefreshViewController {
 public:
  static constexpr const char* kStoryboard = "WCSuTabBarVC";
  static constexpr const char* kScene = "WCSuCouponVC";
  static constexpr const char* kTitle = "抵扣券领取";
  static constexpr const char* kMyCouponsTitle = "我的抵扣券";
  static constexpr const char* kClaimAllTitle = "一键领取";
  static constexpr const char* kBoxTitle = "去盒子";
  static constexpr const char* kClaimed = "领取成功";
  static constexpr const char* kServerError = "服务器错误";
  static constexpr double kRowHeight = 110;

  // Registers the scene in the current process (the process start does it too).
  static void registerScene();

  // The voucher list's reply as the list base reads it: one page, the dictionaries
  // under "c" "data" when "a" is 1, else a refusal with "b".
  static PageReply voucherListFromReply(const platform::Value& reply);

  std::shared_ptr<platform::Button> navBtn();
  std::shared_ptr<platform::Button> claimAllBtn;
  std::shared_ptr<platform::Button> boxBtn;

  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;
  void _initUI();
  void getAllCoupons();
  void goToBox();
  void goToMyCouponVC();
  // Claims the voucher of that row for the current sub-account.
  void claimCoupon(std::size_t row);

  WCSuCouponModel modelAt(std::size_t row) const { return WCSuCouponModel::mj_objectWithKeyValues(dataSource.at(row)); }

  int numberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(dataSource.size()); }
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath) override;

 private:
  void toast(std::optional<std::string> text);
  std::shared_ptr<platform::Button> navBtn_;
};

}  // namespace channel
