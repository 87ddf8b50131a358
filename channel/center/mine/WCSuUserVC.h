// WCSuUserVC: the mine page, first tab of the user center (scene "WCSuUserVC" of the
// storyboard "WCSuTabBarVC"): the player's card, the three balances, the coupon
// summary, the unread-message badge, the phone and real-name rows, the auto-login and
// helper-button switches and the SDK version, and the hub that opens the ledgers,
// coupons, sub-accounts, bookings, messages, box app, chatbot, phone binding,
// real-name form and password reset. It starts the user center's logout.
//
// The page loads on its first appearance and again on every later one; a refusal
// toasts the server's "b", a transport failure (or a reply that does not decode)
// "服务器错误", and the page keeps what it showed. A sub-account without a name shows
// as "" in its label and in the copied text, never as "(null)". With no navigation
// controller or window to open something from, the page logs and does nothing.
// Replies hold the page weakly. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "channel/center/WCSuTabBarVC.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ViewController.h"

namespace platform {
class Button;
class ImageView;
class Label;
class LayoutConstraint;
class ScrollView;
class View;
}  // namespace platform

namespace channel {

class WCLoginRzView;
class WCLoginWebView;
class WCSuBangView;
class WCSuForgetView;
class WCSuJieView;

class WCSuUserVC : public platform::ViewController, public WCSuLogoutStarter {
 public:
  static constexpr const char* kStoryboard = "WCSuTabBarVC";
  static constexpr const char* kScene = "WCSuUserVC";
  static constexpr const char* kServerError = "服务器错误";
  static constexpr const char* kCopied = "账号复制成功";
  static constexpr const char* kBindFirst = "请先绑定手机号";
  static constexpr const char* kUnbound = "去绑定";
  static constexpr const char* kBound = "绑定成功";
  static constexpr const char* kUnbindDone = "解绑成功";
  static constexpr const char* kRzDone = "认证成功";
  static constexpr const char* kWarnTitle = "温馨提示";
  static constexpr const char* kWarnMessage = "确定关闭悬浮窗？关闭后需要重新启动游戏才能显示悬浮窗";
  static constexpr const char* kChatbotTitle = "智能客服";
  static constexpr const char* kTitleLevelTitle = "用户头衔等级说明";
  static constexpr const char* kRzDetailTitle = "防沉迷系统详情";
  // Where the outside chatbot page is served; its host is configuration.
  static constexpr const char* kChatbotServerKey = "channel.chatbot";
  static constexpr const char* kChatbotPath = "/webchatbot/h5chat.html?sysNum=0704022109521&sourceId=4021&lang=zh_CN";
  // Tags of the four buttons of the buttons card.
  static constexpr int kBoxTag = 10;
  static constexpr int kMessagesTag = 11;
  static constexpr int kChatbotTag = 12;
  static constexpr int kBookingsTag = 13;

  // Makes the storyboard give this page under its scene name.
  static void registerScene();
  // "小号名：%@" of the sub-account's name, "" standing in for a missing one.
  static std::string subAccountLabel();
  // What the copy button puts on the pasteboard: "账号：%@\n%@".
  static std::string copyText(const std::string& account);
  static std::string chatbotURL();

  // Outlets of the scene.
  std::weak_ptr<platform::ScrollView> scrollView;
  std::weak_ptr<platform::ImageView> onePic, twoPic;
  std::weak_ptr<platform::View> userView, couponView, btnsView, infoView, setView;
  std::weak_ptr<platform::ImageView> iconView, vipPic, payPic;
  std::weak_ptr<platform::LayoutConstraint> payPicLeft;
  std::weak_ptr<platform::Label> nickL, nameL, xiaohao_nickL, ptbL, djqL, xinL, couponMoneyL, couponNumL, msgNumL,
      mobileTitleL, mobileL, rzL, versionL;
  std::weak_ptr<platform::Button> suspendStatusBtn, autoLoginBtn;

  // The "c" object of the last page reply.
  platform::Value dic = platform::Value::dictionary();
  bool isBang() const { return isBang_; }
  void setIsBang(bool bound);
  bool isRz() const { return isRz_; }
  void setIsRz(bool verified);
  bool isLayout = false;
  bool isFirst = false;
  const std::function<void()>& logoutBlock() const { return logoutBlock_; }
  void setLogoutBlock(std::function<void()> block) override { logoutBlock_ = std::move(block); }

  // Overlays, each made on first use and kept.
  std::shared_ptr<platform::View> coverView();
  std::shared_ptr<WCLoginRzView> rzView();
  std::shared_ptr<WCSuForgetView> forgetView();
  std::shared_ptr<WCSuBangView> bangView();
  std::shared_ptr<WCSuJieView> jieView();
  std::shared_ptr<WCLoginWebView> webView();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidLayoutSubviews() override;
  void _initUI();
  void loadData();
  void setUpUI();

  void goBack();
  void doLogout();
  void doCopy();
  void doAutoLoginBtnClick(platform::Button& button);
  void doShowOrHideSuspenBtn(platform::Button& button);
  void doShowAlterWarnUser();
  void goToOtherVC(const platform::Button& sender);
  void goToWebVc();
  void goToCouponVc();
  void goToPtbVc();
  void goToBillVc();
  void goToStarsVc();
  void goToSubNameVC();
  void showBangView();
  void goToRz();
  void showForgetView();

 private:
  void buildScene();
  void toast(const std::string& text);
  // The page's navigation controller; null (logged, naming what could not open) when
  // the page stands in none.
  platform::NavigationController* navigation(const std::string& what);
  void push(std::shared_ptr<platform::ViewController> page, const std::string& what);
  // Puts the overlay centred on the cover and the cover on the page.
  void showOnCover(const std::shared_ptr<platform::View>& overlay);
  // Opens the ledger scene of that kind.
  void pushBill(bool isPtb, bool isStars);
  // Lowers the unread badge by one; it goes when it was 1.
  void messageRead();

  std::function<void()> logoutBlock_;
  bool isBang_ = false;
  bool isRz_ = false;
  std::shared_ptr<platform::View> coverView_;
  std::shared_ptr<WCLoginRzView> rzView_;
  std::shared_ptr<WCSuForgetView> forgetView_;
  std::shared_ptr<WCSuBangView> bangView_;
  std::shared_ptr<WCSuJieView> jieView_;
  std::shared_ptr<WCLoginWebView> webView_;
};

}  // namespace channel
