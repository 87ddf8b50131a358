#include "channel/center/messages/WCUserMsgCell.h"

#include "channel/core/ui/UIColorXTExtention.h"
#include "platform/foundation/Process.h"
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
    platform::Process::addStartupHook("channel.nib.WCUserMsgCell", [](platform::Process&) {
      platform::Nib::registerNib(WCUserMsgCell::kReuseIdentifier, [](platform::Responder*) {
        return std::vector<std::shared_ptr<platform::View>>{std::make_shared<WCUserMsgCell>()};
      });
    });

}  // namespace

WCUserMsgCell::WCUserMsgCell() : platform::TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier) {
  setFrame(Rect{0, 0, 375, 82});
  iconView = std::make_shared<platform::ImageView>(Rect{15, 16, 50, 50});
  iconView->setAccessibilityIdentifier("WCUserMsgCell.iconView");
  nameL = label(Rect{75, 14, 190, 22}, 15, "WCUserMsgCell.nameL");
  timeL = label(Rect{265, 14, 100, 20}, 12, "WCUserMsgCell.timeL");
  timeL->setTextColor(UIColorXTExtention::colorWithHexString("#999999"));
  showL = label(Rect{75, 44, 290, 20}, 13, "WCUserMsgCell.showL");
  showL->setTextColor(UIColorXTExtention::colorWithHexString("#666666"));
  pointView = std::make_shared<platform::View>(Rect{58, 14, 8, 8});
  pointView->setBackgroundColor(UIColorXTExtention::colorWithHexString("#FF3B30"));
  pointView->layer().cornerRadius = 4;
  pointView->setAccessibilityIdentifier("WCUserMsgCell.pointView");
  contentView()->addSubview(iconView);
  for (const auto& l : {nameL, timeL, showL}) contentView()->addSubview(l);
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
