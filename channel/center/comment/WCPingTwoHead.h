// WCPingTwoHead: the comment at the top of its replies page, from the SDK nib
// "WCPingTwoHead": the twin of the comment list's cell (WCPingCell) with its like
// button, badges and reward, on the outlets named below. Its model is the list row's
// own object, so a like made here shows in the list too. A like's answer after the
// header is gone does nothing. Main thread only.
#pragma once

#include <memory>

#include "channel/center/comment/WCPingCommentViews.h"
#include "channel/center/comment/WCPingModel.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace channel {

class WCPingTwoHead : public platform::View {
 public:
  static constexpr const char* kNibName = "WCPingTwoHead";

  WCPingTwoHead();

  std::shared_ptr<platform::ImageView> iconView;
  std::shared_ptr<platform::Label> nameL;
  std::shared_ptr<platform::Label> timeL;
  std::shared_ptr<platform::ImageView> vipPic;
  std::shared_ptr<platform::ImageView> payPic;
  std::shared_ptr<platform::Label> showL;
  std::shared_ptr<platform::Label> goodL;
  std::shared_ptr<platform::ImageView> goodPic;
  std::shared_ptr<platform::View> goldView;
  std::shared_ptr<platform::Label> goldL;
  std::shared_ptr<platform::ImageView> goldPic;
  std::shared_ptr<platform::LayoutConstraint> payPicLeft;
  std::shared_ptr<platform::Button> goodBtn;
  std::weak_ptr<platform::ViewController> myVC;

  std::shared_ptr<WCPingModel> model() const { return model_; }
  void setModel(std::shared_ptr<WCPingModel> model);
  void doGoodBtnClick();

  void layoutSubviews() override;

 private:
  WCPingCommentViews views_;
  std::shared_ptr<WCPingModel> model_;
};

}  // namespace channel
