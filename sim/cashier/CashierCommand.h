// CashierCommand: command texts of the cashier's command language, as the gateway
// writes them into an answer's "form"."onload"."name" (several joined by ";").
// Arguments stand in single quotes and the language has no escapes, so an argument
// holding "'" or ";" changes what the client reads; write such text by hand to send
// it on purpose. A confirm's actions are commands themselves and must be quote-free
// (exit, download). Stateless; thread-safe.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace sim {

struct CashierConfirm {
  std::string title;
  std::string message;
  std::string ok;
  std::string cancel;
  std::string okAction;      // e.g. CashierCommand::download(url)
  std::string cancelAction;  // e.g. CashierCommand::exit()
};

class CashierCommand {
 public:
  // js://update('tid','<tid>','<client key>'): the client stores the terminal id.
  static std::string update(std::string_view tid, std::string_view clientKey);
  // js://wappay('<url>'), or with the return-URL prefix js://wappay('<url>','<params>').
  static std::string wappay(std::string_view url);
  static std::string wappay(std::string_view url, std::string_view params);
  // loc:openweb('<url>'), with a page title, and with H5 options (sent as Base64 of
  // their compact JSON), e.g. {"method": "GET", "hosts": ["127.0.0.1"]}.
  static std::string openweb(std::string_view url);
  static std::string openweb(std::string_view url, std::string_view title);
  static std::string openweb(std::string_view url, std::string_view title, const platform::Value& options);
  static std::string confirm(const CashierConfirm& confirm);
  static std::string exit();  // js://exit()
  // js://download(<url>) without quotes; without a URL the client takes the wallet's
  // App Store address.
  static std::string download(std::string_view url);
  static std::string download();
};

}  // namespace sim
