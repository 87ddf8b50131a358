// WCSubViewCell: one row of the sub-account chooser, from the SDK nib "WCSubViewCell":
// the sub-account's nickname, and a last-used mark shown only on the sub-account the
// server marks as used last. Main thread only.
#pragma once

#include <memory>

#include "channel/login/subaccount/WCSubViewModel.h"
#include "platform/ui/TableViewCell.h"

namespace platform {
class Label;
}

namespace channel {

class WCSubViewCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "WCSubViewCell";
  static constexpr const char* kLastUsedText = "上次登录";

  WCSubViewCell();

  std::shared_ptr<platform::Label> nameL;
  std::shared_ptr<platform::Label> lastL;

  void setModel(const WCSubViewModel& model);
};

}  // namespace channel
