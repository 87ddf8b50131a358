/*
 * Each call becomes a Request that send() compresses, seals under a new session key and posts;
 * onReply() opens the reply with the same key, and finish() hands the result over and takes the
 * loading view down. Cashier requests first take a number in their kind's slot, which
 * callbackWithReqType() compares later to drop outdated answers, while log uploads bypass the
 * slots and call their own callback. A key reply leads from onReply() back into send() once, with
 * the same Request. mutex_ guards the slots and the tracks and is released before handlers are
 * called.
 */
#include "orvipay/cashier/APayProcessor.h"

#include <algorithm>
#include <utility>

#include "device/ovdid/ROZerari.h"
#include "orvipay/cashier/APayCashierError.h"
#include "orvipay/cashier/APayCommandParser.h"
#include "orvipay/cashier/APayReplyOpener.h"
#include "orvipay/device/UIDeviceAPEX.h"
#include "orvipay/network/APayNetwork.h"
#include "orvipay/security/APayFraming.h"
#include "orvipay/security/APaySecurity.h"
#include "orvipay/support/APayBuildConfig.h"
#include "orvipay/support/APayDefaultsKeys.h"
#include "orvipay/support/NSStringAPEX.h"
#include "orvipay/views/APayLoadView.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/security/Gzip.h"
#include "platform/security/crypto.h"

namespace orvipay {

namespace {

using platform::Value;

constexpr const char* kAPayProcessorTag = "APayProcessor";

// Holds the process-wide processor in a shared_ptr, because send() relies on weak_from_this(): an
// instance not owned by a shared_ptr would give an empty weak pointer and its answers would be
// dropped.
struct ProcessorHolder {
  std::shared_ptr<APayProcessor> processor = std::make_shared<APayProcessor>();
};

// What differs between the request kinds: the action's type and method, the API version in the
// protocol part, and whether the loading view is shown.
struct Kind {
  const char* type;
  const char* method;
  const char* apiVersion;
  bool showsLoading;
};

std::string infoText(std::string_view key) {
  const Value& value = platform::Bundle::mainBundle().objectForInfoDictionaryKey(key);
  return value.isString() ? value.stringValue() : "";
}

// The parameter part as it goes: gzip-compressed when that works, else as it is.
std::pair<platform::Bytes, int> enCryptGzipData(const platform::Bytes& params) {
  // The zip type is returned with the bytes so that the "Osp-Gzip" header states what was really
  // sent, also when compression failed.
  if (!params.empty()) {
    std::optional<platform::Bytes> zipped = platform::Gzip::compress(params).value();
    if (zipped && !zipped->empty()) return {std::move(*zipped), APayReplyOpener::kZipGzip};
  }
  return {params, APayReplyOpener::kZipPlain};
}

// "%05d" | protocol | sealed parameters; none when a part cannot be framed or sealed.
std::optional<platform::Bytes> reqDataWithProto(const platform::Bytes& proto, const platform::Bytes& param,
                                                std::string_view sessionKey) {
  platform::Bytes body;
  // The length field covers the protocol part alone: 60 bytes of protocol become "00060" and those
  // bytes. The sealed part is appended just as encryptData() returns it.
  if (!APayFraming::appendPart(body, proto)) return std::nullopt;
  std::optional<platform::Bytes> sealed = APaySecurity::sharedSecurity().encryptData(param, sessionKey);
  if (!sealed) return std::nullopt;
  body.insert(body.end(), sealed->begin(), sealed->end());
  return body;
}

std::string netTrackDetail(const platform::HttpError& error) {
  if (error.domain == platform::HttpError::kDomain) return "(" + error.description + "|" + error.failingURL + ")";
  return error.description;
}

}  // namespace

// One request from its start to its answer, shared by the network handlers. A resend uses the same
// object, so its number, callback and flags carry over.
struct APayProcessor::Request {
  ReqKind kind = ReqKind::Main;  // not used by a log upload
  std::uint64_t number = 0;      // its kind's slot answers it while the slot holds this number
  bool isLog = false;
  std::string externalInfo;
  Callback callback;
  platform::Bytes logProto;
  platform::Bytes logParam;
  bool showsLoading = false;
  // True from showLoading() until the matching dismissLoading(), so a shown view is dismissed
  // once.
  bool loadingShown = false;
  // Set when a new public key has made the request go out again; a second key reply then ends it.
  bool resent = false;
  // Replaced by each send(); the reply has to be opened with the key of the latest one.
  std::string sessionKey;
};

namespace {

Kind kindOf(APayProcessor::ReqKind kind) {
  switch (kind) {
    case APayProcessor::ReqKind::Tid:
      return {"cashier", "gentid", "4.9.0", false};
    case APayProcessor::ReqKind::Info:
      return {"sdkConfig", "obtain", "5.0.0", false};
    case APayProcessor::ReqKind::Main:
      break;
  }
  return {"cashier", "main", "4.9.0", true};
}

}  // namespace

std::shared_ptr<APayProcessor> APayProcessor::defaultProcessor() {
  return platform::Process::current().singleton<ProcessorHolder>().processor;
}

void APayProcessor::setTracks(Tracks tracks) {
  std::lock_guard<std::mutex> lock(mutex_);
  tracks_ = std::move(tracks);
}

// Returns a copy, so a handler runs without the lock and may itself call setTracks().
APayProcessor::Tracks APayProcessor::tracks() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return tracks_;
}

void APayProcessor::processOrder(const std::string& order, Callback callback) {
  procBizReqInfo(order, ReqKind::Main, std::move(callback));
}

void APayProcessor::processAuthInfo(const std::string& wapDescription, Callback callback) {
  // Uses the main slot, so an auth request started while a payment is pending supersedes that
  // payment.
  procBizReqInfo(wapDescription + kAuthSuffix, ReqKind::Main, std::move(callback));
}

void APayProcessor::processGenTid(Callback callback) { procBizReqInfo("", ReqKind::Tid, std::move(callback)); }

void APayProcessor::processGetConfigInfo(Callback callback) { procBizReqInfo("", ReqKind::Info, std::move(callback)); }

void APayProcessor::processLog(const Value& payload, Callback callback) {
  procLogReqInfo(payload, std::move(callback));
}

std::string APayProcessor::sessionKey() {
  return platform::Crypto::randomText(kSessionKeySize, kSessionKeyAlphabet);
}

std::string APayProcessor::ovdid() {
  platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
  std::optional<std::string> stored = defaults.stringForKey(kOvdidKey);
  // A stored empty text counts as missing, so the device identity is asked again.
  if (stored && !stored->empty()) return *stored;
  std::string id = device::ROZerari::ovdid();
  defaults.setObject(id, kOvdidKey);
  return id;
}

std::string APayProcessor::appId() {
  std::string identifier = platform::Bundle::mainBundle().bundleIdentifier().value_or("");
  // For "a.b.pay" the last dot is at 3 and the text from 4 on gives "PAY". Without a dot the whole
  // identifier is used, and a trailing dot leaves nothing, which leads to the default.
  std::string last = identifier.substr(identifier.rfind('.') == std::string::npos ? 0 : identifier.rfind('.') + 1);
  if (last.empty()) return kDefaultAppId;
  return platform::toUpper(last);
}

void APayProcessor::setDeviceInfo(Value& params) {
  params.set("user_agent", UIDeviceAPEX::userAgent());
  // A missing terminal id, like an empty ovdid below, leaves its field out instead of sending it
  // empty.
  if (std::optional<std::string> tid = UIDeviceAPEX::tid()) params.set("tid", *tid);
  params.set("app_key", kAppKey);
  params.set("new_client_key", NSStringAPEX::randomNumWithCount(UIDeviceAPEX::kClientKeyLength));
  if (std::string id = ovdid(); !id.empty()) params.set("ovdid", id);
  params.set("pa", "(" + infoText("CFBundleIdentifier") + ";" + infoText("CFBundleVersion") + ")");
}

void APayProcessor::procBizReqInfo(const std::string& externalInfo, ReqKind kind, Callback callback) {
  auto request = std::make_shared<Request>();
  request->kind = kind;
  request->externalInfo = externalInfo;
  request->callback = std::move(callback);
  request->showsLoading = kindOf(kind).showsLoading;
  {
    // Only here, not when the request is sent again under a new key: a resend must not
    // take the slot back from a newer request.
    std::lock_guard<std::mutex> lock(mutex_);
    Slot& taken = slot(kind);
    // Numbers start at 1 and grow within a kind. If payment 1 is pending when payment 2 starts,
    // the slot holds 2 and the answer to 1 no longer matches.
    request->number = ++taken.request;
    taken.callback = request->callback;
  }
  send(std::move(request));
}

void APayProcessor::procLogReqInfo(const Value& payload, Callback callback) {
  auto request = std::make_shared<Request>();
  request->isLog = true;
  request->callback = std::move(callback);
  // A missing or non-data part stays empty, and send() then answers with the busy error.
  if (const platform::Bytes* proto = payload["proto_data"].data()) request->logProto = *proto;
  if (const platform::Bytes* param = payload["param_data"].data()) request->logParam = *param;
  send(std::move(request));
}

void APayProcessor::send(std::shared_ptr<Request> request) {
  // A new key for each attempt, kept in the request because onReply() needs it to open the answer.
  request->sessionKey = sessionKey();
  platform::Bytes proto = request->logProto;
  platform::Bytes param = request->logParam;
  Value headers = Value::dictionary();
  if (!request->isLog) {
    const Kind kind = kindOf(request->kind);
    // The parameters are rebuilt on a resend too, so they carry the device fields as they are at
    // that moment, with another random client key.
    Value params{{"action", Value{{"type", kind.type}, {"method", kind.method}}},
                 {"external_info", request->externalInfo}};
    setDeviceInfo(params);
    param = platform::toBytes(params.toJSON());
    proto = platform::toBytes(
        Value{{"data", Value{{"namespace", kNamespace}, {"api_name", kApiName}, {"api_version", kind.apiVersion}}}}
            .toJSON());
  }
  // Compression has to come before sealing, since encrypted bytes hardly shrink; the reply is
  // undone in the reverse order.
  auto [part, zipType] = enCryptGzipData(param);
  std::optional<platform::Bytes> body =
      proto.empty() || param.empty() ? std::nullopt : reqDataWithProto(proto, part, request->sessionKey);
  if (!body) {
    // A request that cannot be framed (a part of 100000 bytes or more) or sealed (no
    // usable public key) is never sent half-made: it fails like an unusable reply.
    platform::log(kAPayProcessorTag, "request not sent: its body cannot be framed or sealed");
    std::weak_ptr<APayProcessor> weak = weak_from_this();
    // Queued rather than called directly, so the callback does not run inside the call that
    // started the request.
    platform::mainQueue()->async([weak, request] {
      if (auto self = weak.lock()) self->finish(request, APayCashierError::busy());
    });
    return;
  }
  const char* gzip = zipType == APayReplyOpener::kZipGzip ? "true" : "false";
  if (request->isLog) {
    headers.set("Osp-Gzip", gzip);
  } else {
    headers.set("Osp-Param", "");
    headers.set("Operation-Type", kOperationType);
    headers.set("Osp-Gzip", gzip);
    headers.set("AppId", appId());
    headers.set("Version", "2.0");
  }
  // Shown only once the body exists, so a request that failed above never puts up the view.
  if (request->showsLoading) {
    APayLoadView::showLoading();
    request->loadingShown = true;
  }
  APayNetwork& network = APayNetwork::defaultClient();
  std::weak_ptr<APayProcessor> weak = weak_from_this();
  network.postWithUrl(
      request->isLog ? network.logURL() : std::string(), headers, std::move(*body),
      [weak, request](const platform::Bytes& data, const Value& replyHeaders) {
        if (auto self = weak.lock()) self->onReply(request, data, replyHeaders);
      },
      [weak, request](const platform::HttpError& error) {
        auto self = weak.lock();
        if (!self) return;
        // Failed log uploads are not tracked. A cashier failure is tracked even if a newer request
        // has taken the slot, because that check comes later, in finish().
        if (!request->isLog) {
          if (auto netError = self->tracks().netError)
            netError("net(http err(" + std::to_string(error.codeValue()) + "))", netTrackDetail(error));
        }
        self->finish(request, APayCashierError::fromHttp(error));
      });
}

void APayProcessor::onReply(const std::shared_ptr<Request>& request, const platform::Bytes& data,
                            const Value& headers) {
  // Stays empty for a log upload or when no track is set, and the opener then reports nothing.
  APayReplyOpener::BizError onError;
  if (!request->isLog) {
    if (auto bizError = tracks().bizError) onError = [bizError](const std::string& message) { bizError(message, ""); };
  }
  const APaySecurity& security = APaySecurity::sharedSecurity();
  APayReplyOpener::Opened opened = APayReplyOpener::processRepData(
      data, APayReplyOpener::getZipTypeFromHeader(headers), request->sessionKey,
      [&security](platform::ByteView sealed, std::string_view key) { return security.decryptData(sealed, key); },
      onError);

  // The terminal id and client key are saved only as a pair of non-empty texts. This happens
  // before the slot check, so the pair is kept even when the answer itself is dropped as
  // superseded.
  if (opened.source == APayReplyOpener::Opened::Answer) {
    const Value& tid = opened.result["tid"];
    const Value& clientKey = opened.result["client_key"];
    if (tid.isString() && clientKey.isString() && !tid.stringValue().empty() && !clientKey.stringValue().empty())
      UIDeviceAPEX::saveTid(tid.stringValue(), clientKey.stringValue());
  }

  if (opened.source == APayReplyOpener::Opened::PublicKey) {
    // One new key per request: a gateway that keeps rotating would otherwise keep the
    // client sending for ever, and a key that is not an RSA key would break every
    // later request.
    const std::string key = opened.result["public_key"].stringValue();
    // The order of the test matters: for a request already resent, savePublicKey() is not called
    // and the second key is not stored.
    if (request->resent || !APaySecurity::sharedSecurity().savePublicKey(key)) {
      platform::log(kAPayProcessorTag,
                    request->resent ? "second public key for one request" : "unusable public key refused");
      finish(request, APayCashierError::busy());
      return;
    }
    // Must be set before send(), as it is what stops a further key reply from starting another
    // round.
    request->resent = true;
    // send() shows the view again, so it is taken down first to keep shows and dismissals paired.
    if (request->loadingShown) {
      APayLoadView::dismissLoading();
      request->loadingShown = false;
    }
    send(request);
    return;
  }

  Value result;
  // An unopened reply leaves the result none, and so does an info reply without "st_sdk_config" or
  // a payment reply without a usable command; all of them become the busy error below.
  if (opened.source != APayReplyOpener::Opened::Nothing) {
    if (request->isLog)
      result = opened.result;
    else if (request->kind == ReqKind::Info)
      result = opened.result["st_sdk_config"];
    else
      result = processDataWithJson(opened.result);
  }
  finish(request, result.isNone() ? APayCashierError::busy() : result);
}

Value APayProcessor::processDataWithJson(const Value& json) const {
  const Value& endCode = json["end_code"];
  // The end code may come as text or number and is stored as text. It is stored whether or not the
  // reply also holds commands.
  if ((endCode.isString() || endCode.isNumber()) && !endCode.stringValue().empty()) {
    platform::UserDefaults::standardUserDefaults().setObject(endCode.stringValue(), APayDefaultsKeys::kEndCode);
  }
  const Value& commands = json["form"]["onload"]["name"];
  if (!commands.isString()) return {};
  APayCommandParser parser(APayBuildConfig::current().appStoreURL(),
                           [](const std::string& tid, const std::string& clientKey) {
                             // Runs while the commands are being parsed, so a new terminal id is
                             // saved even if no command gives a result.
                             UIDeviceAPEX::saveTid(tid, clientKey);
                           });
  return parser.analyseJSCommand(commands.stringValue());
}

void APayProcessor::finish(const std::shared_ptr<Request>& request, const Value& result) {
  if (request->isLog) {
    if (request->callback) request->callback(result);
  } else {
    // Only the callback depends on the slot: a superseded request still reaches the dismissal
    // below, so its loading view does not stay up.
    callbackWithReqType(*request, result);
  }
  if (request->loadingShown) {
    APayLoadView::dismissLoading();
    request->loadingShown = false;
  }
}

void APayProcessor::callbackWithReqType(const Request& request, const Value& result) {
  Callback callback;
  {
    // The callback is copied under the lock and called after it is released. It may start the next
    // request, which locks mutex_ again and would deadlock on this non-recursive mutex.
    std::lock_guard<std::mutex> lock(mutex_);
    Slot& current = slot(request.kind);
    if (current.request != request.number) {
      platform::log(kAPayProcessorTag, "answer of a superseded request dropped");
      return;
    }
    callback = current.callback;
  }
  if (callback) callback(result);
}

APayProcessor::Slot& APayProcessor::slot(ReqKind kind) {
  switch (kind) {
    case ReqKind::Tid:
      return tidrouteBlock_;
    case ReqKind::Info:
      return inforouteBlock_;
    case ReqKind::Main:
      break;
  }
  return routeBlock_;
}

}  // namespace orvipay
