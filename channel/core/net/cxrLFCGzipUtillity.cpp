#include "channel/core/net/cxrLFCGzipUtillity.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

#include "platform/foundation/Log.h"
#include "platform/security/Gzip.h"

namespace channel {

namespace {

constexpr const char* kCxrLFCGzipUtillityTag = "WCSDK";
constexpr const char* kGzipName = "+[cxrLFCGzipUtillity gzipData:]";
constexpr const char* kUncompressName = "+[cxrLFCGzipUtillity uncompressZippedData:]";

std::string zlibMessage(const z_stream& zs) { return zs.msg ? zs.msg : "(null)"; }

}  // namespace

std::string cxrLFCGzipUtillity::errorText(int zlibCode, bool duringCompression) {
  switch (zlibCode) {
    case Z_VERSION_ERROR: return "The version of zlib.h and the version of the library linked do not match.";
    case Z_BUF_ERROR:
      if (duringCompression) return "Ran out of output buffer for writing compressed bytes.";
      break;
    case Z_MEM_ERROR:
      return duringCompression ? "Memory could not be allocated for processing." : "Insufficient memory.";
    case Z_DATA_ERROR:
      if (duringCompression) return "The deflate data was invalid or incomplete.";
      break;
    case Z_STREAM_ERROR:
      return duringCompression ? "The stream state was inconsistent (e.g., next_in or next_out was NULL)."
                               : "Invalid parameter passed in to function.";
    case Z_ERRNO:
      if (duringCompression) return "Error occured while reading file.";
      break;
    default: break;
  }
  return "Unknown error code.";
}

std::optional<platform::Bytes> cxrLFCGzipUtillity::gzipData(platform::ByteView data) {
  if (data.empty()) {
    platform::log(kCxrLFCGzipUtillityTag,
                  std::string(kGzipName) + ": Error: Can't compress an empty or nil NSData object");
    return std::nullopt;
  }
  // zlib takes its input length as a 32-bit count; cutting it would send a stream that
  // silently lacks the rest of the body.
  if (data.size() > UINT_MAX) {
    platform::log(kCxrLFCGzipUtillityTag, std::string(kGzipName) + ": Error: input of " + std::to_string(data.size()) +
                                              " bytes is beyond what one deflate call takes");
    return std::nullopt;
  }
  platform::ZlibStream stream = platform::ZlibStream::deflater(Z_DEFAULT_COMPRESSION, 31);
  if (!stream) {
    const int rc = stream.initCode();
    const char* message = stream.initMessage();
    platform::log(kCxrLFCGzipUtillityTag, "initError的值 = " + std::to_string(rc) + " --- " + kGzipName +
                                              ":deflateInit2() Error: \"" + errorText(rc, false) + "\" Message: \"" +
                                              (message ? message : "(null)") + "\"");
    return std::nullopt;
  }
  z_stream& zs = *stream.get();
  zs.next_in = const_cast<Bytef*>(data.data());
  zs.avail_in = static_cast<uInt>(data.size());
  int rc = Z_OK;
  // The one buffer the stream gets: what does not fit is a failure, not a longer buffer.
  platform::Bytes out(static_cast<std::size_t>(static_cast<double>(data.size()) * 1.01 + 21));
  do {
    zs.next_out = out.data() + zs.total_out;
    zs.avail_out = static_cast<uInt>(std::min<std::size_t>(out.size() - zs.total_out, UINT_MAX));
    rc = deflate(&zs, Z_FINISH);
  } while (rc == Z_OK);
  if (rc != Z_STREAM_END) {
    platform::log(kCxrLFCGzipUtillityTag, std::string(kGzipName) + ": zlib error while attempting compression: \"" +
                                              errorText(rc, true) + "\" Message: \"" + zlibMessage(zs) + "\"");
    return std::nullopt;
  }
  out.resize(zs.total_out);
  return out;
}

std::optional<platform::Bytes> cxrLFCGzipUtillity::uncompressZippedData(platform::ByteView data, std::size_t limit) {
  if (data.empty()) return platform::Bytes{};
  if (data.size() > UINT_MAX) return std::nullopt;
  const std::size_t half = data.size() / 2;
  const std::size_t cap = limit == SIZE_MAX ? SIZE_MAX : limit + 1;
  platform::ZlibStream stream = platform::ZlibStream::inflater(47);
  if (!stream) return std::nullopt;
  z_stream& zs = *stream.get();
  zs.next_in = const_cast<Bytef*>(data.data());
  zs.avail_in = static_cast<uInt>(data.size());

  platform::Bytes out(std::min(data.size() + half, cap));
  bool done = false;
  bool tooLong = false;
  for (;;) {
    if (zs.total_out >= out.size()) {
      if (out.size() >= cap) {
        tooLong = true;
        break;
      }
      out.resize(std::min(out.size() + half, cap));
    }
    zs.next_out = out.data() + zs.total_out;
    zs.avail_out = static_cast<uInt>(std::min<std::size_t>(out.size() - zs.total_out, UINT_MAX));
    int rc = inflate(&zs, Z_SYNC_FLUSH);
    if (rc == Z_STREAM_END) {
      done = true;
      break;
    }
    if (rc != Z_OK) break;
  }
  const std::size_t produced = zs.total_out;
  if (tooLong || produced > limit) {
    platform::log(kCxrLFCGzipUtillityTag, std::string(kUncompressName) + ": Error: the inflated reply passes " +
                                              std::to_string(limit) + " bytes");
    return std::nullopt;
  }
  if (!done) return std::nullopt;
  out.resize(produced);
  return out;
}

}  // namespace channel
