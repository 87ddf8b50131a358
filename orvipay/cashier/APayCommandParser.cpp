/*
 * Splits the gateway's command text at ";" and turns each recognised command into a dictionary by
 * cutting it at the single quotes. processJSCommand() only parses, while analyseJSCommand() also
 * acts: it calls the update handler and picks the one command to return. A command with the wrong
 * number of quoted arguments yields none and leaves the earlier result in place.
 */
#include "orvipay/cashier/APayCommandParser.h"

#include <utility>
#include <vector>

#include "orvipay/tools/MMPTools.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Strings.h"

namespace orvipay {

namespace {

using platform::Value;

// The "ap_h5_options" of an openweb command: Base64 of a JSON object, else none.
Value h5Options(const std::string& piece) {
  std::optional<platform::Bytes> json = platform::base64Decode(piece);
  if (!json) return {};
  return MMPTools::dictFromData(Value(std::move(*json)));
}

}  // namespace

APayCommandParser::APayCommandParser(std::string appStoreURL, UpdateTid updateTid)
    : appStoreURL_(std::move(appStoreURL)), updateTid_(std::move(updateTid)) {}

Value APayCommandParser::processJSCommand(std::string_view command) const {
  const std::vector<std::string> pieces = platform::componentsSeparatedByString(command, "'");
  const std::size_t count = pieces.size();
  if (command.starts_with("js://update")) {
    if (count != 7) return {};
    // The first quoted argument, pieces[1], is not used.
    return Value{{"command", "update_tid"}, {"tid", pieces[3]}, {"client_key", pieces[5]}};
  }
  if (command.starts_with("js://wappay")) {
    if (count == 5) return Value{{"command", "wappay"}, {"url", pieces[1]}, {"params", pieces[3]}};
    if (count == 3) return Value{{"command", "wappay"}, {"url", pieces[1]}};
    return {};
  }
  if (command.starts_with("js://confirm")) {
    if (count != 13) return {};
    return Value{{"command", "confirm"},
                 {"confirm_param", Value{{"title", pieces[1]},
                                         {"message", pieces[3]},
                                         {"ok", pieces[5]},
                                         {"cancel", pieces[7]},
                                         {"ok_action", pieces[9]},
                                         {"cancel_action", pieces[11]}}}};
  }
  if (command.starts_with("js://exit")) return Value{{"command", "exit"}};
  if (command.starts_with("js://download")) {
    const std::vector<std::string> parts = platform::componentsSeparatedByString(command, "(");
    std::string url = appStoreURL_;
    if (parts.size() == 2) url = parts[1].substr(0, parts[1].find(')'));
    return Value{{"command", "download"}, {"url", url}};
  }
  if (command.starts_with("loc:openweb")) {
    if (count < 2) return {};
    Value result{{"command", "h5pay"}, {"url", pieces[1]}};
    // Title and options are optional, so the thresholds are 4 and 6 pieces rather than an exact
    // count.
    if (count >= 4) {
      Value params{{"title", pieces[3]}};
      // Options that do not decode are left out rather than stood in for.
      if (count >= 6)
        if (Value options = h5Options(pieces[5]); options.isDictionary()) params.set("ap_h5_options", options);
      result.set("params", params);
    }
    return result;
  }
  return {};
}

Value APayCommandParser::analyseJSCommand(std::string_view commands) const {
  Value result;
  // The split comes before any quote is looked at, so a ";" inside a quoted argument also ends the
  // command.
  for (const std::string& text : platform::componentsSeparatedByString(commands, ";")) {
    Value command = processJSCommand(text);
    const std::string name = command["command"].stringValue();
    if (name == "update_tid") {
      if (updateTid_) updateTid_(command["tid"].stringValue(), command["client_key"].stringValue());
    } else if (name == "wappay" || name == "h5pay") {
      result = command;
    } else if (name == "confirm") {
      Value param = command["confirm_param"];
      // The two button actions are commands themselves and are replaced by their dictionaries
      // here. One that does not parse keeps its text.
      for (const char* action : {"ok_action", "cancel_action"}) {
        Value parsed = processJSCommand(param[action].stringValue());
        if (parsed.isDictionary()) param.set(action, parsed);
      }
      result = Value{{"command", "confirm"}, {"confirm_param", param}};
    }
  }
  return result;
}

}  // namespace orvipay
