/*
 * Lays out a table row once in the constructor and refills it from a model whenever the row is
 * reused. The tag labels are not kept as members: they are found again through their view tags, so
 * the constructor and tagLabel() must number them alike.
 */
#include "channel/center/bookings/WCSuOrderCell.h"

#include "channel/core/ui/UIColorXTExtention.h"
#include "channel/core/ui/UIImageWCColor.h"
#include "channel/core/ui/UIViewExtension.h"
#include "channel/core/ui/WCNibRegistration.h"
#include "platform/ui/CornerMask.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace channel {

using platform::Label;
using platform::Rect;

namespace {

// The constant exists for its initializer, which registers the class under the name that
// WCSuOrderVC::prepareTable() later asks for.
[[maybe_unused]] const bool kWCSuOrderCellNib = registerNibOfClass<WCSuOrderCell>(WCSuOrderCell::kReuseIdentifier);

}  // namespace

WCSuOrderCell::WCSuOrderCell() : platform::TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier) {
  // The frames are fixed for a row 375 wide and 90 high, the height of WCSuOrderVC::kRowHeight; a
  // change to one calls for the other.
  setFrame(Rect{0, 0, 375, 90});
  iconView = std::make_shared<platform::ImageView>(Rect{15, 15, 60, 60});
  iconView->setAccessibilityIdentifier("WCSuOrderCell.iconView");
  nameL = UIViewExtension::labelWithFontSize(Rect{85, 12, 200, 22}, 15, "WCSuOrderCell.nameL");
  showL = UIViewExtension::labelWithFontSize(Rect{85, 37, 275, 18}, 12, "WCSuOrderCell.showL");
  showL->setTextColor(UIColorXTExtention::colorWithHexString("#999999"));
  tagL = UIViewExtension::labelWithFontSize(Rect{290, 12, 70, 18}, 11, "WCSuOrderCell.tagL");
  tagL->setTextColor(platform::Color::white());
  tagL->setBackgroundColor(UIColorXTExtention::colorWithHexString("#FF6A3D"));
  contentView()->addSubview(iconView);
  for (const auto& l : {nameL, showL, tagL}) contentView()->addSubview(l);
  for (int i = 0; i < kTagLabels; ++i) {
    // The labels start at x = 85, 155 and 225, each 64 wide, which leaves a gap of 6 between them.
    auto tag = UIViewExtension::labelWithFontSize(Rect{85 + 70.0 * i, 60, 64, 18}, 11, "WCSuOrderCell.tag" + std::to_string(i));
    tag->setTag(kFirstTagLabel + i);
    tag->setTextColor(UIColorXTExtention::colorWithHexString("#4958A7"));
    contentView()->addSubview(tag);
  }
}

std::shared_ptr<Label> WCSuOrderCell::tagLabel(int i) const {
  return std::dynamic_pointer_cast<Label>(contentView()->viewWithTag(kFirstTagLabel + i));
}

// A reused cell still carries the last game's content, so both the tags and the badge are set in
// either case, shown or emptied and hidden. With two texts in fuli, labels 0 and 1 are shown and
// label 2 is hidden; texts past the third are not shown.
void WCSuOrderCell::setModel(const WCSuOrderModel& model) {
  model_ = model;
  UIImageWCColor::setCellIconWithUrlStr(*iconView, model.pic1, kPlaceholder);
  nameL->setText(model.gamename);
  showL->setText(model.welfare + " " + model.gamesize + " " + model.downloadnum.stringValue() + "人在玩");
  for (int i = 0; i < kTagLabels; ++i) {
    auto tag = tagLabel(i);
    if (!tag) continue;
    if (static_cast<std::size_t>(i) < model.fuli.size()) {
      tag->setHidden(false);
      tag->setText(" " + model.fuli[static_cast<std::size_t>(i)] + " ");
    } else {
      tag->setText("");
      tag->setHidden(true);
    }
  }
  if (!model.box_discount.empty()) {
    tagL->setHidden(false);
    tagL->setText("  " + model.box_discount + "  ");
    // The badge takes its final size before the corners are set, since the rounding has to fit the
    // width of the new text.
    tagL->sizeToFit();
    tagL->layoutIfNeeded();
    UIViewExtension::setCornerRadius(*tagL, kBadgeRadius,
                                     platform::RectCorner::kTopRight | platform::RectCorner::kBottomLeft);
  } else {
    tagL->setText("");
    tagL->setHidden(true);
  }
}

}  // namespace channel
