#include "platform/security/Gzip.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <string>

namespace platform {

namespace {

// zlib counts in uInt; larger buffers are fed in slices of this size.
constexpr std::size_t kSlice = UINT_MAX;

std::string zlibReason(const char* what, int rc, const z_stream& zs) {
  std::string text = std::string(what) + ": ";
  text += zs.msg ? zs.msg : zError(rc);
  return text;
}

// The size a gzip trailer claims (the input length mod 2^32), when it is believable
// enough to size the output buffer by. It is only a hint: the stream decides.
std::size_t gzipSizeHint(ByteView data, Gzip::Format format, std::size_t cap) {
  if (format == Gzip::Format::Zlib || format == Gzip::Format::Raw) return 0;
  if (data.size() < 18 || data.data()[0] != 0x1f || data.data()[1] != 0x8b) return 0;
  const std::uint8_t* t = data.end() - 4;
  std::size_t claimed = t[0] | t[1] << 8 | t[2] << 16 | static_cast<std::size_t>(t[3]) << 24;
  // Deflate cannot expand more than about 1032 to 1.
  if (claimed == 0 || claimed > cap || claimed / 1032 > data.size()) return 0;
  return claimed;
}

}  // namespace

namespace {

// zlib counts in 32-bit units: the input goes in by slices once the last one is used up.
void feedInput(z_stream& zs, const std::uint8_t*& in, std::size_t& inLeft) {
  if (zs.avail_in != 0 || inLeft == 0) return;
  std::size_t take = std::min(inLeft, kSlice);
  zs.next_in = const_cast<Bytef*>(in);
  zs.avail_in = static_cast<uInt>(take);
  in += take;
  inLeft -= take;
}

Error tooLarge(std::size_t maxOutput) {
  return codecError(ErrorCode::TooLarge,
                    "inflate: output exceeds the limit of " + std::to_string(maxOutput) + " bytes");
}

}  // namespace

Result<Bytes> Gzip::compress(ByteView data, Format format, int level) {
  int windowBits = format == Format::AutoDetect ? static_cast<int>(Format::Gzip) : static_cast<int>(format);
  z_stream zs{};
  int rc = deflateInit2(&zs, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
  if (rc != Z_OK) return codecError(ErrorCode::BadArgument, zlibReason("deflate: cannot start", rc, zs));

  Bytes out(deflateBound(&zs, data.size()));
  const std::uint8_t* in = data.data();
  std::size_t inLeft = data.size();
  std::size_t produced = 0;
  for (;;) {
    feedInput(zs, in, inLeft);
    if (produced == out.size()) out.resize(out.size() * 2);
    zs.next_out = out.data() + produced;
    zs.avail_out = static_cast<uInt>(std::min(out.size() - produced, kSlice));
    std::size_t room = zs.avail_out;
    rc = deflate(&zs, inLeft == 0 ? Z_FINISH : Z_NO_FLUSH);
    produced += room - zs.avail_out;
    if (rc == Z_STREAM_END) break;
    if (rc != Z_OK && rc != Z_BUF_ERROR) {
      Error error = codecError(ErrorCode::Failed, zlibReason("deflate", rc, zs));
      deflateEnd(&zs);
      return error;
    }
  }
  deflateEnd(&zs);
  out.resize(produced);
  return out;
}

Result<Bytes> Gzip::inflate(ByteView data, Format format, std::size_t maxOutput) {
  if (data.empty()) return codecError(ErrorCode::Malformed, "inflate: no data");
  z_stream zs{};
  int rc = inflateInit2(&zs, static_cast<int>(format));
  if (rc != Z_OK) return codecError(ErrorCode::BadArgument, zlibReason("inflate: cannot start", rc, zs));

  // One byte past the limit is room enough to notice a stream that goes over it.
  const std::size_t cap = maxOutput == SIZE_MAX ? SIZE_MAX : maxOutput + 1;
  std::size_t start = gzipSizeHint(data, format, maxOutput);
  if (start == 0) start = std::min(cap, std::max<std::size_t>(data.size() * 4, 256));
  else start = std::min(cap, start + 1);
  Bytes out(start);

  const std::uint8_t* in = data.data();
  std::size_t inLeft = data.size();
  std::size_t produced = 0;
  std::optional<Error> failure;
  for (;;) {
    feedInput(zs, in, inLeft);
    if (produced == out.size()) {
      if (out.size() >= cap) {
        failure = tooLarge(maxOutput);
        break;
      }
      out.resize(std::min(cap, std::max<std::size_t>(out.size() * 2, 256)));
    }
    zs.next_out = out.data() + produced;
    zs.avail_out = static_cast<uInt>(std::min(out.size() - produced, kSlice));
    std::size_t room = zs.avail_out;
    rc = ::inflate(&zs, Z_NO_FLUSH);
    produced += room - zs.avail_out;
    if (rc == Z_STREAM_END) break;
    if (rc == Z_NEED_DICT) {
      failure = codecError(ErrorCode::Unsupported, "inflate: the stream needs a preset dictionary");
      break;
    }
    if (rc == Z_DATA_ERROR || rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR) {
      failure = codecError(ErrorCode::Malformed, zlibReason("inflate: damaged stream", rc, zs));
      break;
    }
    // Z_OK or Z_BUF_ERROR: more output room helps; with no input left the stream is cut short.
    if (zs.avail_in == 0 && inLeft == 0 && zs.avail_out > 0) {
      failure = codecError(ErrorCode::Malformed, "inflate: truncated stream");
      break;
    }
  }
  inflateEnd(&zs);
  if (failure) return *failure;
  if (produced > maxOutput) return tooLarge(maxOutput);
  out.resize(produced);
  return out;
}

}  // namespace platform
