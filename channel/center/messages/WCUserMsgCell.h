// WCUserMsgCell: one message of the message center, from the SDK nib "WCUserMsgCell":
// its title, time and summary, and a dot while it is unread. Main thread only.
#pragma once

#include <memory>

#include "channel/center/messages/WCUserMsgModel.h"
#include "platform/ui/TableViewCell.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

namespace channel {

class WCUserMsgCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "WCUserMsgCell";

  WCUserMsgCell();

  std::shared_ptr<platform::ImageView> iconView;
  std::shared_ptr<platform::Label> nameL;
  std::shared_ptr<platform::Label> timeL;
  std::shared_ptr<platform::Label> showL;
  std::shared_ptr<platform::View> pointView;  // the unread dot

  const WCUserMsgModel& model() const { return model_; }
  void setModel(const WCUserMsgModel& model);

 private:
  WCUserMsgModel model_;
};

}  // namespace channel
