/*
 * Turns a reply description into response bytes. The static makers set only what differs from the
 * defaults, and withFraming() and withFault() return changed copies. render() settles the framing,
 * then writes the protocol part and the sealed part; some faults change how the sealed part is
 * made, others damage the finished body. Key replies and Json replies leave before the sealing. A
 * part that cannot be framed ends in a plain 500 answer.
 */
#include "sim/cashier/CashierReply.h"

#include "platform/foundation/Strings.h"
#include "platform/security/Gzip.h"
#include "platform/security/crypto.h"
#include "sim/cashier/CashierCommand.h"
#include "sim/cashier/OspFrame.h"

namespace sim {

namespace {

namespace Crypto = platform::Crypto;

constexpr const char* kSealedType = "application/octet-stream";
constexpr const char* kSessionKeyAlphabet = "0123456789abcdefghijklmnopqrstuvwxyz";

bool isSealingFault(CashierFault fault) { return fault != CashierFault::None && fault != CashierFault::HttpError; }

// The request's "data" without its "params": what the reply's protocol part echoes.
platform::Value echoedData(const CashierCall& call) {
  // A request refused before its protocol part was parsed has no "data", so the echo starts from
  // an empty dictionary.
  platform::Value data = call.protocol["data"].isDictionary() ? call.protocol["data"] : platform::Value::dictionary();
  data.erase("params");
  return data;
}

bool opensUnder(const std::string& sessionKey, const std::string& block) {
  // Success means only that the padding came out valid, not that the text is meaningful.
  return Crypto::decrypt(Crypto::Cipher::TripleDES, sessionKey, block).ok();
}

std::string seal(const std::string& sessionKey, const std::string& inner) {
  auto sealed = Crypto::encrypt(Crypto::Cipher::TripleDES, sessionKey, inner);
  return sealed ? platform::toString(*sealed) : std::string();
}

// A wrong key's block still has valid padding under the right key now and then; the
// fault must fail the client's decryption every time.
std::string sealUnderAnotherKey(const std::string& sessionKey, const std::string& inner) {
  for (;;) {
    std::string other = Crypto::randomText(CashierCall::kSessionKeySize, kSessionKeyAlphabet);
    if (other == sessionKey) continue;
    std::string block = seal(other, inner);
    // DES ignores the lowest bit of every key byte, so a different key can act the same, as '0'
    // (0x30) and '1' (0x31) do; the trial decryption catches that too.
    if (!opensUnder(sessionKey, block)) return block;
  }
}

// The answer in plain where the sealed part belongs, padded with JSON blanks until it
// cannot pass for a sealed block by chance.
std::string unsealedPart(const std::string& sessionKey, std::string json, bool gzip) {
  for (;;) {
    std::string part = json;
    if (gzip) part = platform::toString(*platform::Gzip::compress(json));
    // Sealed blocks are multiples of 8 bytes: if a plain 16-byte answer happened to open, one
    // blank makes it 17 and it no longer can. Compressed sizes are less predictable, so each round
    // compresses and tests again.
    if (!opensUnder(sessionKey, part)) return part;
    json += ' ';
  }
}

SimResponse framed(std::string body, bool gzipHeader) {
  return SimResponse{200, {{"Osp-Gzip", gzipHeader ? "true" : "false"}}, std::move(body), kSealedType};
}

SimResponse unframeable() { return SimResponse::text("answer too long to frame", 500); }

}  // namespace

CashierReply CashierReply::commands(const std::vector<std::string>& commands, const std::string& endCode) {
  platform::Value onload{{"name", platform::joined(commands, ";")}};
  platform::Value answer{{"form", platform::Value{{"onload", std::move(onload)}}}};
  if (!endCode.empty()) answer.set("end_code", endCode);
  return object(std::move(answer));
}

CashierReply CashierReply::object(platform::Value answer) {
  CashierReply reply;
  // A none value here means the same as no answer: the service then fills in the default.
  reply.answer = std::move(answer);
  return reply;
}

CashierReply CashierReply::settings(platform::Value config) {
  return object(platform::Value{{"st_sdk_config", std::move(config)}});
}

CashierReply CashierReply::logResult(bool confirmed) { return object(platform::Value{{"result", confirmed}}); }

CashierReply CashierReply::publicKey() {
  CashierReply reply;
  reply.newPublicKey = true;
  return reply;
}

CashierReply CashierReply::failing(CashierFault fault) {
  CashierReply reply;
  reply.fault = fault;
  return reply;
}

CashierReply CashierReply::withFraming(CashierFraming f) const {
  CashierReply copy = *this;
  copy.framing = f;
  return copy;
}

CashierReply CashierReply::withFault(CashierFault f) const {
  CashierReply copy = *this;
  copy.fault = f;
  return copy;
}

SimResponse CashierReply::render(const CashierCall& call, const platform::Value& resolvedAnswer,
                                 const std::string& publicKeySent) const {
  // A key reply takes precedence over the fault, so it goes out normally even with HttpError.
  if (fault == CashierFault::HttpError && !newPublicKey) return SimResponse::text("Internal Server Error", httpStatus);
  platform::Value data = echoedData(call);
  CashierFraming how = framing;
  // Json has no length fields or sealed part to spoil, so a sealing fault falls back to the
  // framing the request used; a key reply keeps Json.
  if (how == CashierFraming::Auto || (how == CashierFraming::Json && isSealingFault(fault) && !newPublicKey))
    how = call.gzipped ? CashierFraming::Gzip : CashierFraming::Plain;

  if (how == CashierFraming::Json) {
    data.set("params", newPublicKey ? platform::Value{{"public_key", publicKeySent}} : resolvedAnswer);
    return SimResponse::json(platform::Value{{"data", data}}.toJSON());
  }
  if (newPublicKey) data.set("params", platform::Value{{"public_key", publicKeySent}});
  std::string protocol = platform::Value{{"data", data}}.toJSON();
  std::string body;
  if (!OspFrame::appendPart(body, protocol)) return unframeable();
  bool gzip = how == CashierFraming::Gzip;
  if (newPublicKey) return framed(std::move(body), gzip);

  std::string json = resolvedAnswer.toJSON();
  std::string sealed;
  switch (fault) {
    case CashierFault::NotGzip:
      // Makes the header claim gzip even when the framing chosen was Plain, while the JSON is
      // sealed uncompressed.
      gzip = true;
      sealed = seal(call.sessionKey, json);
      break;
    case CashierFault::Unsealed:
      sealed = unsealedPart(call.sessionKey, json, gzip);
      break;
    default: {
      std::string inner = gzip ? platform::toString(*platform::Gzip::compress(json)) : json;
      sealed = fault == CashierFault::Undecryptable ? sealUnderAnotherKey(call.sessionKey, inner)
                                                    : seal(call.sessionKey, inner);
    }
  }
  // Where the second length field will start: after a 20-byte protocol part it is 25.
  std::size_t sealedField = body.size();
  if (!OspFrame::appendPart(body, sealed)) return unframeable();

  // Damage comes last because appendPart writes correct lengths. "00000" is as long as the field
  // it replaces, so nothing shifts. A 20-byte protocol part is cut to a 15-byte body that still
  // announces 20, and a 16-byte sealed part keeps 8 bytes.
  switch (fault) {
    case CashierFault::ZeroLength: body.replace(0, OspFrame::kFieldSize, "00000"); break;
    case CashierFault::NonDigitLength: body[0] = 'x'; break;
    case CashierFault::ZeroSealedLength: body.replace(sealedField, OspFrame::kFieldSize, "00000"); break;
    case CashierFault::NonDigitSealedLength: body[sealedField] = 'x'; break;
    case CashierFault::TruncatedProtocol: body.resize(OspFrame::kFieldSize + protocol.size() / 2); break;
    case CashierFault::TruncatedSealed: body.resize(body.size() - sealed.size() / 2); break;
    default: break;
  }
  return framed(std::move(body), gzip);
}

SimResponse CashierReply::refusal(const CashierCall& call) {
  platform::Value data = echoedData(call);
  data.set("params", platform::Value{{"error_code", "INVALID_REQUEST"}, {"error_msg", call.refusal.value_or("")}});
  std::string body;
  if (!OspFrame::appendPart(body, platform::Value{{"data", data}}.toJSON())) return unframeable();
  // No sealed part follows, so the header is "false" whatever the request said.
  return framed(std::move(body), false);
}

}  // namespace sim
