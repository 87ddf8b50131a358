/*
 * Turns a received request into a CashierCall in two passes that decode() runs in order. The first
 * cuts the body into its three parts, opens the session key and uses it to open the parameters;
 * the second works out the kind and checks it against the protocol part. Results are stored in the
 * call along the way, so a refused call still holds what was read before the failure. Failures
 * travel as an optional text, where no value means success.
 */
#include "sim/cashier/CashierCall.h"

#include "platform/security/Gzip.h"
#include "platform/security/crypto.h"
#include "sim/cashier/OspFrame.h"

namespace sim {

namespace {

namespace Crypto = platform::Crypto;

constexpr const char* kNamespace = "vud.ivazov.mobilecashier";
constexpr const char* kApiName = "zaz.izozud.ovora";
constexpr const char* kLogApiName = "/sdk/log";
constexpr const char* kLogApiVersion = "1.0.0";

// Both words must match as a pair, so "cashier" with "obtain" is Unknown, which readKind turns
// into a refusal.
CashierKind kindOfAction(const platform::Value& action) {
  std::string type = action["type"].stringValue();
  std::string method = action["method"].stringValue();
  if (type == "cashier" && method == "main") return CashierKind::Main;
  if (type == "cashier" && method == "gentid") return CashierKind::Tid;
  if (type == "sdkConfig" && method == "obtain") return CashierKind::Info;
  return CashierKind::Unknown;
}

std::string apiVersionOf(CashierKind kind) { return kind == CashierKind::Info ? "5.0.0" : "4.9.0"; }

// Cuts "%05d" and the part it announces at `offset`; a refusal text when it cannot.
std::optional<std::string> cutPart(std::string_view body, std::size_t& offset, std::string_view what,
                                   std::string& part) {
  // On "00003abc" at offset 0 the length is 3, the offset moves to 5, the part is "abc" and the
  // offset ends at 8, where the next part starts.
  auto length = OspFrame::readLength(body, offset);
  if (!length) {
    if (offset >= body.size()) return "no " + std::string(what);
    return std::string(what) + " length is not five digits";
  }
  if (*length == 0) return std::string(what) + " length is zero";
  offset += OspFrame::kFieldSize;
  // The subtraction cannot wrap as long as readLength succeeds only when the whole field lies
  // inside the body.
  if (body.size() - offset < *length) return std::string(what) + " is truncated";
  part = std::string(body.substr(offset, *length));
  offset += *length;
  return std::nullopt;
}

// Everything up to the parameter part; the kind is read afterwards.
std::optional<std::string> open(CashierCall& call, std::string_view privateKeyPem) {
  const SimRequest& request = call.request;
  if (call.endpoint == CashierEndpoint::Gateway && request.header("Operation-Type") != CashierCall::kOperationType)
    return "Operation-Type is not " + std::string(CashierCall::kOperationType);
  auto gzip = request.header("Osp-Gzip");
  if (gzip != "true" && gzip != "false") return "Osp-Gzip is neither true nor false";
  call.gzipped = gzip == "true";

  std::string_view body = request.body;
  std::size_t offset = 0;
  if (auto refusal = cutPart(body, offset, "protocol part", call.protocolText)) return refusal;
  auto protocol = platform::Value::fromJSON(call.protocolText);
  // The reply echoes this "data" and readKind looks fields up in it, so the protocol is stored
  // only once "data" is known to be a dictionary.
  if (!protocol || !(*protocol)["data"].isDictionary()) return "protocol part is not a JSON object with \"data\"";
  call.protocol = std::move(*protocol);

  if (auto refusal = cutPart(body, offset, "session key block", call.rsaBlock)) return refusal;
  if (auto refusal = cutPart(body, offset, "sealed parameters", call.sealed)) return refusal;
  if (offset != body.size()) return "bytes after the sealed parameters";

  auto sessionKey = Crypto::rsaDecrypt(privateKeyPem, call.rsaBlock);
  if (!sessionKey) return "session key block does not open with the gateway's key: " + sessionKey.error().description;
  call.sessionKey = platform::toString(*sessionKey);
  // Triple DES takes three 8-byte keys, so the size is checked before the key is used.
  if (call.sessionKey.size() != CashierCall::kSessionKeySize) return "session key is not 24 bytes";

  auto opened = Crypto::decrypt(Crypto::Cipher::TripleDES, *sessionKey, call.sealed);
  if (!opened) return "sealed parameters do not decrypt under the session key: " + opened.error().description;
  if (call.gzipped) {
    auto inflated = platform::Gzip::inflate(*opened, platform::Gzip::Format::Gzip);
    if (!inflated) return "parameters said to be gzip do not inflate: " + inflated.error().description;
    call.params = platform::toString(*inflated);
  } else {
    call.params = platform::toString(*opened);
  }
  return std::nullopt;
}

std::optional<std::string> readKind(CashierCall& call) {
  const platform::Value& data = call.protocol["data"];
  // decode() has already set the kind for this path, so only the API is checked, and the text in
  // params is left unparsed.
  if (call.endpoint == CashierEndpoint::Log) {
    if (data["api_name"].stringValue() != kLogApiName || data["api_version"].stringValue() != kLogApiVersion)
      return "log upload of another API";
    return std::nullopt;
  }
  auto params = platform::Value::fromJSON(call.params);
  if (!params || !params->isDictionary()) return "parameters are not a JSON object";
  call.paramsValue = std::move(*params);
  // The kind is stored before the protocol part is compared with it, so a call refused for a
  // mismatch, such as "cashier"/"main" sent with version 5.0.0, still counts as Main.
  call.kind = kindOfAction(call.paramsValue["action"]);
  if (call.kind == CashierKind::Unknown) return "unknown action";
  if (data["namespace"].stringValue() != kNamespace || data["api_name"].stringValue() != kApiName ||
      data["api_version"].stringValue() != apiVersionOf(call.kind))
    return "protocol part does not match the action";
  return std::nullopt;
}

}  // namespace

CashierCall CashierCall::decode(const SimRequest& request, CashierEndpoint endpoint, std::string_view privateKeyPem) {
  CashierCall call;
  call.request = request;
  call.endpoint = endpoint;
  // Set before anything can fail, so a refused log upload is still recorded as Log, while a
  // gateway call stays Unknown until its action is read.
  if (endpoint == CashierEndpoint::Log) call.kind = CashierKind::Log;
  call.refusal = open(call, privateKeyPem);
  if (!call.refusal) call.refusal = readKind(call);
  return call;
}

// The switch has no default, so a compiler can warn when a kind is added to the enum but not here.
const char* cashierKindName(CashierKind kind) {
  switch (kind) {
    case CashierKind::Main: return "main";
    case CashierKind::Tid: return "tid";
    case CashierKind::Info: return "info";
    case CashierKind::Log: return "log";
    case CashierKind::Unknown: break;
  }
  return "unknown";
}

}  // namespace sim
