/*
 * Checks how one cashier command becomes a dictionary and how a string of several is reduced to a
 * single result. The first test feeds single commands to processJSCommand; the second feeds
 * semicolon-separated strings to analyseJSCommand and also records what reaches the update
 * callback. Expected results are compared as whole Values, so an extra or missing key fails, and a
 * none Value means there is nothing to route.
 */
#include "orvipay/cashier/APayCommandParser.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Base64.h"

using namespace orvipay;

namespace {

using platform::Value;

// The parser falls back to this URL when a download command has no argument or one it cannot read,
// such as ((a)(b)).
constexpr const char* kAppStore = "https://apps.example/wallet";

// Builds the third piece of openweb. Given an array it yields valid Base64 of valid JSON, so only
// the check for an object can turn it down.
std::string base64Json(const Value& v) { return platform::base64Encode(platform::toBytes(v.toJSON())); }

// The number of pieces decides whether a command is accepted: update takes three, wappay one or
// two, confirm six. With any other count in the table the result is none, as for
// wappay('a','b','c'). A download without its closing bracket is still read, while a leading space
// spoils the command.
TEST(APayCommandParserTest, EveryCommandFormAndItsPieceCounts) {
  const Value options{{"method", "GET"}, {"hosts", Value::array({"127.0.0.1"})}};
  const std::string encodedOptions = base64Json(options);
  const std::vector<std::pair<std::string, Value>> cases = {
      {"js://update('tid','T-9','ck12345678')", Value{{"command", "update_tid"}, {"tid", "T-9"}, {"client_key", "ck12345678"}}},
      {"js://update('T-9','ck12345678')", Value()},
      {"js://wappay('https://h5/pay')", Value{{"command", "wappay"}, {"url", "https://h5/pay"}}},
      {"js://wappay('https://h5/pay','https://h5/return')",
       Value{{"command", "wappay"}, {"url", "https://h5/pay"}, {"params", "https://h5/return"}}},
      {"js://wappay('a','b','c')", Value()},
      {"js://wappay()", Value()},
      {"js://confirm('T','M','OK','No','js://exit()','js://download(https://d)')",
       Value{{"command", "confirm"},
             {"confirm_param", Value{{"title", "T"}, {"message", "M"}, {"ok", "OK"}, {"cancel", "No"},
                                     {"ok_action", "js://exit()"}, {"cancel_action", "js://download(https://d)"}}}}},
      {"js://confirm('T','M','OK','No','x')", Value()},
      {"js://exit()", Value{{"command", "exit"}}},
      {"js://exit", Value{{"command", "exit"}}},
      {"js://download(https://d/app)", Value{{"command", "download"}, {"url", "https://d/app"}}},
      {"js://download(https://d/app", Value{{"command", "download"}, {"url", "https://d/app"}}},
      {"js://download", Value{{"command", "download"}, {"url", kAppStore}}},
      {"js://download((a)(b))", Value{{"command", "download"}, {"url", kAppStore}}},
      {"loc:openweb('https://h5/c')", Value{{"command", "h5pay"}, {"url", "https://h5/c"}}},
      {"loc:openweb('https://h5/c','收银台')",
       Value{{"command", "h5pay"}, {"url", "https://h5/c"}, {"params", Value{{"title", "收银台"}}}}},
      {"loc:openweb('https://h5/c','收银台','" + encodedOptions + "')",
       Value{{"command", "h5pay"},
             {"url", "https://h5/c"},
             {"params", Value{{"title", "收银台"}, {"ap_h5_options", options}}}}},
      // Options that are not Base64 of a JSON object are left out.
      {"loc:openweb('https://h5/c','T','%%not base64%%')",
       Value{{"command", "h5pay"}, {"url", "https://h5/c"}, {"params", Value{{"title", "T"}}}}},
      {"loc:openweb('https://h5/c','T','" + base64Json(Value::array({1, 2})) + "')",
       Value{{"command", "h5pay"}, {"url", "https://h5/c"}, {"params", Value{{"title", "T"}}}}},
      {"loc:openweb", Value()},
      {"js://pay('x')", Value()},
      {"", Value()},
      {" js://exit()", Value()},
  };
  // There is no update callback here, so update is judged by its returned dictionary alone.
  APayCommandParser parser(kAppStore);
  for (const auto& [command, expected] : cases) EXPECT_EQ(parser.processJSCommand(command), expected) << command;
}

TEST(APayCommandParserTest, CommandStringsAppliedInOrder) {
  struct Case {
    std::string text;
    Value result;
    std::vector<std::pair<std::string, std::string>> updates = {};
  };
  // The last wappay or openweb wins: openweb('b'), wappay('a'), exit() gives wappay with url a,
  // since exit changes nothing. Exit and download on their own give none. In confirm, an action
  // that parses is replaced by its dictionary, whereas processJSCommand leaves it as text; one
  // that does not parse stays text.
  const std::vector<Case> cases = {
      {"js://update('tid','T-1','ck12345678');loc:openweb('https://h5/c','T')",
       Value{{"command", "h5pay"}, {"url", "https://h5/c"}, {"params", Value{{"title", "T"}}}},
       {{"T-1", "ck12345678"}}},
      {"js://exit()", Value(), {}},
      {"js://download(https://d)", Value(), {}},
      {"js://wappay('a');loc:openweb('b')", Value{{"command", "h5pay"}, {"url", "b"}}, {}},
      {"loc:openweb('b');js://wappay('a');js://exit()", Value{{"command", "wappay"}, {"url", "a"}}, {}},
      {"js://confirm('T','M','OK','No','js://exit()','js://nothing')",
       Value{{"command", "confirm"},
             {"confirm_param", Value{{"title", "T"}, {"message", "M"}, {"ok", "OK"}, {"cancel", "No"},
                                     {"ok_action", Value{{"command", "exit"}}}, {"cancel_action", "js://nothing"}}}}},
      {";;garbage;'';js://update('tid','T-2','k')", Value(), {{"T-2", "k"}}},
      {"", Value(), {}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::string, std::string>> updates;
    // Each case gets its own parser and list, so no update carries over into the next comparison.
    APayCommandParser parser(kAppStore, [&](const std::string& tid, const std::string& key) {
      updates.emplace_back(tid, key);
    });
    EXPECT_EQ(parser.analyseJSCommand(c.text), c.result) << c.text;
    EXPECT_EQ(updates, c.updates) << c.text;
  }
}

}  // namespace
