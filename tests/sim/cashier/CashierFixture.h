// The cashier side of the simulated gateway on loopback, and a client for it written
// from the protocol's own description, independent of the simulator's code: requests
// framed, compressed and sealed by hand ("%05d" fields, gzip, RSA PKCS#1 v1.5 of the
// session key, 3DES-EDE3 ECB / PKCS#7), replies opened and command strings read by the
// client's rules, so the tests show what a client would make of each reply.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpClient.h"
#include "platform/security/Gzip.h"
#include "platform/security/crypto.h"
#include "sim/cashier/CashierCommand.h"
#include "sim/cashier/MobileGatewaySim.h"
#include "tests/sim/SimTestSupport.h"
#include "tests/support/TestProcess.h"

namespace cashiertest {

using platform::Value;
namespace Crypto = platform::Crypto;

// The client draws session keys from this alphabet (it has no "x" and two "s").
constexpr const char* kSessionKeyAlphabet = "0123456789abcdefghijklmnopqrstuvwsyz";
constexpr const char* kOperationType = "orvipay.osp.cashier.dispatch.bytes";
constexpr const char* kAppStore = "<wallet App Store page>";

inline std::string lengthField(std::size_t n) {
  char field[16];
  std::snprintf(field, sizeof field, "%05zu", n);
  return field;
}

// kind: "pay", "auth", "tid" or "info".
inline Value protocolJSON(std::string_view kind) {
  return Value{{"data", Value{{"namespace", "vud.ivazov.mobilecashier"},
                              {"api_name", "zaz.izozud.ovora"},
                              {"api_version", kind == "info" ? "5.0.0" : "4.9.0"}}}};
}

inline Value actionOf(std::string_view kind) {
  if (kind == "tid") return Value{{"type", "cashier"}, {"method", "gentid"}};
  if (kind == "info") return Value{{"type", "sdkConfig"}, {"method", "obtain"}};
  return Value{{"type", "cashier"}, {"method", "main"}};
}

inline Value paramsJSON(std::string_view kind, std::string_view externalInfo = {}, std::string_view clientKey = "k2m9q7w4x1") {
  return Value{{"action", actionOf(kind)},
               {"external_info", externalInfo},
               {"user_agent", "Osp/15.5.7 (iOS 16.0;Darwin 14.0.0;zh_CN;http;375*667;16.0;wifi;-1;-1;1;"
                              "abc;def;ck;APPLE;iPhone14,2;00:00:00:00:00:00;-1;-1;sdk-ios-lite;v1;v2;;;sdid)"},
               {"app_key", "4841933671911477"},
               {"new_client_key", clientKey},
               {"ovdid", "0123456789abcdefABCDEF01"},
               {"pa", "(com.corv.test;1)"}};
}

inline Value logProtocolJSON() {
  return Value{{"data", Value{{"api_name", "/sdk/log"}, {"api_version", "1.0.0"}, {"params", Value{{"log_v", "1.0"}}}}}};
}

struct Sealing {
  std::string sessionKey = Crypto::randomText(24, kSessionKeyAlphabet);
  bool gzip = true;
  std::string publicKey;  // the gateway's current key when empty
};

inline std::string sealedPart(std::string_view params, const Sealing& how, const std::string& publicKey) {
  std::string part(params);
  if (how.gzip) part = platform::toString(*platform::Gzip::compress(params));
  auto rsa = Crypto::rsaEncrypt(publicKey, how.sessionKey);
  auto des = Crypto::encrypt(Crypto::Cipher::TripleDES, how.sessionKey, part);
  EXPECT_TRUE(rsa.ok() && des.ok());
  return lengthField(rsa->size()) + platform::toString(*rsa) + lengthField(des->size()) + platform::toString(*des);
}

inline std::string frame(std::string_view protocol, std::string_view sealed) {
  return lengthField(protocol.size()) + std::string(protocol) + std::string(sealed);
}

// What the client makes of a reply body, by its rules: nothing, {"public_key": ...},
// the opened answer, or the protocol JSON itself when there is no valid sealed part.
inline std::optional<Value> openReply(const platform::HttpResponse& response, const std::string& sessionKey) {
  const std::string body = response.bodyText();
  if (body.empty()) return std::nullopt;
  auto keyReply = [](const Value& v) -> std::optional<Value> {
    const Value& key = v["data"]["params"]["public_key"];
    if (key.isNone()) return std::nullopt;
    return Value{{"public_key", key}};
  };
  auto header = response.headers.get("osp-gzip");
  if (!header) {
    auto json = Value::fromJSON(body);
    if (!json) return std::nullopt;
    if (auto key = keyReply(*json)) return key;
    const Value& params = (*json)["data"]["params"];
    return params.isNone() ? std::nullopt : std::optional<Value>(params);
  }
  bool gzip = Value(*header).boolValue();
  auto digits = [&](std::size_t at) -> std::optional<std::size_t> {
    if (body.size() < at + 5) return std::nullopt;
    std::size_t n = 0;
    for (char c : body.substr(at, 5)) {
      if (c < '0' || c > '9') return std::nullopt;
      n = n * 10 + static_cast<std::size_t>(c - '0');
    }
    return n;
  };
  auto l1 = digits(0);
  if (!l1 || *l1 < 1 || body.size() < *l1 + 5) return std::nullopt;
  auto protocol = Value::fromJSON(body.substr(5, *l1));
  if (protocol)
    if (auto key = keyReply(*protocol)) return key;
  auto l2 = digits(*l1 + 5);
  if (l2 && *l2 >= 1 && body.size() >= *l1 + 10 + *l2) {
    auto opened = Crypto::decrypt(Crypto::Cipher::TripleDES, sessionKey, body.substr(*l1 + 10, *l2));
    if (!opened || opened->empty()) return std::nullopt;
    platform::Bytes plain = *opened;
    if (gzip) {
      auto inflated = platform::Gzip::inflate(plain);
      if (!inflated || inflated->empty()) return std::nullopt;
      plain = *inflated;
    }
    return Value::fromJSON(platform::toString(plain)).value();
  }
  return std::move(protocol).value();
}

// The client's reading of one command: its prefixes and piece counts.
inline Value readCommand(const std::string& command) {
  auto pieces = platform::componentsSeparatedByString(command, "'");
  std::size_t n = pieces.size();
  auto at = [&](std::size_t i) { return Value(pieces[i]); };
  if (command.starts_with("js://update"))
    return n == 7 ? Value{{"command", "update_tid"}, {"tid", at(3)}, {"client_key", at(5)}} : Value();
  if (command.starts_with("js://wappay")) {
    if (n == 5) return Value{{"command", "wappay"}, {"url", at(1)}, {"params", at(3)}};
    if (n == 3) return Value{{"command", "wappay"}, {"url", at(1)}};
    return Value();
  }
  if (command.starts_with("js://confirm")) {
    if (n != 13) return Value();
    return Value{{"command", "confirm"},
                 {"confirm_param", Value{{"title", at(1)}, {"message", at(3)}, {"ok", at(5)}, {"cancel", at(7)},
                                         {"ok_action", at(9)}, {"cancel_action", at(11)}}}};
  }
  if (command.starts_with("js://exit")) return Value{{"command", "exit"}};
  if (command.starts_with("js://download")) {
    auto parts = platform::componentsSeparatedByString(command, "(");
    std::string url = parts.size() == 2 ? parts[1].substr(0, parts[1].find(')')) : kAppStore;
    return Value{{"command", "download"}, {"url", url}};
  }
  if (command.starts_with("loc:openweb")) {
    if (n < 2) return Value();
    Value out{{"command", "h5pay"}, {"url", at(1)}};
    if (n >= 4) out.set("params", Value{{"title", at(3)}});
    if (n >= 6) {
      auto json = platform::base64Decode(pieces[5]);
      Value options = json ? Value::fromJSON(platform::toString(*json)).valueOr(Value()) : Value();
      Value params = out["params"];
      params.set("ap_h5_options", options);
      out.set("params", params);
    }
    return out;
  }
  return Value();
}

struct ReadCommands {
  Value result;  // none when no command set one
  Value savedTid;  // the last update_tid, none without one
};

// The client's reading of an answer's command string: commands in order, the last
// that sets a result wins.
inline ReadCommands readCommands(const std::string& text) {
  ReadCommands out;
  for (const auto& command : platform::componentsSeparatedByString(text, ";")) {
    Value d = readCommand(command);
    std::string name = d["command"].stringValue();
    if (name == "update_tid") out.savedTid = d;
    if (name == "wappay" || name == "h5pay") out.result = d;
    if (name == "confirm") {
      Value param = d["confirm_param"];
      for (const char* action : {"ok_action", "cancel_action"}) {
        Value parsed = readCommand(param[action].stringValue());
        if (!parsed.isNone()) param.set(action, parsed);
      }
      out.result = Value{{"command", "confirm"}, {"confirm_param", param}};
    }
  }
  return out;
}

class CashierFixture : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(gateway.start()); }

  platform::HttpResult post(const std::string& path, const std::string& body, const platform::HttpHeaders& headers) {
    platform::HttpRequest request("POST", gateway.url(path));
    request.headers = headers;
    request.body = platform::toBytes(body);
    request.timeout = platform::seconds(10);
    request.handleCookies = false;
    return simtest::sendAndWait(std::move(request));
  }

  // The headers of a cashier request (log requests carry only "Osp-Gzip").
  static platform::HttpHeaders cashierHeaders(bool gzip) {
    return {{"Content-Type", "application/octet-stream"}, {"Osp-Param", ""}, {"Operation-Type", kOperationType},
            {"Osp-Gzip", gzip ? "true" : "false"},        {"AppId", "TEST"}, {"Version", "2.0"}};
  }

  struct Sent {
    platform::HttpResult result;
    std::string sessionKey;
    // What the client makes of the reply.
    std::optional<Value> opened() const { return openReply(result.response, sessionKey); }
  };

  // A cashier request of the kind, sealed by hand.
  Sent send(std::string_view kind, std::string_view externalInfo = {}, Sealing how = {}) {
    if (how.publicKey.empty()) how.publicKey = gateway.cashier().publicKey();
    std::string body = frame(protocolJSON(kind).toJSON(), sealedPart(paramsJSON(kind, externalInfo).toJSON(), how, how.publicKey));
    return {post(sim::GatewaySim::kPath, body, cashierHeaders(how.gzip)), how.sessionKey};
  }

  Sent sendLog(std::string_view record, Sealing how = {}) {
    if (how.publicKey.empty()) how.publicKey = gateway.cashier().publicKey();
    std::string body = frame(logProtocolJSON().toJSON(), sealedPart(record, how, how.publicKey));
    platform::HttpHeaders headers{{"Content-Type", "application/octet-stream"}, {"Osp-Gzip", how.gzip ? "true" : "false"}};
    return {post(sim::MobileGatewaySim::kLogPath, body, headers), how.sessionKey};
  }

  corvtest::TestProcess app;
  sim::MobileGatewaySim gateway;
};

}  // namespace cashiertest
