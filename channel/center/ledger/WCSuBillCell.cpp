/*
 * Builds a ledger row from three labels and fills it in two steps: setDic writes the time and the
 * note, then setIsGet writes the signed amount from the row that setDic stored. A reused cell
 * needs both calls in that order, or it would go on showing the amount of the row it held before.
 */
#include "channel/center/ledger/WCSuBillCell.h"

#include "channel/core/ui/UIViewExtension.h"
#include "channel/core/ui/WCNibRegistration.h"
#include "platform/ui/Label.h"

namespace channel {

using platform::Label;
using platform::Rect;

namespace {

std::shared_ptr<Label> billLabel(Rect frame, double fontSize, const char* id) {
  auto l = UIViewExtension::labelWithFontSize(frame, fontSize, id);
  l->setTextColor(platform::Color::darkGray());
  return l;
}

[[maybe_unused]] const bool kWCSuBillCellNib = registerNibOfClass<WCSuBillCell>(WCSuBillCell::kReuseIdentifier);

}  // namespace

WCSuBillCell::WCSuBillCell() : platform::TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier) {
  setFrame(Rect{0, 0, 343, 45});
  setBackgroundColor(platform::Color::white());
  selectionStyle = platform::TableViewCellSelectionStyle::None;
  timeL = billLabel(Rect{12, 4, 200, 18}, 12, "WCSuBillCell.timeL");
  extL = billLabel(Rect{12, 23, 220, 18}, 13, "WCSuBillCell.extL");
  numL = billLabel(Rect{232, 12, 100, 21}, 15, "WCSuBillCell.numL");
  numL->setTextAlignment(platform::TextAlignment::Right);
  for (const auto& l : {timeL, extL, numL}) contentView()->addSubview(l);
}

void WCSuBillCell::setDic(const platform::Value& dic) {
  dic_ = dic;
  timeL->setText(dic["time"].stringValue());
  extL->setText(dic["remark"].stringValue());
}

// The sign is put in front of the stored text without any arithmetic: "money" of "12.50" reads
// "+12.50" when isGet is true and "-12.50" when it is not.
void WCSuBillCell::setIsGet(bool isGet) {
  isGet_ = isGet;
  numL->setText(std::string(isGet ? "+" : "-") + dic_["money"].stringValue());
}

}  // namespace channel
