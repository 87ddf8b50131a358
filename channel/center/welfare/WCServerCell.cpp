/*
 * Builds a server row in code at a nominal 375 by 44 and fills it from one server dictionary. The
 * class is registered under its nib name during static initialisation, so a table can ask for it
 * by that name. awakeFromNib colours the dot once, while setDic rewrites the texts and the status
 * colour each time the cell is used.
 */
#include "channel/center/welfare/WCServerCell.h"

#include "channel/core/ui/UIColorXTExtention.h"
#include "channel/core/ui/UIViewExtension.h"
#include "channel/core/ui/WCNibRegistration.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace channel {

using platform::Rect;
using platform::Value;

namespace {

// Nothing reads this constant; it exists for the registration its initialiser performs.
[[maybe_unused]] const bool kWCServerCellNib = registerNibOfClass<WCServerCell>(WCServerCell::kReuseIdentifier);

}  // namespace

WCServerCell::WCServerCell() : platform::TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier) {
  setFrame(Rect{0, 0, 375, 44});
  pointIcon = std::make_shared<platform::ImageView>(Rect{16, 18, 8, 8});
  pointIcon->setAccessibilityIdentifier("WCServerCell.pointIcon");
  serverL = UIViewExtension::labelWithFontSize(Rect{32, 12, 130, 20}, 14, "WCServerCell.serverL");
  timeL = UIViewExtension::labelWithFontSize(Rect{165, 12, 125, 20}, 13, "WCServerCell.timeL");
  timeL->setTextColor(UIColorXTExtention::colorWithHexString("#666666"));
  statusL = UIViewExtension::labelWithFontSize(Rect{299, 11, 60, 22}, 12, "WCServerCell.statusL");
  statusL->setTextColor(platform::Color::white());
  statusL->setTextAlignment(platform::TextAlignment::Center);
  // Half the label's height of 22, which makes the ends fully round.
  UIViewExtension::setLayerCornerRadius(*statusL, 11);
  contentView()->addSubview(pointIcon);
  for (const auto& l : {serverL, timeL, statusL}) contentView()->addSubview(l);
}

void WCServerCell::awakeFromNib() {
  // The nib's dot, drawn as a template so it takes the accent colour.
  auto dot = std::make_shared<platform::Image>(platform::Size{8, 8}, 1, platform::Color::black());
  // A template image contributes only its shape, so the black fill is not seen and the tint gives
  // the colour.
  pointIcon->setImage(dot->imageWithRenderingMode(platform::ImageRenderingMode::AlwaysTemplate));
  pointIcon->setTintColor(UIColorXTExtention::colorWithHexString(kAccentColor));
}

void WCServerCell::setDic(const Value& dic) {
  dic_ = dic;
  serverL->setText(dic["servername"].stringValue());
  timeL->setText(dic["day"].stringValue() + " " + dic["hour"].stringValue());
  // Both outcomes set the text and the background, so a reused cell keeps nothing of the row it
  // showed before.
  const bool open = dic["status"].boolValue();
  statusL->setText(open ? kOpenText : kNotOpenText);
  statusL->setBackgroundColor(open ? platform::Color::lightGray()
                                   : UIColorXTExtention::colorWithHexString(kAccentColor));
}

}  // namespace channel
