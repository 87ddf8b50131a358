// WCActivityCell: one activity of the activity list, from the SDK nib "WCActivityCell":
// its picture, title, tag (text and colour from the row) and publication date, on a
// card with a shadow. Its height follows the title. Main thread only.
#pragma once

#include <memory>

#include "platform/foundation/Value.h"
#include "platform/ui/TableViewCell.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

namespace channel {

class WCActivityCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "WCActivityCell";
  static constexpr double kShadowRadius = 10;

  WCActivityCell();

  std::shared_ptr<platform::View> bgView;
  std::shared_ptr<platform::Label> nameL;
  std::shared_ptr<platform::Label> tagL;
  std::shared_ptr<platform::Label> timeL;
  std::shared_ptr<platform::ImageView> picView;

  const platform::Value& dic() const { return dic_; }
  void setDic(const platform::Value& dic);

  void layoutSubviews() override;

 private:
  platform::Value dic_;
};

}  // namespace channel
