/*
 * Shows one article as a white card holding a picture, a title and a date line. The constructor
 * builds the views once at a 375 pt reference width, setDic fills them from an article, and
 * layoutSubviews stretches them to the width the list gives. Heights and vertical positions stay
 * as constructed.
 */
#include "channel/center/strategy/WCStrategyCell.h"

#include <algorithm>

#include "channel/core/ui/UIColorXTExtention.h"
#include "channel/core/ui/UIImageWCColor.h"
#include "channel/core/ui/UIViewExtension.h"
#include "channel/core/ui/WCNibRegistration.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace channel {

using platform::Rect;

namespace {

// Initialising this constant runs the registration during static initialisation. Nothing reads the
// value, hence maybe_unused.
[[maybe_unused]] const bool kWCStrategyCellNib = registerNibOfClass<WCStrategyCell>(WCStrategyCell::kReuseIdentifier);

constexpr double kStrategyMargin = 15;

}  // namespace

// Laid out for the list's fixed row height of 243 pt.
WCStrategyCell::WCStrategyCell() : platform::TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier) {
  setFrame(Rect{0, 0, 375, 243});
  selectionStyle = platform::TableViewCellSelectionStyle::None;
  setBackgroundColor(platform::Color::clear());
  contentView()->setBackgroundColor(platform::Color::clear());
  // The margins give the size: 375 - 2 * 15 = 345 wide and 243 - 2 * 8 = 227 high.
  bgView = std::make_shared<platform::View>(Rect{kStrategyMargin, 8, 345, 227});
  bgView->setBackgroundColor(platform::Color::white());
  bgView->setAccessibilityIdentifier("WCStrategyCell.bgView");
  picView = std::make_shared<platform::ImageView>(Rect{0, 0, 345, 160});
  picView->setAccessibilityIdentifier("WCStrategyCell.picView");
  nameL = UIViewExtension::labelWithFontSize(Rect{10, 168, 325, 22}, 15, "WCStrategyCell.nameL");
  timeL = UIViewExtension::labelWithFontSize(Rect{10, 198, 325, 18}, 12, "WCStrategyCell.timeL");
  timeL->setTextColor(UIColorXTExtention::colorWithHexString("#999999"));
  bgView->addSubview(picView);
  for (const auto& l : {nameL, timeL}) bgView->addSubview(l);
  contentView()->addSubview(bgView);
}

// Both texts are overwritten on each call, so a reused cell doesn't show the previous article's
// title or date.
void WCStrategyCell::setDic(const platform::Value& dic) {
  dic_ = dic;
  nameL->setText(dic["post_title"].stringValue());
  timeL->setText("发布时间：" + dic["post_date"].stringValue());
  UIImageWCColor::setCellIconWithUrlStr(*picView, dic["pic1"].stringValue(), "");
}

void WCStrategyCell::layoutSubviews() {
  platform::TableViewCell::layoutSubviews();
  // A content width of 375 gives a 345 card and 325 labels; the clamp keeps widths from going
  // negative when the content is narrower than the margins.
  const double width = std::max(0.0, contentView()->bounds().size.width - 2 * kStrategyMargin);
  UIViewExtension::setWidth(*bgView, width);
  UIViewExtension::setWidth(*picView, width);
  UIViewExtension::setWidth(*nameL, std::max(0.0, width - 20));
  UIViewExtension::setWidth(*timeL, std::max(0.0, width - 20));
  UIViewExtension::setShadowWithRadius(*bgView, kShadowRadius);
}

}  // namespace channel
