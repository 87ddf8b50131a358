/*
 * Runs one payment at a time, from the guard to the delivery of its result. An accepted order is
 * recorded with its callback under a new transaction number, then sent to a wallet or, failing
 * that, to the cashier request. Cashier answers come back through a numbered result block that
 * ignores superseded transactions, while wallet answers arrive as a URL; both finish in
 * callbackWithResult. mutex_ guards the running state and is released before callbacks, seams and
 * notification calls, because the methods they may re-enter lock it again. User defaults carry the
 * transaction type and the flags needed when the wallet returns.
 */
#include "orvipay/entry/VuvazuZOD.h"

#include "orvipay/entry/APConfig.h"
#include "orvipay/entry/APayOrderGuard.h"
#include "orvipay/entry/APayOrderString.h"
#include "orvipay/entry/APayResultParser.h"
#include "orvipay/entry/BizContext.h"
#include "orvipay/support/APayDefaultsKeys.h"
#include "orvipay/support/APayWalletLaunch.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"

namespace orvipay {

namespace {

constexpr const char* kVuvazuZODTag = "VuvazuZOD";
constexpr const char* kDidBecomeActive = "UIApplicationDidBecomeActiveNotification";
constexpr platform::Duration kRepeatWindow = platform::seconds(2);

namespace Keys = APayDefaultsKeys;

}  // namespace

// The object has to be owned by a shared_ptr: timers, observers and result blocks hold
// weak_from_this(), which would otherwise be empty, and results would be dropped silently.
VuvazuZOD::VuvazuZOD(platform::Process& process)
    : dispatch_(process.singleton<platform::Dispatch>()),
      defaults_(process.singleton<platform::UserDefaults>()),
      center_(process.singleton<platform::NotificationCenter>()),
      application_(process.singleton<platform::Application>()) {}

// The observer holds only a weak reference, so it does not keep the facade alive; its registration
// still has to be taken back here.
VuvazuZOD::~VuvazuZOD() {
  if (activeObserver_) center_.removeObserver(*activeObserver_);
}

VuvazuZOD& VuvazuZOD::defaultService() { return platform::Process::current().singleton<VuvazuZOD>(); }

void VuvazuZOD::setSeams(Seams seams) {
  std::lock_guard<std::mutex> lock(mutex_);
  seams_ = std::move(seams);
}

// Entry and guard ---------------------------------------------------------------------

void VuvazuZOD::payOrder(const std::string& order, const std::string& fromScheme, ResultBlock callback) {
  payOrder(order, false, fromScheme, std::move(callback));
}

void VuvazuZOD::payOrder(const std::string& order, bool dynamicLaunch, const std::string& fromScheme,
                         ResultBlock callback) {
  if (!checkValidityWithOrderStr(order, callback, "pay")) return;
  payWithType("pay", order, fromScheme, dynamicLaunch, std::move(callback));
}

bool VuvazuZOD::checkValidityWithOrderStr(const std::string& order, const ResultBlock& callback,
                                          std::string_view type) {
  std::optional<APayOrderGuard::Refusal> refusal;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Test and flag share one lock, so of two simultaneous requests only one can be accepted. A
    // refused order does not set the flag and so does not extend the window.
    refusal = APayOrderGuard::check(order, executingOrderStr_, stopPayIn2S_);
    if (!refusal) stopPayIn2S_ = true;
  }
  if (refusal) {
    platform::log(kVuvazuZODTag, "order refused: " + refusal->memo + " (" + refusal->code + ")");
    // The class name is needed because the parameter `callback` hides the static method.
    VuvazuZOD::callback(callback, refusal->memo, refusal->code, type);
    return false;
  }
  std::weak_ptr<VuvazuZOD> weak = weak_from_this();
  dispatch_.mainQueue()->after(kRepeatWindow, [weak] {
    if (auto self = weak.lock()) {
      std::lock_guard<std::mutex> lock(self->mutex_);
      self->stopPayIn2S_ = false;
    }
  });
  return true;
}

void VuvazuZOD::callback(const ResultBlock& callback, std::string_view memo, std::string_view resultStatus,
                         std::string_view type) {
  if (callback) callback(APayOrderGuard::refusalDictionary(type, memo, resultStatus));
}

unsigned long long VuvazuZOD::area4OrderStr(const std::string& order) {
  std::string paymentType = APayOrderString::paymentType(order);
  // Written even when empty, so the payment type of an earlier order does not linger.
  defaults_.setObject(paymentType, Keys::kPaymentType);
  return APayOrderString::areaForPaymentType(paymentType);
}

// Transaction start ---------------------------------------------------------------------

void VuvazuZOD::payWithType(std::string type, const std::string& order, const std::string& fromScheme,
                            bool dynamicLaunch, ResultBlock callback) {
  ResultBlock result;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    executingOrderStr_ = order;
    completionBlock_ = std::move(callback);
    schemeStr_ = fromScheme;
    // Raising the number makes result blocks of earlier transactions stale. Number, callback,
    // order and scheme change under one lock, so no reader sees a mix of two transactions.
    result = TransactionResult{weak_from_this(), ++transaction_, order, fromScheme};
  }
  unsigned long long area = area4OrderStr(order);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    areaType_ = area;
  }
  const bool expressGateway = APayOrderString::isExpressGateway(order);
  // Must precede the biz context, which reads this type to decide on "sc"; callbackWithResult
  // reads it again to shape the result.
  defaults_.setObject(type.empty() ? std::string("pay") : type, Keys::kType);

  std::string sentOrder = order;
  // An order that begins with the new_external_info marker is sent exactly as given.
  if (!order.starts_with(APayOrderString::kNewExternalInfo)) sentOrder = BizContext::appendBizContextIntoOrderStr(order);

  Seams seams = this->seams();
  if (seams.transactionWillStart) seams.transactionWillStart(sentOrder);
  // Kept in defaults because the wallet's answer arrives in a separate call, where
  // processResultUrl needs to know whether to add "return_url".
  defaults_.setObject(APayOrderString::is12306(sentOrder), Keys::kIs12306);

  std::string payload = APayWalletLaunch::payload(sentOrder, fromScheme);
  std::vector<std::string> schemes =
      APayWalletLaunch::chooseSchemes(dynamicLaunch, defaults_.arrayForKey(Keys::kLaunchSchemes), area, expressGateway);
  if (!schemes.empty()) {
    // Opened on the main thread and never by waiting on another queue: a wait on the
    // main thread pumps the main queue, which could run the wallet's answer before
    // this transaction is ready for it.
    std::optional<std::string> opened;
    // Captures by reference, which holds because both ways of running it finish before `opened` is
    // read.
    auto launch = [&] { opened = APayWalletLaunch::open(application_, schemes, payload); };
    if (dispatch_.isMainThread())
      launch();
    else
      dispatch_.mainQueue()->sync(launch);
    if (opened) {
      std::weak_ptr<VuvazuZOD> weak = weak_from_this();
      // `result` was assigned a TransactionResult above, so target() is not null; wrapping it in
      // another callable would break this line.
      const std::uint64_t transaction = result.target<TransactionResult>()->transaction;
      dispatch_.mainQueue()->async([weak, transaction] {
        auto self = weak.lock();
        // A payment that ended (or was replaced) before this runs has nothing to watch.
        if (self && self->isCurrentTransaction(transaction) && !self->executingOrderStr().empty())
          self->observeDidBecomeActive();
      });
      // The callback is not called here: it stays in completionBlock_ until the return URL
      // arrives.
      return;
    }
  }
  if (seams.cashierRequest) {
    seams.cashierRequest(sentOrder, std::move(result));
    return;
  }
  platform::log(kVuvazuZODTag, "no wallet took the order and no cashier gateway is wired");
  // Goes through the normal ending, so the transaction is cleared too, and for "urlpay" the caller
  // receives resultCode "4000" instead of this dictionary.
  result(platform::Value{{"memo", "未装钱包客户端"}, {"result", ""}, {"resultStatus", "4000"}});
}

VuvazuZOD::ResultBlock VuvazuZOD::resultBlock() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Number, order and scheme are read under one lock and so belong to the same transaction.
  return TransactionResult{weak_from_this(), transaction_, executingOrderStr_, schemeStr_};
}

void VuvazuZOD::TransactionResult::operator()(const platform::Value& result) const {
  auto self = facade.lock();
  if (!self) return;
  // If payment 1 waits at the cashier when payment 2 begins, transaction_ is 2 and the late answer
  // numbered 1 stops here, leaving the second callback in place.
  if (!self->isCurrentTransaction(transaction)) {
    platform::log(kVuvazuZODTag, "result of a superseded transaction dropped");
    return;
  }
  self->callbackWithResult(result);
}

bool VuvazuZOD::isCurrentTransaction(std::uint64_t transaction) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return transaction == transaction_;
}

void VuvazuZOD::observeDidBecomeActive() {
  std::weak_ptr<VuvazuZOD> weak = weak_from_this();
  auto token = center_.addObserver(kDidBecomeActive, [weak](const platform::Notification&) {
    if (auto self = weak.lock()) self->cleanInfoWhenGoPortal();
  });
  std::optional<std::uint64_t> previous;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The new observer is registered first and the replaced one removed after the swap, so one
    // registration remains however often this runs.
    previous = activeObserver_;
    activeObserver_ = token;
  }
  if (previous) center_.removeObserver(*previous);
}

// Result ------------------------------------------------------------------------------

std::string VuvazuZOD::transactionType() const { return defaults_.stringForKey(Keys::kType).value_or(""); }

void VuvazuZOD::processOrderWithPaymentResult(const std::string& url, ResultBlock standbyCallback) {
  std::string type = transactionType();
  // For any other type the standby callback is neither stored nor called.
  if (type != "pay" && type != "urlpay") return;
  processResultUrl(url, std::move(standbyCallback));
}

void VuvazuZOD::processResultUrl(const std::string& url, ResultBlock callback) {
  auto parsed = platform::URL::parse(url);
  if (!parsed || parsed->host() != "safepay") return;
  const bool urlPay = transactionType() == "urlpay";
  if (callback) {
    std::lock_guard<std::mutex> lock(mutex_);
    // With "pay" the callback given here replaces a pending one; with "urlpay" a pending one is
    // kept, and this one is used only if there is none.
    if (!(completionBlock_ && urlPay)) completionBlock_ = std::move(callback);
  }
  callbackWithResult(APayResultParser::resultFromQuery(parsed->query(), defaults_.boolForKey(Keys::kIs12306)));
}

void VuvazuZOD::callbackWithResult(platform::Value result) {
  // Has to read the original result: the URL-pay form built next has no "result" text to take a
  // token from.
  if (auto token = APayResultParser::processTradeToken(result)) defaults_.setObject(*token, Keys::kTradeToken);
  if (transactionType() == "urlpay")
    result = APayResultParser::urlPayResult(result, defaults_.stringForKey(Keys::kReturnUrl).value_or(""),
                                            defaults_.stringForKey(Keys::kSuccessReturnUrl).value_or(""));
  ResultBlock pending;
  Seams seams = this->seams();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Taken out before cleanData, which would discard it. A second result for the same transaction
    // finds no callback, so the caller is not answered twice.
    pending = std::move(completionBlock_);
    completionBlock_ = nullptr;
  }
  // Clearing after the callback instead would wipe the state of a payment started inside it. The
  // two-second flag is not touched here, so such a payment can still be refused as a repeat.
  cleanData();
  if (seams.transactionDidFinish) seams.transactionDidFinish();
  if (pending) pending(result);
  // The handler captures nothing of the facade, so a late answer does not depend on its lifetime.
  if (seams.fetchConfigInfo) seams.fetchConfigInfo([](const platform::Value& answer) { APConfig::updateConfig(answer); });
}

void VuvazuZOD::cleanData() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    executingOrderStr_.clear();
    schemeStr_.clear();
    completionBlock_ = nullptr;
  }
  // Called after the block above has released mutex_, since it locks that mutex itself. The stored
  // transaction type stays as it is.
  removeOrvipayObserver();
  defaults_.setObject("", Keys::kPaymentType);
  defaults_.setObject("", Keys::kEndCode);
}

// Unlike cleanData, keeps completionBlock_ and the transaction number, so a return URL arriving
// later still reaches the caller. Removing the observer makes this run once per wallet launch.
void VuvazuZOD::cleanInfoWhenGoPortal() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    executingOrderStr_.clear();
    schemeStr_.clear();
  }
  removeOrvipayObserver();
}

// At once, not later on the main queue: the result callback may already have started
// the next payment, whose own observer a later removal would take, or which the ended
// payment's observer would clear on the app's return from the wallet.
void VuvazuZOD::removeOrvipayObserver() {
  std::optional<std::uint64_t> token;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Taking and resetting the token in one step keeps two callers from removing the same
    // registration.
    token = activeObserver_;
    activeObserver_.reset();
  }
  if (token) center_.removeObserver(*token);
}

// Read-outs ---------------------------------------------------------------------------

std::string VuvazuZOD::executingOrderStr() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return executingOrderStr_;
}

std::string VuvazuZOD::schemeStr() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return schemeStr_;
}

// Can be true while executingOrderStr() is empty, namely after the app has come back to the
// foreground and before the wallet's URL arrives.
bool VuvazuZOD::hasPendingCallback() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<bool>(completionBlock_);
}

unsigned long long VuvazuZOD::areaType() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return areaType_;
}

bool VuvazuZOD::stopPayIn2S() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return stopPayIn2S_;
}

}  // namespace orvipay
