// ChannelCodec: the channel server's side of the coded body. A coded body is the gzip
// stream of "x" + decimal numbers joined by "_" + "y"; number i is the UTF-16 code of
// character i of a Base64 text plus the code of key-table entry i mod 64. The client
// breaks its Base64 into 64-character lines ending in CR LF (the breaks are shifted and
// counted like any character), so requests are read with or without them; replies are
// written without line breaks, as the client's strict decoder requires. Immutable after
// construction; thread-safe.
#pragma once

#include <array>
#include <filesystem>
#include <string>

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"

namespace sim {

class ChannelCodec {
 public:
  static constexpr std::size_t kKeyCount = 64;
  using KeyTable = std::array<char16_t, kKeyCount>;

  explicit ChannelCodec(KeyTable keys) : keys_(keys) {}

  // The table shared with the client: "resources/WCCodecKeys.plist" among the
  // simulators' resources, an array of 64 strings of one UTF-16 unit each.
  static platform::Result<KeyTable> loadKeyTable();
  static platform::Result<KeyTable> loadKeyTable(const std::filesystem::path& plist);

  // The JSON object a client's request body carries; the error says which layer failed.
  platform::Result<platform::Value> decode(const platform::Bytes& body) const;
  platform::Result<platform::Value> decode(const std::string& body) const {
    return decode(platform::Bytes(body.begin(), body.end()));
  }
  // The coded reply body of a JSON value.
  platform::Bytes encode(const platform::Value& reply) const;
  // The steps between the Base64 text and the gzip input, for tests and scripted bodies.
  std::string frame(const std::string& base64) const;

  const KeyTable& keys() const { return keys_; }

 private:
  KeyTable keys_;
};

}  // namespace sim
