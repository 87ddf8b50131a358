// WCPingCommentViews: the views that show one comment, shared by the comment list's
// cell and the replies page's header (twins that differ only in their outlets' names):
// avatar, name, time, text, like button with its count and icon, the gold reward
// badge, the VIP badge and the title badge. It fills them from a model and sends the
// like. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "channel/center/comment/WCPingModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/View.h"

namespace channel {

class WCPingCommentViews {
 public:
  static constexpr const char* kLikePath = "Sdkcomments/good";  // plain
  static constexpr const char* kAvatarPlaceholder = "wc_noPic.png";
  static constexpr double kPayPicAfterName = 5;  // no VIP badge before it
  static constexpr double kPayPicAfterVip = 60;  // after the VIP badge
  static constexpr double kTextFontSize = 13;
  static constexpr double kTextTop = 82;

  // `prefix` names the views' accessibility identifiers ("WCPingCell.nameL").
  explicit WCPingCommentViews(const std::string& prefix);

  std::shared_ptr<platform::ImageView> iconView;
  std::shared_ptr<platform::Label> nameL;
  std::shared_ptr<platform::Label> timeL;
  std::shared_ptr<platform::Label> showL;
  std::shared_ptr<platform::Button> goodBtn;
  std::shared_ptr<platform::Label> numberL;
  std::shared_ptr<platform::ImageView> goodIcon;
  std::shared_ptr<platform::View> goldView;
  std::shared_ptr<platform::Label> goldL;
  std::shared_ptr<platform::ImageView> goldPicView;
  std::shared_ptr<platform::ImageView> vipPic;
  std::shared_ptr<platform::ImageView> payPic;
  // The title badge's distance from its anchor: after the name, or after the VIP badge.
  std::shared_ptr<platform::LayoutConstraint> payPicLeft;

  // A reply shows neither the like button nor the reward badge.
  void addTo(platform::View& parent, bool withLikeAndReward = true) const;
  // Places the views across `width`; the text runs as deep as it needs.
  void layout(double width) const;
  // The height the views need at `width`.
  double heightFor(double width) const;
  void setModel(const WCPingModel& model) const;
  // The like count, its icon and whether the button still takes a like.
  void showGood(const WCPingModel& model) const;

  // Posts the like of the comment; `liked` runs only when the server confirms it.
  static void postLike(std::int64_t commentId, std::function<void()> liked);
};

}  // namespace channel
