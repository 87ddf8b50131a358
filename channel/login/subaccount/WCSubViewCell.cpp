/*
 * Draws one chooser row, the nickname on the left and the last-used mark on the right, and
 * registers the class under the identifier the table loads it by.
 */
#include "channel/login/subaccount/WCSubViewCell.h"

#include "channel/core/ui/WCNibRegistration.h"
#include "platform/ui/Label.h"

namespace channel {

using platform::Color;
using platform::Font;
using platform::Label;
using platform::Rect;

WCSubViewCell::WCSubViewCell() : platform::TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier) {
  // The height matches WCSubView::kRowHeight. The labels meet at 200 (20 + 180) and end at 280,
  // leaving 20 points on each side.
  setFrame(Rect{0, 0, 300, 55});
  setBackgroundColor(Color::clear());
  nameL = std::make_shared<Label>(Rect{20, 0, 180, 55});
  nameL->setFont(Font::systemFontOfSize(15));
  nameL->setTextColor(Color{0.2, 0.2, 0.2, 1});
  nameL->setAccessibilityIdentifier("WCSubViewCell.nameL");
  lastL = std::make_shared<Label>(Rect{200, 0, 80, 55});
  lastL->setFont(Font::systemFontOfSize(12));
  lastL->setTextColor(Color{0.95, 0.45, 0.1, 1});
  lastL->setText(kLastUsedText);
  lastL->setAccessibilityIdentifier("WCSubViewCell.lastL");
  lastL->setHidden(true);
  contentView()->addSubview(nameL);
  contentView()->addSubview(lastL);
}

// Both labels are set every time because cells are reused: a cell that showed the mark must lose
// it for another sub-account.
void WCSubViewCell::setModel(const WCSubViewModel& model) {
  nameL->setText(model.nickname);
  lastL->setHidden(!model.isLastUsed());
}

namespace {

[[maybe_unused]] const bool kWCSubViewCellNib = registerNibOfClass<WCSubViewCell>(WCSubViewCell::kReuseIdentifier);

}  // namespace

}  // namespace channel
