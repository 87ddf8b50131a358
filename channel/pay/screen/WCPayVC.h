// WCPayVC: the pay screen, where an order the game placed is paid inside the channel
// SDK. It asks the server for the game's pay ways, discount and subsidy rule, lets the
// player pick a pay way, a coupon and the subsidy (百亿补贴), shows the list price and the
// price to pay (WCPayPriceCalculator), and starts the payment. Platform-coin, voucher
// and star-coin payments end here; wallet-app and Wx payments go on to the result
// panel, the wallet's answer or the result poll. Results reach the game only through
// the callbacks kept in WCPayPending at entry; the back button calls neither while no
// payment is out.
//
// Every payment that was sent ends in exactly one result to the game: the tap on pay
// takes the game's callbacks along with the request (WCPayGameCallbacks), so a reply
// that comes after the player closed the screen, or after a new entry replaced it,
// still reaches the game call it belongs to, without touching any screen. A payment
// that ends while the coupon chooser still slides in or out closes the screen once the
// slide ends.
//
// One pay screen at a time (the pending payment is process-wide): a new entry closes
// the open screen at once, handing what it still owes the game (the result panel's
// result, or the poll of a Wx order still open) to that game call. Replies and timers
// hold the screen weakly. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "channel/core/ui/WCBaseVC.h"
#include "channel/pay/api/WCPayAPI.h"
#include "channel/pay/complete/WCPayError.h"
#include "channel/pay/screen/PayWayRow.h"
#include "channel/pay/screen/WCPayPending.h"
#include "platform/foundation/DecimalNumber.h"
#include "platform/ui/TableView.h"

namespace platform {
class Button;
class Label;
class View;
class LayoutConstraint;
}  // namespace platform

namespace channel {

class NotifyServer;
class OrvipayInfo;
class WCPayNoticeView;
class WCPayResultPoll;
class WCWebPayVC;

class WCPayVC : public WCBaseVC, public platform::TableViewDataSource, public platform::TableViewDelegate {
 public:
  static constexpr const char* kStoryboard = "WCPayVC";
  static constexpr const char* kScene = "WCPayVC";
  static constexpr const char* kTitle = "充值中心";
  static constexpr const char* kTitleIcon = "vor_pay_titleIcon";
  static constexpr const char* kBadAmountMessage = "金额格式异常";
  static constexpr const char* kBadDataMessage = "数据格式错误";
  static constexpr const char* kServerErrorMessage = "服务器错误";
  static constexpr const char* kRowRefusesBillionMessage = "当前支付不支持百亿补贴";
  static constexpr const char* kBillionSwitchedOffMessage = "该支付不支持百亿补贴";
  static constexpr const char* kBillionRefusesCouponMessage = "百亿补贴不支持抵扣券";
  static constexpr const char* kCannotNotifyMessage = "无法通知服务器";
  static constexpr const char* kCannotNotifyCode = "3";
  static constexpr const char* kChooseCouponTitle = "选择抵扣券";
  static constexpr const char* kNoCouponTitle = "不可使用";
  static constexpr const char* kChooseCouponColor = "#6137E7";
  static constexpr const char* kNoCouponColor = "#969696";
  static constexpr double kBillionRowHeight = 42;
  static constexpr const char* kPaidText = "支付成功";
  static constexpr const char* kFailedText = "支付失败";
  static constexpr const char* kPayingText = "支付中...";
  static constexpr const char* kPanelFailureCode = "1";
  static constexpr const char* kWxTitle = "微信支付";
  static constexpr const char* kOrvipayPath = "OrvipayappBillion/apppay";
  static constexpr const char* kOrvipayOtherPath = "OrvipayappotherBillion/apppay";
  static constexpr const char* kWxPath = "Wxh5Billion/h5pay";
  static constexpr const char* kWxOtherPath = "Wxh5otherBillion/h5pay";

  // Opens the pay screen for an order: keeps the order and the callbacks as the pending
  // payment, then presents the screen over the top window. An amount that is no number
  // is toasted ("金额格式异常") and nothing opens; no callback is called. A pay screen
  // still open for an earlier order is closed first; while one is still on its way in
  // or out the new order is refused. A refused order (also when there is nothing to
  // present from, or the presentation was refused) fails once with ("支付失败", "1"),
  // after the call has returned. Answers the screen, or null when nothing opened.
  static std::shared_ptr<WCPayVC> loadToPayVCWithroleid(const std::string& roleId, const std::string& ServiceID,
                                                         const std::string& orviPayMoney, const std::string& cpExtend,
                                                         const std::string& productName,
                                                         const std::string& productDesc, WCPayPending::Success success,
                                                         WCPayPending::Failure faild);

  WCPayVC();
  ~WCPayVC() override;

  std::vector<PayWayRow> dataSource;
  long selectedIndex = -1;  // -1: no row selected
  unsigned payStyle = 0;    // 0 until a row is applied
  double ptb = 0, djq = 0, xin = 0;  // balances as received, for the rows
  platform::DecimalNumber discount = platform::DecimalNumber::one();
  platform::DecimalNumber billionDiscount = platform::DecimalNumber::one();
  platform::DecimalNumber finalDiscount = platform::DecimalNumber::one();
  bool isBillionSupportCoupon = false;
  bool isShowCoupon = false;

  // The result poll of a Wx payment, while one runs or until the screen hands it
  // over; the result panel and the cover it sits on, made on first use.
  std::shared_ptr<WCPayResultPoll> timer;
  std::shared_ptr<WCPayNoticeView> noticeView();
  std::shared_ptr<platform::View> coverView();

  // Scene outlets.
  std::weak_ptr<platform::TableView> tableView;
  std::weak_ptr<platform::LayoutConstraint> tableViewH;
  std::weak_ptr<platform::Button> couponBtn;
  std::weak_ptr<platform::Button> payBtn;
  std::weak_ptr<platform::Label> productNameL;
  std::weak_ptr<platform::Label> moneyL;
  std::weak_ptr<platform::Label> realMoneyL;
  std::weak_ptr<platform::Label> discountL;
  std::weak_ptr<platform::LayoutConstraint> billionViewH;
  std::weak_ptr<platform::Button> billionBtn;
  std::weak_ptr<platform::Label> billionShowL;

  void loadView() override;
  void viewDidLoad() override;
  bool shouldAutorotate() const override { return false; }

  void initUI();
  // The subsidy switch.
  void doBillionBtnClick();
  // The coupon button.
  void goToCoupons();
  // What the coupon chooser hands back.
  void didPickCoupon(const std::string& cid, const std::string& payMoney, const std::string& couponMoney);
  // The pay button.
  void doPay();
  void popAction() override;
  // Recomputes discount, coupon state and labels for a pay way.
  void setPayViewWithPayStyle(unsigned style, bool isSupprotBillion);
  // The list price, struck through.
  void setLinePrice(const std::string& text);

  // The server settled the order without payment: the success panel.
  void payWithFree();
  // (Re)starts the result poll for the Wx order under way.
  void loadTimer();
  void pause();
  void resume();

  int numberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(dataSource.size()); }
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& table,
                                                                 const platform::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
  void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath) override;

 private:
  std::weak_ptr<WCPayVC> weakSelf();
  // The screen, unless it is gone or closed: what a late reply may still touch.
  static std::shared_ptr<WCPayVC> stillOpen(const std::weak_ptr<WCPayVC>& screen);
  // Whether the screen is still on its way in or out: its presenter can take no new
  // screen until it has settled.
  static bool inTransition(const std::weak_ptr<WCPayVC>& screen);
  // An order that opened nothing: the game's call ends in one failure.
  static void refuse(WCPayPending::Success success, WCPayPending::Failure faild, const std::string& amount,
                     const std::string& why);
  // What every way of leaving the screen does before it goes.
  void leaveScreen();
  // Closes the screen after a finished payment; while it, or the chooser over it, is
  // still on its way in or out, as soon as that slide ends.
  void closeWhenSettled();
  // Whether the screen, or a screen over it, is on its way in or out.
  bool sliding() const;
  // A new entry replaces this screen's order: the screen goes at once, without
  // animation, so that the new one can be presented. False when it cannot go now (it
  // is still being presented).
  bool closeForNewEntry();
  void loadPayWays();
  void payWaysArrived(const platform::Value& reply);
  void selectFirstRow(bool pressBillion);
  const PayWayRow* selectedRow() const;
  bool billionOn() const;
  // Shows the price for the pay style and the pending payment's coupon; false (logged)
  // when the amount or the coupon is no number.
  bool showPrice();
  void setCouponTitle(const std::string& title, const char* color);
  void setPayEnabled(bool enabled);
  // What the pay request carries for the pay way at the price shown; the pay button is
  // disabled for it. Nothing when there is no price to pay.
  std::optional<WCPayAPI::PayOrder> orderFor(unsigned style, std::optional<std::string> orderNumber);
  // The platform-coin, voucher and star-coin routes.
  void payFromWallet(unsigned style);
  // The wallet-app and Wx routes: an order, then the wallet or the pay page.
  void payByOrder(unsigned style);
  void payInWallet(const OrvipayInfo& info, std::shared_ptr<WCPayGameCallbacks> game);
  void openPayPage(const NotifyServer& notify);
  void payPageLeft(const std::shared_ptr<WCWebPayVC>& page);
  // The panel with its result, over everything on the top window.
  void showPanel(const std::string& shown, const std::string& status, std::optional<WCPayError> error);
  // A tap on either panel button: the screen closes and the game hears the result, or
  // hears it when a poll still running ends.
  void panelClosed(const std::optional<WCPayError>& error, const std::string& status);
  // Gives the game the result of the payment that left the screen: this one, or the
  // poll's outcome when the poll still runs.
  void settlePayment(const std::optional<WCPayError>& error, const std::string& status);

  std::shared_ptr<WCPayNoticeView> noticeView_;
  std::shared_ptr<platform::View> coverView_;
  std::string pollOrderNumber_;
  // The wallet-app or Wx payment that left the screen and has not been reported yet.
  std::shared_ptr<WCPayGameCallbacks> payment_;
  bool payPageOpen_ = false;
  // Closed by its back button, a finished payment or a new entry.
  bool closed_ = false;
};

}  // namespace channel
