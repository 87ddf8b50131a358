#include "channel/pay/coupons/WCSuCouponCell.h"

#include "channel/core/ui/UIImageWCColor.h"
#include "platform/foundation/Process.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Nib.h"

namespace channel {

using platform::Font;
using platform::Label;
using platform::Rect;

namespace {

std::shared_ptr<Label> label(Rect frame, double fontSize, const char* id) {
  auto l = std::make_shared<Label>(frame);
  l->setFont(Font::systemFontOfSize(fontSize));
  l->setAccessibilityIdentifier(id);
  return l;
}

[[maybe_unused]] const bool kNib =
    platform::Process::addStartupHook("channel.nib.WCSuCouponCell", [](platform::Process&) {
      platform::Nib::registerNib(WCSuCouponCell::kReuseIdentifier, [](platform::Responder*) {
        return std::vector<std::shared_ptr<platform::View>>{std::make_shared<WCSuCouponCell>()};
      });
    });

}  // namespace

WCSuCouponCell::WCSuCouponCell() : platform::TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier) {
  setFrame(Rect{0, 0, 375, 110});
  setBackgroundColor(platform::Color::clear());
  bgPic = std::make_shared<platform::ImageView>(Rect{10, 5, 355, 100});
  if (auto image = UIImageWCColor::sdkImageNamed(kBackground))
    bgPic->setImage(image->resizableImageWithCapInsets({0, 36, 0, 179}, platform::ImageResizingMode::Stretch));
  moneyL = label(Rect{20, 20, 90, 40}, 26, "WCSuCouponCell.moneyL");
  manL = label(Rect{20, 65, 90, 20}, 12, "WCSuCouponCell.manL");
  showL = label(Rect{125, 25, 230, 22}, 15, "WCSuCouponCell.showL");
  timeL = label(Rect{125, 60, 230, 20}, 12, "WCSuCouponCell.timeL");
  contentView()->addSubview(bgPic);
  for (const auto& l : {moneyL, manL, showL, timeL}) contentView()->addSubview(l);
}

void WCSuCouponCell::setModel(const WCSuCouponModel& model) {
  model_ = model;
  moneyL->setText(model.coupon_money);
  manL->setText("满" + model.pay_money + "元可用");
  showL->setText("适用于《" + model.gamename + "》");
  timeL->setText(model.time);
}

}  // namespace channel
