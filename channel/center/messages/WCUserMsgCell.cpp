/*
 * Builds a message row in the constructor and refills it in setModel. Each setModel call
 * overwrites all three texts and the state of the dot, so a reused cell shows nothing of the
 * message it held before.
 */
#include "channel/center/messages/WCUserMsgCell.h"

#include "channel/core/ui/UIColorXTExtention.h"
#include "channel/core/ui/UIViewExtension.h"
#include "channel/core/ui/WCNibRegistration.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace channel {

using platform::Label;
using platform::Rect;

namespace {

[[maybe_unused]] const bool kWCUserMsgCellNib = registerNibOfClass<WCUserMsgCell>(WCUserMsgCell::kReuseIdentifier);

}  // namespace

WCUserMsgCell::WCUserMsgCell() : platform::TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier) {
  // The height of 82 centres the icon: 16 above, 50 of icon, 16 below.
  setFrame(Rect{0, 0, 375, 82});
  iconView = std::make_shared<platform::ImageView>(Rect{15, 16, 50, 50});
  iconView->setAccessibilityIdentifier("WCUserMsgCell.iconView");
  nameL = UIViewExtension::labelWithFontSize(Rect{75, 14, 190, 22}, 15, "WCUserMsgCell.nameL");
  timeL = UIViewExtension::labelWithFontSize(Rect{265, 14, 100, 20}, 12, "WCUserMsgCell.timeL");
  timeL->setTextColor(UIColorXTExtention::colorWithHexString("#999999"));
  showL = UIViewExtension::labelWithFontSize(Rect{75, 44, 290, 20}, 13, "WCUserMsgCell.showL");
  showL->setTextColor(UIColorXTExtention::colorWithHexString("#666666"));
  // The dot spans 58 to 66 across, over the right edge of the icon, which ends at 65. A corner
  // radius of half its side makes the square a circle.
  pointView = std::make_shared<platform::View>(Rect{58, 14, 8, 8});
  pointView->setBackgroundColor(UIColorXTExtention::colorWithHexString("#FF3B30"));
  pointView->layer().cornerRadius = 4;
  pointView->setAccessibilityIdentifier("WCUserMsgCell.pointView");
  contentView()->addSubview(iconView);
  for (const auto& l : {nameL, timeL, showL}) contentView()->addSubview(l);
  // Added last so that it is drawn on top of the icon it overlaps.
  contentView()->addSubview(pointView);
}

void WCUserMsgCell::setModel(const WCUserMsgModel& model) {
  model_ = model;
  nameL->setText(model.title);
  timeL->setText(model.addtime);
  showL->setText(model.content);
  pointView->setHidden(model.isRead());
}

}  // namespace channel
