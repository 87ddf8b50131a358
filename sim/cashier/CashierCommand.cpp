/*
 * Builds command texts by plain concatenation: most go through one helper that quotes and joins
 * the arguments without escaping them, while exit and download are written out directly because
 * they carry no quotes.
 */
#include "sim/cashier/CashierCommand.h"

#include <initializer_list>

#include "platform/foundation/Base64.h"

namespace sim {

namespace {

// The arguments a and b under the name n give n('a','b'); an empty argument keeps its place as ''.
std::string call(std::string_view name, std::initializer_list<std::string_view> args) {
  std::string out(name);
  out += '(';
  bool first = true;
  for (auto arg : args) {
    if (!first) out += ',';
    first = false;
    out += '\'';
    out += arg;
    out += '\'';
  }
  out += ')';
  return out;
}

}  // namespace

std::string CashierCommand::update(std::string_view tid, std::string_view clientKey) {
  return call("js://update", {"tid", tid, clientKey});
}

std::string CashierCommand::wappay(std::string_view url) { return call("js://wappay", {url}); }

std::string CashierCommand::wappay(std::string_view url, std::string_view params) {
  return call("js://wappay", {url, params});
}

std::string CashierCommand::openweb(std::string_view url) { return call("loc:openweb", {url}); }

std::string CashierCommand::openweb(std::string_view url, std::string_view title) {
  return call("loc:openweb", {url, title});
}

std::string CashierCommand::openweb(std::string_view url, std::string_view title, const platform::Value& options) {
  // Base64 contains neither "'" nor ";", so the options may hold both without breaking the
  // command.
  return call("loc:openweb", {url, title, platform::base64Encode(options.toJSON())});
}

std::string CashierCommand::confirm(const CashierConfirm& c) {
  // The arguments are positional: both captions come before both actions.
  return call("js://confirm", {c.title, c.message, c.ok, c.cancel, c.okAction, c.cancelAction});
}

std::string CashierCommand::exit() { return "js://exit()"; }

std::string CashierCommand::download(std::string_view url) { return "js://download(" + std::string(url) + ")"; }

std::string CashierCommand::download() { return "js://download"; }

}  // namespace sim
