// WCPayAPI: the channel server's pay operations: orders for an in-game purchase
// (Orvipay app, Wx H5, H5), payments from the platform-coin, voucher and star-coin
// wallets, platform-coin top-ups by Orvipay and Wx, the balances, the pay records,
// the game's detail and the pay ways. Each sends one request built from its arguments
// and ShareVale, reads the reply's envelope and calls exactly one of its callbacks (the
// pay ways may call none), always on the main queue.
//
// A reply that does not decode, or that carries no message where a failure passes the
// server's message on, fails with the operation's own transport-failure message (and
// code "501" where a status is missing), so the player never sees an empty message.
// An order the server settles without payment (status 11) fails with the status
// FreePayment: callers tell it by that status, never by the message text.
// Callable from any thread; the callbacks may outlive the caller and hold nothing of it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace channel {

class DiscountPayWay;
class GetMyDiscountResult;
class GetMyPtbResult;
class NotifyServer;
class OrderRecords;
class OrvipayInfo;
class PtbPay;

class WCPayAPI {
 public:
  static constexpr const char* kServerErrorMessage = "服务器错误";
  static constexpr const char* kCannotConnectMessage = "无法连接服务器";
  static constexpr const char* kTransportFailureCode = "501";
  static constexpr int kFreePaymentStatus = 11;
  static constexpr const char* kOS = "ios";

  using Text = std::optional<std::string>;  // none: a missing argument

  // The values of one purchase as the pay screen hands them over; none leaves the key
  // out of the request. Amounts are decimal texts in the units the pay screen passes.
  struct PayOrder {
    Text money{};        // before discount and coupon
    Text realMoney{};    // to pay
    Text cid{};          // the chosen coupon
    Text sb{};           // subsidy switch, "1" or "0"
    Text orderNumber{};  // the SDK's order number
    Text discount{};     // the factor in force as text
    Text roleId{};
    Text serverId{};
    Text productName{};
    Text productDesc{};
    Text cpExtend{};  // the game's extra data
  };

  // Why an order failed.
  enum class OrderStatus {
    Refused,      // the server said no; the message is its own
    FreePayment,  // the server settled the order without payment; the message is "11"
    NoAnswer,     // no reply, one that did not decode, or a success naming nothing to pay
  };

  using OrvipaySuccess = std::function<void(const OrvipayInfo& info)>;
  using NotifySuccess = std::function<void(const NotifyServer& notify)>;
  using PtbPaySuccess = std::function<void(const PtbPay& result)>;
  using DiscountPaySuccess = std::function<void(const DiscountPayWay& result)>;
  using PtbBalanceSuccess = std::function<void(const GetMyPtbResult& result)>;
  using DiscountBalanceSuccess = std::function<void(const GetMyDiscountResult& result)>;
  using RecordsSuccess = std::function<void(const OrderRecords& records)>;
  using ValueSuccess = std::function<void(const platform::Value& value)>;
  using OrderFailed = std::function<void(const std::string& message, OrderStatus status)>;
  using Failed = std::function<void(const std::string& message, const std::string& code)>;
  using MessageFailed = std::function<void(const std::string& message)>;

  // Orders: the path is the caller's ("OrvipayappBillion/apppay" or
  // "OrvipayappotherBillion/apppay"; "Wxh5Billion/h5pay" or "Wxh5otherBillion/h5pay").
  // Orvipay sends the SDK's device id under "h", Wx and H5 the advertising identifier.
  static void doOrvipayAppPayWithMoney(const PayOrder& order, std::string_view url, OrvipaySuccess success,
                                       OrderFailed failed);
  // Success: a NotifyServer whose url is the reply's "data" (messge stays empty).
  static void doWxPayWithMoney(const PayOrder& order, std::string_view url, NotifySuccess success,
                               OrderFailed failed);
  // "H5pay/pay"; the subsidy flag is not sent. Success: url "c", messge "b".
  static void doH5PayWithMoney(const PayOrder& order, const Text& payType, NotifySuccess success,
                               OrderFailed failed);

  // Wallet payments. The platform-coin call takes the order number but does not send
  // it, and the other two take none. Failure: (the reply's "c", its "z").
  static void doPtbPayWithMoney(const PayOrder& order, PtbPaySuccess success, Failed failed);
  static void doDjqPayWithMoney(const PayOrder& order, DiscountPaySuccess success, Failed failed);
  static void doStarsPayWithMoney(const PayOrder& order, DiscountPaySuccess success, Failed failed);

  // Platform-coin top-ups of `money` yuan.
  static void doBuyPtbByOrvipayWithMoney(const Text& money, OrvipaySuccess success, MessageFailed failed);
  static void doBuyPtbByWxWithMoney(const Text& money, NotifySuccess success, MessageFailed failed);

  // Balances, records, detail and pay ways go to the absolute URL and send an empty text
  // for a missing value.
  static void GetMyPtbMoneyWithsuccess(PtbBalanceSuccess success, MessageFailed failed);
  static void GetMyDiscountMoneyWithsuccess(DiscountBalanceSuccess success, MessageFailed failed);
  static void payRecordsWithStatus(const Text& status, const Text& page, RecordsSuccess success,
                                   MessageFailed failed);
  // Success: the reply's "data" as it is.
  static void getGameDetailInfosuccess(ValueSuccess success, MessageFailed failed);
  // Success: the "d" of the first "data" element whose "z" is 2; without one, no callback.
  static void GetPayWayssuccess(ValueSuccess success, MessageFailed failed);

  // The pay-way operation's reading of a successful reply's "data": the "d" of the first
  // element whose "z" reads as the integer 2; nothing when there is none.
  static std::optional<platform::Value> firstPayWayDetail(const platform::Value& data);

  // Kept for the SDK's interface: they send nothing and call nothing.
  static void getGiffCodeForInfoid(const Text& infoId, ValueSuccess success, MessageFailed failed);
  static void GetGamePresentHtmlsuccess(ValueSuccess success, MessageFailed failed);
};

}  // namespace channel
