// WCSuCouponSubViewCol: one sub-account of the claim panel's grid, from the SDK nib
// "WCSuCouponSubViewCol": its name and claim state ("未领" plain, anything else
// marked), and a highlighted name while it is the chosen one. Main thread only.
#pragma once

#include <memory>

#include "platform/foundation/Value.h"
#include "platform/ui/CollectionViewCell.h"

namespace platform {
class Label;
}

namespace channel {

class WCSuCouponSubViewCol : public platform::CollectionViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "WCSuCouponSubViewCol";
  static constexpr const char* kNotClaimed = "未领";

  WCSuCouponSubViewCol();

  std::weak_ptr<platform::Label> subL;
  std::weak_ptr<platform::Label> statusL;

  const platform::Value& dic() const { return dic_; }
  void setDic(const platform::Value& dic);
  void setSelected(bool selected) override;
  void awakeFromNib() override;

 private:
  platform::Value dic_;
};

}  // namespace channel
