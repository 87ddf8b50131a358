// WCSuMyCouponCell: one voucher of my coupons, from the SDK nib "WCSuMyCouponCell":
// its price text, least payment, offer, game and expiry, over the usable background
// on the usable tab and the plain one on the others. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "channel/pay/coupons/WCSuCouponModel.h"
#include "platform/ui/TableViewCell.h"

namespace platform {
class Image;
class ImageView;
class Label;
}  // namespace platform

namespace channel {

class WCSuMyCouponCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "WCSuMyCouponCell";
  static constexpr const char* kPlainBackground = "wc_tab_myCouponBg0.png";
  static constexpr const char* kUsableBackground = "wc_tab_myCouponBg1.png";

  WCSuMyCouponCell();

  std::shared_ptr<platform::ImageView> bgPic;
  std::shared_ptr<platform::Label> moneyL;
  std::shared_ptr<platform::Label> manL;
  std::shared_ptr<platform::Label> showL;
  std::shared_ptr<platform::Label> nameL;
  std::shared_ptr<platform::Label> timeL;

  const WCSuCouponModel& model() const { return model_; }
  void setModel(const WCSuCouponModel& model);
  const std::string& status() const { return status_; }
  void setStatus(const std::string& status);

  const std::shared_ptr<platform::Image>& image0() const { return _image0; }
  const std::shared_ptr<platform::Image>& image1() const { return _image1; }

 private:
  WCSuCouponModel model_;
  std::string status_;
  std::shared_ptr<platform::Image> _image0;
  std::shared_ptr<platform::Image> _image1;
};

}  // namespace channel
