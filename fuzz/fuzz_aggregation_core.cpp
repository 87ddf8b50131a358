// What the aggregation core decodes from outside: server replies (JSON objects and the
// server list's array), the channel configuration file (a property list or an archive
// under DES), and the DES texts of its helpers. No crash; a reply read as a dictionary
// or array is one; decoded settings are a dictionary; and whatever the helpers seal
// they open again to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "aggregation/core/Extend.h"
#include "aggregation/core/TesselChannelConfig.h"
#include "fuzz/FuzzTarget.h"
#include "platform/foundation/Log.h"

using aggregation::Extend;

CORV_FUZZ_TARGET(aggregation_core) {
  platform::LogCapture quiet;  // parse errors are logged; keep them off the fuzzer's output
  const platform::Bytes bytes(data, data + size);
  const std::string text(bytes.begin(), bytes.end());

  std::optional<platform::Value> dict = Extend::dictionaryFromJsonData(bytes);
  if (dict && !dict->isDictionary()) std::abort();
  std::optional<platform::Value> list = Extend::arrayFromJsonData(bytes);
  if (list && !list->isArray()) std::abort();
  if (dict && list) std::abort();

  if (!aggregation::decodeTesselChannelConfig(bytes).isDictionary()) std::abort();

  // The first byte picks a key length, the rest is the key text and the message.
  const std::size_t keyLength = size == 0 ? 0 : std::min<std::size_t>(data[0] % 12, size - 1);
  const std::string key = size == 0 ? std::string() : text.substr(1, keyLength);
  const std::string message = size == 0 ? std::string() : text.substr(1 + keyLength);
  (void)Extend::DES128DecryptBase64StrWithKey(message, key);
  (void)Extend::urlDecodeFromBase64StrOfDes128Decryptt(message, key);
  (void)aggregation::DES128DecryptData(platform::toBytes(message), key);

  std::optional<platform::Bytes> sealed = Extend::des128Encryptt(platform::toBytes(message), key);
  if (!sealed || sealed->size() % 8 != 0) std::abort();
  // The decryptions read the key as ASCII only.
  bool ascii = true;
  for (char c : key.substr(0, key.find('\0'))) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii && Extend::des128Decryptt(*sealed, key) != platform::toBytes(message)) std::abort();
  return 0;
}
