/*
 * Lays out a voucher row as five labels over a background picture and fills it in two separate
 * steps. setModel writes the texts and setStatus picks one of two images loaded when the cell is
 * made. Neither calls the other, so the table has to call both for each row, or a reused cell
 * keeps the old text or picture.
 */
#include "channel/pay/coupons/WCSuMyCouponCell.h"

#include "channel/core/ui/UIImageWCColor.h"
#include "channel/core/ui/UIViewExtension.h"
#include "channel/core/ui/WCNibRegistration.h"
#include "channel/core/util/NSStringURLEncode.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace channel {

using platform::Font;
using platform::Label;
using platform::Rect;

namespace {

// The background keeps its torn edge on the right and its stub on the left as it stretches.
std::shared_ptr<platform::Image> background(const char* name) {
  auto image = UIImageWCColor::sdkImageNamed(name);
  // A missing picture gives null, which is passed on, so the cell is still built without it.
  return image ? image->resizableImageWithCapInsets({0, 226, 0, 18}, platform::ImageResizingMode::Stretch) : nullptr;
}

[[maybe_unused]] const bool kWCSuMyCouponCellNib =
    registerNibOfClass<WCSuMyCouponCell>(WCSuMyCouponCell::kReuseIdentifier);

}  // namespace

WCSuMyCouponCell::WCSuMyCouponCell()
    : platform::TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier),
      _image0(background(kPlainBackground)),
      _image1(background(kUsableBackground)) {
  setFrame(Rect{0, 0, 375, 100});
  setBackgroundColor(platform::Color::clear());
  selectionStyle = platform::TableViewCellSelectionStyle::None;
  // Leaves 10 points at each side of the 375 wide cell: 10 + 355 = 365.
  bgPic = std::make_shared<platform::ImageView>(Rect{10, 5, 355, 90});
  bgPic->setAccessibilityIdentifier("WCSuMyCouponCell.bgPic");
  moneyL = UIViewExtension::labelWithFontSize(Rect{20, 15, 100, 36}, 30, "WCSuMyCouponCell.moneyL");
  manL = UIViewExtension::labelWithFontSize(Rect{20, 58, 100, 20}, 12, "WCSuMyCouponCell.manL");
  showL = UIViewExtension::labelWithFontSize(Rect{130, 12, 220, 22}, 15, "WCSuMyCouponCell.showL");
  nameL = UIViewExtension::labelWithFontSize(Rect{130, 38, 220, 20}, 13, "WCSuMyCouponCell.nameL");
  timeL = UIViewExtension::labelWithFontSize(Rect{130, 62, 220, 20}, 12, "WCSuMyCouponCell.timeL");
  // Added before the labels so that they are drawn over it.
  contentView()->addSubview(bgPic);
  for (const auto& l : {moneyL, manL, showL, nameL, timeL}) contentView()->addSubview(l);
}

// With pay_money "100" and coupon_money "10" the texts are "¥10", "满100可用" and "满100减10". The
// amounts are joined as they came, with no rounding or reformatting.
void WCSuMyCouponCell::setModel(const WCSuCouponModel& model) {
  model_ = model;
  moneyL->setAttributedText(
      NSStringURLEncode::getPriceAttribute("¥" + model.coupon_money, Font::systemFontOfSize(20)));
  manL->setText("满" + model.pay_money + "可用");
  showL->setText("满" + model.pay_money + "减" + model.coupon_money);
  nameL->setText(model.gamename + "可用");
  timeL->setText(model.end_time + "到期");
}

void WCSuMyCouponCell::setStatus(const std::string& status) {
  status_ = status;
  // Compares by number: "1" selects the usable picture and other numbers, such as "0" or "2", the
  // plain one. Until the first call the background has no image.
  bgPic->setImage(platform::Value(status).intValue() == 1 ? _image1 : _image0);
}

}  // namespace channel
