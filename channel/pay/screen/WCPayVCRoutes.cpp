// The pay screen's routes that leave the screen: an Orvipay order paid in the wallet
// app, a Wx order paid on its web page and confirmed by the result poll, and the
// order the server settles without payment. Each ends on the result panel, whose tap
// closes the screen and gives the game the result.
#include <optional>
#include <string>
#include <utility>

#include "channel/core/ui/CXRMessage.h"
#include "channel/core/ui/CXRWindowManager.h"
#include "channel/core/util/NSStringURLEncode.h"
#include "channel/pay/api/WCPayAPI.h"
#include "channel/pay/complete/WCPayNoticeView.h"
#include "channel/pay/complete/WCPayPlug.h"
#include "channel/pay/complete/WCWebPayVC.h"
#include "channel/pay/model/NotifyServer.h"
#include "channel/pay/model/OrvipayInfo.h"
#include "channel/pay/screen/WCPayPrice.h"
#include "channel/pay/screen/WCPayResultPoll.h"
#include "channel/pay/screen/WCPayVC.h"
#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "channel/pay/screen/WCPayVCLog.h"

namespace channel {

namespace {

const char* orderPath(unsigned style) {
  switch (style) {
    case WCPayStyle::kOrvipay:
      return WCPayVC::kOrvipayPath;
    case WCPayStyle::kOrvipayOther:
      return WCPayVC::kOrvipayOtherPath;
    case WCPayStyle::kWx:
      return WCPayVC::kWxPath;
    default:
      return WCPayVC::kWxOtherPath;
  }
}

// The game's callbacks for the payment under way, kept apart so that a result that
// comes after a new payment began still reaches the game that made this one.
struct GameCallbacks {
  WCPayPending::Success success;
  WCPayPending::Failure failure;
  std::string amount;

  static GameCallbacks ofPending() {
    const WCPayPending& pending = WCPayPending::shared();
    return {pending.success, pending.failure, pending.amount};
  }
  // Success (text, amount) or failure (text, "1", amount).
  void report(const std::optional<WCPayError>& error, const std::string& status) const {
    if (error) {
      if (failure) failure(status, WCPayVC::kPanelFailureCode, amount);
    } else if (success) {
      success(status, amount);
    }
  }
};

}  // namespace

void WCPayVC::payByOrder(unsigned style) {
  const std::string orderNumber = NSStringURLEncode::getOrderNumber();
  auto order = orderFor(style, orderNumber);
  if (!order) return;
  auto weak = weakSelf();
  auto refused = [weak](const std::string& message, WCPayAPI::OrderStatus status) {
    if (auto self = weak.lock()) self->orderRefused(message, status == WCPayAPI::OrderStatus::FreePayment);
  };
  if (style == WCPayStyle::kOrvipay || style == WCPayStyle::kOrvipayOther) {
    WCPayAPI::doOrvipayAppPayWithMoney(
        *order, orderPath(style),
        [weak](const OrvipayInfo& info) {
          if (auto self = weak.lock()) self->payInWallet(info);
        },
        refused);
    return;
  }
  WCPayAPI::doWxPayWithMoney(
      *order, orderPath(style),
      [weak, orderNumber](const NotifyServer& notify) {
        auto self = weak.lock();
        if (!self) return;
        self->pollOrderNumber_ = orderNumber;
        self->openPayPage(notify);
      },
      refused);
}

void WCPayVC::orderRefused(const std::string& message, bool freePayment) {
  setPayEnabled(true);
  if (freePayment) {
    payWithFree();
    return;
  }
  CXRMessage::showMessage(message);
  const WCPayPending& pending = WCPayPending::shared();
  if (pending.failure) pending.failure(kCannotNotifyMessage, kCannotNotifyCode, pending.amount);
}

void WCPayVC::payInWallet(const OrvipayInfo& info) {
  WCPayPlug& plug = WCPayPlug::sharedInstance();
  plug.orvipayInfo = info;
  plug.payWay = WCPayPlug::kPayWayOrvipay;
  auto weak = weakSelf();
  plug.doPay([weak](unsigned, const std::string& text, const std::optional<WCPayError>& error) {
    if (auto self = weak.lock()) self->showPanel(text, text, error);
  });
}

void WCPayVC::openPayPage(const NotifyServer& notify) {
  auto* navigation = navigationController();
  if (!navigation) {
    payScreenLog(
        "the pay screen is in no navigation controller; the pay page cannot "
        "open");
    setPayEnabled(true);
    return;
  }
  auto page = std::make_shared<WCWebPayVC>();
  page->url = notify.url;
  page->isGFWXH5 = true;
  page->setTitle(kWxTitle);
  auto weak = weakSelf();
  page->webViewCallBack = [weak](const std::shared_ptr<WCWebPayVC>& back) {
    if (auto self = weak.lock()) self->payPageLeft(back);
  };
  navigation->pushViewController(page, true);
}

void WCPayVC::payPageLeft(const std::shared_ptr<WCWebPayVC>& page) {
  setPayEnabled(true);
  if (auto* pages = page->navigationController()) pages->popViewControllerAnimated(true);
  showPanel(kPayingText, kFailedText,
            WCPayError{.domain = WCPayError::kFailedDomain, .code = 1, .errorInfo = std::nullopt});
  loadTimer();
}

void WCPayVC::payWithFree() { showPanel(kPaidText, kPaidText, std::nullopt); }

void WCPayVC::loadTimer() {
  pause();
  auto weak = weakSelf();
  timer = WCPayResultPoll::start(pollOrderNumber_, [weak] {
    auto self = weak.lock();
    if (!self) return;
    // A success turns the panel the player still sees into a success panel.
    if (auto panel = self->noticeView_) {
      panel->payError.reset();
      panel->payStatus = kPaidText;
      panel->setStatusText(kPaidText);
    }
  });
}

void WCPayVC::pause() {
  if (!timer) return;
  timer->pause();
  timer.reset();
}

void WCPayVC::resume() { loadTimer(); }

std::shared_ptr<platform::View> WCPayVC::coverView() {
  if (!coverView_) {
    auto cover = std::make_shared<platform::View>(view()->frame());
    cover->setBackgroundColor(platform::Color{0, 0, 0, 0.2});
    cover->setAccessibilityIdentifier("payCoverView");
    coverView_ = cover;
  }
  return coverView_;
}

std::shared_ptr<WCPayNoticeView> WCPayVC::noticeView() {
  if (noticeView_) return noticeView_;
  auto panel = WCPayNoticeView::fromNib();
  if (!panel) return nullptr;
  const auto bounds = view()->bounds();
  panel->setCenter({bounds.size.width / 2, bounds.size.height / 2});
  auto weak = weakSelf();
  panel->goToGameBlock = [weak](const std::optional<WCPayError>& error, const std::string& status) {
    if (auto self = weak.lock()) self->panelClosed(error, status);
  };
  panel->goToApplyBlock = [weak](const std::optional<WCPayError>& error, const std::string& status) {
    if (auto self = weak.lock()) self->panelClosed(error, status);
    WCPayNoticeView::openBoxApp();
  };
  noticeView_ = panel;
  return noticeView_;
}

void WCPayVC::showPanel(const std::string& shown, const std::string& status, std::optional<WCPayError> error) {
  auto panel = noticeView();
  if (!panel) {
    payScreenLog("no result panel to show: " + status);
    return;
  }
  panel->payError = std::move(error);
  panel->payStatus = status;
  panel->setStatusText(shown);
  auto cover = coverView();
  cover->addSubview(panel);
  if (!CXRWindowManager::addToTopWindow(cover)) payScreenLog("no top window to show the result panel on: " + status);
}

void WCPayVC::panelClosed(const std::optional<WCPayError>& error, const std::string& status) {
  auto keep = weakSelf().lock();
  const GameCallbacks game = GameCallbacks::ofPending();
  coverView()->removeFromSuperview();
  popAction();
  if (timer && timer->running()) {
    // The server has not confirmed the payment yet: the game hears how the poll ends,
    // not a failure the player's tap would make up.
    auto poll = std::exchange(timer, nullptr);
    poll->finishAlone([game, error, status](bool paid) {
      if (paid)
        game.report(std::nullopt, kPaidText);
      else
        game.report(error, status);
    });
    return;
  }
  pause();
  game.report(error, status);
}

}  // namespace channel
