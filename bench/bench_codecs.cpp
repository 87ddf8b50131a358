// The codec wrappers of platform/security and platform/foundation against the raw
// library calls on the same buffers: each pair differs only by the wrapper, so the
// ratio of their times is the wrapper's cost. The raw zlib and mbedTLS calls write
// into buffers allocated once, the strictest baseline; the plain Base64 loops make
// their result string each time, as any encoder that returns one must. The floors of
// the goals keep their zlib stream across calls (deflateReset / inflateReset); the
// block ciphers' floor sets its key every call, as a call that is given the key must.
#include <benchmark/benchmark.h>
#include <mbedtls/aes.h>
#include <mbedtls/base64.h>
#include <mbedtls/ctr_drbg.h>
#include <mbedtls/des.h>
#include <mbedtls/entropy.h>
#include <mbedtls/pk.h>
#include <mbedtls/rsa.h>
#include <zlib.h>

#include <cstring>
#include <string>

#include "platform/foundation/Base64.h"
#include "platform/security/Gzip.h"
#include "bench/CodecGoals.h"
#include "platform/security/crypto.h"

using namespace platform;

namespace {

// Reply-like JSON text with varying fields: compresses about 4 to 1, like the real bodies.
Bytes payload(std::size_t size) {
  std::string out;
  // A fixed seed makes the text the same in every run, so the benchmarks of one size all work on
  // equal bytes. The multiply wraps modulo 2^32 by unsigned arithmetic: the first step gives
  // 3554416254, hence id 16254 and name player54236.
  std::uint32_t x = 12345;
  while (out.size() < size) {
    x = x * 1103515245 + 12345;
    out += R"({"z":1,"b":"ok","c":{"id":)" + std::to_string(x % 100000) + R"(,"name":"player)" +
           std::to_string(x >> 16) + "\"}},";
  }
  // The loop stops only after a whole record, so this cuts the last one short to give exactly size
  // bytes. BM_InflateRaw and BM_InflateReusedStream rely on that when they size their output by
  // the benchmark's argument alone.
  out.resize(size);
  return toBytes(out);
}

// The raw cipher calls take a bare pointer and no length, so these texts must keep their exact
// sizes: 8 bytes for DES, 24 for three DES keys, 16 for AES-128. k3DesKey is also the plaintext
// that the RSA pair wraps.
const Bytes kDesKey = toBytes("8bytekey");
const Bytes k3DesKey = toBytes("24-byte-session-key!@#$%");
const Bytes kAesKey = toBytes("sixteen-byte-key");

// ---- gzip / inflate

void BM_GzipWrapper(benchmark::State& s) {
  Bytes in = payload(s.range(0));
  for (auto _ : s) benchmark::DoNotOptimize(Gzip::compress(in));
}

void BM_GzipRaw(benchmark::State& s) {
  Bytes in = payload(s.range(0));
  // Z_FINISH is called once, so the whole stream has to fit here; the spare 1024 bytes leave room
  // for the gzip header and trailer and for input that doesn't shrink.
  Bytes out(in.size() + 1024);
  for (auto _ : s) {
    z_stream zs{};
    // Window bits 31 are 15 for a 32 KB window plus 16 for gzip framing. Setting up and freeing
    // the stream inside the loop charges zlib's state allocation to each pass, which
    // BM_GzipReusedStream leaves out.
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    zs.next_in = in.data();
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    deflateEnd(&zs);
    benchmark::DoNotOptimize(out.data());
  }
}

// The floor: one stream for every call, reset in between.
void BM_GzipReusedStream(benchmark::State& s) {
  Bytes in = payload(s.range(0));
  Bytes out(in.size() + 1024);
  z_stream zs{};
  deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
  for (auto _ : s) {
    // The reset keeps the allocated state and the parameters from deflateInit2 but starts a new
    // stream. The four pointers and counts must still be set again, because deflate advances them
    // as it works.
    deflateReset(&zs);
    zs.next_in = in.data();
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    benchmark::DoNotOptimize(out.data());
  }
  deflateEnd(&zs);
}

void BM_InflateWrapper(benchmark::State& s) {
  Bytes packed = *Gzip::compress(payload(s.range(0)));
  for (auto _ : s) benchmark::DoNotOptimize(Gzip::inflate(packed));
}

void BM_InflateRaw(benchmark::State& s) {
  Bytes packed = *Gzip::compress(payload(s.range(0)));
  // The unpacked size is known beforehand: it is the argument given to payload, so one inflate
  // call with Z_FINISH can reach the end of the stream.
  Bytes out(s.range(0));
  for (auto _ : s) {
    z_stream zs{};
    // 47 is 15 window bits plus 32, which lets zlib detect a gzip or zlib header by itself.
    inflateInit2(&zs, 47);
    zs.next_in = packed.data();
    zs.avail_in = static_cast<uInt>(packed.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    inflate(&zs, Z_FINISH);
    inflateEnd(&zs);
    benchmark::DoNotOptimize(out.data());
  }
}

void BM_InflateReusedStream(benchmark::State& s) {
  Bytes packed = *Gzip::compress(payload(s.range(0)));
  Bytes out(s.range(0));
  z_stream zs{};
  inflateInit2(&zs, 47);
  for (auto _ : s) {
    // As on the deflate side, this keeps the allocated state and the header detection; without it
    // the second pass would meet a stream that has already ended.
    inflateReset(&zs);
    zs.next_in = packed.data();
    zs.avail_in = static_cast<uInt>(packed.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    inflate(&zs, Z_FINISH);
    benchmark::DoNotOptimize(out.data());
  }
  inflateEnd(&zs);
}

// ---- Base64

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

void BM_Base64EncodeWrapper(benchmark::State& s) {
  Bytes in = payload(s.range(0));
  for (auto _ : s) benchmark::DoNotOptimize(base64Encode(in));
}

void BM_Base64EncodePlainLoop(benchmark::State& s) {
  Bytes in = payload(s.range(0));
  for (auto _ : s) {
    // Rounds up to whole groups of three bytes, four characters each: 1024 bytes give 342 groups
    // and 1368 characters.
    std::string out((in.size() + 2) / 3 * 4, '\0');
    std::size_t o = 0, i = 0;
    for (; i + 3 <= in.size(); i += 3) {
      // Three bytes form one 24-bit number, read off six bits at a time from the top; the shifts
      // bind tighter than the mask. The payload opens with 7B 22 7A, which gives the indexes 30,
      // 50, 9 and 58, so "eyJ6".
      std::uint32_t n = in[i] << 16 | in[i + 1] << 8 | in[i + 2];
      out[o++] = kAlphabet[n >> 18 & 63];
      out[o++] = kAlphabet[n >> 12 & 63];
      out[o++] = kAlphabet[n >> 6 & 63];
      out[o++] = kAlphabet[n & 63];
    }
    // One or two bytes are left over. With two, the third character carries the last four bits;
    // with one it is padding as well. Both sizes used here leave one byte (1024 = 341 * 3 + 1), so
    // their text ends in "==".
    if (i < in.size()) {
      std::uint32_t n = in[i] << 16 | (i + 1 < in.size() ? in[i + 1] << 8 : 0);
      out[o++] = kAlphabet[n >> 18 & 63];
      out[o++] = kAlphabet[n >> 12 & 63];
      out[o++] = i + 1 < in.size() ? kAlphabet[n >> 6 & 63] : '=';
      out[o++] = '=';
    }
    benchmark::DoNotOptimize(out.data());
  }
}

void BM_Base64DecodeWrapper(benchmark::State& s) {
  std::string text = base64Encode(payload(s.range(0)));
  for (auto _ : s) benchmark::DoNotOptimize(base64Decode(text));
}

void BM_Base64DecodePlainLoop(benchmark::State& s) {
  std::string text = base64Encode(payload(s.range(0)));
  std::int8_t table[256];
  std::memset(table, -1, sizeof table);
  // Stops at 64 so that the terminating NUL of kAlphabet stays at -1 like every other character
  // outside the alphabet, "=" included.
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  for (auto _ : s) {
    // Room for full groups, so padded text gets one or two bytes too many: 1368 characters reserve
    // 1026 bytes while o ends at 1024. The decoded length is o, not out.size().
    Bytes out(text.size() / 4 * 3);
    std::size_t o = 0;
    for (std::size_t i = 0; i + 4 <= text.size(); i += 4) {
      auto at = [&](std::size_t k) { return table[static_cast<unsigned char>(text[i + k])]; };
      std::int32_t a = at(0), b = at(1), c = at(2), d = at(3);
      // The OR is negative if either value is -1, so one test covers both. Padding in the third or
      // fourth place ends the loop further down, after the bytes already complete have been
      // written.
      if ((a | b) < 0) break;
      // The cast drops bits above the low eight. For "ey", 30 << 2 is 120 and 50 >> 4 is 3, which
      // gives back 123, the opening brace.
      out[o++] = static_cast<std::uint8_t>(a << 2 | b >> 4);
      if (c < 0) break;
      out[o++] = static_cast<std::uint8_t>(b << 4 | c >> 2);
      if (d < 0) break;
      out[o++] = static_cast<std::uint8_t>(c << 6 | d);
    }
    benchmark::DoNotOptimize(o);
  }
}

// ---- block ciphers, ECB with PKCS#7 (as the aggregation protocol and payment envelope use them)

std::size_t padInto(const Bytes& in, Bytes& buf, std::size_t block) {
  // The pad is 1 to block bytes, never 0: input that already fills its blocks gets a whole extra
  // one, so 1024 bytes become 1032 with block 8 and 1040 with block 16. buf must therefore hold
  // in.size() + block bytes, as the raw benchmarks allocate it.
  std::size_t pad = block - in.size() % block;
  std::memcpy(buf.data(), in.data(), in.size());
  std::memset(buf.data() + in.size(), static_cast<int>(pad), pad);
  return in.size() + pad;
}

void BM_DesWrapper(benchmark::State& s) {
  Bytes in = payload(s.range(0));
  for (auto _ : s) benchmark::DoNotOptimize(Crypto::encrypt(Crypto::Cipher::DES, kDesKey, in));
}

void BM_DesRaw(benchmark::State& s) {
  Bytes in = payload(s.range(0));
  Bytes buf(in.size() + 8);
  for (auto _ : s) {
    mbedtls_des_context ctx;
    mbedtls_des_init(&ctx);
    mbedtls_des_setkey_enc(&ctx, kDesKey.data());
    // Padding belongs inside the loop because the cipher works in place: after a pass buf holds
    // ciphertext, and the plaintext has to be copied in again.
    std::size_t n = padInto(in, buf, 8);
    for (std::size_t i = 0; i < n; i += 8) mbedtls_des_crypt_ecb(&ctx, buf.data() + i, buf.data() + i);
    mbedtls_des_free(&ctx);
    benchmark::DoNotOptimize(buf.data());
  }
}

void BM_TripleDesWrapper(benchmark::State& s) {
  Bytes in = payload(s.range(0));
  for (auto _ : s) benchmark::DoNotOptimize(Crypto::encrypt(Crypto::Cipher::TripleDES, k3DesKey, in));
}

void BM_TripleDesRaw(benchmark::State& s) {
  Bytes in = payload(s.range(0));
  Bytes buf(in.size() + 8);
  for (auto _ : s) {
    mbedtls_des3_context ctx;
    mbedtls_des3_init(&ctx);
    // Reads 24 bytes as three separate DES keys of 8 bytes each.
    mbedtls_des3_set3key_enc(&ctx, k3DesKey.data());
    std::size_t n = padInto(in, buf, 8);
    for (std::size_t i = 0; i < n; i += 8) mbedtls_des3_crypt_ecb(&ctx, buf.data() + i, buf.data() + i);
    mbedtls_des3_free(&ctx);
    benchmark::DoNotOptimize(buf.data());
  }
}

void BM_AesWrapper(benchmark::State& s) {
  Bytes in = payload(s.range(0));
  for (auto _ : s) benchmark::DoNotOptimize(Crypto::encrypt(Crypto::Cipher::AES, kAesKey, in));
}

// Into one buffer kept across calls, as a caller that seals request after request does.
void BM_AesIntoKeptBuffer(benchmark::State& s) {
  Bytes in = payload(s.range(0));
  // Declared outside the loop so that its storage can carry over from one pass to the next, which
  // matches the raw loop's single buffer more closely than BM_AesWrapper does.
  Bytes out;
  for (auto _ : s) {
    benchmark::DoNotOptimize(Crypto::encryptInto(Crypto::Cipher::AES, kAesKey, in, out));
    benchmark::DoNotOptimize(out.data());
  }
}

void BM_AesRaw(benchmark::State& s) {
  Bytes in = payload(s.range(0));
  Bytes buf(in.size() + 16);
  for (auto _ : s) {
    mbedtls_aes_context ctx;
    mbedtls_aes_init(&ctx);
    // The key length is given in bits: 128 for the 16 bytes of kAesKey.
    mbedtls_aes_setkey_enc(&ctx, kAesKey.data(), 128);
    std::size_t n = padInto(in, buf, 16);
    for (std::size_t i = 0; i < n; i += 16)
      mbedtls_aes_crypt_ecb(&ctx, MBEDTLS_AES_ENCRYPT, buf.data() + i, buf.data() + i);
    mbedtls_aes_free(&ctx);
    benchmark::DoNotOptimize(buf.data());
  }
}

void BM_AesCbcWrapper(benchmark::State& s) {
  Bytes in = payload(s.range(0));
  Crypto::CipherOptions o{.mode = Crypto::CipherMode::CBC};
  for (auto _ : s) benchmark::DoNotOptimize(Crypto::encrypt(Crypto::Cipher::AES, kAesKey, in, o));
}

void BM_AesCbcRaw(benchmark::State& s) {
  Bytes in = payload(s.range(0));
  Bytes buf(in.size() + 16);
  for (auto _ : s) {
    mbedtls_aes_context ctx;
    mbedtls_aes_init(&ctx);
    mbedtls_aes_setkey_enc(&ctx, kAesKey.data(), 128);
    // mbedTLS overwrites the IV with the last ciphertext block, so it is zeroed anew on each pass;
    // declared outside the loop, it would chain one message into the next.
    unsigned char iv[16] = {};
    std::size_t n = padInto(in, buf, 16);
    mbedtls_aes_crypt_cbc(&ctx, MBEDTLS_AES_ENCRYPT, n, iv, buf.data(), buf.data());
    mbedtls_aes_free(&ctx);
    benchmark::DoNotOptimize(buf.data());
  }
}

// ---- RSA wrap of a 24-byte session key under a Base64 SubjectPublicKeyInfo

const std::string& publicKey() {
  // Made on first use and then shared, so both RSA benchmarks use the same key. They call this
  // before their loops, which keeps key generation out of the timing.
  static const std::string key = Crypto::generateRsaKeyPair(1024)->publicKeyBase64;
  return key;
}

void BM_RsaWrapWrapper(benchmark::State& s) {
  const std::string& key = publicKey();
  for (auto _ : s) benchmark::DoNotOptimize(Crypto::rsaEncrypt(key, k3DesKey));
}

void BM_RsaWrapRaw(benchmark::State& s) {
  const std::string& key = publicKey();
  mbedtls_entropy_context entropy;
  mbedtls_ctr_drbg_context drbg;
  mbedtls_entropy_init(&entropy);
  mbedtls_ctr_drbg_init(&drbg);
  // Seeded once, ahead of the timed loop. The generator keeps a pointer to entropy for later
  // reseeding, so entropy must outlive it; hence the order of the two frees at the end.
  mbedtls_ctr_drbg_seed(&drbg, mbedtls_entropy_func, &entropy, nullptr, 0);
  unsigned char der[1024];
  // An RSA result is as long as the modulus: 1024 bits are 128 bytes. A larger key in publicKey()
  // needs a larger buffer here.
  unsigned char out[128];
  for (auto _ : s) {
    std::size_t derLen = 0;
    mbedtls_base64_decode(der, sizeof der, &derLen, reinterpret_cast<const unsigned char*>(key.data()), key.size());
    mbedtls_pk_context pk;
    mbedtls_pk_init(&pk);
    mbedtls_pk_parse_public_key(&pk, der, derLen);
    // Borrowed from pk, which owns it: it must not be freed separately or used after
    // mbedtls_pk_free.
    mbedtls_rsa_context* rsa = mbedtls_pk_rsa(pk);
    // PKCS#1 v1.5 takes 11 bytes at least, so a 128-byte modulus carries up to 117; the 24-byte
    // session key leaves 101 bytes of random filler, drawn from drbg.
    mbedtls_rsa_set_padding(rsa, MBEDTLS_RSA_PKCS_V15, MBEDTLS_MD_NONE);
    mbedtls_rsa_pkcs1_encrypt(rsa, mbedtls_ctr_drbg_random, &drbg, MBEDTLS_RSA_PUBLIC, k3DesKey.size(),
                              k3DesKey.data(), out);
    mbedtls_pk_free(&pk);
    benchmark::DoNotOptimize(out);
  }
  mbedtls_ctr_drbg_free(&drbg);
  mbedtls_entropy_free(&entropy);
}

}  // namespace

// Begins with an arrow because it continues the expression BENCHMARK(...) opens. Each Arg is what
// s.range(0) returns and becomes the suffix of the benchmark's name, as in BM_GzipRaw/1024.
#define SIZES ->Arg(1024)->Arg(16384)
// A goal compares medians of several repetitions: the machine may be busy meanwhile.
#define GOAL_SIZES SIZES->Repetitions(9)->MinTime(0.1)->ReportAggregatesOnly(true)
BENCHMARK(BM_GzipWrapper) GOAL_SIZES;
BENCHMARK(BM_GzipRaw) SIZES;
BENCHMARK(BM_GzipReusedStream) GOAL_SIZES;
BENCHMARK(BM_InflateWrapper) SIZES;
BENCHMARK(BM_InflateRaw) SIZES;
BENCHMARK(BM_InflateReusedStream) SIZES;
BENCHMARK(BM_Base64EncodeWrapper) SIZES;
BENCHMARK(BM_Base64EncodePlainLoop) SIZES;
BENCHMARK(BM_Base64DecodeWrapper) SIZES;
BENCHMARK(BM_Base64DecodePlainLoop) SIZES;
BENCHMARK(BM_DesWrapper) SIZES;
BENCHMARK(BM_DesRaw) SIZES;
BENCHMARK(BM_TripleDesWrapper) SIZES;
BENCHMARK(BM_TripleDesRaw) SIZES;
BENCHMARK(BM_AesWrapper) SIZES;
BENCHMARK(BM_AesIntoKeptBuffer) GOAL_SIZES;
BENCHMARK(BM_AesRaw) GOAL_SIZES;
BENCHMARK(BM_AesCbcWrapper) SIZES;
BENCHMARK(BM_AesCbcRaw) SIZES;
// No sizes: the plaintext is always the 24-byte key, and neither function reads s.range(0).
BENCHMARK(BM_RsaWrapWrapper);
BENCHMARK(BM_RsaWrapRaw);

int main(int argc, char** argv) {
  // The goals find their benchmarks by name, function plus size, so renaming a function or
  // dropping Arg(1024) has to be matched here. The four named benchmarks are the ones registered
  // with GOAL_SIZES, which supplies the medians. The AES goal takes the kept-buffer variant, so
  // both of its sides write into storage held across passes.
  return codecgoals::runWithGoals(
      argc, argv,
      {
          {"gzip_1k_over_reused_stream", "BM_GzipWrapper/1024", "BM_GzipReusedStream/1024", 1.2},
          {"aes_ecb_1k_over_raw", "BM_AesIntoKeptBuffer/1024", "BM_AesRaw/1024", 1.05},
      });
}
