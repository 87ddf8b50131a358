/*
 * Runs the pay screen from the game's call to the reported result: it takes an order, presents the
 * screen, loads the pay ways and discounts, prices the order again at each choice and sends it by
 * the chosen way. The order, the picked coupon and the computed price live in the shared
 * WCPayPending, while the factors, balances and pay-way rows live in the screen itself. Choosing a
 * row or pressing the billion switch leads through setPayViewWithPayStyle to showPrice, so the
 * factor is settled before the price is shown. Replies hold the screen weakly and go through
 * stillOpen, which turns away a screen that is gone or marked closed. The result of a wallet
 * payment is reported through callbacks held apart from the screen, so it reaches the game even
 * after the screen has closed.
 */
#include "channel/pay/screen/WCPayVC.h"

#include <cstdio>
#include <utility>

#include "channel/core/VorlixLog.h"
#include "channel/center/CXRHelperBtn.h"
#include "channel/core/ShareVale.h"
#include "channel/core/model/WCReplyEnvelope.h"
#include "channel/core/net/NetWorkManager.h"
#include "channel/core/net/WCApi.h"
#include "channel/core/net/WCHTTPDictionary.h"
#include "channel/core/ui/CXRMessage.h"
#include "channel/core/ui/CXRWindowManager.h"
#include "channel/core/ui/UIColorXTExtention.h"
#include "channel/core/ui/UIImageWCColor.h"
#include "channel/core/ui/WCBaseNav.h"
#include "channel/core/util/NSStringURLEncode.h"
#include "channel/pay/api/WCPayAPI.h"
#include "channel/pay/model/DiscountPayWay.h"
#include "channel/pay/coupons/WCCouponsVC.h"
#include "channel/pay/model/PtbPay.h"
#include "channel/pay/screen/WCPayCell.h"
#include "channel/pay/screen/WCPayPrice.h"
#include "channel/pay/screen/WCPayResultPoll.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/MainThread.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Process.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"

namespace channel {

using platform::Button;
using platform::Color;
using platform::Font;
using platform::Label;
using platform::Rect;
using platform::Value;
using platform::View;

namespace {

// Nothing reads this constant; it exists for its initializer, which adds the startup hook. The
// scene must be registered before loadToPayVCWithroleid asks the storyboard for it, or that entry
// refuses the order with "no pay scene to show".
[[maybe_unused]] const bool kWCPayVCScene =
    platform::Process::addStartupHook("channel.payScene", [](platform::Process&) {
      platform::Storyboard::registerScene(WCPayVC::kStoryboard, WCPayVC::kScene,
                                          [] { return std::make_shared<WCPayVC>(); });
    });

// The format must hold exactly one conversion for a double. With "%.f" the balance is rounded to a
// whole number, so 12.6 reads "13"; text beyond 63 bytes is cut.
std::string balanceText(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::shared_ptr<Label> makeLabel(Rect frame, double size, const char* identifier) {
  auto label = std::make_shared<Label>(frame);
  label->setFont(Font::systemFontOfSize(size));
  label->setTextColor(Color{0.2, 0.2, 0.2, 1});
  label->setAccessibilityIdentifier(identifier);
  return label;
}

}  // namespace

WCPayVC::WCPayVC() = default;
WCPayVC::~WCPayVC() = default;

std::weak_ptr<WCPayVC> WCPayVC::weakSelf() { return std::static_pointer_cast<WCPayVC>(shared_from_this()); }

// Null both for a released screen and for one that leaveScreen has marked closed but something
// still holds, for example while it slides out. Late replies test this before they touch views or
// the pending payment.
std::shared_ptr<WCPayVC> WCPayVC::stillOpen(const std::weak_ptr<WCPayVC>& screen) {
  auto self = screen.lock();
  return self && !self->closed_ ? self : nullptr;
}

// Locks the screen directly instead of using stillOpen, because a screen already marked closed can
// still be sliding out, and that must count as a transition. A screen without a navigation
// controller is not in one.
bool WCPayVC::inTransition(const std::weak_ptr<WCPayVC>& screen) {
  auto self = screen.lock();
  auto* nav = self ? self->navigationController() : nullptr;
  return nav && (nav->isBeingPresented() || nav->isBeingDismissed());
}

// Builds the callbacks from its arguments and not from WCPayPending: in the two earliest refusals
// the pending payment still belongs to the order before, whose callbacks must not hear this
// failure.
void WCPayVC::refuse(WCPayPending::Success success, WCPayPending::Failure faild, const std::string& amount,
                     const std::string& why) {
  vorlixLog("WCPayVC", why + "; the order of " + amount + " is refused");
  // The game hears it as it hears every other result, after its call has returned: a
  // game that pays again at once from its failure callback does not re-enter here.
  auto game = std::make_shared<WCPayGameCallbacks>(std::move(success), std::move(faild), amount);
  platform::mainLoop().post([game] { game->fail(kFailedText, kPanelFailureCode); });
}

// The order of the steps matters: first the old screen is dealt with, then the pending payment is
// replaced, then the amount is checked and the screen presented. A null result means no new screen
// was opened.
std::shared_ptr<WCPayVC> WCPayVC::loadToPayVCWithroleid(const std::string& roleId, const std::string& ServiceID,
                                                         const std::string& orviPayMoney, const std::string& cpExtend,
                                                         const std::string& productName,
                                                         const std::string& productDesc, WCPayPending::Success success,
                                                         WCPayPending::Failure faild) {
  CORV_ASSERT_MAIN_THREAD();
  WCPayPending& pending = WCPayPending::shared();
  // The open screen prices and reports from the pending payment, which this entry
  // replaces: it must not stay to charge the new order's price to the old order. One
  // still on its way in or out cannot go now, and keeps the pending payment it has.
  if (inTransition(pending.screen)) {
    refuse(std::move(success), std::move(faild), orviPayMoney,
           "the pay screen of the order before is still on its way in or out");
    return nullptr;
  }
  if (auto open = stillOpen(pending.screen); open && !open->closeForNewEntry()) {
    refuse(std::move(success), std::move(faild), orviPayMoney, "the pay screen of the order before cannot close");
    return nullptr;
  }
  // The callbacks are passed here without a move because the refusals further down still need
  // them.
  pending.begin(roleId, ServiceID, orviPayMoney, cpExtend, productName, productDesc, success, faild);
  // Digits and points alone still let "1.2.3" through; an amount the price cannot be
  // computed from is as malformed as one holding a letter.
  if (!NSStringURLEncode::isNumber(orviPayMoney) || !WCPayPriceCalculator::compute({.amount = orviPayMoney})) {
    CXRMessage::showMessage(std::string(kBadAmountMessage));
    return nullptr;
  }
  auto window = CXRWindowManager::topWindow();
  if (!window || !window->rootViewController()) {
    refuse(std::move(success), std::move(faild), orviPayMoney,
           "no top window controller to present the pay screen from");
    return nullptr;
  }
  auto storyboard = platform::Storyboard::storyboardWithName(kStoryboard);
  auto pay = std::dynamic_pointer_cast<WCPayVC>(storyboard->instantiateViewControllerWithIdentifier(kScene));
  if (!pay) {
    refuse(std::move(success), std::move(faild), orviPayMoney, "no pay scene to show");
    return nullptr;
  }
  auto nav = std::make_shared<WCBaseNav>(pay);
  nav->setModalPresentationStyle(platform::ModalPresentationStyle::FullScreen);
  if (!CXRWindowManager::presentFromTopWindow(nav, true)) {
    refuse(std::move(success), std::move(faild), orviPayMoney, "the pay screen was not presented");
    return nullptr;
  }
  // The helper button is hidden only once the screen is really up; leaveScreen brings it back.
  // Every refusal above returns before this point, so a failed entry leaves the button as it was.
  CXRHelperBtn::hide();
  // Recorded last, so that the next entry finds this screen through inTransition and stillOpen
  // only if it was presented.
  pending.screen = pay;
  return pay;
}

// Builds the views from top to bottom with y as the running offset. The view tree keeps the views
// alive while the members refer to them weakly, which is why each later use locks its member first
// and skips a view that is gone.
void WCPayVC::loadView() {
  WCBaseVC::loadView();
  // The base class may already have set a view; a full-screen one is made only when it has not.
  if (!viewIfLoaded()) setView(std::make_shared<View>(platform::Screen::mainScreen().bounds()));
  auto root = viewIfLoaded();
  const double width = root->bounds().size.width;
  double y = 80;

  auto name = makeLabel(Rect{15, y, width - 30, 24}, 16, "productNameL");
  root->addSubview(name);
  productNameL = name;
  y += 30;
  auto list = makeLabel(Rect{15, y, width / 2 - 15, 22}, 13, "moneyL");
  list->setTextColor(Color{0.6, 0.6, 0.6, 1});
  root->addSubview(list);
  moneyL = list;
  auto off = makeLabel(Rect{width / 2, y, width / 2 - 15, 22}, 13, "discountL");
  root->addSubview(off);
  discountL = off;
  y += 26;
  auto real = makeLabel(Rect{15, y, width - 30, 30}, 22, "realMoneyL");
  real->setTextColor(Color::rgba(0.9, 0.2, 0.2, 1));
  root->addSubview(real);
  realMoneyL = real;
  y += 40;

  auto coupon = std::make_shared<Button>(Rect{15, y, width - 30, 36});
  coupon->setAccessibilityIdentifier("couponBtn");
  root->addSubview(coupon);
  couponBtn = coupon;
  y += 42;

  // The row starts at height 0 and clips its children, so the title and the switch stay invisible
  // until payWaysArrived raises the height constraint. Without the clipping they would be drawn
  // over the table below.
  auto billionRow = std::make_shared<View>(Rect{15, y, width - 30, 0});
  billionRow->setClipsToBounds(true);
  billionRow->setAccessibilityIdentifier("billionView");
  auto billionHeight = platform::LayoutConstraint::constraintWithItem(billionRow, platform::LayoutAttribute::Height, 0);
  billionHeight->setActive(true);
  billionViewH = billionHeight;
  auto billionTitle = makeLabel(Rect{0, 0, 120, kBillionRowHeight}, 14, "billionTitleL");
  billionTitle->setText("百亿补贴");
  billionRow->addSubview(billionTitle);
  auto saving = makeLabel(Rect{120, 0, 120, kBillionRowHeight}, 12, "billionShowL");
  saving->setTextColor(Color::rgba(0.9, 0.2, 0.2, 1));
  billionRow->addSubview(saving);
  billionShowL = saving;
  auto billionSwitch = std::make_shared<Button>(Rect{width - 30 - 50, 6, 50, 30});
  billionSwitch->setAccessibilityIdentifier("billionBtn");
  billionSwitch->setTitle("关", platform::ControlState::Normal);
  billionSwitch->setTitle("开", platform::ControlState::Selected);
  billionRow->addSubview(billionSwitch);
  billionBtn = billionSwitch;
  root->addSubview(billionRow);
  // The full row height is reserved even while the row is collapsed, so the table's starting frame
  // does not depend on whether the billion offer is on.
  y += kBillionRowHeight + 6;

  auto table = std::make_shared<platform::TableView>(Rect{0, y, width, 0});
  table->setAccessibilityIdentifier("payWays");
  // The table does not scroll by itself; payWaysArrived therefore sets its height to fit all the
  // rows.
  table->setScrollEnabled(false);
  auto tableHeight = platform::LayoutConstraint::constraintWithItem(table, platform::LayoutAttribute::Height, 0);
  tableHeight->setActive(true);
  tableViewH = tableHeight;
  root->addSubview(table);
  tableView = table;

  auto pay = std::make_shared<Button>(Rect{15, root->bounds().size.height - 70, width - 30, 44});
  pay->setAccessibilityIdentifier("payBtn");
  pay->setTitle("立即支付", platform::ControlState::Normal);
  root->addSubview(pay);
  payBtn = pay;

  // The button handlers hold the screen weakly: the screen's view tree owns the buttons, and a
  // strong capture would close a cycle that keeps the screen alive for good.
  auto weak = weakSelf();
  auto connect = [weak](const std::shared_ptr<Button>& button, void (WCPayVC::*action)()) {
    button->addTarget(
        [weak, action](platform::Control&) {
          if (auto self = weak.lock()) (self.get()->*action)();
        },
        platform::ControlEvent::TouchUpInside);
  };
  connect(coupon, &WCPayVC::goToCoupons);
  connect(billionSwitch, &WCPayVC::doBillionBtnClick);
  connect(pay, &WCPayVC::doPay);
}

void WCPayVC::viewDidLoad() {
  WCBaseVC::viewDidLoad();
  dataSource.clear();
  SetBarTitleViewWithTitle(kTitle, UIImageWCColor::sdkImageNamed(kTitleIcon));
  view()->setBackgroundColor(Color::rgba(250.0 / 255, 250.0 / 255, 250.0 / 255, 1));
  if (auto table = tableView.lock()) {
    table->registerNib(WCPayCell::kReuseIdentifier, WCPayCell::kReuseIdentifier);
    table->rowHeight = WCPayCell::kRowHeight;
    auto self = std::static_pointer_cast<WCPayVC>(shared_from_this());
    table->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    table->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
  }
  setCouponTitle(kChooseCouponTitle, kChooseCouponColor);
  // Both factors start at one, so the price drawn by initUI before the reply is the undiscounted
  // one, and a factor the reply leaves out keeps that value.
  discount = platform::DecimalNumber::one();
  billionDiscount = platform::DecimalNumber::one();
  initUI();
  loadPayWays();
}

// Runs twice: from viewDidLoad with a factor of one, and from payWaysArrived once the server's
// discount is known. It prices without a coupon or a pay way, so the labels are in yuan: "6.00" at
// 0.9 gives "6.00元" and "5.4元". Once a row is selected, showPrice replaces these texts.
void WCPayVC::initUI() {
  const WCPayPending& pending = WCPayPending::shared();
  if (auto label = productNameL.lock()) label->setText(pending.productName);
  auto price = WCPayPriceCalculator::compute({.amount = pending.amount, .finalDiscount = discount});
  if (!price) return;  // the entry let no such amount through
  // Written through shared() because the reference above is const.
  WCPayPending::shared().amountToPay = price->amountToPay;
  if (auto label = moneyL.lock()) label->setText(price->listPrice);
  if (auto label = realMoneyL.lock()) label->setText(price->realPrice);
  if (auto label = discountL.lock()) label->setText(price->discountLabel);
}

void WCPayVC::loadPayWays() {
  ShareVale& share = ShareVale::sharedInstance();
  Value parameters = Value::dictionary();
  setObjectForOPField(parameters, share.userName(), "zz");
  setObjectForOPField(parameters, share.appID(), "z");
  setObjectForOPField(parameters, share.gameID(), "b");
  setObjectForOPField(parameters, share.chanelid(), "bb");
  platform::ProgressHUD::showHUDAddedTo(view(), true);
  auto weak = weakSelf();
  // If the screen closes before the answer, both handlers return early and hide nothing;
  // leaveScreen has already taken the progress display down. After a failed request the list stays
  // empty, so selectedRow gives null and the billion switch does nothing.
  NetWorkManager::sharedInstance().PostCouponURL(
      WCApi::Path::kPayWays, parameters,
      [weak](const Value& reply) {
        if (auto self = stillOpen(weak)) self->payWaysArrived(reply);
      },
      [weak](const platform::HttpError&) {
        auto self = stillOpen(weak);
        if (!self) return;
        platform::ProgressHUD::hideHUDForView(*self->view(), true);
        CXRMessage::showMessage(std::string(kServerErrorMessage));
      });
}

void WCPayVC::payWaysArrived(const Value& reply) {
  // Comes before the checks, as each early return below would otherwise leave the progress display
  // over the screen.
  platform::ProgressHUD::hideHUDForView(*view(), true);
  if (reply["code"].intValue() != 1) {
    // A reply that did not decode, or a refusal that says nothing, still tells the player.
    auto message = WCReplyEnvelope::text(reply, WCReplyEnvelope::kCodeMessageKey);
    CXRMessage::showMessage(message && !message->empty() ? *message : std::string(kServerErrorMessage));
    return;
  }
  const Value& rows = reply["data"];
  if (!rows.isArray()) {
    CXRMessage::showMessage(std::string(kBadDataMessage));
    return;
  }
  // Rows that are no dictionaries are skipped, so the row count can be smaller than the array the
  // server sent. The table height below is therefore taken from dataSource and not from the reply.
  dataSource.clear();
  for (const Value& row : rows.asArray())
    if (row.isDictionary()) dataSource.emplace_back(row);
  // The balances must be stored before reloadData, since cellForRowAtIndexPath prints them into
  // the cells.
  djq = reply["djq"].doubleValue();
  ptb = reply["ttb"].doubleValue();
  xin = reply["starcoin"].doubleValue();
  // A factor the reply leaves out is no discount, not a free order.
  if (auto factor = WCPayPriceCalculator::readFactor(reply["discount"])) discount = *factor;
  const bool billion = reply["billion"].boolValue();
  if (auto constraint = billionViewH.lock()) constraint->setConstant(billion ? kBillionRowHeight : 0);
  if (auto factor = WCPayPriceCalculator::readFactor(reply["b_discount"])) billionDiscount = *factor;
  isBillionSupportCoupon = reply["coupon"].boolValue();
  if (auto label = billionShowL.lock()) label->setText(WCPayPriceCalculator::savingLabel(billionDiscount));
  if (auto table = tableView.lock()) {
    table->reloadData();
    if (auto constraint = tableViewH.lock())
      constraint->setConstant(static_cast<double>(dataSource.size()) * WCPayCell::kRowHeight);
  }
  initUI();
  // The first row is selected in a later turn of the main loop, after this reload. The screen can
  // close in between, so it is looked up again there.
  auto weak = weakSelf();
  platform::mainLoop().post([weak, billion] {
    if (auto self = stillOpen(weak)) self->selectFirstRow(billion);
  });
}

// Puts the screen into the state a tap on the first row would give, then presses the billion
// switch if the offer is on. The press goes through the normal handler, so a first row that does
// not support the offer leaves the switch off and shows the refusal message.
void WCPayVC::selectFirstRow(bool pressBillion) {
  // An empty list leaves nothing to select: the pay button and the switch stay idle.
  if (dataSource.empty()) return;
  selectedIndex = 0;
  if (auto table = tableView.lock())
    table->selectRowAtIndexPath(platform::IndexPath{0, 0}, true, platform::TableViewScrollPosition::None);
  setPayViewWithPayStyle(dataSource[0].payStyle(), dataSource[0].supportsBillion());
  if (pressBillion) doBillionBtnClick();
}

// Covers a negative index as well as one past the end of the list. The pointer leads into
// dataSource and is valid only until that vector changes, so callers use it at once and do not
// keep it.
const PayWayRow* WCPayVC::selectedRow() const {
  if (selectedIndex < 0 || selectedIndex >= static_cast<long>(dataSource.size())) return nullptr;
  return &dataSource[static_cast<std::size_t>(selectedIndex)];
}

// The button's selected state is the one record of whether the offer is on; there is no separate
// flag to keep in step with it.
bool WCPayVC::billionOn() const {
  auto button = billionBtn.lock();
  return button && button->isSelected();
}

// The row is checked before the switch is turned, so a refusal changes neither the switch nor the
// price.
void WCPayVC::doBillionBtnClick() {
  const PayWayRow* row = selectedRow();
  if (!row) return;
  if (!row->supportsBillion()) {
    CXRMessage::showMessage(std::string(kRowRefusesBillionMessage));
    return;
  }
  if (auto button = billionBtn.lock()) button->setSelected(!button->isSelected());
  setPayViewWithPayStyle(row->payStyle(), row->supportsBillion());
}

// Settles everything that depends on the pay way and the switch, then reprices. A row without
// billion support first turns the switch off, so the factor chosen below fits what the player
// sees. For an order of 100 with a coupon of 10, discount 0.95 and billion factor 0.9, the price
// is (100 - 10) x 0.95 = 85.5 with the switch off, and 100 x 0.9 = 90 with it on when the offer
// takes no coupons.
void WCPayVC::setPayViewWithPayStyle(unsigned style, bool isSupprotBillion) {
  payStyle = style;
  auto button = billionBtn.lock();
  if (!isSupprotBillion && button && button->isSelected()) {
    CXRMessage::showMessage(std::string(kBillionSwitchedOffMessage));
    button->setSelected(false);
  }
  WCPayPending& pending = WCPayPending::shared();
  if (billionOn() && isSupprotBillion) {
    finalDiscount = billionDiscount;
    if (isBillionSupportCoupon) {
      isShowCoupon = true;
    } else {
      isShowCoupon = false;
      setCouponTitle(kNoCouponTitle, kNoCouponColor);
      // The coupon's id and value are dropped together: an id left behind would still go out with
      // the order, and a value left behind would still lower the price. The coupon does not come
      // back when the switch is turned off; the player has to pick it again.
      if (pending.cid) {
        pending.cid.reset();
        pending.couponMoney.reset();
        pending.couponBase = pending.amount;
      }
    }
  } else {
    isShowCoupon = true;
    finalDiscount = discount;
  }
  // Restores the invitation to choose only if the button still shows the no-coupon text. With a
  // coupon picked, its "满…减…" title stays.
  auto coupon = couponBtn.lock();
  if (isShowCoupon && !pending.cid && coupon && coupon->titleForState(platform::ControlState::Normal) == kNoCouponTitle)
    setCouponTitle(kChooseCouponTitle, kChooseCouponColor);
  // Must come last, as it reads the pay way, the factor and the coupon settled above.
  showPrice();
}

// Stores the computed price in the pending payment and shows it. At 0.9, an order of "6.00" paid
// with platform coins reads "60平台币" struck through and "54平台币" to pay. Without a usable price it
// returns false and leaves the labels and the stored amounts as they were.
bool WCPayVC::showPrice() {
  WCPayPending& pending = WCPayPending::shared();
  auto price = WCPayPriceCalculator::compute(
      {.amount = pending.amount, .couponMoney = pending.couponMoney, .finalDiscount = finalDiscount, .payStyle = payStyle});
  if (!price) {
    vorlixLog("WCPayVC",
              "no price for amount " + pending.amount + " with coupon " + pending.couponMoney.value_or("(none)"));
    return false;
  }
  pending.couponBase = price->couponBase;
  pending.amountToPay = price->amountToPay;
  if (auto label = realMoneyL.lock()) label->setText(price->realPrice);
  if (auto label = discountL.lock()) label->setText(price->discountLabel);
  setLinePrice(price->listPrice);
  return true;
}

// The list price is struck through over its whole length, to set it apart from the price to pay.
void WCPayVC::setLinePrice(const std::string& text) {
  auto label = moneyL.lock();
  if (!label) return;
  platform::AttributedString struck(text);
  struck.addAttribute(platform::AttributeName::kStrikethroughStyle, platform::UnderlineStyle::Single,
                      struck.rangeOfAll());
  label->setAttributedText(std::move(struck));
}

void WCPayVC::setCouponTitle(const std::string& title, const char* color) {
  auto button = couponBtn.lock();
  if (!button) return;
  button->setTitle(title, platform::ControlState::Normal);
  button->setTitleColor(UIColorXTExtention::colorWithHexString(color), platform::ControlState::Normal);
}

// Opens the coupon chooser with the full order amount, before any discount or coupon. The factor
// is worked out again from the switch and the row, because didPickCoupon reprices through
// showPrice without going through setPayViewWithPayStyle.
void WCPayVC::goToCoupons() {
  if (!isShowCoupon) {
    CXRMessage::showMessage(std::string(kBillionRefusesCouponMessage));
    return;
  }
  const PayWayRow* row = selectedRow();
  finalDiscount = billionOn() && row && row->supportsBillion() ? billionDiscount : discount;
  auto weak = weakSelf();
  WCCouponsVC::presentFrom(shared_from_this(), WCPayPending::shared().amount, [weak](const WCCouponsModel& coupon) {
    if (auto self = stillOpen(weak)) self->didPickCoupon(coupon.cid, coupon.pay_money, coupon.coupon_money);
  });
}

// The value is tried out before anything is stored, so a rejected coupon leaves the earlier
// choice, its title and the price in place. The trial needs no factor or pay way, as only the
// amount and the coupon's value decide whether a price exists.
void WCPayVC::didPickCoupon(const std::string& cid, const std::string& payMoney, const std::string& couponMoney) {
  WCPayPending& pending = WCPayPending::shared();
  // A coupon whose value is no number would price the order as "NaN": it is not taken.
  if (!WCPayPriceCalculator::compute({.amount = pending.amount, .couponMoney = couponMoney})) {
    vorlixLog("WCPayVC", "coupon " + cid + " has no usable value: " + couponMoney);
    return;
  }
  pending.cid = cid;
  pending.couponMoney = couponMoney;
  setCouponTitle("满" + payMoney + "减" + couponMoney, kChooseCouponColor);
  showPrice();
}

void WCPayVC::setPayEnabled(bool enabled) {
  if (auto button = payBtn.lock()) button->setEnabled(enabled);
}

// Balances held with the channel go to payFromWallet, the wallet app and Wx H5 to payByOrder. Any
// other code the server lists can be selected and priced, but pressing the button then does
// nothing.
void WCPayVC::doPay() {
  switch (payStyle) {
    case WCPayStyle::kPtb:
    case WCPayStyle::kDjq:
    case WCPayStyle::kStars:
      payFromWallet(payStyle);
      return;
    case WCPayStyle::kOrvipay:
    case WCPayStyle::kOrvipayOther:
    case WCPayStyle::kWx:
    case WCPayStyle::kWxOther:
      payByOrder(payStyle);
      return;
    default:
      return;
  }
}

// Prices the order afresh from the same inputs as showPrice, so the request carries what the
// labels say. At 0.9, "6.00" in platform coins gives money "60", realMoney "54" and discount
// "0.90"; by voucher, money stays "6.00" and 5.4 is rounded up to realMoney "6".
std::optional<WCPayAPI::PayOrder> WCPayVC::orderFor(unsigned style, std::optional<std::string> orderNumber) {
  const WCPayPending& pending = WCPayPending::shared();
  auto price = WCPayPriceCalculator::compute(
      {.amount = pending.amount, .couponMoney = pending.couponMoney, .finalDiscount = finalDiscount, .payStyle = style});
  if (!price) return std::nullopt;
  // Blocks a second press while the payment is under way. It happens only once a price exists, so
  // an empty result leaves the button usable; after a successful return the caller has to enable
  // it again if the payment is refused.
  setPayEnabled(false);
  return WCPayAPI::PayOrder{.money = price->money,
                            .realMoney = price->realMoney,
                            .cid = pending.cid,
                            .sb = billionOn() ? "1" : "0",
                            .orderNumber = std::move(orderNumber),
                            .discount = price->discount,
                            .roleId = pending.roleId,
                            .serverId = pending.serverId,
                            .productName = pending.productName,
                            .productDesc = pending.productDesc,
                            .cpExtend = pending.cpExtend};
}

void WCPayVC::payFromWallet(unsigned style) {
  auto found = orderFor(style, std::nullopt);
  if (!found) return;
  WCPayAPI::PayOrder& order = *found;
  auto weak = weakSelf();
  // The reply may come after the player closed the screen: the coins are spent all the
  // same, so the game hears it whatever became of the screen.
  auto game = WCPayGameCallbacks::ofPending();
  // The game is told first and the screen looked up afterwards, since the game's own callback may
  // already have led to its closing.
  auto paid = [weak, game](const std::string& message) {
    game->succeed(message);
    if (auto self = stillOpen(weak)) self->closeWhenSettled();
  };
  // The button is enabled again before the game hears of the failure, so an open screen is ready
  // for another try. The message is shown even if the screen has gone.
  auto refused = [weak, game](const std::string& message, const std::string& code) {
    CXRMessage::showMessage(message);
    if (auto self = stillOpen(weak)) self->setPayEnabled(true);
    game->fail(message, code);
  };
  switch (style) {
    case WCPayStyle::kPtb:
      // Of the three wallet ways, only platform coins get an order number made here; the other two
      // send the order without one.
      order.orderNumber = NSStringURLEncode::getOrderNumber();
      WCPayAPI::doPtbPayWithMoney(
          order, [paid](const PtbPay& result) { paid(result.mesage); }, refused);
      return;
    case WCPayStyle::kDjq:
      WCPayAPI::doDjqPayWithMoney(
          order, [paid](const DiscountPayWay& result) { paid(result.mesage); }, refused);
      return;
    // Star coins: doPay sends no other remaining pay way here.
    default:
      WCPayAPI::doStarsPayWithMoney(
          order, [paid](const DiscountPayWay& result) { paid(result.mesage); }, refused);
      return;
  }
}

// Marks the screen closed before anything else, so replies and timers that still find it alive
// leave it alone. It also undoes what opening did: the progress display goes, the helper button
// returns unless it is switched off, and the computed price is cleared from the pending payment.
void WCPayVC::leaveScreen() {
  closed_ = true;
  hiddenLeftBtn();
  if (auto root = viewIfLoaded()) platform::ProgressHUD::hideHUDForView(*root, false);
  CXRHelperBtn::showUnlessSwitchedOff();
  WCPayPending::shared().clearPrice();
}

// A second call after a successful close does nothing, so leaveScreen's cleanup runs once by this
// path.
void WCPayVC::popAction() {
  // A screen that cannot start to go yet stays whole and open: marked closed, it would
  // stand with no way out and keep the next order from opening.
  if (closed_ || !closeScreen()) return;
  leaveScreen();
}

// Looks at the navigation controller's own transition and at that of a controller presented over
// it. Without a navigation controller there is nothing to wait for.
bool WCPayVC::sliding() const {
  auto* nav = navigationController();
  if (!nav) return false;
  auto over = nav->presentedViewController();
  return nav->isBeingPresented() || nav->isBeingDismissed() ||
         (over && (over->isBeingPresented() || over->isBeingDismissed()));
}

// Tries to close at once and, while a transition holds it back, again after each transition time.
// It gives up when the screen is closed or when nothing is sliding, so a refusal for another
// reason does not make it retry forever.
void WCPayVC::closeWhenSettled() {
  popAction();
  // A paid screen left open would ask the player to pay again; the slide that kept it
  // (the coupon chooser coming or going) ends within one transition.
  if (closed_ || !sliding()) return;
  auto weak = weakSelf();
  platform::after(kTransitionDuration, [weak] {
    if (auto self = stillOpen(weak)) self->closeWhenSettled();
  });
}

// Fills a reused cell from its row and adds the balance for the three ways paid from one; for the
// others the money label stays as setDic left it. The row index is used unchecked, so the table
// must not ask for more rows than dataSource holds.
std::shared_ptr<platform::TableViewCell> WCPayVC::cellForRowAtIndexPath(platform::TableView& table,
                                                                       const platform::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<WCPayCell>(
      table.dequeueReusableCellWithIdentifier(WCPayCell::kReuseIdentifier, indexPath));
  if (!cell) return std::make_shared<platform::TableViewCell>();
  const PayWayRow& row = dataSource[static_cast<std::size_t>(indexPath.row)];
  cell->setDic(row);
  switch (row.payStyle()) {
    case WCPayStyle::kPtb:
      cell->moneyL->setText(balanceText("（余额:%.f平台币）", ptb));
      break;
    case WCPayStyle::kDjq:
      cell->moneyL->setText(balanceText("（余额:%.f元）", djq));
      break;
    case WCPayStyle::kStars:
      cell->moneyL->setText(balanceText("（余额:%.f元）", xin));
      break;
    default:
      break;
  }
  // Set for each row, shown or hidden, because a reused cell keeps the state of the row it served
  // before. Only the last row goes without its separator.
  cell->line->setHidden(indexPath.row + 1 == static_cast<int>(dataSource.size()));
  return cell;
}

// Must agree with the height payWaysArrived gives the table, which is the row count times this
// same constant; otherwise rows would be cut off or leave a gap, as the table does not scroll.
double WCPayVC::heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) {
  return WCPayCell::kRowHeight;
}

// An index outside the list is ignored and the earlier choice stays. The stored index is what the
// billion switch and the coupon button later use to find the row, while the row's pay way goes
// straight into the repricing.
void WCPayVC::didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath) {
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dataSource.size())) return;
  selectedIndex = indexPath.row;
  const PayWayRow& row = dataSource[static_cast<std::size_t>(indexPath.row)];
  setPayViewWithPayStyle(row.payStyle(), row.supportsBillion());
}

}  // namespace channel
