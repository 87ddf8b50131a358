/*
 * Builds a coupon row in code and fills it from a model. The constructor makes the card with its
 * labels and button, awakeFromNib connects the button, and setModel writes the texts and the
 * button's state. The cell keeps a copy of the model, so a tap can pass the coupon itself to
 * couponsBlock and the owner needs no row index.
 */
#include "channel/pay/coupons/WCCouponsCell.h"

#include "channel/core/ui/UIButtonFillColor.h"
#include "channel/core/ui/UIViewExtension.h"
#include "channel/core/ui/WCNibRegistration.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace channel {

using platform::Color;
using platform::Label;
using platform::Rect;

namespace {

// Takes channels of 0 to 255 and scales them to 0 to 1: 48 becomes about 0.188.
Color couponRgb(double r, double g, double b) { return Color::rgba(r / 255, g / 255, b / 255); }

// Initialising this constant is what registers the class for its nib name; the value itself is not
// read.
[[maybe_unused]] const bool kWCCouponsCellNib = registerNibOfClass<WCCouponsCell>(WCCouponsCell::kReuseIdentifier);

}  // namespace

WCCouponsCell::WCCouponsCell() : platform::TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier) {
  setFrame(Rect{0, 0, 340, 100});
  selectionStyle = platform::TableViewCellSelectionStyle::None;
  // The card is inset by 5 above and below in a row 100 high, which leaves a gap of 10 between
  // neighbouring cards.
  bgView = std::make_shared<platform::View>(Rect{10, 5, 320, 90});
  bgView->setBackgroundColor(Color::white());
  couponsL = UIViewExtension::labelWithFontSize(Rect{10, 10, 90, 40}, 22, "WCCouponsCell.couponsL");
  moneyL = UIViewExtension::labelWithFontSize(Rect{10, 55, 90, 20}, 12, "WCCouponsCell.moneyL");
  nameL = UIViewExtension::labelWithFontSize(Rect{110, 10, 130, 22}, 15, "WCCouponsCell.nameL");
  showL = UIViewExtension::labelWithFontSize(Rect{110, 36, 130, 18}, 12, "WCCouponsCell.showL");
  timeL = UIViewExtension::labelWithFontSize(Rect{110, 58, 130, 18}, 11, "WCCouponsCell.timeL");
  btn = std::make_shared<platform::Button>(Rect{250, 28, 60, 34});
  btn->setTitle(kPickTitle, platform::ControlState::Normal);
  btn->setTitleColor(Color::white(), platform::ControlState::Normal);
  btn->setAccessibilityIdentifier("WCCouponsCell.btn");
  for (const std::shared_ptr<platform::View>& view : std::vector<std::shared_ptr<platform::View>>{
           couponsL, moneyL, nameL, showL, timeL, btn})
    bgView->addSubview(view);
  contentView()->addSubview(bgView);
}

void WCCouponsCell::awakeFromNib() {
  // A weak pointer to the cell exists only once a shared pointer owns it, so this cannot be done
  // in the constructor. Capturing it weakly also keeps the button from owning its own cell.
  std::weak_ptr<platform::View> weak = weak_from_this();
  btn->addTarget(
      [weak](platform::Control&) {
        if (auto self = std::static_pointer_cast<WCCouponsCell>(weak.lock())) self->btnClick();
      },
      platform::ControlEvent::TouchUpInside);
}

void WCCouponsCell::setModel(const WCCouponsModel& model) {
  // Cells are reused, so each text and the enabled state are written on every call and nothing of
  // the previous coupon remains. With pay_money "100" and coupon_money "10" the labels read "10元"
  // and "满100元可用".
  model_ = model;
  btn->setEnabled(model.isUsable());
  nameL->setText(model.coupon_name);
  couponsL->setText(model.coupon_money + "元");
  moneyL->setText("满" + model.pay_money + "元可用");
  timeL->setText("有效期:" + model.av_time);
  showL->setText(model.isGameOnly() ? kGameOnlyText : kEveryGameText);

  setBackgroundColor(Color::clear());
  UIViewExtension::setLayerCornerRadius(*bgView, 5);
  UIViewExtension::setLayerCornerRadius(*btn, 5);
  btn->titleLabel()->setLineBreakMode(platform::LineBreakMode::WordWrap);
  UIButtonFillColor::setBackgroundColor(*btn, couponRgb(48, 146, 246), platform::ControlState::Normal);
  UIButtonFillColor::setBackgroundColor(*btn, couponRgb(170, 170, 170), platform::ControlState::Disabled);
  btn->setBackgroundColor(couponRgb(40, 144, 249));
}

void WCCouponsCell::btnClick() {
  if (couponsBlock) couponsBlock(model_);
}

}  // namespace channel
