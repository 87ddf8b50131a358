// VuvazuZOD: the payment SDK's facade, one per process (defaultService). It turns a
// signed order string into a payment: the guard refuses a missing order, the order
// under way and a pay request within two seconds of the last accepted one; an
// accepted order becomes the one running transaction, gains the biz context and opens
// the wallet app by URL scheme, or goes to the cashier gateway when no wallet takes
// it. The wallet's return URL, handed over by the host, becomes the result dictionary
// ("resultStatus", "memo", "result") that ends the transaction.
//
// Entry points run on the caller's thread (the main thread in this system), refusals
// are answered there at once; results reach the callback on the thread that produces
// them. The wallet is opened on the main thread. Thread-safe.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace platform {
class Application;
class Dispatch;
class NotificationCenter;
class Process;
class UserDefaults;
}  // namespace platform

class VuvazuZOD : public std::enable_shared_from_this<VuvazuZOD> {
 public:
  using ResultBlock = std::function<void(const platform::Value& result)>;
  using AnswerBlock = std::function<void(const platform::Value& answer)>;

  // What the facade hands on to the parts behind it: the cashier gateway with the
  // routing of its answer (called with the order as sent and the transaction's result
  // block), the transaction's diagnostics record, and the settings fetch that follows
  // every transaction (its answer is stored by APConfig). Unset, an order no wallet
  // takes ends with "未装钱包客户端" / "4000" and the others do nothing.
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

  std::string executingOrderStr() const;
  std::string schemeStr() const;
  bool hasPendingCallback() const;
  unsigned long long areaType() const;
  bool stopPayIn2S() const;

 private:
  std::string transactionType() const;
  void observeDidBecomeActive();
  ResultBlock resultBlock();

  platform::Dispatch& dispatch_;
  platform::UserDefaults& defaults_;
  platform::NotificationCenter& center_;
  platform::Application& application_;

  mutable std::mutex mutex_;
  Seams seams_;
  bool stopPayIn2S_ = false;
  std::string schemeStr_;
  std::string executingOrderStr_;
  ResultBlock completionBlock_;
  unsigned long long areaType_ = 0;
  std::optional<std::uint64_t> activeObserver_;
};
