// WCPingCell: one comment of the comment list, from the SDK nib "WCPingCell": the
// author with badges, the time, the text, the gold reward badge and the like button
// with its count. A like changes the comment only once the server confirms it, and
// only the comment it was sent for, whichever row the cell shows by then; an answer
// after the cell is gone does nothing. A tap on the title badge opens the title-level
// help page on `myVC`'s navigation stack. Main thread only.
#pragma once

#include <memory>

#include "channel/center/comment/WCPingCommentViews.h"
#include "channel/center/comment/WCPingModel.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"

namespace channel {

class WCPingCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "WCPingCell";

  WCPingCell();

  std::shared_ptr<platform::View> bgView;
  std::shared_ptr<platform::ImageView> iconView;
  std::shared_ptr<platform::Label> nameL;
  std::shared_ptr<platform::Label> timeL;
  std::shared_ptr<platform::Label> showL;
  std::shared_ptr<platform::Button> goodBtn;
  std::shared_ptr<platform::Label> numberL;
  std::shared_ptr<platform::ImageView> goodIcon;
  std::shared_ptr<platform::View> goldView;
  std::shared_ptr<platform::Label> goldL;
  std::shared_ptr<platform::ImageView> goldPicView;
  std::shared_ptr<platform::ImageView> vipPic;
  std::shared_ptr<platform::ImageView> payPic;
  std::shared_ptr<platform::LayoutConstraint> payPicLeft;
  std::weak_ptr<platform::ViewController> myVC;

  std::shared_ptr<WCPingModel> model() const { return model_; }
  void setModel(std::shared_ptr<WCPingModel> model);
  void doGoodBtnClick();

  void layoutSubviews() override;
  platform::Size systemLayoutSizeFittingSize(platform::Size targetSize) override;

 private:
  WCPingCommentViews views_;
  std::shared_ptr<WCPingModel> model_;
};

}  // namespace channel
