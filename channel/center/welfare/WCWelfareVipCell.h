// WCWelfareVipCell: one row of the welfare page's VIP table, from the SDK nib
// "WCWelfareVipCell": the level in the label of tag 10 and the top-up it needs in the
// label of tag 11; the first row is the table's header and is styled as one. Main
// thread only.
#pragma once

#include <memory>

#include "platform/foundation/Value.h"
#include "platform/ui/TableViewCell.h"

namespace platform {
class Label;
}

namespace channel {

class WCWelfareVipCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "WCWelfareVipCell";
  static constexpr int kLevelTag = 10;
  static constexpr int kTopUpTag = 11;

  WCWelfareVipCell();

  std::shared_ptr<platform::Label> levelLabel() const;
  std::shared_ptr<platform::Label> topUpLabel() const;

  const platform::Value& dic() const { return dic_; }
  void setDic(const platform::Value& dic);
  bool isFirst() const { return isFirst_; }
  void setIsFirst(bool isFirst);

  void layoutSubviews() override;

 private:
  platform::Value dic_;
  bool isFirst_ = false;
};

}  // namespace channel
