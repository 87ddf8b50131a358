// A cashier reply on arbitrary bytes: opening it under a fixed session key in every
// compression kind, then reading whatever command string it holds, never crashes;
// a result is always a dictionary and the parsed commands are always dictionaries
// with a command name. The first byte picks the compression kind.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/FuzzTarget.h"
#include "orvipay/cashier/APayCommandParser.h"
#include "orvipay/cashier/APayReplyOpener.h"
#include "platform/security/crypto.h"

using platform::Value;
namespace Crypto = platform::Crypto;

namespace {

constexpr const char* kSessionKey = "0123456789abcdefghijklmn";

void checkCommand(const Value& command) {
  if (command.isNone()) return;
  if (!command.isDictionary() || command["command"].stringValue().empty()) std::abort();
}

}  // namespace

CORV_FUZZ_TARGET(cashier_reply) {
  if (size == 0) return 0;
  const int zipType = data[0] % 3;
  platform::ByteView body(data + 1, size - 1);

  orvipay::APayReplyOpener::Opened opened = orvipay::APayReplyOpener::processRepData(
      body, zipType, kSessionKey,
      [](platform::ByteView sealed, std::string_view key) {
        return Crypto::decrypt(Crypto::Cipher::TripleDES, key, sealed).value();
      },
      [](const std::string&) {});
  if (opened.source == orvipay::APayReplyOpener::Opened::Nothing && !opened.result.isNone()) std::abort();
  if (opened.source != orvipay::APayReplyOpener::Opened::Nothing && !opened.result.isDictionary()) std::abort();

  orvipay::APayCommandParser parser("https://apps.example/wallet", [](const std::string&, const std::string&) {});
  // The command string of the opened answer, and the raw bytes read as one.
  checkCommand(parser.analyseJSCommand(opened.result["form"]["onload"]["name"].stringValue()));
  std::string_view text(reinterpret_cast<const char*>(body.data()), body.size());
  checkCommand(parser.analyseJSCommand(text));
  checkCommand(parser.processJSCommand(text));
  return 0;
}
