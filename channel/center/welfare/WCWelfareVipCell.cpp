/*
 * Builds a two-column table row in code and registers its class under the reuse identifier. The
 * constructor creates and tags the labels; the setters and the layout pass find them again by tag
 * instead of through members, and skip a label that is not there. Text and header style are set
 * independently, so a reused cell needs both set for its new row.
 */
#include "channel/center/welfare/WCWelfareVipCell.h"

#include <algorithm>

#include "channel/core/ui/UIColorXTExtention.h"
#include "channel/core/ui/UIViewExtension.h"
#include "channel/core/ui/WCNibRegistration.h"
#include "platform/ui/Label.h"

namespace channel {

using platform::Label;
using platform::Rect;

namespace {

// Nothing reads this constant: its initializer does the registering, during static initialization.
[[maybe_unused]] const bool kWCWelfareVipCellNib =
    registerNibOfClass<WCWelfareVipCell>(WCWelfareVipCell::kReuseIdentifier);

constexpr double kFontSize = 16;

}  // namespace

WCWelfareVipCell::WCWelfareVipCell()
    : platform::TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier) {
  setFrame(Rect{0, 0, 311, 44});
  selectionStyle = platform::TableViewCellSelectionStyle::None;
  // The starting frames fill the cell: 155 + 1 + 155 = 311 wide and 43 + 1 = 44 high.
  auto level = UIViewExtension::labelWithFontSize(Rect{0, 0, 155, 43}, kFontSize, "WCWelfareVipCell.item1");
  auto topUp = UIViewExtension::labelWithFontSize(Rect{156, 0, 155, 43}, kFontSize, "WCWelfareVipCell.item2");
  level->setTag(kLevelTag);
  topUp->setTag(kTopUpTag);
  for (const auto& l : {level, topUp}) {
    l->setTextAlignment(platform::TextAlignment::Center);
    contentView()->addSubview(l);
  }
  // The flag is already false; the call gives the new labels the body colours and font.
  setIsFirst(false);
}

std::shared_ptr<Label> WCWelfareVipCell::levelLabel() const {
  return std::dynamic_pointer_cast<Label>(contentView()->viewWithTag(kLevelTag));
}

std::shared_ptr<Label> WCWelfareVipCell::topUpLabel() const {
  return std::dynamic_pointer_cast<Label>(contentView()->viewWithTag(kTopUpTag));
}

void WCWelfareVipCell::setDic(const platform::Value& dic) {
  dic_ = dic;
  if (auto l = levelLabel()) l->setText(dic["item1"].stringValue());
  if (auto l = topUpLabel()) l->setText(dic["item2"].stringValue());
}

// Both cases set the same three properties, so a cell reused from the header loses the header
// look.
void WCWelfareVipCell::setIsFirst(bool isFirst) {
  isFirst_ = isFirst;
  const platform::Color background = UIColorXTExtention::colorWithHexString(isFirst ? "#E2EAFD" : "#F2F3F1");
  const platform::Color text = UIColorXTExtention::colorWithHexString(isFirst ? "#4816CA" : "#666666");
  const platform::Font font = isFirst ? platform::Font::systemFontOfSize(kFontSize, platform::FontWeight::Semibold)
                                      : platform::Font::systemFontOfSize(kFontSize);
  for (const auto& l : {levelLabel(), topUpLabel()}) {
    if (!l) continue;
    l->setBackgroundColor(background);
    l->setTextColor(text);
    l->setFont(font);
  }
}

// Two equal columns with a one-point rule between them and below.
void WCWelfareVipCell::layoutSubviews() {
  platform::TableViewCell::layoutSubviews();
  const Rect bounds = contentView()->bounds();
  // At width 311 each column gets 155 and the second starts at 156. The clamp below keeps a zero
  // height from becoming -1.
  const double half = (bounds.size.width - 1) / 2;
  const double height = std::max(0.0, bounds.size.height - 1);
  if (auto l = levelLabel()) l->setFrame(Rect{0, 0, half, height});
  if (auto l = topUpLabel()) l->setFrame(Rect{half + 1, 0, half, height});
}

}  // namespace channel
