// The simulated channel server's request decoder on arbitrary bytes, with the build's
// key table: no crash and no runaway memory, as a coded body and, gzipped first, as the
// framed text inside one (which mutated gzip streams seldom reach). What decodes is an
// object; it comes back unchanged through the server's own reply coder, through the
// client's request coder (Base64 in CR LF lines) read by the server, and through the
// server's reply coder read by the client.
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "channel/core/net/DecodeGzipBase64.h"
#include "fuzz/FuzzTarget.h"
#include "platform/foundation/Log.h"
#include "platform/security/Gzip.h"
#include "sim/channel/ChannelCodec.h"

using platform::Value;

namespace {

const sim::ChannelCodec& codec() {
  // The build copies the table beside the executable.
  static const sim::ChannelCodec instance = [] {
    auto dir = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "channel_codec_bundle";
    auto keys = sim::ChannelCodec::loadKeyTable(dir / "WCCodecKeys.plist");
    if (!keys) std::abort();
    return sim::ChannelCodec(*keys);
  }();
  return instance;
}

void checkCodedBody(const platform::Bytes& body) {
  auto decoded = codec().decode(body);
  if (!decoded) return;
  const Value& v = *decoded;
  if (!v.isDictionary()) std::abort();
  // Numbers beyond a double's range do not come back as themselves; nothing else may change.
  if (Value::fromJSON(v.toJSON()).valueOr({}) != v) return;
  auto again = codec().decode(codec().encode(v));
  if (!again || *again != v) std::abort();
  if (auto request = channel::DecodeGzipBase64::codingJSON(v, codec().keys())) {
    auto read = codec().decode(*request);
    if (!read || *read != v) std::abort();
  }
  if (channel::DecodeGzipBase64::decodingJSON(codec().encode(v), codec().keys()) != v) std::abort();
}

}  // namespace

CORV_FUZZ_TARGET(sim_channel_codec) {
  static platform::LogCapture quiet;  // the client's coder logs what it refuses
  platform::Bytes input(data, data + size);
  checkCodedBody(input);
  if (auto packed = platform::Gzip::compress(input)) checkCodedBody(*packed);
  return 0;
}
