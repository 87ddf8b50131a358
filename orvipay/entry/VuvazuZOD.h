// VuvazuZOD: the payment SDK's facade, one per process (defaultService). It turns a
// signed order string into a payment: the guard refuses a missing order, the order
// under way and a pay request within two seconds of the last accepted one; an
// accepted order becomes the one running transaction, gains the biz context and opens
// the wallet app by URL scheme, or goes to the cashier gateway when no wallet takes
// it. The gateway's answer is routed (error, the server's confirm dialog, the wallet by
// one of its own schemes, or the in-app H5 cashier). The wallet's return URL, handed
// over by the host, or the H5 cashier's closing becomes the result dictionary
// ("resultStatus", "memo", "result") that ends the transaction. Besides payments it
// takes over H5 pay pages, authorises, and answers the stored trade token, the
// terminal id and the device facts.
//
// Entry points run on the caller's thread (the main thread in this system), refusals
// are answered there at once; results reach the callback on the thread that produces
// them. The wallet is opened on the main thread. Thread-safe.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "orvipay/views/APayAlertViewDelegate.h"
#include "platform/foundation/Value.h"

namespace platform {
class Application;
class Dispatch;
class NotificationCenter;
class Process;
class UserDefaults;
}  // namespace platform

namespace orvipay {

class APayAuthInfo;
class APayProcessor;
class APayRoute;

class VuvazuZOD : public APayAlertViewDelegate, public std::enable_shared_from_this<VuvazuZOD> {
 public:
  using ResultBlock = std::function<void(const platform::Value& result)>;
  using AnswerBlock = std::function<void(const platform::Value& answer)>;

  // What the facade hands on to the parts behind it: the cashier gateway with the
  // routing of its answer (called with the order as sent and the transaction's result
  // block), the transaction's diagnostics record, and the settings fetch that follows
  // every transaction (its answer is stored by APConfig). Until setSeams is called the
  // process's own processor, route and diagnostics stand behind them. An empty cashier
  // request ends an order no wallet takes with "未装钱包客户端" / "4000"; the other
  // empty seams do nothing.
  struct Seams {
    std::function<void(const std::string& order, ResultBlock result)> cashierRequest = {};
    std::function<void(const std::string& order)> transactionWillStart = {};
    std::function<void()> transactionDidFinish = {};
    std::function<void(AnswerBlock answer)> fetchConfigInfo = {};
  };

  explicit VuvazuZOD(platform::Process& process);
  ~VuvazuZOD();
  VuvazuZOD(const VuvazuZOD&) = delete;
  VuvazuZOD& operator=(const VuvazuZOD&) = delete;

  static VuvazuZOD& defaultService();  // the current process's

  void setSeams(Seams seams);
  // The seams of this process's processor, route and diagnostics (what runs when
  // setSeams was never called).
  Seams productionSeams();

  // The guard, then a "pay" transaction.
  void payOrder(const std::string& order, const std::string& fromScheme, ResultBlock callback);
  void payOrder(const std::string& order, bool dynamicLaunch, const std::string& fromScheme, ResultBlock callback);
  // True when the order may start; otherwise the callback (when set) has had the
  // refusal, shaped by `type`, the transaction type of the refusing entry point.
  bool checkValidityWithOrderStr(const std::string& order, const ResultBlock& callback, std::string_view type = "pay");
  // The common start of every transaction; an empty type means "pay".
  void payWithType(std::string type, const std::string& order, const std::string& fromScheme, bool dynamicLaunch,
                   ResultBlock callback);
  // The order's wallet area (0 mainland, 1 Hong Kong); stores its payment type.
  unsigned long long area4OrderStr(const std::string& order);
  static void callback(const ResultBlock& callback, std::string_view memo, std::string_view resultStatus,
                       std::string_view type);

  // The host's entry for a wallet return: acts while the transaction type is "pay" or
  // "urlpay". The standby callback receives the result when no other one is pending.
  void processOrderWithPaymentResult(const std::string& url, ResultBlock standbyCallback);
  // Parses a "safepay" return URL (any other host is ignored) and ends the transaction.
  void processResultUrl(const std::string& url, ResultBlock callback);
  // The ending of every transaction: keeps the trade token, shapes a URL-pay result,
  // clears the transaction, then delivers the result and fetches the settings. The
  // transaction is cleared before its callback runs, so the callback may start the
  // next payment.
  void callbackWithResult(platform::Value result);
  void cleanData();
  // Back in the foreground after a wallet launch: the order may be paid again; the
  // callback stays for the wallet's return URL.
  void cleanInfoWhenGoPortal();
  void removeOrvipayObserver();

  // Routing of the cashier gateway's answer; every outcome ends in `block`, except a
  // wallet that opened (its return URL ends the transaction). The answer routes with
  // the order and scheme of the transaction whose result path `block` is; for a
  // transaction since superseded it does nothing.
  void handleRouteConfig(const platform::Value& answer, ResultBlock block);
  // 1 "orvminipayauth", 2 "safepay", 4 anything else.
  static unsigned long long routeTypeWithConfig(std::string_view command);
  // The server's confirm dialog: its "ok" button opens a "download" action's address.
  void alertView(APayAlertView& alert, std::int64_t clickedButtonAtIndex) override;
  std::shared_ptr<APayRoute> route();

  // URL pay: true when the page is an H5 pay page the SDK takes over; the payment
  // then starts on the global queue.
  bool payInterceptorWithUrl(const std::string& url, const std::string& fromScheme, ResultBlock callback);
  std::optional<std::string> fetchOrderInfoFromH5PayUrl(const std::string& url);
  void payUrlOrder(const std::string& order, const std::string& fromScheme, ResultBlock callback);

  // Auth by the wallet (an "auth" transaction) and its return.
  void auth_V2WithInfo(const std::string& info, const std::string& fromScheme, ResultBlock callback);
  void processAuth_V2Result(const std::string& url, ResultBlock standbyCallback);
  // Auth by the wallet's portal, else the web auth through the gateway (an "auth"
  // transaction); and its return.
  void authWithInfo(const APayAuthInfo& info, ResultBlock callback);
  void processAuthResult(const std::string& url, ResultBlock standbyCallback);
  bool stopAuthIn2S() const;

  // Device facts by index (0 imei ... 6 "imei|imsi"; others ""). Index 2, the terminal
  // id, off the main thread and not yet stored: asks the gateway and waits up to 15 s.
  std::string queryTidFactor(int index);
  void queryTid();
  void onAdapterFinished();
  std::optional<std::string> fetchTradeToken() const;
  bool isLogined() const;
  static std::string currentVersion();
  // Throttled settings fetch: a call while the last one's interval runs does nothing.
  void fetchSdkConfigWithBlock(std::function<void(bool succeeded)> block);
  // The gateway address stays the configured one; kept for the host's calls.
  void setUrl(const std::string& url);

  std::string executingOrderStr() const;
  std::string schemeStr() const;
  bool hasPendingCallback() const;
  unsigned long long areaType() const;
  bool stopPayIn2S() const;

 private:
  // A transaction's result path, bound to the transaction that made it: once a newer
  // one has begun, what still arrives for it (a late cashier answer, a cashier page
  // closing) is dropped instead of ending the newer one. It carries the order and
  // scheme its transaction began with, for the routing of its cashier answer.
  struct TransactionResult {
    std::weak_ptr<VuvazuZOD> facade;
    std::uint64_t transaction = 0;
    std::string order;
    std::string scheme;
    void operator()(const platform::Value& result) const;
  };

  std::string transactionType() const;
  void observeDidBecomeActive();
  // The running transaction's result path.
  ResultBlock resultBlock();
  bool isCurrentTransaction(std::uint64_t transaction) const;
  // Gives the processor its diagnostics tracks and, unless a host set its own, makes
  // the production seams; once per facade.
  void assemble();
  Seams seams();
  std::shared_ptr<APayProcessor> processor();
  void showConfirm(const platform::Value& param);

  platform::Dispatch& dispatch_;
  platform::UserDefaults& defaults_;
  platform::NotificationCenter& center_;
  platform::Application& application_;

  mutable std::mutex mutex_;
  std::once_flag assembled_;
  std::optional<Seams> seams_;
  std::shared_ptr<APayRoute> route_;
  bool stopPayIn2S_ = false;
  bool stopAuthIn2S_ = false;
  bool stopFetchConfig_ = false;
  // Terminal-id waiters: one at a time (tidMutex_), woken by the gentid answer.
  std::mutex tidMutex_;
  std::mutex conditionMutex_;
  std::condition_variable tidCondition_;
  bool tidWaiting_ = false;
  std::uint64_t tidSignals_ = 0;
  std::string schemeStr_;
  std::string executingOrderStr_;
  std::uint64_t transaction_ = 0;  // counts the transactions begun
  ResultBlock completionBlock_;
  unsigned long long areaType_ = 0;
  std::optional<std::uint64_t> activeObserver_;
};

}  // namespace orvipay
