/*
 * Builds the SDK's payment, top-up and balance requests and sorts the replies into success and
 * failure callbacks. The parameters come from the caller's order and from ShareVale, read when the
 * request is made, so they follow whoever is logged in at that moment. Payments and top-ups go out
 * through post, the read-only queries through postAbsolute. Replies have two layouts, each with
 * its own status and message keys, and an operation has to test and read the same one. Orders
 * report an OrderStatus with a failure, wallet payments a code, and the rest a message alone.
 */
#include "channel/pay/api/WCPayAPI.h"

#include <utility>

#include "channel/core/ShareVale.h"
#include "channel/core/VorlixLog.h"
#include "channel/core/model/WCReplyEnvelope.h"
#include "channel/core/net/NetWorkManager.h"
#include "channel/core/net/WCApi.h"
#include "channel/core/net/WCHTTPDictionary.h"
#include "channel/pay/model/DiscountPayWay.h"
#include "channel/pay/model/GetMyDiscountResult.h"
#include "channel/pay/model/GetMyPtbResult.h"
#include "channel/pay/model/NotifyServer.h"
#include "channel/pay/model/OrderRecords.h"
#include "channel/pay/model/OrvipayInfo.h"
#include "channel/pay/model/PtbPay.h"
#include "platform/device/DeviceInfo.h"

namespace channel {

namespace {

using platform::Value;
using Text = WCPayAPI::Text;
using OrderStatus = WCPayAPI::OrderStatus;

// Passed as the message of a free payment, where other order failures carry the server's words or
// the standard error text.
constexpr const char* kFreePaymentMessage = "11";
constexpr const char* kGameDetailPath = "d";  // the server names this path with one letter

// Read at the time of each request: the player may change it between requests.
Text currentAdvertisingIdentifier() { return platform::DeviceInfo::current().advertisingIdentifier(); }

// A missing value goes out as an empty text, as the requests to the absolute URL send it.
void setOrEmpty(Value& parameters, const Text& value, std::string_view key) {
  setObjectForField(parameters, value ? Value(*value) : Value(), key);
}

// The status compared as text, a numeric status by its decimal text.
bool statusIsOne(const Value& reply, std::string_view key) { return WCReplyEnvelope::text(reply, key) == "1"; }

// Sends a coded call to the SDK API base followed by `path`; every reply, one that did not
// decode included (a none Value), goes to `onReply`, a transport failure to `onFailure`.
void post(std::string_view path, const Value& parameters, NetWorkManager::Success onReply,
          NetWorkManager::Failure onFailure) {
  NetWorkManager::sharedInstance().PostCouponURL(path, parameters, std::move(onReply), std::move(onFailure));
}

// The same, with the base and path joined here, as the read-only operations do.
void postAbsolute(std::string_view path, const Value& parameters, NetWorkManager::Success onReply,
                  NetWorkManager::Failure onFailure) {
  NetWorkManager::sharedInstance().POST(WCApi::sdkApiBase() + std::string(path), parameters, std::move(onReply),
                                        std::move(onFailure));
}

// The keys every order request shares; `deviceId` goes under "h".
Value orderParameters(const WCPayAPI::PayOrder& order, const Text& deviceId) {
  // Leaves out "z", the payment type: each caller adds its own, so a new order operation has to
  // set it before sending.
  ShareVale& share = ShareVale::sharedInstance();
  Value p = Value::dictionary();
  setObjectForOPField(p, order.money, "p");
  setObjectForOPField(p, order.realMoney, "b");
  setObjectForOPField(p, order.cid, "cid");
  setObjectForOPField(p, order.sb, "sb");
  setObjectForOPField(p, order.discount, "xx");
  setObjectForOPField(p, order.orderNumber, "x");
  setObjectForOPField(p, share.userName(), "c");
  setObjectForOPField(p, order.roleId, "d");
  setObjectForOPField(p, order.serverId, "e");
  setObjectForOPField(p, share.gameID(), "f");
  setObjectForOPField(p, share.appID(), "j");
  setObjectForOPField(p, share.chanelid(), "k");
  setObjectForOPField(p, share.subUserName(), "tr");
  // A parameter because the callers differ: the Orvipay order passes the identifier stored in
  // ShareVale, the Wx and H5 orders read the device's current one.
  setObjectForOPField(p, deviceId, "h");
  setObjectForOPField(p, order.productName, "l");
  setObjectForOPField(p, order.productDesc, "y");
  setObjectForOPField(p, order.cpExtend, "n");
  p.set("os", WCPayAPI::kOS);
  return p;
}

// The wallet payments' own layout: device id under "c", user under "f", role under "x",
// server under "h", and no order number.
Value walletParameters(const WCPayAPI::PayOrder& order, const char* type) {
  ShareVale& share = ShareVale::sharedInstance();
  // Letters mean other things here than in orderParameters: "d" is the role there and the app
  // here, "j" the app there and the game here, "y" the description there and cpExtend here. A line
  // moved from one builder to the other would still compile and send the wrong value under its
  // key.
  Value p = Value::dictionary();
  p.set("z", type);
  setObjectForOPField(p, order.money, "p");
  setObjectForOPField(p, order.realMoney, "b");
  setObjectForOPField(p, order.cid, "cid");
  setObjectForOPField(p, order.sb, "sb");
  setObjectForOPField(p, order.discount, "xx");
  setObjectForOPField(p, share.idfaStr(), "c");
  setObjectForOPField(p, share.appID(), "d");
  setObjectForOPField(p, share.chanelid(), "e");
  setObjectForOPField(p, share.userName(), "f");
  setObjectForOPField(p, order.roleId, "x");
  setObjectForOPField(p, order.serverId, "h");
  setObjectForOPField(p, share.gameID(), "j");
  setObjectForOPField(p, order.productName, "k");
  setObjectForOPField(p, order.productDesc, "l");
  setObjectForOPField(p, order.cpExtend, "y");
  setObjectForOPField(p, share.subUserName(), "tr");
  p.set("os", WCPayAPI::kOS);
  return p;
}

// An order's failure that is not a success: the free payment by its status, a reply that
// did not decode as no answer, else the server's refusal with its message under `messageKey`.
void orderFailed(const Value& reply, std::string_view statusKey, std::string_view messageKey,
                 const WCPayAPI::OrderFailed& failed) {
  if (!failed) return;
  // Comes first because the tests below look up keys, which only a dictionary has.
  if (!reply.isDictionary()) {
    failed(WCPayAPI::kServerErrorMessage, OrderStatus::NoAnswer);
  } else if (WCReplyEnvelope::status(reply, statusKey) == WCPayAPI::kFreePaymentStatus) {
    failed(kFreePaymentMessage, OrderStatus::FreePayment);
  } else {
    // The server's own words go to the player when the reply has them, the standard text
    // otherwise.
    failed(WCReplyEnvelope::messageOr(reply, messageKey, WCPayAPI::kServerErrorMessage), OrderStatus::Refused);
  }
}

// A success that carries nothing to pay with (no signed order, no pay page) made no order
// the player can pay: it fails as an answer that did not decode does, with a line.
bool carriesNothingToPay(std::string_view what, const std::string& payable, const Value& reply) {
  // True tells the caller to fail the order instead of succeeding. It writes the log line itself,
  // so one call for a reply is enough.
  if (!payable.empty()) return false;
  vorlixLog("WCPayAPI", std::string(what) + " names nothing to pay: " + reply.toJSON());
  return true;
}

// The error's details are dropped. The caller gets the same text and status as for a reply that
// did not decode, so NoAnswer does not tell the two apart.
NetWorkManager::Failure orderTransportFailed(WCPayAPI::OrderFailed failed) {
  return [failed = std::move(failed)](const platform::HttpError&) {
    if (failed) failed(WCPayAPI::kServerErrorMessage, OrderStatus::NoAnswer);
  };
}

// The message is kept as a bare pointer until the request ends, so it has to be a constant that
// outlives it, as the class's own texts do, and not the c_str() of a local string.
NetWorkManager::Failure messageTransportFailed(WCPayAPI::MessageFailed failed, const char* message) {
  return [failed = std::move(failed), message](const platform::HttpError&) {
    if (failed) failed(message);
  };
}

// The three wallet payments share their reply: "z" = 1 is the operation's model, anything
// else fails with "c" and the status.
template <class Model>
void postWalletPay(std::string_view path, const Value& parameters, std::function<void(const Model&)> success,
                   WCPayAPI::Failed failed) {
  // Either the reply or a transport error ends the request, so `failed` is copied into both
  // callbacks. Moving it into the first would leave the second with an empty function and the
  // failure unheard. `success` has one user and can be moved.
  post(
      path, parameters,
      [success = std::move(success), failed](const Value& reply) {
        if (WCReplyEnvelope::codedSucceeded(reply)) {
          if (success) success(Model::responseWithDic(reply));
        } else if (failed) {
          // A reply that did not decode lands here too. It has no message or status to read, so
          // the defaults apply and it looks like a transport failure to the caller.
          failed(WCReplyEnvelope::messageOr(reply, "c", WCPayAPI::kServerErrorMessage),
                 WCReplyEnvelope::statusOr(reply, WCReplyEnvelope::kCodedStatusKey, WCPayAPI::kTransportFailureCode));
        }
      },
      [failed](const platform::HttpError&) {
        if (failed) failed(WCPayAPI::kServerErrorMessage, WCPayAPI::kTransportFailureCode);
      });
}

// The two top-ups share their keys and reply: "z" = 1 is the operation's model, anything
// else fails with "b".
// What a top-up's answer gives the player to pay with.
const std::string& payable(const OrvipayInfo& info) { return info.signStr; }
// The overload for the model type decides what postTopUp checks: the signed text for Orvipay, the
// page's URL for the other. A further model needs its own overload above the template. The
// reference points into the model, so it is good only while the model lives.
const std::string& payable(const NotifyServer& notify) { return notify.url; }

template <class Model>
void postTopUp(std::string_view path, const char* type, const Text& money, std::function<void(const Model&)> success,
               WCPayAPI::MessageFailed failed) {
  // A top-up has no PayOrder: amount, user, game, channel and device make up the whole request,
  // and "b" holds the amount here, while in an order "p" does.
  ShareVale& share = ShareVale::sharedInstance();
  Value p = Value::dictionary();
  p.set("z", type);
  setObjectForOPField(p, money, "b");
  setObjectForOPField(p, share.userName(), "c");
  p.set("os", WCPayAPI::kOS);
  setObjectForOPField(p, currentAdvertisingIdentifier(), "h");
  setObjectForOPField(p, share.gameID(), "j");
  setObjectForOPField(p, share.chanelid(), "k");
  post(
      path, p,
      [success = std::move(success), failed](const Value& reply) {
        if (WCReplyEnvelope::codedSucceeded(reply)) {
          // The model is built before success is decided, because only its fields show whether the
          // player got something to pay with.
          Model model = Model::responseWithDic(reply);
          // Checked apart from the `failed` test inside, so an empty answer never reaches
          // `success`, even when no failure callback was given.
          if (carriesNothingToPay("the top-up", payable(model), reply)) {
            if (failed) failed(WCPayAPI::kServerErrorMessage);
          } else if (success) {
            success(model);
          }
        } else if (failed) {
          // The refusal's text is under "b" here; the wallet payments, with the same status key,
          // have it under "c".
          failed(WCReplyEnvelope::messageOr(reply, "b", WCPayAPI::kServerErrorMessage));
        }
      },
      messageTransportFailed(failed, WCPayAPI::kServerErrorMessage));
}

}  // namespace

void WCPayAPI::doOrvipayAppPayWithMoney(const PayOrder& order, std::string_view url, OrvipaySuccess success,
                                        OrderFailed failed) {
  // Uses the stored device identifier, not the one read anew for the Wx and H5 orders.
  Value p = orderParameters(order, ShareVale::sharedInstance().idfaStr());
  p.set("z", "ovp");
  post(
      url, p,
      [success = std::move(success), failed](const Value& reply) {
        if (WCReplyEnvelope::codedSucceeded(reply)) {
          OrvipayInfo info = OrvipayInfo::responseWithDic(reply);
          if (carriesNothingToPay("the Orvipay order", info.signStr, reply)) {
            // The status says NoAnswer although a reply came: without a signed order the player
            // has nothing to pay, so the caller can treat it like a lost reply.
            if (failed) failed(WCPayAPI::kServerErrorMessage, OrderStatus::NoAnswer);
          } else if (success) {
            success(info);
          }
        } else {
          // An undecoded reply, a free payment and a refusal all arrive here, and orderFailed
          // tells them apart.
          orderFailed(reply, WCReplyEnvelope::kCodedStatusKey, "b", failed);
        }
      },
      orderTransportFailed(failed));
}

void WCPayAPI::doWxPayWithMoney(const PayOrder& order, std::string_view url, NotifySuccess success,
                                OrderFailed failed) {
  Value p = orderParameters(order, currentAdvertisingIdentifier());
  p.set("z", "wx");
  post(
      url, p,
      [success = std::move(success), failed](const Value& reply) {
        // This order's reply has the other layout: status, data and message all sit under the
        // kCode keys. Testing it with codedSucceeded, as the Orvipay and H5 orders do, would look
        // under the wrong key.
        if (WCReplyEnvelope::codeSucceeded(reply)) {
          NotifyServer notify;
          // The data value is the URL itself, so there is no text for `messge` and it stays empty.
          notify.url = reply[WCReplyEnvelope::kCodeDataKey].stringValue();
          if (carriesNothingToPay("the Wx order", notify.url, reply)) {
            if (failed) failed(WCPayAPI::kServerErrorMessage, OrderStatus::NoAnswer);
          } else if (success) {
            success(notify);
          }
        } else {
          orderFailed(reply, WCReplyEnvelope::kCodeStatusKey, WCReplyEnvelope::kCodeMessageKey, failed);
        }
      },
      orderTransportFailed(failed));
}

void WCPayAPI::doH5PayWithMoney(const PayOrder& order, const Text& payType, NotifySuccess success,
                                OrderFailed failed) {
  // Works on a copy because the caller's order is const and may be used again for another payment.
  // `sb` is cleared before orderParameters reads it, so this request carries no amount from it.
  PayOrder withoutSubsidy = order;
  withoutSubsidy.sb.reset();
  Value p = orderParameters(withoutSubsidy, currentAdvertisingIdentifier());
  // The type comes from the caller here, while the Orvipay and Wx orders have theirs fixed.
  setObjectForOPField(p, payType, "z");
  post(
      WCApi::Path::kH5Pay, p,
      [success = std::move(success), failed](const Value& reply) {
        if (WCReplyEnvelope::codedSucceeded(reply)) {
          NotifyServer notify;
          // "c" holds the page to open and "b" the text that goes with it. A refusal has its
          // message under "b" as well, which is the key given to orderFailed below.
          notify.url = reply["c"].stringValue();
          notify.messge = reply["b"].stringValue();
          if (carriesNothingToPay("the H5 order", notify.url, reply)) {
            if (failed) failed(WCPayAPI::kServerErrorMessage, OrderStatus::NoAnswer);
          } else if (success) {
            success(notify);
          }
        } else {
          orderFailed(reply, WCReplyEnvelope::kCodedStatusKey, "b", failed);
        }
      },
      orderTransportFailed(failed));
}

// The reply becomes a PtbPay; the other two wallet payments give a DiscountPayWay.
void WCPayAPI::doPtbPayWithMoney(const PayOrder& order, PtbPaySuccess success, Failed failed) {
  postWalletPay<PtbPay>(WCApi::Path::kPtbPay, walletParameters(order, "ptb"), std::move(success), std::move(failed));
}

// Differs from the star payment in its path and its "z" value alone; parameters, reply handling
// and model are the same.
void WCPayAPI::doDjqPayWithMoney(const PayOrder& order, DiscountPaySuccess success, Failed failed) {
  postWalletPay<DiscountPayWay>(WCApi::Path::kVoucherPay, walletParameters(order, "djq"), std::move(success),
                                std::move(failed));
}

void WCPayAPI::doStarsPayWithMoney(const PayOrder& order, DiscountPaySuccess success, Failed failed) {
  postWalletPay<DiscountPayWay>(WCApi::Path::kStarCoinPay, walletParameters(order, "xb"), std::move(success),
                                std::move(failed));
}

// The model named here also picks the test for an empty answer: an OrvipayInfo without signStr
// fails the top-up.
void WCPayAPI::doBuyPtbByOrvipayWithMoney(const Text& money, OrvipaySuccess success, MessageFailed failed) {
  postTopUp<OrvipayInfo>(WCApi::Path::kTopUpOrvipay, "ovp", money, std::move(success), std::move(failed));
}

// With NotifyServer as the model, a missing URL is what fails the top-up.
void WCPayAPI::doBuyPtbByWxWithMoney(const Text& money, NotifySuccess success, MessageFailed failed) {
  postTopUp<NotifyServer>(WCApi::Path::kTopUpWx, "wx", money, std::move(success), std::move(failed));
}

void WCPayAPI::GetMyPtbMoneyWithsuccess(PtbBalanceSuccess success, MessageFailed failed) {
  ShareVale& share = ShareVale::sharedInstance();
  Value p = Value::dictionary();
  setOrEmpty(p, share.appID(), "z");
  setOrEmpty(p, share.userName(), "b");
  postAbsolute(
      WCApi::Path::kPtbBalance, p,
      [success = std::move(success), failed](const Value& reply) {
        // The status is compared as text, so both the number 1 and the text "1" count as success.
        if (statusIsOne(reply, WCReplyEnvelope::kCodedStatusKey)) {
          if (success) success(GetMyPtbResult::responseWithDic(reply));
        } else if (failed) {
          // When the reply has no message, the player sees the same text as for a failed
          // connection.
          failed(WCReplyEnvelope::messageOr(reply, "c", kCannotConnectMessage));
        }
      },
      messageTransportFailed(failed, kCannotConnectMessage));
}

// Asks like the Ptb balance, with the game added under "c". On the way back "c" is the key of the
// refusal's message, so the letter has one meaning in the request and another in the reply.
void WCPayAPI::GetMyDiscountMoneyWithsuccess(DiscountBalanceSuccess success, MessageFailed failed) {
  ShareVale& share = ShareVale::sharedInstance();
  Value p = Value::dictionary();
  setOrEmpty(p, share.appID(), "z");
  setOrEmpty(p, share.userName(), "b");
  setOrEmpty(p, share.gameID(), "c");
  postAbsolute(
      WCApi::Path::kVoucherBalance, p,
      [success = std::move(success), failed](const Value& reply) {
        if (statusIsOne(reply, WCReplyEnvelope::kCodedStatusKey)) {
          if (success) success(GetMyDiscountResult::responseWithDic(reply));
        } else if (failed) {
          failed(WCReplyEnvelope::messageOr(reply, "c", kCannotConnectMessage));
        }
      },
      messageTransportFailed(failed, kCannotConnectMessage));
}

void WCPayAPI::payRecordsWithStatus(const Text& status, const Text& page, RecordsSuccess success,
                                    MessageFailed failed) {
  ShareVale& share = ShareVale::sharedInstance();
  Value p = Value::dictionary();
  // User and app have changed places against the balance requests: there "z" is the app and "b"
  // the user.
  setOrEmpty(p, share.userName(), "z");
  setOrEmpty(p, share.appID(), "b");
  // The filter and the page go out as the caller gave them, unchecked; a missing one becomes an
  // empty text.
  setOrEmpty(p, status, "c");
  setOrEmpty(p, page, "d");
  postAbsolute(
      WCApi::Path::kPayRecords, p,
      [success = std::move(success), failed](const Value& reply) {
        // The records come in the layout with the kCode keys, unlike the two balances, so the
        // message below is read from there as well.
        if (statusIsOne(reply, WCReplyEnvelope::kCodeStatusKey)) {
          if (success) success(OrderRecords::responseWithDic(reply));
        } else if (failed) {
          failed(WCReplyEnvelope::messageOr(reply, WCReplyEnvelope::kCodeMessageKey, kCannotConnectMessage));
        }
      },
      messageTransportFailed(failed, kCannotConnectMessage));
}

void WCPayAPI::getGameDetailInfosuccess(ValueSuccess success, MessageFailed failed) {
  ShareVale& share = ShareVale::sharedInstance();
  Value p = Value::dictionary();
  setOrEmpty(p, share.appID(), "z");
  setOrEmpty(p, share.gameID(), "b");
  postAbsolute(
      kGameDetailPath, p,
      [success = std::move(success), failed](const Value& reply) {
        if (statusIsOne(reply, WCReplyEnvelope::kCodeStatusKey)) {
          // Hands over the data as it came, without a model, so the caller has to check its shape.
          if (success) success(WCReplyEnvelope::codeData(reply));
        } else if (failed) {
          failed(WCReplyEnvelope::messageOr(reply, WCReplyEnvelope::kCodeMessageKey, kCannotConnectMessage));
        }
      },
      messageTransportFailed(failed, kCannotConnectMessage));
}

void WCPayAPI::GetPayWayssuccess(ValueSuccess success, MessageFailed failed) {
  ShareVale& share = ShareVale::sharedInstance();
  Value p = Value::dictionary();
  setOrEmpty(p, share.appID(), "z");
  setOrEmpty(p, share.gameID(), "b");
  // Read for this request and not taken from ShareVale, so a change the player made since the
  // login is already in it.
  setOrEmpty(p, currentAdvertisingIdentifier(), "h");
  p.set("os", kOS);
  postAbsolute(
      WCApi::Path::kPayWays, p,
      [success = std::move(success), failed](const Value& reply) {
        if (!statusIsOne(reply, WCReplyEnvelope::kCodeStatusKey)) {
          if (failed)
            failed(WCReplyEnvelope::messageOr(reply, WCReplyEnvelope::kCodeMessageKey, kCannotConnectMessage));
          return;
        }
        // Of the data only one entry's detail goes to the caller, picked by firstPayWayDetail.
        std::optional<Value> detail = firstPayWayDetail(WCReplyEnvelope::codeData(reply));
        if (detail && success) success(*detail);
      },
      messageTransportFailed(failed, kCannotConnectMessage));
}

// Takes the "d" of the first entry whose status reads as 2. Entries with statuses 1, 2 and 2 and
// details A, B and C give B. The order of the server's list therefore matters, and later matches
// are passed over. Data that is not an array, an empty array and one without a match all give
// nullopt.
std::optional<Value> WCPayAPI::firstPayWayDetail(const Value& data) {
  if (!data.isArray()) return std::nullopt;
  for (const Value& element : data.asArray())
    if (element[WCReplyEnvelope::kCodedStatusKey].intValue() == 2) return element["d"];
  return std::nullopt;
}

void WCPayAPI::getGiffCodeForInfoid(const Text&, ValueSuccess, MessageFailed) {}

void WCPayAPI::GetGamePresentHtmlsuccess(ValueSuccess, MessageFailed) {}

}  // namespace channel
