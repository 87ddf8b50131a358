/*
 * Builds the user centre's main page and fills it from one reply. viewDidLoad lays out the views
 * and sends the request; loadData keeps the answer in dic and setUpUI copies it to the labels,
 * while copying the account and opening the sub-accounts read dic again later. isBang_ and isRz_
 * decide what a tap on the phone and real-name rows does. The overlays are made on first use,
 * kept, and shown on one shared cover, and their callbacks update the rows directly without a new
 * request. Other pages open through push, which logs when it has no page or no navigation
 * controller.
 */
#include "channel/center/mine/WCSuUserVC.h"

#include <algorithm>

#include "channel/core/VorlixLog.h"
#include "channel/center/CXRHelperBtn.h"
#include "channel/center/WCSuWebVC.h"
#include "channel/center/bookings/WCSuOrderVC.h"
#include "channel/center/ledger/WCSuBillVC.h"
#include "channel/center/messages/WCUserMsgVC.h"
#include "channel/center/mine/CXRImageTitleBtn.h"
#include "channel/center/mine/WCSuBangView.h"
#include "channel/center/mine/WCSuJieView.h"
#include "channel/center/mine/WCSuSubNameVC.h"
#include "channel/core/model/WCReplyEnvelope.h"
#include "channel/core/ShareVale.h"
#include "channel/core/net/NetWorkManager.h"
#include "channel/core/net/WCApi.h"
#include "channel/core/net/WCHTTPDictionary.h"
#include "channel/core/ui/CXRMessage.h"
#include "channel/core/ui/UIButtonFillColor.h"
#include "channel/core/ui/UIColorXTExtention.h"
#include "channel/core/ui/UIImageWCColor.h"
#include "channel/core/ui/UIViewExtension.h"
#include "channel/core/util/NSStringURLEncode.h"
#include "channel/login/panels/WCSuForgetView.h"
#include "channel/login/realname/WCLoginRzView.h"
#include "channel/login/realname/WCLoginWebView.h"
#include "platform/device/Pasteboard.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/ServerConfig.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"

namespace channel {

using platform::Button;
using platform::Color;
namespace ControlEvent = platform::ControlEvent;
namespace ControlState = platform::ControlState;
using platform::Font;
using platform::Label;
using platform::Rect;
using platform::Value;
using platform::View;

namespace {

constexpr const char* kPlaceholderIcon = "wc_noPic.png";
constexpr double kUserMargin = 15;
constexpr double kRowHeight = 40;
constexpr double kCardRadius = 10;

const bool kWCSuUserVCScene = platform::Process::addStartupHook(
    "channel.scene.WCSuUserVC", [](platform::Process&) { WCSuUserVC::registerScene(); });

Color hex(const char* text) { return UIColorXTExtention::colorWithHexString(text); }

// Adds the label to its parent before returning it. Callers store the result in weak pointers,
// which would be empty at once if no parent held the label.
std::shared_ptr<Label> userLabel(View& parent, Rect frame, double fontSize, const std::string& identifier) {
  auto made = UIViewExtension::labelWithFontSize(frame, fontSize, identifier);
  parent.addSubview(made);
  return made;
}

std::shared_ptr<View> userCard(View& parent, Rect frame, const std::string& identifier) {
  auto made = std::make_shared<View>(frame);
  made->setBackgroundColor(Color::white());
  made->setAccessibilityIdentifier(identifier);
  parent.addSubview(made);
  return made;
}

// A reply's text field as the page shows it with "%@": numbers in their text form, a
// missing value as "".
std::string shown(const Value& value) { return value.stringValue(); }

}  // namespace

void WCSuUserVC::registerScene() {
  platform::Storyboard::registerScene(kStoryboard, kScene, [] { return std::make_shared<WCSuUserVC>(); });
}

std::string WCSuUserVC::subAccountLabel() {
  return "小号名：" + ShareVale::sharedInstance().xiaohao_nickName().value_or("");
}

// For account "abc" and nickname "n1" the text is "账号：abc", a line break and "n1". Without a
// nickname it still ends in the line break.
std::string WCSuUserVC::copyText(const std::string& account) {
  return "账号：" + account + "\n" + ShareVale::sharedInstance().xiaohao_nickName().value_or("");
}

std::string WCSuUserVC::chatbotURL() { return platform::ServerConfig::current().url(kChatbotServerKey) + kChatbotPath; }

void WCSuUserVC::viewDidLoad() {
  (void)kWCSuUserVCScene;
  buildScene();
  _initUI();
}

// The scene as the storyboard draws it: a scroll view holding the header and the cards.
void WCSuUserVC::buildScene() {
  auto root = view();
  root->setBackgroundColor(hex("#F5F5F5"));
  // The cards hold fixed frames, so the layout never gets narrower than 320 points. A width of 375
  // leaves 345 between the margins, and the columns and right-aligned views below are worked out
  // from that inner width.
  const double width = std::max(320.0, root->bounds().size.width);
  const double inner = width - 2 * kUserMargin;
  std::weak_ptr<platform::ViewController> weakVC = weak_from_this();
  // Wraps a member function as a button target. The page is held weakly because it owns the views
  // that own the targets.
  auto act = [weakVC](void (WCSuUserVC::*action)()) {
    return [weakVC, action](platform::Control&) {
      if (auto self = std::static_pointer_cast<WCSuUserVC>(weakVC.lock())) (self.get()->*action)();
    };
  };
  auto button = [&](View& parent, Rect frame, const std::string& title, const std::string& identifier,
                    void (WCSuUserVC::*action)()) {
    auto made = std::make_shared<Button>(frame);
    made->setTitle(title, ControlState::Normal);
    made->setTitleColor(Color::darkGray(), ControlState::Normal);
    made->titleLabel()->setFont(Font::systemFontOfSize(14));
    made->setAccessibilityIdentifier(identifier);
    if (action) made->addTarget(act(action), ControlEvent::TouchUpInside);
    parent.addSubview(made);
    return made;
  };

  auto scroll = std::make_shared<platform::ScrollView>(root->bounds());
  scroll->setAccessibilityIdentifier("WCSuUserVC.scrollView");
  root->addSubview(scroll);
  scrollView = scroll;

  auto header = std::make_shared<platform::ImageView>(Rect{0, 0, width, 150});
  header->setAccessibilityIdentifier("WCSuUserVC.onePic");
  scroll->addSubview(header);
  onePic = header;
  auto art = std::make_shared<platform::ImageView>(Rect{width - 160, 20, 150, 110});
  art->setAccessibilityIdentifier("WCSuUserVC.twoPic");
  art->setImage(UIImageWCColor::sdkImageNamed("wc_user_headerBg.png"));
  scroll->addSubview(art);
  twoPic = art;
  auto back = button(*scroll, Rect{10, 40, 30, 30}, "", "WCSuUserVC.backBtn", &WCSuUserVC::goBack);
  back->setImage(UIImageWCColor::sdkImageNamed("WC_nav_back.png"), ControlState::Normal);
  // An icon: said as the other screens' back buttons are.
  back->setAccessibilityLabel("返回");

  // The player's card with the three balances.
  auto user = userCard(*scroll, Rect{kUserMargin, 80, inner, 140}, "WCSuUserVC.userView");
  userView = user;
  auto icon = std::make_shared<platform::ImageView>(Rect{12, 12, 56, 56});
  icon->setAccessibilityIdentifier("WCSuUserVC.iconView");
  UIViewExtension::setLayerCornerRadius(*icon, 28);
  user->addSubview(icon);
  iconView = icon;
  auto vip = std::make_shared<platform::ImageView>(Rect{80, 12, 50, 18});
  vip->setAccessibilityIdentifier("WCSuUserVC.vipPic");
  user->addSubview(vip);
  vipPic = vip;
  auto title = std::make_shared<platform::ImageView>(Rect{85, 12, 50, 18});
  title->setAccessibilityIdentifier("WCSuUserVC.payPic");
  // The tap recognizer below sits on an image view, a kind of view that takes no touches by
  // default in UIKit, so interaction has to be turned on.
  title->setUserInteractionEnabled(true);
  title->addGestureRecognizer(std::make_shared<platform::TapGestureRecognizer>([weakVC](platform::GestureRecognizer&) {
    if (auto self = std::static_pointer_cast<WCSuUserVC>(weakVC.lock())) self->goToWebVc();
  }));
  user->addSubview(title);
  payPic = title;
  auto leading = platform::LayoutConstraint::constraintWithItem(title, platform::LayoutAttribute::Leading, 5);
  leading->setActive(true);
  payPicLeft = leading;
  nickL = userLabel(*user, Rect{80, 34, 160, 20}, 16, "WCSuUserVC.nickL");
  nameL = userLabel(*user, Rect{80, 56, 160, 16}, 12, "WCSuUserVC.nameL");
  xiaohao_nickL = userLabel(*user, Rect{80, 74, 160, 16}, 12, "WCSuUserVC.xiaohao_nickL");
  button(*user, Rect{inner - 62, 54, 50, 20}, "复制", "WCSuUserVC.copyBtn", &WCSuUserVC::doCopy);
  button(*user, Rect{inner - 92, 12, 80, 24}, "小号管理", "WCSuUserVC.subNameBtn", &WCSuUserVC::goToSubNameVC);
  const double column = inner / 3;
  // Each entry holds the address of one of the page's weak label pointers, so a single loop can
  // build the column and fill ptbL, djqL or xinL. The value label is named after the button with
  // "L" added: "WCSuUserVC.ptb" and "WCSuUserVC.ptbL".
  struct Balance {
    const char* title;
    const char* identifier;
    void (WCSuUserVC::*action)();
    std::weak_ptr<Label>* value;
  } balances[] = {{"平台币", "WCSuUserVC.ptb", &WCSuUserVC::goToPtbVc, &ptbL},
                  {"代金券", "WCSuUserVC.djq", &WCSuUserVC::goToBillVc, &djqL},
                  {"星币", "WCSuUserVC.xin", &WCSuUserVC::goToStarsVc, &xinL}};
  for (std::size_t i = 0; i < 3; ++i) {
    // With an inner width of 345 a column is 115 wide, so the three start at 0, 115 and 230.
    const double x = column * static_cast<double>(i);
    auto value = userLabel(*user, Rect{x, 96, column, 20}, 16, std::string(balances[i].identifier) + "L");
    value->setTextAlignment(platform::TextAlignment::Center);
    *balances[i].value = value;
    button(*user, Rect{x, 116, column, 20}, balances[i].title, balances[i].identifier, balances[i].action);
  }

  // The coupon summary.
  auto coupon = userCard(*scroll, Rect{kUserMargin, 230, inner, 50}, "WCSuUserVC.couponView");
  couponView = coupon;
  userLabel(*coupon, Rect{12, 15, 60, 20}, 14, "")->setText("抵扣券");
  couponMoneyL = userLabel(*coupon, Rect{80, 15, 90, 20}, 16, "WCSuUserVC.couponMoneyL");
  couponNumL = userLabel(*coupon, Rect{170, 15, 70, 20}, 12, "WCSuUserVC.couponNumL");
  button(*coupon, Rect{inner - 82, 10, 70, 30}, "去领取", "WCSuUserVC.couponBtn", &WCSuUserVC::goToCouponVc);

  // The four buttons; their targets are wired once the page is laid out.
  auto buttons = userCard(*scroll, Rect{kUserMargin, 290, inner, 70}, "WCSuUserVC.btnsView");
  btnsView = buttons;
  // The tag is what ties a button to its destination in goToOtherVC. viewDidLayoutSubviews wires
  // the tags from kBoxTag to kBookingsTag, so a new shortcut needs a tag within that range or it
  // gets no target, and the division by 4 and the loop bound must change with it.
  struct Shortcut {
    int tag;
    const char* title;
    const char* image;
  } shortcuts[] = {{kBoxTag, "盒子", "wc_user_box.png"},
                   {kMessagesTag, "消息", "wc_user_msg.png"},
                   {kChatbotTag, "智能客服", "wc_user_kefu.png"},
                   {kBookingsTag, "游戏预约", "wc_user_order.png"}};
  const double quarter = inner / 4;
  for (std::size_t i = 0; i < 4; ++i) {
    auto shortcut = CXRImageTitleBtn::make(Rect{quarter * static_cast<double>(i), 5, quarter, 60}, shortcuts[i].title,
                                           UIImageWCColor::sdkImageNamed(shortcuts[i].image));
    shortcut->setTag(shortcuts[i].tag);
    shortcut->setAccessibilityIdentifier("WCSuUserVC.btn" + std::to_string(shortcuts[i].tag));
    buttons->addSubview(shortcut);
  }
  // Sits near the right edge of the second button, the messages: at an inner width of 345 a
  // quarter is 86.25, that button ends at 172.5, and the badge spans 142.5 to 162.5. It is added
  // after the shortcuts so that it lies on top of them.
  auto badge = userLabel(*buttons, Rect{quarter * 2 - 30, 4, 20, 16}, 10, "WCSuUserVC.msgNumL");
  badge->setTextAlignment(platform::TextAlignment::Center);
  badge->setTextColor(Color::white());
  badge->setBackgroundColor(hex("#FF3B30"));
  UIViewExtension::setLayerCornerRadius(*badge, 8);
  badge->setHidden(true);
  msgNumL = badge;

  // Phone, real name and password rows: each row is one button holding its labels.
  auto info = userCard(*scroll, Rect{kUserMargin, 370, inner, 3 * kRowHeight}, "WCSuUserVC.infoView");
  infoView = info;
  // The index sets the top edge, so row 2 starts at 80. The card's height is given separately as
  // three rows and has to grow with a fourth.
  auto row = [&](View& parent, int index, const std::string& identifier, void (WCSuUserVC::*action)()) {
    return button(parent, Rect{0, kRowHeight * index, inner, kRowHeight}, "", identifier, action);
  };
  auto phone = row(*info, 0, "WCSuUserVC.phoneRow", &WCSuUserVC::showBangView);
  mobileTitleL = userLabel(*phone, Rect{12, 10, 120, 20}, 14, "WCSuUserVC.mobileTitleL");
  mobileL = userLabel(*phone, Rect{inner - 172, 10, 160, 20}, 14, "WCSuUserVC.mobileL");
  auto rz = row(*info, 1, "WCSuUserVC.rzRow", &WCSuUserVC::goToRz);
  userLabel(*rz, Rect{12, 10, 120, 20}, 14, "")->setText("实名认证");
  rzL = userLabel(*rz, Rect{inner - 112, 10, 100, 20}, 14, "WCSuUserVC.rzL");
  auto password = row(*info, 2, "WCSuUserVC.forgetRow", &WCSuUserVC::showForgetView);
  userLabel(*password, Rect{12, 10, 120, 20}, 14, "")->setText("修改密码");
  // No null check is needed here, as both labels were just added to rows that are held by the
  // card.
  for (const auto& value : {mobileL.lock(), rzL.lock()}) value->setTextAlignment(platform::TextAlignment::Right);

  // The two switches and the version.
  auto settings = userCard(*scroll, Rect{kUserMargin, 500, inner, 3 * kRowHeight}, "WCSuUserVC.setView");
  setView = settings;
  // The switch is an ordinary button whose selected state means on, and the title follows that
  // state. The handler passes the button itself along, since the two methods read and change its
  // state; the cast holds because the target is attached to a Button.
  auto toggle = [&](int index, const std::string& name, const std::string& identifier,
                    void (WCSuUserVC::*action)(Button&)) {
    userLabel(*settings, Rect{12, kRowHeight * index + 10, 160, 20}, 14, "")->setText(name);
    auto made = std::make_shared<Button>(Rect{inner - 62, kRowHeight * index + 5, 50, 30});
    made->setTitle("关", ControlState::Normal);
    made->setTitle("开", ControlState::Selected);
    made->setTitleColor(Color::darkGray(), ControlState::Normal);
    made->setAccessibilityIdentifier(identifier);
    made->addTarget(
        [weakVC, action](platform::Control& control) {
          if (auto self = std::static_pointer_cast<WCSuUserVC>(weakVC.lock()))
            (self.get()->*action)(static_cast<Button&>(control));
        },
        ControlEvent::TouchUpInside);
    settings->addSubview(made);
    return made;
  };
  autoLoginBtn = toggle(0, "自动登录", "WCSuUserVC.autoLoginBtn", &WCSuUserVC::doAutoLoginBtnClick);
  auto suspend = toggle(1, "显示悬浮窗", "WCSuUserVC.suspendStatusBtn", &WCSuUserVC::doShowOrHideSuspenBtn);
  // The stored flag is the negative of the switch: isHideSuspend false shows it as on. The
  // auto-login switch is set from its own negative flag in _initUI.
  suspend->setSelected(!ShareVale::sharedInstance().isHideSuspend());
  suspendStatusBtn = suspend;
  userLabel(*settings, Rect{12, kRowHeight * 2 + 10, 160, 20}, 14, "")->setText("版本号");
  versionL = userLabel(*settings, Rect{inner - 112, kRowHeight * 2 + 10, 100, 20}, 14, "WCSuUserVC.versionL");
  versionL.lock()->setTextAlignment(platform::TextAlignment::Right);

  auto logout = button(*scroll, Rect{kUserMargin, 630, inner, 40}, WCSuLogoutStarter::kLogoutTitle,
                       "WCSuUserVC.logoutBtn", &WCSuUserVC::doLogout);
  logout->setBackgroundColor(Color::white());
  // The logout spans 630 to 670, which leaves 20 points under it. The cards stand at fixed
  // offsets, so a row added to one of them means moving all that lies below and raising this
  // height.
  scroll->setContentSize({width, 690});
}

void WCSuUserVC::_initUI() {
  CORV_ASSERT_MAIN_THREAD();
  // The header is placed from the very top of the content, so an inset added by the scroll view
  // would push it down.
  if (auto scroll = scrollView.lock())
    scroll->contentInsetAdjustmentBehavior = platform::ContentInsetAdjustmentBehavior::Never;
  if (auto version = versionL.lock()) version->setText(WCApi::kSdkVersion);
  if (auto header = onePic.lock()) header->setImage(UIImageWCColor::imageWithColor(hex("#6036E7")));
  if (auto autoLogin = autoLoginBtn.lock()) autoLogin->setSelected(!ShareVale::sharedInstance().isNotAutoLogin());
  // Until the first reply the page counts as unbound and unverified, so the password row asks for
  // a phone first. These calls come before loadData so that its answer has the last word.
  setIsBang(false);
  setIsRz(false);
  loadData();
}

void WCSuUserVC::viewWillAppear(bool animated) {
  platform::ViewController::viewWillAppear(animated);
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(true, animated);
  // The first appearance follows the load of viewDidLoad; every later one reloads.
  if (isFirst) loadData();
  // In spite of its name the flag is true from the end of the first appearance onwards, which
  // makes coming back from a pushed page refresh the balances and the badge.
  isFirst = true;
}

void WCSuUserVC::viewWillDisappear(bool animated) {
  platform::ViewController::viewWillDisappear(animated);
  // Pages pushed from here need the bar back; the sub-account page, for one, has its logout button
  // in it.
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, animated);
}

void WCSuUserVC::viewDidLayoutSubviews() {
  // Runs on each layout pass, ahead of the one-time part below, so that the scroll view follows a
  // change in the page's size.
  if (auto scroll = scrollView.lock()) scroll->setFrame(view()->bounds());
  if (isLayout) return;
  // Layout can run many times, and addTarget adds to the targets already there: without this guard
  // a single tap on a shortcut could open its page several times.
  isLayout = true;
  if (auto user = userView.lock()) UIViewExtension::setShadowWithCornerRadius(*user, kCardRadius, 3, {0, 2});
  for (const auto& cardView : {couponView.lock(), btnsView.lock(), infoView.lock(), setView.lock()})
    if (cardView) UIViewExtension::setShadowWithCornerRadius(*cardView, kCardRadius, 3, {0, 0});
  auto buttons = btnsView.lock();
  if (!buttons) return;
  std::weak_ptr<platform::ViewController> weakVC = weak_from_this();
  for (int tag = kBoxTag; tag <= kBookingsTag; ++tag) {
    auto shortcut = std::dynamic_pointer_cast<Button>(buttons->viewWithTag(tag));
    if (!shortcut) continue;
    shortcut->addTarget(
        [weakVC](platform::Control& control) {
          if (auto self = std::static_pointer_cast<WCSuUserVC>(weakVC.lock()))
            self->goToOtherVC(static_cast<Button&>(control));
        },
        ControlEvent::TouchUpInside);
    UIButtonFillColor::layoutButtonWithEdgeInsetsStyle(*shortcut, UIButtonFillColor::Top, 4);
  }
}

void WCSuUserVC::toast(const std::string& text) { CXRMessage::showMessage(text, view()); }

void WCSuUserVC::loadData() {
  CORV_ASSERT_MAIN_THREAD();
  ShareVale& share = ShareVale::sharedInstance();
  Value parameters = userCenterParameters();
  setObjectForOPField(parameters, share.xiaohao_id(), "xiaohao_id");
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  NetWorkManager::sharedInstance().PostCouponURL(
      WCApi::Path::kCenterHome, parameters,
      [weak](const Value& reply) {
        auto self = std::static_pointer_cast<WCSuUserVC>(weak.lock());
        if (!self) return;
        // A body that does not decode is no answer: told as a transport failure.
        if (reply.isNone()) return self->toast(kServerError);
        // A refusal shows the server's text and leaves dic and the labels as they were, so data
        // from an earlier load stays on the page.
        if (!WCReplyEnvelope::formSucceeded(reply)) return self->toast(reply["b"].stringValue());
        // dic must be stored before setUpUI, which reads its values from there. Anything but a
        // dictionary under "c" becomes an empty one, so old account data is not kept beside a
        // confirmed but empty answer.
        self->dic = reply["c"].isDictionary() ? reply["c"] : Value::dictionary();
        self->setUpUI();
      },
      [weak](const platform::HttpError&) {
        if (auto self = std::static_pointer_cast<WCSuUserVC>(weak.lock())) self->toast(kServerError);
      });
}

void WCSuUserVC::setUpUI() {
  CORV_ASSERT_MAIN_THREAD();
  const Value& uinfo = dic["uinfo"];
  const Value& coupon = dic["coupon"];
  if (auto icon = iconView.lock())
    UIImageWCColor::setGameIconWithUrlStr(*icon, shown(uinfo["avatar"]), kPlaceholderIcon);
  const std::string vip = shown(uinfo["vippic"]);
  if (auto badge = vipPic.lock()) {
    // The badge is shown again when a picture address comes in a later reply, as the same views
    // are refilled on each load.
    badge->setHidden(vip.empty());
    if (!vip.empty()) UIImageWCColor::setGameIconWithUrlStr(*badge, vip, "");
  }
  if (auto constraint = payPicLeft.lock()) {
    // With a badge the constant is 60 and the title lands at 135, 5 points past the badge, which
    // spans 80 to 130. Without one it is 5 and the title moves to 80, into the badge's place.
    constraint->setConstant(vip.empty() ? 5 : 60);
    // The leading space counts from the badge column's start beside the avatar.
    if (auto title = payPic.lock()) UIViewExtension::setX(*title, 75 + constraint->constant());
  }
  if (auto title = payPic.lock()) UIImageWCColor::setGameIconWithUrlStr(*title, shown(uinfo["paypic"]), "");
  if (auto sub = xiaohao_nickL.lock()) sub->setText(subAccountLabel());
  const std::string nick = shown(uinfo["nicename"]);
  if (auto nickname = nickL.lock()) nickname->setText(nick.empty() ? "昵称" : nick);
  if (auto account = nameL.lock()) account->setText("账号：" + shown(uinfo["user_login"]));
  if (auto l = ptbL.lock()) l->setText(shown(uinfo["money"]));
  if (auto l = djqL.lock()) l->setText(shown(uinfo["djq"]));
  if (auto l = xinL.lock()) l->setText(shown(uinfo["starcoin"]));
  // Goes through the setter and not straight to the label, so that the row's text and the overlay
  // it opens are decided by the same flag.
  setIsBang(uinfo["ismobile"].boolValue());
  setIsRz(uinfo["id_card"].boolValue());
  if (auto money = couponMoneyL.lock())
    money->setAttributedText(NSStringURLEncode::getPriceAttribute(
        "￥" + shown(coupon["money"]), Font::systemFontOfSize(14, platform::FontWeight::Medium)));
  if (auto count = couponNumL.lock()) count->setText("共" + shown(coupon["count"]) + "张");
  const auto unread = uinfo["weidu"].integerValue();
  if (auto badge = msgNumL.lock()) {
    // A count below 1 hides the badge but leaves its old text, which is why messageRead tests the
    // hidden state before it trusts the number.
    badge->setHidden(unread < 1);
    if (unread >= 1) badge->setText(std::to_string(unread));
  }
}

void WCSuUserVC::setIsBang(bool bound) {
  // Stored before the label check, so showBangView picks the right overlay even when the labels
  // are gone. The number shown for a bound phone comes from dic, so a caller that knows a newer
  // one has to write it to mobileL after this call.
  isBang_ = bound;
  auto title = mobileTitleL.lock();
  auto value = mobileL.lock();
  if (!title || !value) return;
  title->setText(bound ? "更换手机号" : "手机绑定");
  value->setText(bound ? shown(dic["uinfo"]["mobile"]) : kUnbound);
  value->setTextColor(bound ? Color::darkGray() : hex("#999999"));
}

void WCSuUserVC::setIsRz(bool verified) {
  isRz_ = verified;
  if (auto value = rzL.lock()) {
    value->setText(verified ? "已认证" : "未认证");
    value->setTextColor(verified ? Color::darkGray() : hex("#999999"));
  }
}

// Logs and returns null when the page is not inside a navigation controller, so callers have to
// test the result.
platform::NavigationController* WCSuUserVC::navigation(const std::string& what) {
  auto* nav = navigationController();
  if (!nav) vorlixLog("WCSuUserVC", "no navigation controller to open " + what + " on");
  return nav;
}

// Callers pass the result of a scene lookup or a cast without testing it, and a null ends here.
// The log tells a page that could not be made from a missing navigation controller.
void WCSuUserVC::push(std::shared_ptr<platform::ViewController> page, const std::string& what) {
  if (!page) {
    vorlixLog("WCSuUserVC", "no scene for " + what);
    return;
  }
  if (auto* nav = navigation(what)) nav->pushViewController(std::move(page), true);
}

void WCSuUserVC::goBack() {
  CORV_ASSERT_MAIN_THREAD();
  auto* nav = navigation("the way out of the user center");
  if (!nav) return;
  // Dismisses the whole navigation stack instead of popping one page. The helper button is asked
  // for in the completion, so that it comes back only after the user centre has left the screen.
  nav->dismissViewControllerAnimated(true, [] { CXRHelperBtn::showUnlessSwitchedOff(); });
}

// Reached from this page's own button and from the sub-account page, whose logout block leads
// here. Without a block set by the opener nothing happens.
void WCSuUserVC::doLogout() {
  if (logoutBlock_) logoutBlock_();
}

void WCSuUserVC::doCopy() {
  CORV_ASSERT_MAIN_THREAD();
  platform::Pasteboard::generalPasteboard()->setString(copyText(shown(dic["uinfo"]["user_login"])));
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  // The page can be closed within this tenth of a second, so the delayed toast holds it weakly and
  // is dropped if it has gone.
  platform::after(platform::seconds(0.1), [weak] {
    if (auto self = std::static_pointer_cast<WCSuUserVC>(weak.lock())) self->toast(kCopied);
  });
}

void WCSuUserVC::doAutoLoginBtnClick(Button& button) {
  button.setSelected(!button.isSelected());
  // Reads the state after the flip: switching on makes the button selected and stores false in the
  // negative flag.
  ShareVale::sharedInstance().setIsNotAutoLogin(!button.isSelected());
}

void WCSuUserVC::doShowOrHideSuspenBtn(Button& button) {
  if (!button.isSelected()) {
    button.setSelected(true);
    return;
  }
  // Switching off changes nothing yet. The button stays selected until the dialog is confirmed, so
  // a cancel has nothing to undo.
  doShowAlterWarnUser();
}

void WCSuUserVC::doShowAlterWarnUser() {
  CORV_ASSERT_MAIN_THREAD();
  if (!isViewLoaded() || !view()->window()) {
    vorlixLog("WCSuUserVC", "no window to ask about the helper button on");
    return;
  }
  auto alert = platform::AlertController::alertControllerWithTitle(kWarnTitle, kWarnMessage,
                                                                   platform::AlertControllerStyle::Alert);
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  alert->addAction(platform::AlertAction::actionWithTitle(
      "确定", platform::AlertActionStyle::Default, [weak](platform::AlertAction&) {
        auto self = std::static_pointer_cast<WCSuUserVC>(weak.lock());
        if (!self) return;
        // The switch and the stored flag change together in the confirm action, which keeps them
        // in step; the cancel action has no handler.
        if (auto b = self->suspendStatusBtn.lock()) b->setSelected(false);
        ShareVale::sharedInstance().setIsHideSuspend(true);
      }));
  alert->addAction(platform::AlertAction::actionWithTitle("取消", platform::AlertActionStyle::Cancel));
  presentViewController(alert, true);
}

void WCSuUserVC::goToOtherVC(const Button& sender) {
  CORV_ASSERT_MAIN_THREAD();
  switch (sender.tag()) {
    case kBoxTag: {
      const std::string box = ShareVale::sharedInstance().iosWapBoxUrl().value_or("");
      if (box.empty()) {
        vorlixLog("WCSuUserVC", "no box app address to open");
        return;
      }
      platform::Application::sharedApplication().openURL(box);
      return;
    }
    case kMessagesTag: {
      auto messages = std::make_shared<WCUserMsgVC>();
      std::weak_ptr<platform::ViewController> weak = weak_from_this();
      // The messages page reports back through this block, and each call lowers the badge by one
      // without asking the server.
      messages->setRefreshBlock([weak] {
        if (auto self = std::static_pointer_cast<WCSuUserVC>(weak.lock())) self->messageRead();
      });
      push(messages, "the messages");
      return;
    }
    case kChatbotTag: {
      push(WCSuWebVC::page(kChatbotTitle, chatbotURL(), true), "the chatbot");
      return;
    }
    // kBookingsTag has no case of its own, so the bookings open for it and for any tag not listed
    // above.
    default:
      push(std::make_shared<WCSuOrderVC>(), "the bookings");
  }
}

void WCSuUserVC::messageRead() {
  auto badge = msgNumL.lock();
  if (!badge || badge->isHidden()) return;
  // The count is taken from the badge's text, since the figure in dic stays at that of the last
  // reply. "3" becomes "2", while "1" leaves 0 and hides the badge.
  const auto left = Value(badge->text()).integerValue() - 1;
  badge->setHidden(left < 1);
  if (left >= 1) badge->setText(std::to_string(left));
}

void WCSuUserVC::goToWebVc() {
  push(WCSuWebVC::page(kTitleLevelTitle, WCApi::sdkApiBase() + WCApi::Page::kCenterTx, true), "the title levels");
}

void WCSuUserVC::goToCouponVc() {
  auto board = platform::Storyboard::storyboardWithName(kStoryboard);
  push(board ? board->instantiateViewControllerWithIdentifier("WCSuCouponVC") : nullptr, "the coupon centre");
}

// The two flags choose the ledger: ptb alone for the platform coins, stars alone for the star
// coins, and neither for the vouchers. They are set before the push so that the page has them by
// the time it appears. A missing storyboard or a scene of another type gives null, which push
// logs.
void WCSuUserVC::pushBill(bool ptb, bool stars) {
  auto board = platform::Storyboard::storyboardWithName(kStoryboard);
  auto bill =
      board ? std::dynamic_pointer_cast<WCSuBillVC>(board->instantiateViewControllerWithIdentifier(WCSuBillVC::kScene))
            : nullptr;
  if (bill) {
    bill->isPtb = ptb;
    bill->isStars = stars;
  }
  push(bill, "the ledger");
}

void WCSuUserVC::goToPtbVc() { pushBill(true, false); }

void WCSuUserVC::goToBillVc() { pushBill(false, false); }

void WCSuUserVC::goToStarsVc() { pushBill(false, true); }

void WCSuUserVC::goToSubNameVC() {
  auto board = platform::Storyboard::storyboardWithName(kStoryboard);
  auto page = board ? std::dynamic_pointer_cast<WCSuSubNameVC>(
                          board->instantiateViewControllerWithIdentifier(WCSuSubNameVC::kScene))
                    : nullptr;
  if (page) {
    // Must be set before the push, because the sub-account page reads the address once, as its
    // view loads. Before the first reply it is empty.
    page->iconUrl = shown(dic["uinfo"]["avatar"]);
    std::weak_ptr<platform::ViewController> weak = weak_from_this();
    page->setLogoutBlock([weak] {
      if (auto self = std::static_pointer_cast<WCSuUserVC>(weak.lock())) self->doLogout();
    });
  }
  push(page, "the sub-accounts");
}

// One cover serves all overlays. It can be created by forgetView before anything is shown, so the
// bounds taken here are provisional and showOnCover sets the frame again.
std::shared_ptr<View> WCSuUserVC::coverView() {
  if (!coverView_) {
    coverView_ = std::make_shared<View>(view()->bounds());
    coverView_->setBackgroundColor(Color::rgba(0, 0, 0, 0.2));
    coverView_->setAccessibilityIdentifier("WCSuUserVC.coverView");
  }
  return coverView_;
}

std::shared_ptr<WCSuBangView> WCSuUserVC::bangView() {
  if (!bangView_) {
    bangView_ = WCSuBangView::loadFromNib();
    // A failed load is not remembered, so the next tap tries again; showOnCover logs the null.
    if (!bangView_) return nullptr;
    // The page owns the overlay and the overlay owns this block, so holding the page strongly
    // would keep both alive.
    std::weak_ptr<platform::ViewController> weak = weak_from_this();
    bangView_->backBlock = [weak](const std::string& phone) {
      auto self = std::static_pointer_cast<WCSuUserVC>(weak.lock());
      if (!self) return;
      self->toast(kBound);
      self->setIsBang(true);
      // Has to follow setIsBang, which fills the row from dic, where the number is still that of
      // the last reply. The other order would overwrite the new phone.
      if (auto value = self->mobileL.lock()) value->setText(phone);
    };
  }
  return bangView_;
}

std::shared_ptr<WCSuJieView> WCSuUserVC::jieView() {
  if (!jieView_) {
    jieView_ = WCSuJieView::loadFromNib();
    if (!jieView_) return nullptr;
    std::weak_ptr<platform::ViewController> weak = weak_from_this();
    // Back to unbound, the row offers bangView at the next tap, and the password row asks for a
    // phone again.
    jieView_->backBlock = [weak] {
      auto self = std::static_pointer_cast<WCSuUserVC>(weak.lock());
      if (!self) return;
      self->toast(kUnbindDone);
      self->setIsBang(false);
    };
  }
  return jieView_;
}

std::shared_ptr<WCLoginRzView> WCSuUserVC::rzView() {
  if (!rzView_) {
    rzView_ = WCLoginRzView::loadFromNib();
    if (!rzView_) return nullptr;
    rzView_->isShowCover = true;
    std::weak_ptr<platform::ViewController> weak = weak_from_this();
    rzView_->rzBlock = [weak] {
      auto self = std::static_pointer_cast<WCSuUserVC>(weak.lock());
      if (!self) return;
      self->toast(kRzDone);
      self->setIsRz(true);
    };
    rzView_->goToDetail = [weak] {
      auto self = std::static_pointer_cast<WCSuUserVC>(weak.lock());
      if (!self || !self->rzView_) return;
      // The web view is made once and reused, so its title, address and size are set at each
      // opening. It is laid over the real-name view's own bounds, as a subview of it, and so stays
      // within that overlay.
      auto web = self->webView();
      if (!web) return;
      web->setName(kRzDetailTitle);
      web->setUrl(WCApi::sdkApiBase() + WCApi::Page::kInformation);
      web->setIsShowMore(false);
      web->setFrame(self->rzView_->bounds());
      self->rzView_->addSubview(web);
    };
  }
  return rzView_;
}

std::shared_ptr<WCSuForgetView> WCSuUserVC::forgetView() {
  if (!forgetView_) {
    // The account name is read at the first opening and the view is kept, so later openings on
    // this page show the same view with that name.
    forgetView_ = WCSuForgetView::make(ShareVale::sharedInstance().userName().value_or(""));
    forgetView_->isShowCover = true;
    forgetView_->cover = coverView();
  }
  return forgetView_;
}

std::shared_ptr<WCLoginWebView> WCSuUserVC::webView() {
  if (!webView_) webView_ = WCLoginWebView::loadFromNib();
  return webView_;
}

void WCSuUserVC::showOnCover(const std::shared_ptr<View>& overlay) {
  CORV_ASSERT_MAIN_THREAD();
  if (!overlay) {
    vorlixLog("WCSuUserVC", "no overlay to show");
    return;
  }
  auto cover = coverView();
  // The page may have changed size since the cover was made. The frame comes before the centring,
  // which depends on it: a cover of 375 by 667 puts the overlay's centre at 187.5, 333.5.
  cover->setFrame(view()->bounds());
  overlay->setCenter({cover->bounds().size.width / 2, cover->bounds().size.height / 2});
  cover->addSubview(overlay);
  // Added to the page's view and not to the scroll view, so the cover lies over the content and
  // does not scroll with it.
  view()->addSubview(cover);
}

void WCSuUserVC::showBangView() {
  // A bound phone has to be released through jieView before another can be bound, so changing the
  // number takes two overlays, one after the other.
  if (isBang_)
    showOnCover(jieView());
  else
    showOnCover(bangView());
}

void WCSuUserVC::goToRz() {
  // Once verified, the row no longer reacts to a tap.
  if (!isRz_) showOnCover(rzView());
}

void WCSuUserVC::showForgetView() {
  auto value = mobileL.lock();
  // Goes by the row's text, which setIsBang sets to kUnbound while no phone is bound; writing
  // another text for that state would let the password overlay open without a phone.
  if (value && value->text() == kUnbound) {
    toast(kBindFirst);
    return;
  }
  showOnCover(forgetView());
}

}  // namespace channel
