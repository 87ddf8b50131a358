/*
 * Shows one gift row and acts on its button. setDic stores the row and picks the look from its
 * status; a tap reads the same stored status again to choose between copying the code and
 * claiming. A claim does not alter the stored row: the look changes when the reload leads to a new
 * setDic. awakeFromNib has to run before taps do anything, as the button gets its target there.
 */
#include "channel/center/gifts/WCGiftCell.h"

#include "channel/core/ShareVale.h"
#include "channel/core/model/WCReplyEnvelope.h"
#include "channel/core/net/NetWorkManager.h"
#include "channel/core/net/WCHTTPDictionary.h"
#include "channel/core/ui/CXRMessage.h"
#include "channel/core/ui/UIColorXTExtention.h"
#include "channel/core/ui/UIViewExtension.h"
#include "channel/core/ui/WCNibRegistration.h"
#include "platform/device/Pasteboard.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/MainThread.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace channel {

using platform::Rect;
using platform::Value;

namespace {

// Initialised for its side effect: the nib is registered under the reuse identifier during static
// initialisation, and nothing reads the value.
[[maybe_unused]] const bool kWCGiftCellNib = registerNibOfClass<WCGiftCell>(WCGiftCell::kReuseIdentifier);

constexpr const char* kClaimColor = "#6137E7";

}  // namespace

WCGiftCell::WCGiftCell() : platform::TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier) {
  setFrame(Rect{0, 0, 343, 120});
  nameL = UIViewExtension::labelWithFontSize(Rect{15, 14, 230, 22}, 16, "WCGiftCell.nameL");
  showL = UIViewExtension::labelWithFontSize(Rect{15, 44, 230, 32}, 13, "WCGiftCell.showL");
  showL->setTextColor(UIColorXTExtention::colorWithHexString("#666666"));
  showL->setNumberOfLines(2);
  // Sits below the button, whose bottom is at 70, and may therefore run to its right edge at 328;
  // the two labels above stop at 245, short of its left edge at 258.
  timeL = UIViewExtension::labelWithFontSize(Rect{15, 82, 313, 28}, 12, "WCGiftCell.timeL");
  timeL->setTextColor(UIColorXTExtention::colorWithHexString("#999999"));
  timeL->setNumberOfLines(2);
  btn = std::make_shared<platform::Button>(Rect{258, 40, 70, 30});
  btn->setTitleColor(platform::Color::white(), platform::ControlState::Normal);
  btn->titleLabel()->setFont(platform::Font::systemFontOfSize(14));
  UIViewExtension::setLayerCornerRadius(*btn, 15);
  btn->setAccessibilityIdentifier("WCGiftCell.btn");
  for (const auto& l : {nameL, showL, timeL}) contentView()->addSubview(l);
  contentView()->addSubview(btn);
}

void WCGiftCell::awakeFromNib() {
  // Taken here because weak_from_this() is still empty in the constructor. A strong pointer in the
  // button's target would keep the cell alive through its own button.
  std::weak_ptr<platform::View> weak = weak_from_this();
  btn->addTarget(
      [weak](platform::Control&) {
        if (auto self = std::static_pointer_cast<WCGiftCell>(weak.lock())) self->doBtnClick();
      },
      platform::ControlEvent::TouchUpInside);
}

void WCGiftCell::setDic(const Value& dic) {
  dic_ = dic;
  nameL->setText(dic["name"].stringValue());
  // Both branches set the button's title and colour and the two lower labels, so a reused cell
  // keeps nothing of its former row.
  if (dic["status"].boolValue()) {
    btn->setTitle(kCopyTitle, platform::ControlState::Normal);
    btn->setBackgroundColor(platform::Color::lightGray());
    showL->setText("礼包码：" + dic["code"].stringValue());
    timeL->setText(dic["card_context"].stringValue());
  } else {
    btn->setTitle(kClaimTitle, platform::ControlState::Normal);
    btn->setBackgroundColor(UIColorXTExtention::colorWithHexString(kClaimColor));
    timeL->setText("有效期至：" + dic["end_time"].stringValue());
    showL->setText(dic["excerpt"].stringValue());
  }
}

void WCGiftCell::doBtnClick() {
  CORV_ASSERT_MAIN_THREAD();
  if (!dic_["status"].boolValue()) return claim();
  platform::Pasteboard::generalPasteboard()->setString(dic_["code"].stringValue());
  platform::after(platform::seconds(kCopiedToastDelay), [] { CXRMessage::showMessage(std::string(kCopied)); });
}

void WCGiftCell::claim() {
  ShareVale& share = ShareVale::sharedInstance();
  Value parameters = Value::dictionary();
  setObjectForOPField(parameters, dic_["id"], "cardid");
  setObjectForOPField(parameters, share.userName(), "username");
  setObjectForOPField(parameters, share.xiaohao_id(), "xiaohao_id");
  // The reload is the one the row had when tapped: by the reply the cell may show another row.
  NetWorkManager::sharedInstance().PostCouponURL(
      kClaimPath, parameters,
      [refresh = doRefrsh](const Value& reply) {
        // A body that does not decode tells nothing of the claim: as a transport failure.
        if (reply.isNone()) {
          CXRMessage::showMessage(std::string(kServerError));
          return;
        }
        CXRMessage::showMessage(WCReplyEnvelope::text(reply, WCReplyEnvelope::kFormMessageKey));
        // A refused claim shows its message but does not reload. refresh is tested because calling
        // an empty std::function throws.
        if (WCReplyEnvelope::formStatus(reply) != 0 && refresh) refresh();
      },
      [](const platform::HttpError&) { CXRMessage::showMessage(std::string(kServerError)); });
}

}  // namespace channel
