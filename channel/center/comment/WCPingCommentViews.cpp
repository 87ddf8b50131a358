/*
 * Builds, fills, measures and places the views of one comment, and posts its like. The constructor
 * makes the views without frames and addTo puts them into a parent. setModel copies a model into
 * them; layout and heightFor then measure the text held by showL, so they give the right result
 * only after it. The methods are const because they change the views, not the pointers to them.
 * postLike touches no view: its caller updates the model and calls showGood.
 */
#include "channel/center/comment/WCPingCommentViews.h"

#include <algorithm>
#include <numbers>

#include "channel/core/model/WCReplyEnvelope.h"
#include "channel/core/ShareVale.h"
#include "channel/core/net/CXRSdpNetTool.h"
#include "channel/core/net/WCHTTPDictionary.h"
#include "channel/core/ui/UIColorXTExtention.h"
#include "channel/core/ui/UIImageWCColor.h"
#include "channel/core/ui/UIViewExtension.h"
#include "channel/core/util/NSStringURLEncode.h"

namespace channel {

using platform::Rect;
using platform::Value;

namespace {

// The two constants of payPicLeft build on this: 67 + 5 puts the title badge at 72, where the VIP
// badge would start, and 67 + 60 puts it at 127, which is 5 past the VIP badge's right edge at
// 122.
constexpr double kPayPicAnchor = 67;  // the VIP badge's left edge less 5

std::shared_ptr<platform::ImageView> imageView(const std::string& id) {
  auto v = std::make_shared<platform::ImageView>();
  v->setAccessibilityIdentifier(id);
  return v;
}

}  // namespace

WCPingCommentViews::WCPingCommentViews(const std::string& prefix) {
  iconView = imageView(prefix + ".iconView");
  // Half of the 40 point side that layout gives, so the avatar is a circle; clipping cuts the
  // picture to it.
  iconView->layer().cornerRadius = 20;
  iconView->setClipsToBounds(true);
  nameL = UIViewExtension::labelWithFontSize(Rect{}, 14, prefix + ".nameL");
  timeL = UIViewExtension::labelWithFontSize(Rect{}, 12, prefix + ".timeL");
  timeL->setTextColor(UIColorXTExtention::colorWithHexString("#999999"));
  showL = UIViewExtension::labelWithFontSize(Rect{}, kTextFontSize, prefix + ".showL");
  showL->setNumberOfLines(0);
  goodBtn = std::make_shared<platform::Button>();
  goodBtn->setAccessibilityIdentifier(prefix + ".goodBtn");
  goodIcon = imageView(prefix + ".goodIcon");
  // The icon and the count lie on top of the button; with their interaction off, a tap on them
  // still reaches goodBtn.
  goodIcon->setUserInteractionEnabled(false);
  numberL = UIViewExtension::labelWithFontSize(Rect{}, 12, prefix + ".numberL");
  numberL->setUserInteractionEnabled(false);
  goodBtn->addSubview(goodIcon);
  goodBtn->addSubview(numberL);
  goldView = std::make_shared<platform::View>();
  goldView->setAccessibilityIdentifier(prefix + ".goldView");
  goldPicView = imageView(prefix + ".goldPicView");
  goldL = UIViewExtension::labelWithFontSize(Rect{}, 10, prefix + ".goldL");
  goldL->setTextAlignment(platform::TextAlignment::Center);
  // The reward badge is a stamp set at a slant.
  for (platform::View* v : {static_cast<platform::View*>(goldPicView.get()), static_cast<platform::View*>(goldL.get())})
    v->setTransform(platform::Transform::rotation(-std::numbers::pi / 4));
  goldView->addSubview(goldPicView);
  goldView->addSubview(goldL);
  vipPic = imageView(prefix + ".vipPic");
  payPic = imageView(prefix + ".payPic");
  // The owners attach a tap recognizer to this badge, so it has to take touches.
  payPic->setUserInteractionEnabled(true);
  payPicLeft =
      platform::LayoutConstraint::constraintWithItem(payPic, platform::LayoutAttribute::Leading, kPayPicAfterName);
}

void WCPingCommentViews::addTo(platform::View& parent, bool withLikeAndReward) const {
  for (const auto& v :
       std::initializer_list<std::shared_ptr<platform::View>>{iconView, nameL, vipPic, payPic, timeL, showL})
    parent.addSubview(v);
  // The like and reward views then have no parent, yet setModel and layout still work on them, so
  // neither needs a case for replies.
  if (!withLikeAndReward) return;
  parent.addSubview(goodBtn);
  parent.addSubview(goldView);
}

void WCPingCommentViews::layout(double width) const {
  iconView->setFrame(Rect{24, 17, 40, 40});
  // At width 375 the name gets 213 and ends at 285, short of the like button at 291.
  nameL->setFrame(Rect{72, 17, std::max(0.0, width - 72 - 90), 20});
  vipPic->setFrame(Rect{72, 40, 50, 16});
  payPic->setFrame(Rect{kPayPicAnchor + payPicLeft->constant(), 40, 50, 16});
  timeL->setFrame(Rect{72, 60, 200, 16});
  // The text has 24 on each side. heightFor must use the same width, or the row height would not
  // match the wrapped text.
  const double textWidth = std::max(0.0, width - 48);
  showL->setFrame(
      Rect{24, kTextTop, textWidth, NSStringURLEncode::getHeightWithText(showL->text(), textWidth, kTextFontSize)});
  goodBtn->setFrame(Rect{width - 84, 17, 60, 24});
  goodIcon->setFrame(Rect{0, 2, 20, 20});
  numberL->setFrame(Rect{24, 2, 36, 20});
  goldView->setFrame(Rect{width - 100, 40, 60, 40});
  goldPicView->setFrame(Rect{10, 0, 40, 40});
  goldL->setFrame(Rect{0, 10, 60, 20});
}

double WCPingCommentViews::heightFor(double width) const {
  // The 20 is the space below the text: a text 32 high needs 82 + 32 + 20 = 134.
  return kTextTop + NSStringURLEncode::getHeightWithText(showL->text(), std::max(0.0, width - 48), kTextFontSize) + 20;
}

void WCPingCommentViews::setModel(const WCPingModel& model) const {
  UIImageWCColor::setCellIconWithUrlStr(*iconView, model.avatar, kAvatarPlaceholder);
  nameL->setText(model.full_name);
  timeL->setText(model.createtime);
  showL->setText(model.content);
  showGood(model);

  // Below level 1 the badge is only hidden and keeps its old picture and text. From 1 up the level
  // picks the picture, so level 2 loads "wc_tab_ping_gold2.png", and level 1 alone has its own
  // text colour.
  goldView->setHidden(model.level < 1);
  if (model.level >= 1) {
    goldPicView->setImage(UIImageWCColor::sdkImageNamed("wc_tab_ping_gold" + std::to_string(model.level) + ".png"));
    goldL->setText("奖励" + std::to_string(model.goldcoin) + "金币");
    goldL->setTextColor(UIColorXTExtention::colorWithHexString(model.level == 1 ? "#6137E7" : "#e6a04d"));
  }

  // The badges are set for a comment without them too, so they never keep another's.
  vipPic->setHidden(model.vippic.empty());
  UIImageWCColor::setCellIconWithUrlStr(*vipPic, model.vippic, "");

  payPic->setHidden(!model.hasPayPic());
  UIImageWCColor::setCellIconWithUrlStr(*payPic, model.hasPayPic() ? model.payPicURL() : "", "");
  if (model.hasPayPic()) {
    // Reads the VIP badge's hidden flag, so that flag must be set first, as it is above.
    payPicLeft->setConstant(vipPic->isHidden() ? kPayPicAfterName : kPayPicAfterVip);
    // Repeats the formula of layout so that the badge moves at once, without waiting for a layout
    // pass; the two must stay equal.
    payPic->setFrame(Rect{kPayPicAnchor + payPicLeft->constant(), 40, 50, 16});
  }
}

void WCPingCommentViews::showGood(const WCPingModel& model) const {
  numberL->setText(std::to_string(model.good));
  goodIcon->setImage(UIImageWCColor::sdkImageNamed(model.isgood ? "wc_tab_ping_good1.png" : "wc_tab_ping_good0.png"));
  // Any isgood other than 0 counts as liked, and the disabled button then sends no second like.
  goodBtn->setEnabled(!model.isgood);
}

void WCPingCommentViews::postLike(std::int64_t commentId, std::function<void()> liked) {
  ShareVale& share = ShareVale::sharedInstance();
  Value parameters = Value::dictionary();
  setObjectForOPField(parameters, share.userName(), "username");
  setObjectForOPField(parameters, share.appID(), "appid");
  parameters.set("comments_id", commentId);
  // A refusal and a transport failure both end without calling `liked`, so the caller's count and
  // button stay as they were.
  CXRSdpNetTool::sharedTool().PostWithURLString(
      kLikePath, parameters,
      [liked = std::move(liked)](const Value& reply) {
        if (WCReplyEnvelope::formSucceeded(reply)) liked();
      },
      [](const platform::HttpError&) {});
}

}  // namespace channel
