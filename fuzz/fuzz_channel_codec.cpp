// The channel server's reply decoder on arbitrary bytes, with the build's key table: no
// crash and no runaway memory; what decodes is an object or an array, and it survives
// being sent again in the server's form (one-line Base64, shifted, framed, gzipped)
// and decoded a second time unchanged. The request coder also gets every
// decoded object, and must code it or refuse it cleanly.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "channel/core/net/DecodeGzipBase64.h"
#include "fuzz/FuzzTarget.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/security/Gzip.h"

using channel::DecodeGzipBase64;
using platform::Value;

namespace {

const DecodeGzipBase64::KeyTable& keys() {
  // The build copies the table beside the executable.
  static const DecodeGzipBase64::KeyTable table = [] {
    auto dir = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "channel_codec_bundle";
    auto list = platform::PropertyList::readFile(dir / "WCCodecKeys.plist");
    auto parsed = list ? DecodeGzipBase64::keyTableFromList(*list) : std::nullopt;
    if (!parsed) std::abort();
    return *parsed;
  }();
  return table;
}

platform::Bytes serverForm(const std::string& json) {
  std::string base64 = platform::base64Encode(json);
  std::string text = "x";
  for (std::size_t i = 0; i < base64.size(); ++i) {
    if (i) text += "_";
    text += std::to_string(static_cast<unsigned char>(base64[i]) + keys()[i % 64]);
  }
  text += "y";
  auto packed = platform::Gzip::compress(text);
  if (!packed) std::abort();
  return *packed;
}

}  // namespace

CORV_FUZZ_TARGET(channel_codec) {
  static platform::LogCapture quiet;  // the decoder logs what it refuses
  Value v = DecodeGzipBase64::decodingJSON(platform::ByteView(data, size), keys());
  if (v.isNone()) return 0;
  if (!v.isDictionary() && !v.isArray()) std::abort();
  std::string json = v.toJSON();
  // Numbers beyond a double's range do not come back as themselves; nothing else may change.
  if (Value::fromJSON(json).valueOr({}) == v && DecodeGzipBase64::decodingJSON(serverForm(json), keys()) != v)
    std::abort();
  if (v.isDictionary()) (void)DecodeGzipBase64::codingJSON(v, keys());
  return 0;
}
