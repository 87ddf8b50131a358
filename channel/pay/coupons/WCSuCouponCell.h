// WCSuCouponCell: one voucher of the coupon centre, from the SDK nib "WCSuCouponCell":
// its value, least payment, game and validity over the voucher background. Main
// thread only.
#pragma once

#include <memory>

#include "channel/pay/coupons/WCSuCouponModel.h"
#include "platform/ui/TableViewCell.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

namespace channel {

class WCSuCouponCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "WCSuCouponCell";
  static constexpr const char* kBackground = "wc_su_couponCellBg.png";

  WCSuCouponCell();

  std::shared_ptr<platform::Label> moneyL;
  std::shared_ptr<platform::Label> manL;
  std::shared_ptr<platform::Label> showL;
  std::shared_ptr<platform::Label> timeL;
  std::shared_ptr<platform::ImageView> bgPic;

  const WCSuCouponModel& model() const { return model_; }
  void setModel(const WCSuCouponModel& model);

 private:
  WCSuCouponModel model_;
};

}  // namespace channel
