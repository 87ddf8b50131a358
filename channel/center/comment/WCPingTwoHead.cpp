/*
 * Shows the comment above its replies and sends its like. It wraps the shared comment views,
 * filled by setModel and placed by layoutSubviews. Unlike the list cell it has no card and does
 * not measure itself: its owner gives it a frame, with the height taken from the model's headH.
 */
#include "channel/center/comment/WCPingTwoHead.h"

#include "channel/center/comment/WCPingVC.h"
#include "channel/core/ui/WCNibRegistration.h"
#include "platform/dispatch/MainThread.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace channel {

namespace {

[[maybe_unused]] const bool kWCPingTwoHeadNib = registerNibOfClass<WCPingTwoHead>(WCPingTwoHead::kNibName);

}  // namespace

WCPingTwoHead::WCPingTwoHead() : views_(kNibName) {
  setBackgroundColor(platform::Color::white());
  setAccessibilityIdentifier(kNibName);
  views_.addTo(*this);
  iconView = views_.iconView;
  nameL = views_.nameL;
  timeL = views_.timeL;
  vipPic = views_.vipPic;
  payPic = views_.payPic;
  showL = views_.showL;
  // Some outlets are named differently from the fields of views_: goodL is numberL, goodPic is
  // goodIcon and goldPic is goldPicView.
  goodL = views_.numberL;
  goodPic = views_.goodIcon;
  goldView = views_.goldView;
  goldL = views_.goldL;
  goldPic = views_.goldPicView;
  payPicLeft = views_.payPicLeft;
  goodBtn = views_.goodBtn;

  goodBtn->addTarget([this](platform::Control&) { doGoodBtnClick(); }, platform::ControlEvent::TouchUpInside);
  payPic->addGestureRecognizer(std::make_shared<platform::TapGestureRecognizer>(
      [this](platform::GestureRecognizer&) { WCPingVC::goToWebVc(myVC.lock().get()); }));
}

void WCPingTwoHead::setModel(std::shared_ptr<WCPingModel> model) {
  model_ = std::move(model);
  if (!model_) return;
  views_.setModel(*model_);
  setNeedsLayout();
}

void WCPingTwoHead::doGoodBtnClick() {
  CORV_ASSERT_MAIN_THREAD();
  if (!model_) return;
  std::weak_ptr<platform::View> weakHead = weak_from_this();
  std::weak_ptr<WCPingModel> weakModel = model_;
  // The id is taken now, and the weak model remembers which comment was liked even if setModel
  // swaps it before the answer.
  WCPingCommentViews::postLike(model_->Id, [weakHead, weakModel] {
    auto head = std::static_pointer_cast<WCPingTwoHead>(weakHead.lock());
    auto model = weakModel.lock();
    if (!head || !model) return;
    model->isgood = 1;
    model->good += 1;
    // After a swap the old comment still counts its like, but the views belong to the new one and
    // are left alone.
    if (head->model_ == model) head->views_.showGood(*model);
  });
}

void WCPingTwoHead::layoutSubviews() { views_.layout(bounds().width()); }

}  // namespace channel
