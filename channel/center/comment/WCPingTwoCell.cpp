/*
 * Shows one reply as a row, using the shared comment views without the like and the reward.
 * setModel fills the views and asks for a layout; the row height comes from the text they hold, so
 * the model has to be set before measuring.
 */
#include "channel/center/comment/WCPingTwoCell.h"

#include "channel/center/comment/WCPingVC.h"
#include "channel/core/ui/WCNibRegistration.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace channel {

namespace {

[[maybe_unused]] const bool kWCPingTwoCellNib = registerNibOfClass<WCPingTwoCell>(WCPingTwoCell::kReuseIdentifier);

}  // namespace

WCPingTwoCell::WCPingTwoCell()
    : platform::TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier), views_(kReuseIdentifier) {
  setFrame(platform::Rect{0, 0, 375, 120});
  selectionStyle = platform::TableViewCellSelectionStyle::None;
  // With false, goodBtn and goldView exist in views_ but get no parent, which is why there are no
  // outlets for them.
  views_.addTo(*contentView(), false);
  iconView = views_.iconView;
  nameL = views_.nameL;
  timeL = views_.timeL;
  showL = views_.showL;
  vipPic = views_.vipPic;
  payPic = views_.payPic;
  payPicLeft = views_.payPicLeft;
  payPic->addGestureRecognizer(std::make_shared<platform::TapGestureRecognizer>(
      [this](platform::GestureRecognizer&) { WCPingVC::goToWebVc(myVC.lock().get()); }));
}

void WCPingTwoCell::setModel(std::shared_ptr<WCPingModel> model) {
  model_ = std::move(model);
  // A null model replaces the old one, but the views keep the last reply's content.
  if (!model_) return;
  views_.setModel(*model_);
  setNeedsLayout();
}

void WCPingTwoCell::layoutSubviews() {
  platform::TableViewCell::layoutSubviews();
  views_.layout(bounds().width());
}

platform::Size WCPingTwoCell::systemLayoutSizeFittingSize(platform::Size targetSize) {
  // The width is taken as offered; only the height depends on the text.
  return {targetSize.width, views_.heightFor(targetSize.width)};
}

}  // namespace channel
