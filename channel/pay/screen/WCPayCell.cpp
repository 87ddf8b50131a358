/*
 * Lays out one pay-way row in code and registers the class under its nib name. setDic fills in the
 * name and icon and decides whether the balance shows; setSelected keeps the mark in step with the
 * cell's selection.
 */
#include "channel/pay/screen/WCPayCell.h"

#include "channel/core/ui/UIImageWCColor.h"
#include "channel/core/ui/WCNibRegistration.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace channel {

using platform::Color;
using platform::Font;
using platform::Rect;

// The frames assume a width of 320: the balance ends at 280, the mark covers 285 to 305 and the
// separator runs to the edge.
WCPayCell::WCPayCell() : platform::TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier) {
  setFrame(Rect{0, 0, 320, kRowHeight});
  iconView = std::make_shared<platform::ImageView>(Rect{15, 13, 24, 24});
  nameL = std::make_shared<platform::Label>(Rect{50, 0, 100, kRowHeight});
  nameL->setFont(Font::systemFontOfSize(15));
  nameL->setTextColor(Color{0.2, 0.2, 0.2, 1});
  nameL->setAccessibilityIdentifier("WCPayCell.nameL");
  moneyL = std::make_shared<platform::Label>(Rect{150, 0, 130, kRowHeight});
  moneyL->setFont(Font::systemFontOfSize(12));
  moneyL->setTextColor(Color{0.6, 0.6, 0.6, 1});
  moneyL->setAccessibilityIdentifier("WCPayCell.moneyL");
  statusBtn = std::make_shared<platform::Button>(Rect{285, 15, 20, 20});
  // The button only displays the selection; with interaction off it does not take the tap meant
  // for the row.
  statusBtn->setUserInteractionEnabled(false);
  statusBtn->setAccessibilityIdentifier("WCPayCell.statusBtn");
  line = std::make_shared<platform::View>(Rect{15, kRowHeight - 0.5, 305, 0.5});
  line->setBackgroundColor(Color{0.92, 0.92, 0.92, 1});
  for (const auto& view : std::initializer_list<std::shared_ptr<platform::View>>{iconView, nameL, moneyL, statusBtn, line})
    contentView()->addSubview(view);
}

void WCPayCell::setDic(const PayWayRow& row) {
  dic_ = row;
  nameL->setText(row.name());
  // Set both ways because cells are reused. The label's text is not touched here, so the screen
  // must fill it for each wallet row.
  moneyL->setHidden(!row.showsBalance());
  iconView->setImage(UIImageWCColor::sdkImageNamed(row.iconName()));
}

void WCPayCell::setSelected(bool selected, bool animated) {
  platform::TableViewCell::setSelected(selected, animated);
  statusBtn->setSelected(selected);
}

namespace {

// Exists for its initialiser, which registers the cell while static objects are set up.
[[maybe_unused]] const bool kWCPayCellNib = registerNibOfClass<WCPayCell>(WCPayCell::kReuseIdentifier);

}  // namespace

}  // namespace channel
