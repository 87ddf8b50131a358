/*
 * Builds a voucher row in code, with the labels laid over a stretched background, and fills it
 * from a model that it keeps a copy of. The row only displays: it has no button or callback of its
 * own.
 */
#include "channel/pay/coupons/WCSuCouponCell.h"

#include "channel/core/ui/UIImageWCColor.h"
#include "channel/core/ui/UIViewExtension.h"
#include "channel/core/ui/WCNibRegistration.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace channel {

using platform::Label;
using platform::Rect;

namespace {

[[maybe_unused]] const bool kWCSuCouponCellNib = registerNibOfClass<WCSuCouponCell>(WCSuCouponCell::kReuseIdentifier);

}  // namespace

WCSuCouponCell::WCSuCouponCell() : platform::TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier) {
  setFrame(Rect{0, 0, 375, 110});
  setBackgroundColor(platform::Color::clear());
  bgPic = std::make_shared<platform::ImageView>(Rect{10, 5, 355, 100});
  // Keeps 36 at the left and 179 at the right unstretched, so at a width of 355 the middle 140
  // takes up the difference. If the image is missing, the row simply has no background.
  if (auto image = UIImageWCColor::sdkImageNamed(kBackground))
    bgPic->setImage(image->resizableImageWithCapInsets({0, 36, 0, 179}, platform::ImageResizingMode::Stretch));
  moneyL = UIViewExtension::labelWithFontSize(Rect{20, 20, 90, 40}, 26, "WCSuCouponCell.moneyL");
  manL = UIViewExtension::labelWithFontSize(Rect{20, 65, 90, 20}, 12, "WCSuCouponCell.manL");
  showL = UIViewExtension::labelWithFontSize(Rect{125, 25, 230, 22}, 15, "WCSuCouponCell.showL");
  timeL = UIViewExtension::labelWithFontSize(Rect{125, 60, 230, 20}, 12, "WCSuCouponCell.timeL");
  contentView()->addSubview(bgPic);
  // Added after bgPic, because later subviews are drawn on top.
  for (const auto& l : {moneyL, manL, showL, timeL}) contentView()->addSubview(l);
}

void WCSuCouponCell::setModel(const WCSuCouponModel& model) {
  // Every label is rewritten below, so a reused row shows nothing of its former voucher.
  model_ = model;
  moneyL->setText(model.coupon_money);
  manL->setText("满" + model.pay_money + "元可用");
  showL->setText("适用于《" + model.gamename + "》");
  timeL->setText(model.time);
}

}  // namespace channel
