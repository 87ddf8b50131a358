/*
 * Draws one grid item as two bordered labels, a name beside a claim state. setDic fills the texts
 * and colours the state, while setSelected colours the name, so the two can run in either order
 * without undoing each other. Cells are reused, so both methods set their colours in each branch
 * and leave nothing from the previous item.
 */
#include "channel/pay/coupons/WCSuCouponSubViewCol.h"

#include "channel/core/ui/UIColorXTExtention.h"
#include "channel/core/ui/UIViewExtension.h"
#include "channel/core/ui/WCNibRegistration.h"
#include "platform/ui/Label.h"

namespace channel {

using platform::Color;
using platform::Label;
using platform::Rect;

namespace {

constexpr const char* kSubViewChosenColor = "#4958A7";

[[maybe_unused]] const bool kWCSuCouponSubViewColNib =
    registerNibOfClass<WCSuCouponSubViewCol>(WCSuCouponSubViewCol::kReuseIdentifier);

}  // namespace

WCSuCouponSubViewCol::WCSuCouponSubViewCol() : platform::CollectionViewCell(Rect{0, 0, 125, 50}) {
  setReuseIdentifier(kReuseIdentifier);
  auto name = std::make_shared<Label>(Rect{0, 0, 85, 50});
  name->setTextAlignment(platform::TextAlignment::Center);
  name->setFont(platform::Font::systemFontOfSize(14));
  name->setAccessibilityIdentifier("WCSuCouponSubViewCol.subL");
  // The labels share the cell's width: 85 for the name and 40 for the state make 125.
  auto state = std::make_shared<Label>(Rect{85, 0, 40, 50});
  state->setTextAlignment(platform::TextAlignment::Center);
  state->setFont(platform::Font::systemFontOfSize(12));
  state->setAccessibilityIdentifier("WCSuCouponSubViewCol.statusL");
  contentView()->addSubview(name);
  contentView()->addSubview(state);
  // Weak handles, as the content view owns the labels. Users must lock them and allow for null.
  subL = name;
  statusL = state;
}

void WCSuCouponSubViewCol::awakeFromNib() {
  if (auto name = subL.lock()) UIViewExtension::setLayerBorderWidth(*name, 1, Color::lightGray());
  if (auto state = statusL.lock()) UIViewExtension::setLayerBorderWidth(*state, 1, Color::white(200.0 / 255, 1));
  // Applies the current selection again, because the grey border set above would otherwise hide a
  // selected state.
  setSelected(isSelected());
}

void WCSuCouponSubViewCol::setDic(const platform::Value& dic) {
  // Stored before the labels are checked, so dic() is right even when a label is gone.
  dic_ = dic;
  auto name = subL.lock();
  auto state = statusL.lock();
  if (!name || !state) return;
  name->setText(dic["nickname"].stringValue());
  const std::string status = dic["status"].stringValue();
  state->setText(status);
  // An exact text match: "未领" gets a clear background and grey text, and any other status, an
  // empty one included, gets the tinted look.
  if (status == kNotClaimed) {
    state->setBackgroundColor(Color::clear());
    state->setTextColor(Color::lightGray());
  } else {
    state->setBackgroundColor(UIColorXTExtention::colorWithHexString("#b5bcd5"));
    state->setTextColor(UIColorXTExtention::colorWithHexString(kSubViewChosenColor));
  }
}

void WCSuCouponSubViewCol::setSelected(bool selected) {
  // The base class records the flag first, so it is kept even when the name label is missing.
  CollectionViewCell::setSelected(selected);
  auto name = subL.lock();
  if (!name) return;
  const Color colour = selected ? UIColorXTExtention::colorWithHexString(kSubViewChosenColor) : Color::lightGray();
  UIViewExtension::setLayerBorderWidth(*name, 1, colour);
  name->setTextColor(selected ? colour : Color::darkGray());
}

}  // namespace channel
