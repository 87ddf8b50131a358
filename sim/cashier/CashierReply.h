// CashierReply: how the simulated gateway answers one cashier request, and the bytes
// that makes. A reply carries an answer object (the kind's default when none), or a
// fresh public key (the gateway then switches to it, so the client must seal again),
// in one of these framings:
//   Gzip / Plain: header "Osp-Gzip: true" / "false"; body "%05d" | protocol JSON (the
//     request's "data" echoed, with "params"."public_key" in a key reply) and, unless
//     it is a key reply, "%05d" | 3DES-EDE3 ECB / PKCS#7 block under the request's
//     session key of the answer JSON, gzip-compressed first under Gzip;
//   Json: no "Osp-Gzip" header; the body is {"data": {"params": answer or key}};
//   Auto: Gzip when the request was compressed, else Plain.
// A fault replaces the good bytes with ones the client must reject: an HTTP error, a
// zero or non-digit length field, a body cut inside a part, a sealed part under
// another key, a part said to be gzip that is not, or an answer left unsealed. Faults
// other than the HTTP error always use the sealed framing; a key reply takes no fault.
// Plain data, safe to copy across threads.
#pragma once

#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "sim/cashier/CashierCall.h"
#include "sim/harness/SimExchange.h"

namespace sim {

enum class CashierFraming { Auto, Gzip, Plain, Json };

enum class CashierFault {
  None,
  HttpError,             // status `httpStatus`, a text body
  ZeroLength,            // the protocol length field reads "00000"
  NonDigitLength,        // the protocol length field starts with "x"
  ZeroSealedLength,      // the sealed part's length field reads "00000"
  NonDigitSealedLength,  // the sealed part's length field starts with "x"
  TruncatedProtocol,     // the body ends halfway through the protocol JSON
  TruncatedSealed,       // the body ends halfway through the sealed part
  Undecryptable,         // the sealed part is under another session key (never opens under the right one)
  NotGzip,               // "Osp-Gzip: true", but the sealed answer is plain JSON
  Unsealed,              // the answer stands where the sealed part belongs, unencrypted
};

struct CashierReply {
  platform::Value answer;  // none: the kind's default answer
  bool newPublicKey = false;
  CashierFraming framing = CashierFraming::Auto;
  CashierFault fault = CashierFault::None;
  int httpStatus = 500;

  // {"form": {"onload": {"name": commands joined by ";"}}}, with "end_code" when given.
  static CashierReply commands(const std::vector<std::string>& commands, const std::string& endCode = {});
  static CashierReply object(platform::Value answer);
  static CashierReply settings(platform::Value config);  // {"st_sdk_config": config}
  static CashierReply logResult(bool confirmed);         // {"result": confirmed}
  static CashierReply publicKey();
  static CashierReply failing(CashierFault fault);
  CashierReply withFraming(CashierFraming f) const;
  CashierReply withFault(CashierFault f) const;

  // The reply to a request that decoded: `answer` resolved by the gateway, and the key
  // it switched to for a key reply.
  SimResponse render(const CashierCall& call, const platform::Value& resolvedAnswer,
                     const std::string& publicKeySent) const;
  // The reply to a request that did not: a framed protocol part alone, whose
  // "params" hold "error_code" and "error_msg" (the client finds no command in it).
  static SimResponse refusal(const CashierCall& call);
};

}  // namespace sim
