// Gzip: deflate and inflate on zlib in the stream formats the client meets: gzip
// (window bits 31), zlib (15), raw deflate (-15), and, for inflating, automatic
// detection of a gzip or zlib header (47). Inflating stops at a size limit, so a small
// hostile input cannot exhaust memory, and malformed or truncated input is a failed
// result with zlib's reason. Thread-safe: each thread compresses and inflates on
// streams of its own (ZlibStream below), so calls on different threads share nothing.
#pragma once

#include <cstddef>
#include <functional>

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"
#include "platform/security/ByteView.h"

struct z_stream_s;

namespace platform {

// The calling thread's zlib stream, set up once and reset (deflateReset / inflateReset2)
// for each use: a deflater holds about 270 KB of state, which, allocated and freed per
// call, the allocator hands back to the kernel and faults in again every time. A lease
// is one operation on one thread; the holder runs deflate or inflate on get() and never
// ends the stream. A lease taken while the thread's stream is still out (a nested call)
// gets a stream of its own, ended with the lease. A deflater keeps its level and window
// bits; asking for others sets the thread's stream up again with them.
class ZlibStream {
 public:
  // The deflate method, memory level 8 and the default strategy.
  static ZlibStream deflater(int level, int windowBits);
  // Any window bits inflateInit2 takes (8..15, -8..-15, +16 gzip, +32 auto-detect).
  static ZlibStream inflater(int windowBits);

  ZlibStream(ZlibStream&& other) noexcept;
  ZlibStream& operator=(ZlibStream&&) = delete;
  ZlibStream(const ZlibStream&) = delete;
  ~ZlibStream();

  // The stream, fresh as after deflateInit2 / inflateInit2; nullptr when zlib could
  // not set it up (initCode() and initMessage() then say why).
  z_stream_s* get() const { return stream_; }
  explicit operator bool() const { return stream_ != nullptr; }
  int initCode() const { return initCode_; }
  // zlib's message for a failed set-up, or nullptr when it gave none.
  const char* initMessage() const { return initMessage_; }

  struct Slot;  // a thread's kept stream

 private:
  // A stream of the lease's own, set up by `init`: for a call made while the thread's is out.
  static ZlibStream owned(bool deflating, const std::function<int(z_stream_s*)>& init);
  ZlibStream(z_stream_s* stream, Slot* slot, bool deflating) : stream_(stream), slot_(slot), deflating_(deflating) {}
  ZlibStream(int code, const char* message) : initCode_(code), initMessage_(message) {}

  z_stream_s* stream_ = nullptr;
  Slot* slot_ = nullptr;  // the thread's slot it came from, or nullptr when owned
  bool deflating_ = false;
  int initCode_ = 0;
  const char* initMessage_ = nullptr;
};

class Gzip {
 public:
  // The values are zlib's window-bits arguments.
  enum class Format { Gzip = 31, Zlib = 15, Raw = -15, AutoDetect = 47 };

  static constexpr int kDefaultLevel = -1;                            // zlib's default (6)
  static constexpr std::size_t kDefaultLimit = std::size_t{64} << 20;  // inflated bytes

  struct CompressOptions {
    Format format = Format::Gzip;  // AutoDetect compresses as gzip
    int level = kDefaultLevel;
    // Non-zero: the stream is written into one buffer of this many bytes that is never
    // grown, so a stream that does not fit fails (zlib's buffer error, TooLarge) instead
    // of taking more room. Zero: the buffer grows as the stream needs.
    std::size_t fixedCapacity = 0;
  };

  // zlib's own answer behind a failed compress, for callers that report in zlib's terms.
  struct ZlibFailure {
    int code = 0;                   // zlib's return code
    const char* message = nullptr;  // zlib's message (a static text), or nullptr when it gave none
    bool duringSetUp = false;       // deflateInit2 refused, not deflate
  };

  // Deflate method, memory level 8, default strategy. An empty input gives a valid
  // stream holding nothing. On failure `zlib`, when given, receives zlib's answer.
  static Result<Bytes> compress(ByteView data, const CompressOptions& options, ZlibFailure* zlib = nullptr);
  static Result<Bytes> compress(ByteView data, Format format = Format::Gzip, int level = kDefaultLevel) {
    return compress(data, CompressOptions{format, level});
  }

  // Inflates one stream; bytes after its end are ignored. Empty input, truncation,
  // a damaged stream or a result longer than maxOutput give a failure.
  static Result<Bytes> inflate(ByteView data, Format format = Format::AutoDetect,
                               std::size_t maxOutput = kDefaultLimit);
};

}  // namespace platform
