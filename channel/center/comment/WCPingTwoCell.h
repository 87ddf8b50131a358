// WCPingTwoCell: one reply on the replies page, from the SDK nib "WCPingTwoCell": the
// author with badges, the time and the text; no like and no reward. A tap on the
// title badge opens the title-level help page on `myVC`'s navigation stack. Main
// thread only.
#pragma once

#include <memory>

#include "channel/center/comment/WCPingCommentViews.h"
#include "channel/center/comment/WCPingModel.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"

namespace channel {

class WCPingTwoCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "WCPingTwoCell";

  WCPingTwoCell();

  std::shared_ptr<platform::ImageView> iconView;
  std::shared_ptr<platform::Label> nameL;
  std::shared_ptr<platform::Label> timeL;
  std::shared_ptr<platform::Label> showL;
  std::shared_ptr<platform::ImageView> vipPic;
  std::shared_ptr<platform::ImageView> payPic;
  std::shared_ptr<platform::LayoutConstraint> payPicLeft;
  std::weak_ptr<platform::ViewController> myVC;

  std::shared_ptr<WCPingModel> model() const { return model_; }
  void setModel(std::shared_ptr<WCPingModel> model);

  void layoutSubviews() override;
  platform::Size systemLayoutSizeFittingSize(platform::Size targetSize) override;

 private:
  WCPingCommentViews views_;
  std::shared_ptr<WCPingModel> model_;
};

}  // namespace channel
