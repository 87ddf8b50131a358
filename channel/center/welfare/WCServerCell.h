// WCServerCell: one server of the server list, from the SDK nib "WCServerCell": a dot,
// the server's name, its opening day and hour, and whether it is open yet. Main
// thread only.
#pragma once

#include <memory>

#include "platform/foundation/Value.h"
#include "platform/ui/TableViewCell.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

namespace channel {

class WCServerCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "WCServerCell";
  static constexpr const char* kOpenText = "已开服";
  static constexpr const char* kNotOpenText = "未开服";
  static constexpr const char* kAccentColor = "#6137E7";

  WCServerCell();

  std::shared_ptr<platform::Label> statusL;
  std::shared_ptr<platform::Label> timeL;
  std::shared_ptr<platform::Label> serverL;
  std::shared_ptr<platform::ImageView> pointIcon;

  void awakeFromNib() override;
  const platform::Value& dic() const { return dic_; }
  void setDic(const platform::Value& dic);

 private:
  platform::Value dic_ = platform::Value::dictionary();
};

}  // namespace channel
