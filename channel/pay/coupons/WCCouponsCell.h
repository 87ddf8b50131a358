// WCCouponsCell: one row of the coupon chooser, from the SDK nib "WCCouponsCell": the
// coupon's name, value, least amount, validity, whether it is for this game only, and
// a pick button that is enabled only for a coupon usable for the order. Main thread
// only.
#pragma once

#include <functional>
#include <memory>

#include "channel/pay/coupons/WCCouponsModel.h"
#include "platform/ui/TableViewCell.h"

namespace platform {
class Button;
class Label;
}  // namespace platform

namespace channel {

class WCCouponsCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "WCCouponsCell";
  static constexpr const char* kPickTitle = "使用";
  static constexpr const char* kGameOnlyText = "专用券";
  static constexpr const char* kEveryGameText = "通用券";

  using CouponsBlock = std::function<void(const WCCouponsModel& model)>;

  WCCouponsCell();

  // Outlets.
  std::shared_ptr<platform::Label> nameL;
  std::shared_ptr<platform::Label> couponsL;
  std::shared_ptr<platform::Label> moneyL;
  std::shared_ptr<platform::Label> timeL;
  std::shared_ptr<platform::Label> showL;
  std::shared_ptr<platform::Button> btn;
  std::shared_ptr<platform::View> bgView;

  CouponsBlock couponsBlock;

  const WCCouponsModel& model() const { return model_; }
  void setModel(const WCCouponsModel& model);
  // Connects the pick button (the nib's action).
  void awakeFromNib() override;
  void btnClick();

 private:
  WCCouponsModel model_;
};

}  // namespace channel
