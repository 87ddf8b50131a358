/*
 * Shows one comment as a list row and sends its like. The constructor puts the shared comment
 * views over a white card and copies their pointers into the outlets, so both names reach the same
 * objects. setModel fills them, layoutSubviews places them, and the row height is measured from
 * the text already in showL, so the model must be set before the row is measured.
 */
#include "channel/center/comment/WCPingCell.h"

#include "channel/center/comment/WCPingVC.h"
#include "channel/core/ui/UIViewExtension.h"
#include "channel/core/ui/WCNibRegistration.h"
#include "platform/dispatch/MainThread.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace channel {

using platform::Rect;

namespace {

[[maybe_unused]] const bool kWCPingCellNib = registerNibOfClass<WCPingCell>(WCPingCell::kReuseIdentifier);

}  // namespace

WCPingCell::WCPingCell()
    : platform::TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier), views_(kReuseIdentifier) {
  setFrame(Rect{0, 0, 375, 160});
  setBackgroundColor(platform::Color::clear());
  selectionStyle = platform::TableViewCellSelectionStyle::None;
  bgView = std::make_shared<platform::View>();
  bgView->setBackgroundColor(platform::Color::white());
  // Added before the comment's views so that the card lies beneath them.
  contentView()->addSubview(bgView);
  views_.addTo(*contentView());
  iconView = views_.iconView;
  nameL = views_.nameL;
  timeL = views_.timeL;
  showL = views_.showL;
  goodBtn = views_.goodBtn;
  numberL = views_.numberL;
  goodIcon = views_.goodIcon;
  goldView = views_.goldView;
  goldL = views_.goldL;
  goldPicView = views_.goldPicView;
  vipPic = views_.vipPic;
  payPic = views_.payPic;
  payPicLeft = views_.payPicLeft;

  goodBtn->addTarget([this](platform::Control&) { doGoodBtnClick(); }, platform::ControlEvent::TouchUpInside);
  // myVC is read at the tap, not here, so it may be set after construction.
  payPic->addGestureRecognizer(std::make_shared<platform::TapGestureRecognizer>(
      [this](platform::GestureRecognizer&) { WCPingVC::goToWebVc(myVC.lock().get()); }));
}

void WCPingCell::setModel(std::shared_ptr<WCPingModel> model) {
  model_ = std::move(model);
  // A null model is kept, but the views go on showing the last comment.
  if (!model_) return;
  views_.setModel(*model_);
  setNeedsLayout();
}

void WCPingCell::doGoodBtnClick() {
  CORV_ASSERT_MAIN_THREAD();
  if (!model_) return;
  std::weak_ptr<platform::View> weakCell = weak_from_this();
  std::weak_ptr<WCPingModel> weakModel = model_;
  // Both captures are weak, so a pending request keeps neither the cell nor the comment alive.
  WCPingCommentViews::postLike(model_->Id, [weakCell, weakModel] {
    auto cell = std::static_pointer_cast<WCPingCell>(weakCell.lock());
    auto model = weakModel.lock();
    if (!cell || !model) return;
    model->isgood = 1;
    model->good += 1;
    if (cell->model_ == model) cell->views_.showGood(*model);
  });
}

void WCPingCell::layoutSubviews() {
  platform::TableViewCell::layoutSubviews();
  const double width = bounds().width();
  // A 375 by 160 row gives a card of 351 by 150; the clamps stop a smaller row from giving a
  // negative size.
  bgView->setFrame(Rect{12, 5, std::max(0.0, width - 24), std::max(0.0, bounds().height() - 10)});
  UIViewExtension::setShadowWithRadius(*bgView, 10);
  views_.layout(width);
}

platform::Size WCPingCell::systemLayoutSizeFittingSize(platform::Size targetSize) {
  return {targetSize.width, views_.heightFor(targetSize.width)};
}

}  // namespace channel
