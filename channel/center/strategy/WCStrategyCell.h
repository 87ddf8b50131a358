// WCStrategyCell: one strategy article of the strategy list, from the SDK nib
// "WCStrategyCell": its picture, title and publication date on a card with a shadow.
// Main thread only.
#pragma once

#include <memory>

#include "platform/foundation/Value.h"
#include "platform/ui/TableViewCell.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

namespace channel {

class WCStrategyCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "WCStrategyCell";
  static constexpr double kShadowRadius = 10;

  WCStrategyCell();

  std::shared_ptr<platform::View> bgView;
  std::shared_ptr<platform::Label> nameL;
  std::shared_ptr<platform::Label> timeL;
  std::shared_ptr<platform::ImageView> picView;

  const platform::Value& dic() const { return dic_; }
  void setDic(const platform::Value& dic);

  void layoutSubviews() override;

 private:
  platform::Value dic_;
};

}  // namespace channel
