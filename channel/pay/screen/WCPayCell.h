// WCPayCell: one pay way on the pay screen, from the SDK nib "WCPayCell" (row height
// 50): icon, name, the balance for the wallet pay ways (filled by the screen), a
// selection mark that follows the cell's selection, and a separator the screen hides
// on the last row. Main thread only.
#pragma once

#include <memory>

#include "channel/pay/screen/PayWayRow.h"
#include "platform/ui/TableViewCell.h"

namespace platform {
class Button;
class ImageView;
class Label;
}  // namespace platform

namespace channel {

class WCPayCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "WCPayCell";
  static constexpr double kRowHeight = 50;

  WCPayCell();

  std::shared_ptr<platform::ImageView> iconView;
  std::shared_ptr<platform::Label> nameL;
  std::shared_ptr<platform::Label> moneyL;
  std::shared_ptr<platform::Button> statusBtn;
  std::shared_ptr<platform::View> line;

  const PayWayRow& dic() const { return dic_; }
  void setDic(const PayWayRow& row);
  void setSelected(bool selected, bool animated) override;

 private:
  PayWayRow dic_;
};

}  // namespace channel
