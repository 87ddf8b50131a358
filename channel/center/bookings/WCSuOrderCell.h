// WCSuOrderCell: one game of the booking lists, from the SDK nib "WCSuOrderCell": its
// icon, name, welfare line, up to three welfare tags (the labels of view tags 10, 11
// and 12) and a discount badge rounded at its top-right and bottom-left corners.
// Main thread only.
#pragma once

#include <memory>

#include "channel/center/bookings/WCSuOrderModel.h"
#include "platform/ui/TableViewCell.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

namespace channel {

class WCSuOrderCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "WCSuOrderCell";
  static constexpr const char* kPlaceholder = "wc_tab_gamePlace.png";
  static constexpr int kFirstTagLabel = 10;
  static constexpr int kTagLabels = 3;
  static constexpr double kBadgeRadius = 7;

  WCSuOrderCell();

  std::shared_ptr<platform::ImageView> iconView;
  std::shared_ptr<platform::Label> nameL;
  std::shared_ptr<platform::Label> showL;
  std::shared_ptr<platform::Label> tagL;  // the discount badge

  // The welfare tag label of view tag 10 + i.
  std::shared_ptr<platform::Label> tagLabel(int i) const;

  const WCSuOrderModel& model() const { return model_; }
  void setModel(const WCSuOrderModel& model);

 private:
  WCSuOrderModel model_;
};

}  // namespace channel
