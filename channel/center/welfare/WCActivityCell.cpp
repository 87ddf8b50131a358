/*
 * Shows one activity as a card with a picture, a title, a coloured tag at the right and a date
 * line. The constructor places everything for a 375 pt width, setDic fills in the activity, and
 * layoutSubviews refits the card to the actual width. The tag keeps its width and follows the
 * right edge, while the title takes the room that remains.
 */
#include "channel/center/welfare/WCActivityCell.h"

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

[[maybe_unused]] const bool kWCActivityCellNib = registerNibOfClass<WCActivityCell>(WCActivityCell::kReuseIdentifier);

constexpr double kActivityMargin = 15;
constexpr double kTagWidth = 56;

}  // namespace

WCActivityCell::WCActivityCell() : platform::TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier) {
  setFrame(Rect{0, 0, 375, 236});
  selectionStyle = platform::TableViewCellSelectionStyle::None;
  setBackgroundColor(platform::Color::clear());
  contentView()->setBackgroundColor(platform::Color::clear());
  // The 8 pt above and below come out of the cell height: 236 - 2 * 8 = 220.
  bgView = std::make_shared<platform::View>(Rect{kActivityMargin, 8, 345, 220});
  bgView->setBackgroundColor(platform::Color::white());
  bgView->setAccessibilityIdentifier("WCActivityCell.bgView");
  picView = std::make_shared<platform::ImageView>(Rect{0, 0, 345, 150});
  picView->setAccessibilityIdentifier("WCActivityCell.picView");
  // The title is 345 - 20 - 56 - 8 = 261 wide, so it ends at x = 271, 8 pt before the tag starts
  // at 279.
  nameL = UIViewExtension::labelWithFontSize(Rect{10, 158, 345 - 20 - kTagWidth - 8, 22}, 15, "WCActivityCell.nameL");
  nameL->setNumberOfLines(0);
  tagL = UIViewExtension::labelWithFontSize(Rect{345 - 10 - kTagWidth, 160, kTagWidth, 18}, 11, "WCActivityCell.tagL");
  tagL->setTextColor(platform::Color::white());
  tagL->setTextAlignment(platform::TextAlignment::Center);
  UIViewExtension::setLayerCornerRadius(*tagL, 3);
  timeL = UIViewExtension::labelWithFontSize(Rect{10, 188, 325, 18}, 12, "WCActivityCell.timeL");
  timeL->setTextColor(UIColorXTExtention::colorWithHexString("#999999"));
  bgView->addSubview(picView);
  for (const auto& l : {nameL, tagL, timeL}) bgView->addSubview(l);
  contentView()->addSubview(bgView);
}

// Text, tag colour and date are set again on each call, so a reused cell drops the previous
// activity's values. The tag's background comes from the data, while its text stays white from the
// constructor.
void WCActivityCell::setDic(const platform::Value& dic) {
  dic_ = dic;
  nameL->setText(dic["post_title"].stringValue());
  tagL->setText(dic["flag"].stringValue());
  tagL->setBackgroundColor(UIColorXTExtention::colorWithHexString(dic["flag_color"].stringValue()));
  timeL->setText("发布时间：" + dic["post_date"].stringValue());
  UIImageWCColor::setCellIconWithUrlStr(*picView, dic["pic1"].stringValue(), "");
}

void WCActivityCell::layoutSubviews() {
  platform::TableViewCell::layoutSubviews();
  const double width = std::max(0.0, contentView()->bounds().size.width - 2 * kActivityMargin);
  UIViewExtension::setWidth(*bgView, width);
  UIViewExtension::setWidth(*picView, width);
  // Must subtract the same tag width and gap as the constructor, or the title would run under the
  // tag; a card of 84 pt or less leaves it no width.
  UIViewExtension::setWidth(*nameL, std::max(0.0, width - 20 - kTagWidth - 8));
  UIViewExtension::setX(*tagL, width - 10 - kTagWidth);
  UIViewExtension::setWidth(*timeL, std::max(0.0, width - 20));
  // Applied after the resizing, when the card already has its new width.
  UIViewExtension::setShadowWithRadius(*bgView, kShadowRadius);
}

}  // namespace channel
