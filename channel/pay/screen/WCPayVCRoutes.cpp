// The pay screen's routes that leave the screen: an Orvipay order paid in the wallet
// app, a Wx order paid on its web page and confirmed by the result poll, and the
// order the server settles without payment. Each ends on the result panel, whose tap
// closes the screen and gives the game the result.
#include <optional>
#include <string>
#include <utility>

#include "channel/core/VorlixLog.h"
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
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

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

// The panel's result as the game hears it: success (text, amount) or failure (text,
// "1", amount).
void reportPanelResult(WCPayGameCallbacks& game, const std::optional<WCPayError>& error, const std::string& status) {
  if (error)
    game.fail(status, WCPayVC::kPanelFailureCode);
  else
    game.succeed(status);
}

// The order was placed after the player had left its screen (or a new entry had
// replaced it): nothing was paid, and no wallet or pay page opens over whatever the
// player does now.
void reportOrderLeftUnpaid(WCPayGameCallbacks& game) {
  vorlixLog("WCPayVC", "the order was placed after its pay screen closed; it is left unpaid");
  game.fail(WCPayPlug::kCancelledText, WCPayVC::kPanelFailureCode);
}

}  // namespace

void WCPayVC::payByOrder(unsigned style) {
  const std::string orderNumber = NSStringURLEncode::getOrderNumber();
  auto order = orderFor(style, orderNumber);
  if (!order) return;
  auto weak = weakSelf();
  // The game's callbacks go with the order: its answer may come after the screen closed.
  auto game = WCPayGameCallbacks::ofPending();
  payment_ = game;
  auto refused = [weak, game](const std::string& message, WCPayAPI::OrderStatus status) {
    auto self = stillOpen(weak);
    if (self) self->setPayEnabled(true);
    if (status == WCPayAPI::OrderStatus::FreePayment) {
      if (self)
        self->payWithFree();
      else
        game->succeed(kPaidText);
      return;
    }
    CXRMessage::showMessage(message);
    game->fail(kCannotNotifyMessage, kCannotNotifyCode);
  };
  if (style == WCPayStyle::kOrvipay || style == WCPayStyle::kOrvipayOther) {
    WCPayAPI::doOrvipayAppPayWithMoney(
        *order, orderPath(style),
        [weak, game](const OrvipayInfo& info) {
          if (auto self = stillOpen(weak))
            self->payInWallet(info, game);
          else
            reportOrderLeftUnpaid(*game);
        },
        refused);
    return;
  }
  WCPayAPI::doWxPayWithMoney(
      *order, orderPath(style),
      [weak, game, orderNumber](const NotifyServer& notify) {
        auto self = stillOpen(weak);
        if (!self) {
          reportOrderLeftUnpaid(*game);
          return;
        }
        self->pollOrderNumber_ = orderNumber;
        self->openPayPage(notify);
      },
      refused);
}

void WCPayVC::payInWallet(const OrvipayInfo& info, std::shared_ptr<WCPayGameCallbacks> game) {
  WCPayPlug& plug = WCPayPlug::sharedInstance();
  plug.orvipayInfo = info;
  plug.payWay = WCPayPlug::kPayWayOrvipay;
  auto weak = weakSelf();
  // The wallet may answer after the player closed the screen: the game hears it then
  // without a panel, since there is no screen left for the panel to close.
  plug.doPay([weak, game](unsigned, const std::string& text, const std::optional<WCPayError>& error) {
    if (auto self = stillOpen(weak))
      self->showPanel(text, text, error);
    else
      reportPanelResult(*game, error, text);
  });
}

void WCPayVC::openPayPage(const NotifyServer& notify) {
  auto* navigation = navigationController();
  if (!navigation) {
    vorlixLog("WCPayVC", "the pay screen is in no navigation controller; the pay page cannot open");
    setPayEnabled(true);
    if (auto game = std::exchange(payment_, nullptr)) game->fail(kFailedText, kPanelFailureCode);
    return;
  }
  payPageOpen_ = true;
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
  // A screen closed under the page has handed the payment to the poll already.
  if (closed_ || !payPageOpen_) return;
  payPageOpen_ = false;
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
    vorlixLog("WCPayVC", "no result panel to show: " + status);
    return;
  }
  panel->payError = std::move(error);
  panel->payStatus = status;
  panel->setStatusText(shown);
  auto cover = coverView();
  cover->addSubview(panel);
  if (!CXRWindowManager::addToTopWindow(cover))
    vorlixLog("WCPayVC", "no top window to show the result panel on: " + status);
}

void WCPayVC::panelClosed(const std::optional<WCPayError>& error, const std::string& status) {
  auto keep = weakSelf().lock();
  coverView()->removeFromSuperview();
  closeWhenSettled();
  settlePayment(error, status);
}

void WCPayVC::settlePayment(const std::optional<WCPayError>& error, const std::string& status) {
  auto game = std::exchange(payment_, nullptr);
  if (!game) {
    vorlixLog("WCPayVC", "no payment is waiting for this result: " + status);
    pause();
    return;
  }
  if (timer && timer->running()) {
    // The server has not confirmed the payment yet: the game hears how the poll ends,
    // not a failure the player's tap would make up.
    auto poll = std::exchange(timer, nullptr);
    poll->finishAlone([game, error, status](bool paid) {
      if (paid)
        game->succeed(kPaidText);
      else
        reportPanelResult(*game, error, status);
    });
    return;
  }
  pause();
  reportPanelResult(*game, error, status);
}

bool WCPayVC::closeForNewEntry() {
  auto keep = weakSelf().lock();
  auto* nav = navigationController();
  platform::ViewController* presenter = nav ? nav->presentingViewController() : nullptr;
  // At once, so that the presenter is free for the new order's screen; not while this
  // screen, or one over it (the coupon chooser), is still on its way in or out.
  if (!presenter || !presenter->dismissViewControllerAnimated(false)) return false;
  if (coverView_ && coverView_->superview()) {
    // The player has not closed the result panel: the game hears the result it shows.
    coverView_->removeFromSuperview();
    settlePayment(noticeView_->payError, noticeView_->payStatus);
  } else if (payPageOpen_) {
    // The player has not come back from the Wx page, where the order may be paid: the
    // poll tells, as it does for a panel closed while it runs.
    payPageOpen_ = false;
    loadTimer();
    settlePayment(WCPayError{.domain = WCPayError::kFailedDomain, .code = 1, .errorInfo = std::nullopt}, kFailedText);
  }
  leaveScreen();
  return true;
}

}  // namespace channel
