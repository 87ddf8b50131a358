// The facade's calls beside order payment: URL pay, the two kinds of auth, the
// device facts and terminal id, the stored trade token and the settings fetch.
#include "orvipay/cashier/APayCashierError.h"
#include "orvipay/cashier/APayProcessor.h"
#include "orvipay/device/UIDeviceAPEX.h"
#include "orvipay/entry/APConfig.h"
#include "orvipay/entry/APayH5PayOrder.h"
#include "orvipay/entry/VuvazuZOD.h"
#include "orvipay/network/APayNetwork.h"
#include "orvipay/route/APayRoute.h"
#include "orvipay/support/APayAuthInfo.h"
#include "orvipay/support/APayBuildConfig.h"
#include "orvipay/support/APayDefaultsKeys.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/Sync.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"

namespace orvipay {

namespace {

using platform::Value;
namespace Keys = APayDefaultsKeys;

constexpr const char* kVuvazuZODCallsTag = "VuvazuZOD";
constexpr platform::Duration kAuthRepeatWindow = platform::seconds(2);
constexpr auto kTidWait = std::chrono::seconds(15);
constexpr std::int64_t kDefaultFetchInterval = 10;

}  // namespace

// URL pay --------------------------------------------------------------------------------

bool VuvazuZOD::payInterceptorWithUrl(const std::string& url, const std::string& fromScheme, ResultBlock callback) {
  // False means the URL holds no order and nothing was started. True only says that an order was
  // queued; its outcome comes through the callback.
  std::optional<std::string> order = fetchOrderInfoFromH5PayUrl(url);
  if (!order || order->empty()) return false;
  std::weak_ptr<VuvazuZOD> weak = weak_from_this();
  // The block holds the facade weakly and owns copies of the order and scheme, since the caller's
  // references may be gone when it runs.
  dispatch_.globalQueue()->async([weak, order = *order, fromScheme, callback = std::move(callback)]() mutable {
    if (auto self = weak.lock()) self->payUrlOrder(order, fromScheme, std::move(callback));
  });
  return true;
}

std::optional<std::string> VuvazuZOD::fetchOrderInfoFromH5PayUrl(const std::string& url) {
  return APayH5PayOrder::fetchOrderInfoFromH5PayUrl(url, defaults_, APayBuildConfig::current());
}

void VuvazuZOD::payUrlOrder(const std::string& order, const std::string& fromScheme, ResultBlock callback) {
  // The callback is passed without a move because payWithType still needs it when the check
  // succeeds.
  if (!checkValidityWithOrderStr(order, callback, "urlpay")) return;
  payWithType("urlpay", order, fromScheme, false, std::move(callback));
}

// Auth -----------------------------------------------------------------------------------

void VuvazuZOD::auth_V2WithInfo(const std::string& info, const std::string& fromScheme, ResultBlock callback) {
  // Test and set happen under one lock, so of two simultaneous calls exactly one sees false and
  // goes on.
  bool repeated = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    repeated = stopAuthIn2S_;
    stopAuthIn2S_ = true;
  }
  if (repeated) {
    if (callback) callback(Value{{"memo", "重复唤起"}, {"result", ""}, {"resultStatus", "4000"}});
    return;
  }
  std::weak_ptr<VuvazuZOD> weak = weak_from_this();
  // Timed from the accepted call. With calls at 0 s, 1.5 s and 2.5 s, the second gets 4000 and the
  // third passes; the refused one returned above, so it does not lengthen the window.
  dispatch_.mainQueue()->after(kAuthRepeatWindow, [weak] {
    if (auto self = weak.lock()) {
      std::lock_guard<std::mutex> lock(self->mutex_);
      self->stopAuthIn2S_ = false;
    }
  });
  payWithType("auth", info, fromScheme, false, std::move(callback));
}

void VuvazuZOD::processAuth_V2Result(const std::string& url, ResultBlock standbyCallback) {
  if (transactionType() != "auth") return;
  // The standby callback is handed on only when no callback is pending, so it cannot displace the
  // one given when the auth began.
  processResultUrl(url, hasPendingCallback() ? nullptr : std::move(standbyCallback));
}

void VuvazuZOD::authWithInfo(const APayAuthInfo& info, ResultBlock callback) {
  {
    // The callback and the transaction count change together under the lock, so no other holder of
    // mutex_ sees the new callback with the old count.
    std::lock_guard<std::mutex> lock(mutex_);
    completionBlock_ = std::move(callback);
    ++transaction_;
  }
  // Its own type, so that the ending does not shape its result after the transaction
  // before it (a URL pay's result form).
  defaults_.setObject("auth", Keys::kType);
  ResultBlock result = resultBlock();
  platform::Application& app = application_;
  const std::string portal = APayAuthInfo::portalAuthURL(info);
  bool opened = false;
  // Tries the portal address first; web auth below is the fallback when it cannot be opened. The
  // references captured here stay valid because open has finished before this method goes on, on
  // either branch.
  auto open = [&] {
    opened = app.canOpenURL(portal);
    if (opened) app.openURL(portal);
  };
  // A sync onto the main queue from the main thread would wait for itself, so there the block is
  // called directly.
  if (dispatch_.isMainThread())
    open();
  else
    dispatch_.mainQueue()->sync(open);
  if (opened) return;

  std::weak_ptr<VuvazuZOD> weak = weak_from_this();
  processor()->processOrder(APayAuthInfo::webAuthOrder(info), [weak, info, result](const Value& answer) {
    auto self = weak.lock();
    if (!self) return;
    // errorOf gives a dictionary only for a failed answer; anything else falls through to the
    // routing.
    if (Value error = APayCashierError::errorOf(answer); error.isDictionary()) {
      result(Value{{"error", error}});
      return;
    }
    const std::string command = answer["command"].stringValue();
    // routeTypeWithConfig answers kRouteWap for every command it does not know, the empty one
    // included, so an empty command needs its own test.
    if (command.empty() || routeTypeWithConfig(command) != APayRoute::kRouteWap) {
      platform::log(kVuvazuZODCallsTag, "web auth answer without a page dropped");
      return;
    }
    self->route()->authWithInfo(info, APayRoute::kRouteWap, APayRoute::externInfoWithConfig(answer), result);
  });
}

void VuvazuZOD::processAuthResult(const std::string& url, ResultBlock standbyCallback) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The standby callback only fills an empty slot; a callback already stored by authWithInfo
    // keeps its place.
    if (!completionBlock_) completionBlock_ = std::move(standbyCallback);
  }
  Value result = Value::dictionary();
  auto parsed = platform::URL::parse(url);
  const std::string query = parsed ? parsed->query().value_or("") : "";
  // Only pieces with exactly one "=" are kept: "a=1&b&c=2=3" yields just a=1. Values are taken as
  // they stand, without percent-decoding, and an address that does not parse gives an empty
  // dictionary, which is still delivered.
  for (const std::string& piece : platform::componentsSeparatedByString(query, "&")) {
    std::vector<std::string> parts = platform::componentsSeparatedByString(piece, "=");
    if (parts.size() == 2) result.set(parts[0], parts[1]);
  }
  callbackWithResult(result);
}

bool VuvazuZOD::stopAuthIn2S() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return stopAuthIn2S_;
}

// Device facts and terminal id -------------------------------------------------------------

std::string VuvazuZOD::queryTidFactor(int index) {
  // Index 2, the terminal id, is the only case that leaves the switch and may wait; the others
  // return at once, and an unknown index gives an empty string.
  switch (index) {
    case 0:
      return UIDeviceAPEX::imei();
    case 1:
      return UIDeviceAPEX::imsi();
    case 2:
      break;
    case 3:
      return UIDeviceAPEX::clientKey();
    case 4:
      return UIDeviceAPEX::virtualImei();
    case 5:
      return UIDeviceAPEX::virtualImsi();
    case 6:
      return UIDeviceAPEX::imei() + "|" + UIDeviceAPEX::imsi();
    default:
      return "";
  }
  auto stored = [] { return UIDeviceAPEX::tid().value_or(""); };
  // The main thread never waits here: the answer arrives on the main queue, which the wait would
  // hold up. It gets whatever is stored, possibly an empty string.
  if (!stored().empty() || dispatch_.isMainThread()) return stored();

  // One thread asks at a time. Those queued behind it look again, since the holder before them may
  // have brought the id.
  std::lock_guard<std::mutex> serial(tidMutex_);
  if (!stored().empty()) return stored();
  std::uint64_t before = 0;
  {
    // Must come before queryTid(), because onAdapterFinished() ignores signals while tidWaiting_
    // is false. The lock must also be released by then: queryTid() can call onAdapterFinished() on
    // this very thread, which takes conditionMutex_ itself.
    std::lock_guard<std::mutex> lock(conditionMutex_);
    tidWaiting_ = true;
    before = tidSignals_;
  }
  // Asked from this thread, not from a block on the global queue: this thread is most
  // often a worker of the pool, and with every other worker busy such a block would
  // only run once the wait had run out. Asking blocks nothing (the answer comes on the
  // main queue), and the wake-up is counted, so the answer may come before the wait.
  queryTid();
  platform::WaitLimit within(dispatch_, kTidWait);
  std::unique_lock<std::mutex> lock(conditionMutex_);
  // Compares counts instead of trusting the notification: with before at 5, a signal that already
  // made it 6 ends the wait immediately, and a spurious wake-up at 5 goes on waiting.
  platform::waitWithin(tidCondition_, lock, within, [&] { return tidSignals_ != before; });
  // Cleared after a timeout too, so a late answer is not counted. The id is then read from the
  // store and may still be empty.
  tidWaiting_ = false;
  lock.unlock();
  return stored();
}

void VuvazuZOD::queryTid() {
  if (!UIDeviceAPEX::tid().value_or("").empty()) {
    // The id is already there, so a waiter is woken directly with no request.
    onAdapterFinished();
    return;
  }
  std::weak_ptr<VuvazuZOD> weak = weak_from_this();
  // The answer's content is not looked at; it only wakes the waiter, which reads the id from
  // UIDeviceAPEX, and a failed request ends the wait just the same.
  processor()->processGenTid([weak](const Value&) {
    if (auto self = weak.lock()) self->onAdapterFinished();
  });
}

void VuvazuZOD::onAdapterFinished() {
  std::lock_guard<std::mutex> lock(conditionMutex_);
  if (!tidWaiting_) return;
  ++tidSignals_;
  tidCondition_.notify_all();
}

std::optional<std::string> VuvazuZOD::fetchTradeToken() const { return defaults_.stringForKey(Keys::kTradeToken); }

bool VuvazuZOD::isLogined() const { return !UIDeviceAPEX::tid().value_or("").empty(); }

std::string VuvazuZOD::currentVersion() { return UIDeviceAPEX::currentVersion(); }

// Settings ---------------------------------------------------------------------------------

void VuvazuZOD::fetchSdkConfigWithBlock(std::function<void(bool succeeded)> block) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A call inside the interval returns without a request, and its block is not called.
    if (stopFetchConfig_) return;
    stopFetchConfig_ = true;
  }
  std::int64_t interval = kDefaultFetchInterval;
  // Only an absent setting keeps the default of 10 s; a stored 30 gives 30 s. It is read before
  // the request, so an interval arriving in this answer counts from the next fetch.
  if (!defaults_.objectForKey(Keys::kFetchConfigInterval).isNone())
    interval = defaults_.objectForKey(Keys::kFetchConfigInterval).integerValue();
  processor()->processGetConfigInfo([block = std::move(block)](const Value& answer) {
    // The settings are updated before the block runs, so the block can already read them.
    APConfig::updateConfig(answer);
    if (block) block(!APayCashierError::errorOf(answer).isDictionary());
  });
  std::weak_ptr<VuvazuZOD> weak = weak_from_this();
  // The interval runs from the request, not from its answer, so a failed or unanswered fetch also
  // frees the next one.
  dispatch_.mainQueue()->after(platform::seconds(static_cast<double>(interval)), [weak] {
    if (auto self = weak.lock()) {
      std::lock_guard<std::mutex> lock(self->mutex_);
      self->stopFetchConfig_ = false;
    }
  });
}

void VuvazuZOD::setUrl(const std::string& url) { APayNetwork::defaultClient().setUrl(url); }

}  // namespace orvipay
