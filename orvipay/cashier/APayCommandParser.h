// APayCommandParser: the cashier's command language. The gateway's command string
// holds commands separated by ";"; each is recognised by its prefix ("js://update",
// "js://wappay", "js://confirm", "js://exit", "js://download", "loc:openweb") and its
// arguments are the pieces between "'" quotes. analyseJSCommand applies the commands
// in order: terminal-id updates go to the update handler at once, and the last
// "wappay", "h5pay" (openweb) or "confirm" command becomes the result for the routing.
// Text from the server that does not fit a form is skipped, never half-read.
// Stateless apart from its settings; thread-safe.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace orvipay {

class APayCommandParser {
 public:
  using UpdateTid = std::function<void(const std::string& tid, const std::string& clientKey)>;

  // appStoreURL: where "js://download" without a usable address leads.
  explicit APayCommandParser(std::string appStoreURL, UpdateTid updateTid = {});

  // The result dictionary of a command string; none when no command set one.
  platform::Value analyseJSCommand(std::string_view commands) const;
  // One command's dictionary ({"command": ..., arguments}); none when it does not parse.
  platform::Value processJSCommand(std::string_view command) const;

 private:
  std::string appStoreURL_;
  UpdateTid updateTid_;
};

}  // namespace orvipay
