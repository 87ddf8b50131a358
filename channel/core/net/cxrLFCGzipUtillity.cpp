/*
 * Packs and unpacks body bytes through platform::Gzip and turns zlib's failures into log lines.
 * The two directions share no state: gzipData works with one output buffer of fixed size, while
 * uncompressZippedData lets the output grow up to a limit. Both answer an optional, and errorText
 * supplies the wording for compression failures.
 */
#include "channel/core/net/cxrLFCGzipUtillity.h"

#include <zlib.h>

#include "channel/core/VorlixLog.h"
#include "platform/security/Gzip.h"

namespace channel {

namespace {

constexpr const char* kGzipName = "+[cxrLFCGzipUtillity gzipData:]";
constexpr const char* kUncompressName = "+[cxrLFCGzipUtillity uncompressZippedData:]";

}  // namespace

// The same code reads differently by phase: Z_MEM_ERROR is "Insufficient memory." during set-up
// but "Memory could not be allocated for processing." while compressing. Codes with no wording for
// the phase, such as Z_BUF_ERROR during set-up, break out to the last return.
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
  // Empty input is refused here, whereas uncompressZippedData accepts it.
  if (data.empty()) {
    vorlixLog(std::string(kGzipName) + ": Error: Can't compress an empty or nil NSData object");
    return std::nullopt;
  }
  // The capacity set below drops its fraction: 150 input bytes give 151.5 + 21 = 172.5, so 172
  // bytes, and 10 input bytes give 31. The constant part leaves small inputs room for the gzip
  // header and trailer.
  platform::Gzip::CompressOptions options;
  options.format = platform::Gzip::Format::Gzip;
  options.level = Z_DEFAULT_COMPRESSION;
  // The one buffer the stream gets: what does not fit is a failure, not a longer buffer.
  options.fixedCapacity = static_cast<std::size_t>(static_cast<double>(data.size()) * 1.01 + 21);
  platform::Gzip::ZlibFailure zlib;
  platform::Result<platform::Bytes> packed = platform::Gzip::compress(data, options, &zlib);
  if (packed.ok()) return *std::move(packed);
  // The message pointer can be null, and building a std::string from a null pointer is undefined.
  const std::string message = zlib.message ? zlib.message : "(null)";
  // The phase picks both the log format and the matching errorText wording, so the flag passed in
  // each branch must agree with it.
  if (zlib.duringSetUp) {
    vorlixLog("initError的值 = " + std::to_string(zlib.code) + " --- " + kGzipName + ":deflateInit2() Error: \"" +
              errorText(zlib.code, false) + "\" Message: \"" + message + "\"");
  } else {
    vorlixLog(std::string(kGzipName) + ": zlib error while attempting compression: \"" + errorText(zlib.code, true) +
              "\" Message: \"" + message + "\"");
  }
  return std::nullopt;
}

std::optional<platform::Bytes> cxrLFCGzipUtillity::uncompressZippedData(platform::ByteView data, std::size_t limit) {
  // The optional holds an empty value here, so callers can tell an empty body from a damaged one.
  if (data.empty()) return platform::Bytes{};
  platform::Result<platform::Bytes> inflated = platform::Gzip::inflate(data, platform::Gzip::Format::AutoDetect, limit);
  if (inflated.ok()) return *std::move(inflated);
  // Only passing the limit is logged here; with the default the line names 67108864 bytes.
  if (inflated.error().code == static_cast<int>(platform::ErrorCode::TooLarge)) {
    vorlixLog(std::string(kUncompressName) + ": Error: the inflated reply passes " + std::to_string(limit) +
              " bytes");
  }
  return std::nullopt;
}

}  // namespace channel
