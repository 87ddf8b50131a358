#include "channel/center/ledger/WCSuBillCell.h"

#include "platform/foundation/Process.h"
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
  l->setTextColor(platform::Color::darkGray());
  l->setAccessibilityIdentifier(id);
  return l;
}

[[maybe_unused]] const bool kNib =
    platform::Process::addStartupHook("channel.nib.WCSuBillCell", [](platform::Process&) {
      platform::Nib::registerNib(WCSuBillCell::kReuseIdentifier, [](platform::Responder*) {
        return std::vector<std::shared_ptr<platform::View>>{std::make_shared<WCSuBillCell>()};
      });
    });

}  // namespace

WCSuBillCell::WCSuBillCell() : platform::TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier) {
  setFrame(Rect{0, 0, 343, 45});
  setBackgroundColor(platform::Color::white());
  selectionStyle = platform::TableViewCellSelectionStyle::None;
  timeL = label(Rect{12, 4, 200, 18}, 12, "WCSuBillCell.timeL");
  extL = label(Rect{12, 23, 220, 18}, 13, "WCSuBillCell.extL");
  numL = label(Rect{232, 12, 100, 21}, 15, "WCSuBillCell.numL");
  numL->setTextAlignment(platform::TextAlignment::Right);
  for (const auto& l : {timeL, extL, numL}) contentView()->addSubview(l);
}

void WCSuBillCell::setDic(const platform::Value& dic) {
  dic_ = dic;
  timeL->setText(dic["time"].stringValue());
  extL->setText(dic["remark"].stringValue());
}

void WCSuBillCell::setIsGet(bool isGet) {
  isGet_ = isGet;
  numL->setText(std::string(isGet ? "+" : "-") + dic_["money"].stringValue());
}

}  // namespace channel
