/*
 * Runs the top-up screen: the player taps a preset or types an amount, picks one of two pay ways,
 * and an order for that sum goes out. The selection lives in priceBtn, nowBtn and money: a set
 * priceBtn means a preset is chosen, an empty one means the typed text counts. loadView must build
 * the views before _initUI fills them through the weak outlets. After payment the balance is read
 * again from the server and passed to doRefreshBlock. Replies hold the screen weakly, so they may
 * arrive after it is gone.
 */
#include "channel/pay/topup/WCSuPtbVC.h"

#include <utility>

#include "channel/core/VorlixLog.h"
#include "channel/core/ShareVale.h"
#include "channel/core/net/NetWorkManager.h"
#include "channel/core/net/WCApi.h"
#include "channel/core/net/WCHTTPDictionary.h"
#include "channel/core/ui/CXRMessage.h"
#include "channel/core/ui/UIColorXTExtention.h"
#include "channel/core/ui/UIImageWCColor.h"
#include "channel/core/ui/UIViewExtension.h"
#include "channel/core/util/NSStringURLEncode.h"
#include "channel/pay/api/WCPayAPI.h"
#include "channel/pay/complete/WCPayPlug.h"
#include "channel/pay/complete/WCWebPayVC.h"
#include "channel/pay/model/NotifyServer.h"
#include "channel/pay/model/OrvipayInfo.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/MainThread.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/DecimalNumber.h"
#include "platform/foundation/Process.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"

namespace channel {

namespace {

// Marks the chosen preset's border and also fills the pay button, so changing it recolours both.
constexpr std::uint32_t kSelectedBorder = 0x6137E7;

// Initialising this constant is what adds the startup hook, so dropping it as an unused value
// would also drop the scene registration it brings.
const bool kWCSuPtbVCScene =
    platform::Process::addStartupHook("WCSuPtbVC.scene", [](platform::Process&) { WCSuPtbVC::registerScene(); });

// The divisor must stay a floating-point number: 220 / 255 in integers is 0 and would turn the
// grey border black.
platform::Color normalBorder() { return platform::Color::rgba(220 / 255.0, 220 / 255.0, 220 / 255.0); }

// The width is 1 in both states, so selecting a preset changes only the colour and never the size
// of its frame.
void setBorder(platform::View& view, platform::Color color) { UIViewExtension::setLayerBorderWidth(view, 1, color); }

std::shared_ptr<platform::Label> topUpLabel(platform::Rect frame, double size) {
  auto made = std::make_shared<platform::Label>(frame);
  made->setFont(platform::Font::systemFontOfSize(size));
  made->setTextColor(platform::Color::black());
  return made;
}

std::shared_ptr<platform::View> panel(platform::Rect frame) {
  auto made = std::make_shared<platform::View>(frame);
  made->setBackgroundColor(platform::Color::white());
  return made;
}

}  // namespace

// The screen must be owned by a shared_ptr, as it is here: loadView and the pay routes call
// weak_from_this, and _initUI calls shared_from_this, which throws on an object without such an
// owner.
std::shared_ptr<WCSuPtbVC> WCSuPtbVC::make() {
  (void)kWCSuPtbVCScene;
  return std::make_shared<WCSuPtbVC>();
}

void WCSuPtbVC::registerScene() {
  platform::Storyboard::registerScene(kStoryboard, kSceneId, [] { return WCSuPtbVC::make(); });
}

// Turns typed text into the amount to order, or nothing when it is no positive number.
std::optional<std::string> WCSuPtbVC::typedAmount(const std::string& text) {
  if (!NSStringURLEncode::isNumber(text)) return std::nullopt;
  const platform::DecimalNumber value = platform::DecimalNumber::fromString(text);
  if (value.isNaN()) return std::nullopt;
  // Rounding comes before the zero check, so a sum that vanishes at one decimal place is refused
  // too: 0.04 becomes 0.0 and yields nothing, while 12.34 becomes 12.3 and passes.
  const platform::DecimalNumber amount = value.rounded(1, platform::RoundingMode::Plain);
  if (amount.isNegative() || amount.isZero()) return std::nullopt;
  return amount.stringWithPlaces(1, platform::RoundingMode::Plain);
}

void WCSuPtbVC::loadView() {
  const platform::Rect screen = platform::Screen::mainScreen().bounds();
  const double width = screen.size.width;
  auto root = std::make_shared<platform::View>(screen);
  root->setBackgroundColor(platform::Color::rgba(245 / 255.0, 245 / 255.0, 245 / 255.0));
  // The button handlers live in views this controller owns. A strong pointer in them would form a
  // cycle and keep the screen alive for good, so each tap locks the weak one and does nothing if
  // it is gone.
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  auto self = [weak] { return std::static_pointer_cast<WCSuPtbVC>(weak.lock()); };

  auto icon = std::make_shared<platform::ImageView>(platform::Rect{15, 20, 60, 60});
  icon->setAccessibilityIdentifier("WCSuPtbVC.icon");
  root->addSubview(icon);
  iconView = icon;
  auto name = topUpLabel(platform::Rect{85, 22, width - 100, 24}, 16);
  name->setAccessibilityIdentifier("WCSuPtbVC.name");
  root->addSubview(name);
  nameL = name;
  auto balance = topUpLabel(platform::Rect{85, 52, width - 100, 24}, 15);
  balance->setAccessibilityIdentifier("WCSuPtbVC.balance");
  root->addSubview(balance);
  ptbL = balance;

  auto money = panel(platform::Rect{15, 95, width - 30, 190});
  root->addSubview(money);
  moneyView = money;
  auto prices = std::make_shared<platform::View>(platform::Rect{0, 0, width - 30, 130});
  money->addSubview(prices);
  priceView = prices;
  // Three cells and four gaps of 10 fill the panel, which is 30 narrower than the screen. At a
  // width of 370 the panel is 340 and a cell 100, so cells start at 10, 120 and 230 and the last
  // ends at 330.
  const double cellWidth = (width - 30 - 40) / 3;
  for (int i = 0; i < 6; ++i) {
    auto preset = platform::Button::buttonWithType(platform::ButtonType::Custom);
    preset->setFrame(platform::Rect{10 + (i % 3) * (cellWidth + 10), 10 + (i / 3) * 60.0, cellWidth, 50});
    // The tag offset doubles as the index into pricesArr, which is how a tapped button finds its
    // amount; i = 4 is the middle cell of the second row and stands for the fifth price.
    preset->setTag(kFirstPriceTag + i);
    preset->setTitleColor(platform::Color::black(), platform::ControlState::Normal);
    preset->addTarget(
        [self](platform::Control& control) {
          if (auto screenVC = self()) screenVC->doSelectedPriceBtn(static_cast<platform::Button&>(control));
        },
        platform::ControlEvent::TouchUpInside);
    prices->addSubview(preset);
  }
  auto field = std::make_shared<platform::TextField>(platform::Rect{10, 140, width - 50, 40});
  field->setAccessibilityIdentifier("WCSuPtbVC.amount");
  field->setPlaceholder(kAmountPlaceholder);
  money->addSubview(field);
  priceF = field;

  // Builds one pay-way row and stores its parts in the outlets passed by reference. The button is
  // added after the mark and covers the whole row, so a tap on the mark selects the way as well.
  auto payWay = [&](double y, const char* title, std::weak_ptr<platform::View>& container,
                    std::weak_ptr<platform::ImageView>& mark, std::weak_ptr<platform::Button>& button) {
    auto row = panel(platform::Rect{15, y, width - 30, 50});
    root->addSubview(row);
    container = row;
    auto markView = std::make_shared<platform::ImageView>(platform::Rect{width - 70, 15, 20, 20});
    row->addSubview(markView);
    mark = markView;
    auto way = platform::Button::buttonWithType(platform::ButtonType::Custom);
    way->setFrame(platform::Rect{0, 0, width - 30, 50});
    way->setTitle(title, platform::ControlState::Normal);
    way->setTitleColor(platform::Color::black(), platform::ControlState::Normal);
    way->addTarget(
        [self](platform::Control& control) {
          if (auto screenVC = self()) screenVC->payTypeBtnClick(static_cast<platform::Button&>(control));
        },
        platform::ControlEvent::TouchUpInside);
    row->addSubview(way);
    button = way;
  };
  payWay(300, kOrvipayTitle, orvView, orvipayIcon, orvipayBtn);
  payWay(360, kWxTitle, wxView, wxIcon, wxBtn);
  // This starting state has to agree with nowBtn as _initUI sets it; otherwise the marked way and
  // the way paid would differ.
  if (auto way = orvipayBtn.lock()) way->setSelected(true);
  if (auto mark = orvipayIcon.lock()) mark->setImage(UIImageWCColor::sdkImageNamed(kSelectedMark));
  if (auto mark = wxIcon.lock()) mark->setImage(UIImageWCColor::sdkImageNamed(kNormalMark));

  auto pay = platform::Button::buttonWithType(platform::ButtonType::Custom);
  pay->setFrame(platform::Rect{15, 440, width - 30, 44});
  pay->setTitle(kPayTitle, platform::ControlState::Normal);
  pay->setTitleColor(platform::Color::white(), platform::ControlState::Normal);
  pay->setBackgroundColor(UIColorXTExtention::fromHexValue(kSelectedBorder));
  pay->addTarget(
      [self](platform::Control&) {
        if (auto screenVC = self()) screenVC->doPay();
      },
      platform::ControlEvent::TouchUpInside);
  root->addSubview(pay);
  payBtn = pay;
  // The outlets are weak, so the views outlive this method only because the root holds them and
  // the controller holds the root.
  setView(root);
}

void WCSuPtbVC::viewDidLoad() {
  ViewController::viewDidLoad();
  _initUI();
}

void WCSuPtbVC::_initUI() {
  setTitle(kTitle);
  pricesArr = {"10", "30", "50", "100", "500", "1000"};
  // Titles are matched to buttons by tag. A price beyond the six buttons would find none and be
  // skipped.
  for (int i = 0; i < static_cast<int>(pricesArr.size()); ++i) {
    auto preset = priceButton(kFirstPriceTag + i);
    if (!preset) continue;
    preset->setTitle(pricesArr[i] + "元", platform::ControlState::Normal);
    setBorder(*preset, i == 0 ? UIColorXTExtention::fromHexValue(kSelectedBorder) : normalBorder());
  }
  if (auto icon = iconView.lock())
    UIImageWCColor::setGameIconWithUrlStr(*icon, dataDic["avatar"].stringValue(), kPlaceholderIcon);
  if (auto name = nameL.lock()) name->setText(ShareVale::sharedInstance().userName().value_or(""));
  // This is the balance the caller supplied; it stays on show until the request started at the end
  // of this method answers.
  if (auto balance = ptbL.lock()) balance->setText(dataDic["money"].stringValue());
  if (auto field = priceF.lock())
    field->setDelegate(std::static_pointer_cast<WCSuPtbVC>(shared_from_this()));
  // The defaults mirror what is drawn: the Orvipay row marked and the first preset framed.
  nowBtn = orvipayBtn;
  money = "10";
  priceBtn = priceButton(kFirstPriceTag);
  // No payment has happened yet; the call only queues a first balance request.
  paySuccess();
}

void WCSuPtbVC::viewWillLayoutSubviews() {
  ViewController::viewWillLayoutSubviews();
  // Layout can run many times in a screen's life; the flag limits the shadow and corner setup to
  // the first pass.
  if (isLayout) return;
  isLayout = true;
  for (auto& weak : {moneyView, orvView, wxView})
    if (auto decorated = weak.lock()) UIViewExtension::setShadowWithCornerRadius(*decorated, 5, 5, {0, 0});
}

// Answers null when the price view is gone, no view has the tag, or the tagged view is not a
// button.
std::shared_ptr<platform::Button> WCSuPtbVC::priceButton(int tag) const {
  auto prices = priceView.lock();
  return prices ? std::dynamic_pointer_cast<platform::Button>(prices->viewWithTag(tag)) : nullptr;
}

void WCSuPtbVC::doSelectedPriceBtn(platform::Button& button) {
  CORV_ASSERT_MAIN_THREAD();
  // The field is cleared before the check for an unchanged selection, so tapping a preset discards
  // typed text in either case. Editing ends first, while the text is still there.
  if (auto field = priceF.lock()) {
    if (field->isEditing()) field->endEditing(true);
    if (!field->text().empty()) field->setText("");
  }
  auto selected = priceBtn.lock();
  if (selected.get() == &button) return;
  // A tag below the first one wraps to a huge unsigned value, so the single upper-bound check
  // rejects tags on both sides of the range.
  const std::size_t index = static_cast<std::size_t>(button.tag() - kFirstPriceTag);
  if (index >= pricesArr.size()) return;
  setBorder(button, UIColorXTExtention::fromHexValue(kSelectedBorder));
  if (selected) setBorder(*selected, normalBorder());
  priceBtn = std::static_pointer_cast<platform::Button>(button.shared_from_this());
  money = pricesArr[index];
}

// Entering the field drops the preset at once, even before anything is typed. Because priceBtn is
// then empty, tapping the same preset again passes the equality check in doSelectedPriceBtn and
// selects it anew.
void WCSuPtbVC::textFieldDidBeginEditing(platform::TextField&) {
  if (auto selected = priceBtn.lock()) setBorder(*selected, normalBorder());
  priceBtn.reset();
}

bool WCSuPtbVC::textFieldShouldReturn(platform::TextField& textField) {
  textField.endEditing(true);
  return true;
}

void WCSuPtbVC::touchesBegan(const platform::Touches&) { view()->endEditing(true); }

void WCSuPtbVC::payTypeBtnClick(platform::Button& button) {
  CORV_ASSERT_MAIN_THREAD();
  auto current = nowBtn.lock();
  if (current.get() == &button) return;
  button.setSelected(true);
  if (current) current->setSelected(false);
  // Any button other than the Orvipay one counts as Wx here, and doPay branches the same way; a
  // third pay way would need both places changed.
  const bool orvipay = &button == orvipayBtn.lock().get();
  const char* orvipayMark = orvipay ? kSelectedMark : kNormalMark;
  const char* wxMark = orvipay ? kNormalMark : kSelectedMark;
  if (auto mark = orvipayIcon.lock()) mark->setImage(UIImageWCColor::sdkImageNamed(orvipayMark));
  if (auto mark = wxIcon.lock()) mark->setImage(UIImageWCColor::sdkImageNamed(wxMark));
  nowBtn = std::static_pointer_cast<platform::Button>(button.shared_from_this());
}

void WCSuPtbVC::doPay() {
  CORV_ASSERT_MAIN_THREAD();
  view()->endEditing(true);
  // The preset's price is taken again from its tag, so money cannot keep an earlier typed sum once
  // a preset is selected.
  if (auto preset = priceBtn.lock()) {
    const std::size_t index = static_cast<std::size_t>(preset->tag() - kFirstPriceTag);
    if (index < pricesArr.size()) money = pricesArr[index];
  } else {
    auto field = priceF.lock();
    std::optional<std::string> amount = typedAmount(field ? field->text() : std::string());
    if (!amount) {
      CXRMessage::showMessage(std::string(kInvalidAmount));
      return;
    }
    money = *amount;
  }
  // Shown only after the amount has passed, since the early return above has nothing that would
  // hide it. From here on the route's reply callbacks take it down.
  platform::ProgressHUD::showHUDAddedTo(view(), true);
  if (nowBtn.lock() == orvipayBtn.lock())
    payByOrvipay();
  else
    payByWx();
}

// Uses the view only if it is loaded, so a late reply finds nothing to do on a screen without one.
void WCSuPtbVC::hideHUD() {
  if (auto root = viewIfLoaded()) platform::ProgressHUD::hideHUDForView(*root, true);
}

void WCSuPtbVC::payByOrvipay() {
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  WCPayAPI::doBuyPtbByOrvipayWithMoney(
      money,
      [weak](const OrvipayInfo& info) {
        auto self = std::static_pointer_cast<WCSuPtbVC>(weak.lock());
        // The player left the screen while the order was out: no wallet opens over
        // whatever they do now (an order the wallet never sees costs nothing).
        if (!self) {
          vorlixLog("WCSuPtbVC", "the top-up screen closed before its order came back; the wallet is not opened");
          return;
        }
        self->hideHUD();
        // The plug is shared by the whole process and its doPay takes only a callback, so the pay
        // way and the order must be stored on it first.
        WCPayPlug& plug = WCPayPlug::sharedInstance();
        plug.payWay = WCPayPlug::kPayWayOrvipay;
        plug.orvipayInfo = info;
        plug.doPay([weak](unsigned, const std::string& text, const std::optional<WCPayError>&) {
          // The toast comes before the screen is looked up, so the player learns the wallet's
          // result even after leaving. Only the paid text goes on to refresh the balance.
          CXRMessage::showMessage(text);
          if (text != WCPayPlug::kPaidText) return;
          if (auto screen = std::static_pointer_cast<WCSuPtbVC>(weak.lock())) screen->paySuccess();
        });
      },
      [weak](const std::string& message) {
        // The progress display needs the screen, the message does not: a refused order is toasted
        // either way.
        if (auto self = std::static_pointer_cast<WCSuPtbVC>(weak.lock())) self->hideHUD();
        CXRMessage::showMessage(message);
      });
}

void WCSuPtbVC::payByWx() {
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  WCPayAPI::doBuyPtbByWxWithMoney(
      money,
      [weak](const NotifyServer& notify) {
        auto self = std::static_pointer_cast<WCSuPtbVC>(weak.lock());
        if (!self) return;
        self->hideHUD();
        auto* navigation = self->navigationController();
        if (!navigation) {
          vorlixLog("WCSuPtbVC", "the top-up screen is in no navigation controller; the pay page cannot open");
          return;
        }
        auto page = std::make_shared<WCWebPayVC>();
        page->url = notify.url;
        page->isGFWXH5 = true;
        page->setTitle(WCWebPayVC::kWxTitle);
        // The callback brings the page but no payment result, so the balance is requested however
        // the page was left. The page is popped through its own navigation controller, which works
        // even when this screen no longer exists.
        page->webViewCallBack = [weak](const std::shared_ptr<WCWebPayVC>& back) {
          if (auto* pages = back->navigationController()) pages->popViewControllerAnimated(true);
          if (auto screen = std::static_pointer_cast<WCSuPtbVC>(weak.lock())) screen->paySuccess();
        };
        navigation->pushViewController(page, true);
      },
      [weak](const std::string& message) {
        if (auto self = std::static_pointer_cast<WCSuPtbVC>(weak.lock())) self->hideHUD();
        CXRMessage::showMessage(message);
      });
}

// Only schedules a balance check on the main queue, so the caller finishes first; _initUI relies
// on it as much as the pay routes do. If the screen goes before the block runs, no request is
// sent.
void WCSuPtbVC::paySuccess() {
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  platform::mainQueue()->async([weak] {
    if (auto self = std::static_pointer_cast<WCSuPtbVC>(weak.lock())) self->doCheckPtb();
  });
}

void WCSuPtbVC::doCheckPtb() {
  CORV_ASSERT_MAIN_THREAD();
  ShareVale& share = ShareVale::sharedInstance();
  platform::Value parameters = platform::Value::dictionary();
  // Field names differ in meaning by direction: the request sends the app ID as z and the user
  // name as b, while the reply uses z for its status and b for the balance.
  setObjectForOPField(parameters, share.appID(), "z");
  setObjectForOPField(parameters, share.userName(), "b");
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  NetWorkManager::sharedInstance().PostCouponURL(
      WCApi::Path::kPtbBalance, parameters,
      [weak](const platform::Value& reply) {
        auto self = std::static_pointer_cast<WCSuPtbVC>(weak.lock());
        // Any status but 1 leaves the shown balance as it was and does not call doRefreshBlock; a
        // transport error is ignored in the same way, without a message.
        if (!self || reply["z"].intValue() != 1) return;
        const std::string balance = reply["b"].stringValue();
        if (auto shown = self->ptbL.lock()) shown->setText(balance);
        if (self->doRefreshBlock) self->doRefreshBlock(balance);
      },
      [](const platform::HttpError&) {});
}

}  // namespace channel
