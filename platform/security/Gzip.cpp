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

std::string zlibReason(const char* what, int rc, const char* message) {
  std::string text = std::string(what) + ": ";
  text += message ? message : zError(rc);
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

struct ZlibStream::Slot {
  explicit Slot(bool deflates) : deflating(deflates) {}
  Slot(const Slot&) = delete;
  Slot& operator=(const Slot&) = delete;
  ~Slot() { end(); }
  void end() {
    if (!ready) return;
    deflating ? deflateEnd(&zs) : inflateEnd(&zs);
    ready = false;
  }
  // A reset leaves the buffers of the last use named in the stream: a caller that feeds
  // its input only when avail_in is 0 would read the rest of someone else's bytes.
  z_stream* lend() {
    zs.next_in = nullptr;
    zs.avail_in = 0;
    zs.next_out = nullptr;
    zs.avail_out = 0;
    busy = true;
    return &zs;
  }

  z_stream zs{};
  const bool deflating;
  bool ready = false;  // zs is set up
  bool busy = false;   // a lease holds zs
  int level = 0;       // what a deflater was set up with
  int windowBits = 0;
};

namespace {

thread_local ZlibStream::Slot threadDeflateSlot(true);
thread_local ZlibStream::Slot threadInflateSlot(false);

}  // namespace

ZlibStream ZlibStream::owned(bool deflating, const std::function<int(z_stream_s*)>& init) {
  auto* own = new z_stream{};
  int rc = init(own);
  if (rc != Z_OK) {
    const char* message = own->msg;
    delete own;
    return ZlibStream(rc, message);
  }
  return ZlibStream(own, nullptr, deflating);
}

ZlibStream ZlibStream::deflater(int level, int windowBits) {
  ZlibStream::Slot& slot = threadDeflateSlot;
  if (slot.busy) {
    return owned(true,
                 [&](z_stream* zs) { return deflateInit2(zs, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY); });
  }
  // deflateReset keeps the level and window bits the stream was set up with.
  if (slot.ready && (slot.level != level || slot.windowBits != windowBits || deflateReset(&slot.zs) != Z_OK))
    slot.end();
  if (!slot.ready) {
    slot.zs = z_stream{};
    int rc = deflateInit2(&slot.zs, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    if (rc != Z_OK) return ZlibStream(rc, slot.zs.msg);
    slot.ready = true;
    slot.level = level;
    slot.windowBits = windowBits;
  }
  return ZlibStream(slot.lend(), &slot, true);
}

ZlibStream ZlibStream::inflater(int windowBits) {
  ZlibStream::Slot& slot = threadInflateSlot;
  if (slot.busy) return owned(false, [&](z_stream* zs) { return inflateInit2(zs, windowBits); });
  // inflateReset2 changes the window bits in place, keeping the window when its size stays.
  if (slot.ready && inflateReset2(&slot.zs, windowBits) != Z_OK) slot.end();
  if (!slot.ready) {
    slot.zs = z_stream{};
    int rc = inflateInit2(&slot.zs, windowBits);
    if (rc != Z_OK) return ZlibStream(rc, slot.zs.msg);
    slot.ready = true;
  }
  return ZlibStream(slot.lend(), &slot, false);
}

ZlibStream::ZlibStream(ZlibStream&& other) noexcept
    : stream_(other.stream_),
      slot_(other.slot_),
      deflating_(other.deflating_),
      initCode_(other.initCode_),
      initMessage_(other.initMessage_) {
  other.stream_ = nullptr;
  other.slot_ = nullptr;
}

ZlibStream::~ZlibStream() {
  if (!stream_) return;
  if (slot_) {
    slot_->busy = false;
    return;
  }
  deflating_ ? deflateEnd(stream_) : inflateEnd(stream_);
  delete stream_;
}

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

Result<Bytes> Gzip::compress(ByteView data, const CompressOptions& options, ZlibFailure* zlib) {
  const Format format = options.format;
  int windowBits = format == Format::AutoDetect ? static_cast<int>(Format::Gzip) : static_cast<int>(format);
  ZlibStream stream = ZlibStream::deflater(options.level, windowBits);
  if (!stream) {
    if (zlib) *zlib = ZlibFailure{stream.initCode(), stream.initMessage(), true};
    return codecError(ErrorCode::BadArgument,
                      zlibReason("deflate: cannot start", stream.initCode(), stream.initMessage()));
  }
  z_stream& zs = *stream.get();
  int rc = Z_OK;

  const bool fixed = options.fixedCapacity != 0;
  Bytes out(fixed ? options.fixedCapacity : deflateBound(&zs, data.size()));
  const std::uint8_t* in = data.data();
  std::size_t inLeft = data.size();
  std::size_t produced = 0;
  for (;;) {
    feedInput(zs, in, inLeft);
    // A full fixed buffer goes to zlib as it is, which answers with its buffer error.
    if (produced == out.size() && !fixed) out.resize(out.size() * 2);
    zs.next_out = out.data() + produced;
    zs.avail_out = static_cast<uInt>(std::min(out.size() - produced, kSlice));
    std::size_t room = zs.avail_out;
    rc = deflate(&zs, inLeft == 0 ? Z_FINISH : Z_NO_FLUSH);
    produced += room - zs.avail_out;
    if (rc == Z_STREAM_END) break;
    if (rc == Z_OK || (rc == Z_BUF_ERROR && !fixed)) continue;
    if (zlib) *zlib = ZlibFailure{rc, zs.msg, false};
    if (rc == Z_BUF_ERROR)
      return codecError(ErrorCode::TooLarge,
                        "deflate: the stream outgrows its buffer of " + std::to_string(out.size()) + " bytes");
    return codecError(ErrorCode::Failed, zlibReason("deflate", rc, zs.msg));
  }
  out.resize(produced);
  return out;
}

Result<Bytes> Gzip::inflate(ByteView data, Format format, std::size_t maxOutput) {
  if (data.empty()) return codecError(ErrorCode::Malformed, "inflate: no data");
  ZlibStream stream = ZlibStream::inflater(static_cast<int>(format));
  if (!stream)
    return codecError(ErrorCode::BadArgument,
                      zlibReason("inflate: cannot start", stream.initCode(), stream.initMessage()));
  z_stream& zs = *stream.get();
  int rc = Z_OK;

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
      failure = codecError(ErrorCode::Malformed, zlibReason("inflate: damaged stream", rc, zs.msg));
      break;
    }
    // Z_OK or Z_BUF_ERROR: more output room helps; with no input left the stream is cut short.
    if (zs.avail_in == 0 && inLeft == 0 && zs.avail_out > 0) {
      failure = codecError(ErrorCode::Malformed, "inflate: truncated stream");
      break;
    }
  }
  if (failure) return *failure;
  if (produced > maxOutput) return tooLarge(maxOutput);
  out.resize(produced);
  return out;
}

}  // namespace platform
