// CashierCall: one request of the cashier protocol as the simulated gateway opened
// it, and the reply that went back. decode() reads the body as the client frames it:
//   "%05d" | protocol JSON (plain) | "%05d" | RSA block of the 24-character session
//   key under the gateway's public key | "%05d" | 3DES-EDE3 ECB / PKCS#7 block of the
//   parameter part under the session key
// where the parameter part is gzip-compressed when the request says "Osp-Gzip: true"
// ("false": plain). On the gateway path it is the parameter JSON, whose "action"
// names the request kind and must agree with the protocol JSON; on the log path it is
// a diagnostics record's text. Anything else, and a gateway request without the
// cashier's "Operation-Type", is a refusal naming the first thing that is wrong.
// Plain data, safe to copy across threads.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"
#include "sim/harness/SimExchange.h"

namespace sim {

// Main: a pay or auth request ("cashier"/"main"); Tid: the terminal-id request
// ("cashier"/"gentid"); Info: the settings request ("sdkConfig"/"obtain"); Log: an
// upload to the log path.
enum class CashierKind { Unknown, Main, Tid, Info, Log };
enum class CashierEndpoint { Gateway, Log };  // "/mgw.htm", "/sdklog.do"

struct CashierCall {
  static constexpr const char* kOperationType = "orvipay.osp.cashier.dispatch.bytes";
  static constexpr std::size_t kSessionKeySize = 24;

  SimRequest request;  // as received
  CashierEndpoint endpoint = CashierEndpoint::Gateway;
  CashierKind kind = CashierKind::Unknown;
  bool gzipped = false;          // the request said "Osp-Gzip: true"
  std::string protocolText;      // the protocol JSON as sent
  platform::Value protocol;      // and parsed
  std::string rsaBlock;          // as sent
  std::string sessionKey;        // what the RSA block opened to
  std::string sealed;            // the 3DES block as sent
  std::string params;            // the parameter part, opened and inflated
  platform::Value paramsValue;   // the parameter JSON parsed (gateway path only)
  std::optional<std::string> refusal;  // why the request could not be read; none for a good one

  platform::Value answer;        // the answer object that went back sealed (none when there was none)
  std::string publicKeySent;     // the new public key a key reply carried
  SimResponse reply;             // what the gateway answered

  static CashierCall decode(const SimRequest& request, CashierEndpoint endpoint, std::string_view privateKeyPem);

  // A member of the parameter JSON; none when absent.
  const platform::Value& param(std::string_view key) const { return paramsValue[key]; }
};

const char* cashierKindName(CashierKind kind);

}  // namespace sim
