// WCSuBillCell: one entry of a ledger, from the SDK nib "WCSuBillCell": its time, its
// note and its amount, signed "+" on the income tab and "-" on the spending tab. Main
// thread only.
#pragma once

#include <memory>

#include "platform/foundation/Value.h"
#include "platform/ui/TableViewCell.h"

namespace platform {
class Label;
}

namespace channel {

class WCSuBillCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "WCSuBillCell";

  WCSuBillCell();

  std::shared_ptr<platform::Label> timeL;
  std::shared_ptr<platform::Label> numL;
  std::shared_ptr<platform::Label> extL;

  const platform::Value& dic() const { return dic_; }
  // The row: "time", "remark" and "money" (without sign).
  void setDic(const platform::Value& dic);
  bool isGet() const { return isGet_; }
  // Signs the amount; set after the row.
  void setIsGet(bool isGet);

 private:
  platform::Value dic_ = platform::Value::dictionary();
  bool isGet_ = false;
};

}  // namespace channel
