// Sealing and opening a cashier request's parameters through the payment SDK
// (gzip, then APaySecurity's envelope; the reply side APaySecurity's 3DES opening,
// then gunzip) against the raw zlib and mbedTLS calls on the same bytes. The raw
// path keeps its contexts and buffers across iterations, the strictest baseline; the
// SDK path reads the gateway's key from the keychain store on every sealing, as a key
// rotation must be seen by the next request (a key already parsed is not parsed again).
// The goal is one request sealed and one reply opened, 1 KB each, through the SDK.
#include <benchmark/benchmark.h>
#include <mbedtls/ctr_drbg.h>
#include <mbedtls/des.h>
#include <mbedtls/entropy.h>
#include <mbedtls/pk.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchApp.h"
#include "bench/CodecGoals.h"
#include "orvipay/security/APaySecurity.h"
#include "orvipay/support/APayBuildConfig.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Process.h"
#include "platform/security/Gzip.h"
#include "platform/security/crypto.h"

using platform::Bytes;

namespace {

// Must hold at least 24 bytes: the mbedTLS three-key setup below takes a bare pointer and reads
// exactly that many.
const std::string kSessionKey = "k3m9q0wz7a1b2c4d5e6f8g0h";

// Cashier parameter JSON: the action, a signed order string and the device fields.
Bytes cashierParams(std::size_t size) {
  std::string out = R"({"action":{"type":"cashier","method":"main"},"external_info":")";
  // A fixed seed gives the same bytes on every run, so the SDK and raw benchmarks compress and
  // encrypt identical input. The 32-bit arithmetic wraps, which is well defined for unsigned
  // values.
  std::uint32_t x = 2024;
  while (out.size() < size) {
    x = x * 1103515245 + 12345;
    out += "partner=\\\"P4410" + std::to_string(x % 1000000) + "\\\"&out_trade_no=\\\"T" + std::to_string(x >> 8) +
           "\\\"&subject=\\\"gold " + std::to_string(x % 977) + "\\\"&total_fee=\\\"" + std::to_string(x % 500) +
           ".00\\\"&sign=\\\"" + platform::base64Encode(platform::Crypto::sha256(std::to_string(x))) + "\\\"&";
  }
  // The loop leaves at least size bytes, so cutting to size - 2 and adding the two closing
  // characters gives exactly size: for 1024, 1022 plus 2. The reply buffers in the raw benchmarks
  // count on that exact length.
  out.resize(size - 2);
  out += "\"}";
  return platform::toBytes(out);
}

// The app the SDK path runs in: a temporary device root and a bundle holding the
// build's orvipay.plist.
BenchApp& app() {
  // Built on the first call and kept until the program ends, so the setup happens once, before the
  // timed loop of whichever benchmark asks first.
  static BenchApp a("envelope", {"orvipay.plist"}, true);
  return a;
}

// ---- the raw calls

struct RawCrypto {
  // Seeding the generator and expanding the keys happen here, outside the timed loops. There are
  // two 3DES contexts because the direction is fixed by the key schedule: mbedtls_des3_crypt_ecb
  // takes no mode argument.
  RawCrypto() {
    mbedtls_entropy_init(&entropy);
    mbedtls_ctr_drbg_init(&drbg);
    mbedtls_ctr_drbg_seed(&drbg, mbedtls_entropy_func, &entropy, nullptr, 0);
    mbedtls_des3_init(&enc);
    mbedtls_des3_init(&dec);
    auto key = reinterpret_cast<const unsigned char*>(kSessionKey.data());
    mbedtls_des3_set3key_enc(&enc, key);
    mbedtls_des3_set3key_dec(&dec, key);
  }
  ~RawCrypto() {
    mbedtls_des3_free(&enc);
    mbedtls_des3_free(&dec);
    // The generator holds a pointer to the entropy context, so it is freed first. For the same
    // reason the struct must stay where it was built and not be copied.
    mbedtls_ctr_drbg_free(&drbg);
    mbedtls_entropy_free(&entropy);
  }
  mbedtls_entropy_context entropy;
  mbedtls_ctr_drbg_context drbg;
  mbedtls_des3_context enc, dec;
};

std::size_t rawGzip(const Bytes& in, Bytes& out) {
  z_stream zs{};
  // 31 is the 15-bit window plus 16, which asks zlib for a gzip header and trailer. The single
  // Z_FINISH call below needs an output buffer with room for the whole result; out keeps its size,
  // and the caller must use the returned length.
  deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
  zs.next_in = const_cast<Bytef*>(in.data());
  zs.avail_in = static_cast<uInt>(in.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  std::size_t n = zs.total_out;
  deflateEnd(&zs);
  return n;
}

std::size_t rawGunzip(const unsigned char* in, std::size_t size, Bytes& out) {
  z_stream zs{};
  // 47 is the 15-bit window plus 32, which lets zlib detect a gzip or zlib header by itself.
  inflateInit2(&zs, 47);
  zs.next_in = const_cast<Bytef*>(in);
  zs.avail_in = static_cast<uInt>(size);
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  inflate(&zs, Z_FINISH);
  std::size_t n = zs.total_out;
  inflateEnd(&zs);
  return n;
}

// 3DES-ECB with PKCS#7 padding into out; gives the block length.
std::size_t rawSeal3Des(mbedtls_des3_context& ctx, const unsigned char* in, std::size_t size, unsigned char* out) {
  // Padding is always added: 13 bytes become 16, while 16 become 24 with a last block made only of
  // padding. The output buffer therefore needs up to 8 bytes more than the input.
  std::size_t padded = (size / 8 + 1) * 8;
  unsigned char last[8];
  std::size_t whole = size / 8 * 8;
  for (std::size_t i = 0; i < whole; i += 8) mbedtls_des3_crypt_ecb(&ctx, in + i, out + i);
  // The block is filled with the pad value first and the leftover input is then copied over its
  // start. For 13 bytes it is filled with 3s, and the 5 leftover bytes leave three of them at the
  // end.
  std::memset(last, static_cast<int>(padded - size), sizeof last);
  std::memcpy(last, in + whole, size - whole);
  mbedtls_des3_crypt_ecb(&ctx, last, out + whole);
  return padded;
}

// Gives the plain length by subtracting the last byte, which is the pad count: 16 bytes ending in
// 3 give 13. The size must be a non-zero multiple of 8, and out needs room for all of it, padding
// included.
std::size_t rawOpen3Des(mbedtls_des3_context& ctx, const unsigned char* in, std::size_t size, unsigned char* out) {
  for (std::size_t i = 0; i < size; i += 8) mbedtls_des3_crypt_ecb(&ctx, in + i, out + i);
  return size - out[size - 1];
}

// ---- sealing

void BM_SealAPaySecurity(benchmark::State& s) {
  platform::Process::Scope scope(*app().process);
  Bytes params = cashierParams(static_cast<std::size_t>(s.range(0)));
  orvipay::APaySecurity& security = orvipay::APaySecurity::sharedSecurity();
  for (auto _ : s) {
    auto zipped = platform::Gzip::compress(params);
    auto envelope = security.encryptData(*zipped, kSessionKey);
    if (!envelope) s.SkipWithError("sealing failed");
    benchmark::DoNotOptimize(envelope);
  }
}

void BM_SealRaw(benchmark::State& s) {
  platform::Process::Scope scope(*app().process);
  Bytes params = cashierParams(static_cast<std::size_t>(s.range(0)));
  std::string keyText = orvipay::APayBuildConfig::current().builtInPublicKey();
  RawCrypto raw;
  // The envelope holds 10 bytes of length fields, at most 512 of RSA output and a padded body of
  // at most params.size() + 1032, which is 522 + 1032 = 1554 over the input and within the 2048
  // allowed.
  Bytes zipped(params.size() + 1024), envelope(params.size() + 2048);
  for (auto _ : s) {
    std::size_t zlen = rawGzip(params, zipped);
    // Decoding and parsing the key are inside the loop, so this figure includes them;
    // BM_SealOpenRawKept does both before its loop.
    Bytes der = *platform::base64Decode(keyText);
    mbedtls_pk_context pk;
    mbedtls_pk_init(&pk);
    mbedtls_pk_parse_public_key(&pk, der.data(), der.size());
    std::size_t rsaLen = 0;
    // The RSA block goes in at offset 5, leaving room for its length, which is known only after
    // the call. 512 is the output capacity, not the expected length.
    mbedtls_pk_encrypt(&pk, reinterpret_cast<const unsigned char*>(kSessionKey.data()), kSessionKey.size(),
                       envelope.data() + 5, &rsaLen, 512, mbedtls_ctr_drbg_random, &raw.drbg);
    mbedtls_pk_free(&pk);
    char field[6];
    // Five digits and a terminator fill the 6-byte field, and only the digits are copied. With an
    // rsaLen of 128 the envelope starts with 00128, the body's length takes offsets 133 to 137 and
    // the body starts at 138.
    std::snprintf(field, sizeof field, "%05zu", rsaLen);
    std::memcpy(envelope.data(), field, 5);
    std::size_t blockLen = rawSeal3Des(raw.enc, zipped.data(), zlen, envelope.data() + 10 + rsaLen);
    std::snprintf(field, sizeof field, "%05zu", blockLen);
    std::memcpy(envelope.data() + 5 + rsaLen, field, 5);
    benchmark::DoNotOptimize(envelope.data());
  }
}

// ---- opening a reply: the sealed part is the bare 3DES block of the gzipped answer

Bytes sealedReply(std::size_t size) {
  // Compresses before encrypting, so opening must decrypt first and then inflate. There is no RSA
  // part or length field in front, so the block can be passed whole to decryptData or rawOpen3Des.
  Bytes zipped = *platform::Gzip::compress(cashierParams(size));
  return *platform::Crypto::encrypt(platform::Crypto::Cipher::TripleDES, kSessionKey, zipped);
}

void BM_OpenAPaySecurity(benchmark::State& s) {
  platform::Process::Scope scope(*app().process);
  Bytes reply = sealedReply(static_cast<std::size_t>(s.range(0)));
  orvipay::APaySecurity& security = orvipay::APaySecurity::sharedSecurity();
  for (auto _ : s) {
    auto zipped = security.decryptData(reply, kSessionKey);
    auto params = platform::Gzip::inflate(*zipped);
    if (!params) s.SkipWithError("opening failed");
    benchmark::DoNotOptimize(params);
  }
}

void BM_OpenRaw(benchmark::State& s) {
  Bytes reply = sealedReply(static_cast<std::size_t>(s.range(0)));
  RawCrypto raw;
  // Decryption writes the padding too, so zipped is as long as the reply. The answer inflates to
  // exactly the benchmark's argument in bytes, which leaves 64 to spare.
  Bytes zipped(reply.size()), params(static_cast<std::size_t>(s.range(0)) + 64);
  for (auto _ : s) {
    std::size_t zlen = rawOpen3Des(raw.dec, reply.data(), reply.size(), zipped.data());
    benchmark::DoNotOptimize(rawGunzip(zipped.data(), zlen, params));
  }
}

// ---- a request sealed and a reply opened, as one cashier call does

void BM_SealOpenAPaySecurity(benchmark::State& s) {
  platform::Process::Scope scope(*app().process);
  Bytes params = cashierParams(static_cast<std::size_t>(s.range(0)));
  // The reply is made beforehand and is not the envelope sealed in the loop: that one carries the
  // session key under the public key, while a reply is only the 3DES block.
  Bytes reply = sealedReply(static_cast<std::size_t>(s.range(0)));
  orvipay::APaySecurity& security = orvipay::APaySecurity::sharedSecurity();
  for (auto _ : s) {
    auto envelope = security.encryptData(*platform::Gzip::compress(params), kSessionKey);
    auto opened = platform::Gzip::inflate(*security.decryptData(reply, kSessionKey));
    if (!envelope || !opened) s.SkipWithError("sealing or opening failed");
    benchmark::DoNotOptimize(envelope);
    benchmark::DoNotOptimize(opened);
  }
}

// The same with the key parsed once and both zlib streams kept across calls.
void BM_SealOpenRawKept(benchmark::State& s) {
  platform::Process::Scope scope(*app().process);
  Bytes params = cashierParams(static_cast<std::size_t>(s.range(0)));
  Bytes reply = sealedReply(static_cast<std::size_t>(s.range(0)));
  Bytes der = *platform::base64Decode(orvipay::APayBuildConfig::current().builtInPublicKey());
  RawCrypto raw;
  mbedtls_pk_context pk;
  mbedtls_pk_init(&pk);
  mbedtls_pk_parse_public_key(&pk, der.data(), der.size());
  z_stream def{}, inf{};
  deflateInit2(&def, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
  inflateInit2(&inf, 47);
  Bytes zipped(params.size() + 1024), envelope(params.size() + 2048), opened(reply.size()),
      answer(static_cast<std::size_t>(s.range(0)) + 64);
  for (auto _ : s) {
    // Resetting keeps the allocated state and sets total_out back to zero, so the length used
    // below is this iteration's alone. It leaves the input and output pointers as they were, so
    // they are set again each time.
    deflateReset(&def);
    def.next_in = params.data();
    def.avail_in = static_cast<uInt>(params.size());
    def.next_out = zipped.data();
    def.avail_out = static_cast<uInt>(zipped.size());
    deflate(&def, Z_FINISH);
    std::size_t rsaLen = 0;
    mbedtls_pk_encrypt(&pk, reinterpret_cast<const unsigned char*>(kSessionKey.data()), kSessionKey.size(),
                       envelope.data() + 5, &rsaLen, 512, mbedtls_ctr_drbg_random, &raw.drbg);
    rawSeal3Des(raw.enc, zipped.data(), def.total_out, envelope.data() + 10 + rsaLen);
    std::size_t zlen = rawOpen3Des(raw.dec, reply.data(), reply.size(), opened.data());
    inflateReset(&inf);
    inf.next_in = opened.data();
    inf.avail_in = static_cast<uInt>(zlen);
    inf.next_out = answer.data();
    inf.avail_out = static_cast<uInt>(answer.size());
    inflate(&inf, Z_FINISH);
    benchmark::DoNotOptimize(envelope.data());
    benchmark::DoNotOptimize(answer.data());
  }
  deflateEnd(&def);
  inflateEnd(&inf);
  mbedtls_pk_free(&pk);
}

}  // namespace

// The goal takes the median of these five repetitions. The collector drops the repeats suffix from
// the name, so the goal asks for BM_SealOpenAPaySecurity/1024.
BENCHMARK(BM_SealOpenAPaySecurity)->Arg(1024)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SealOpenRawKept)->Arg(1024)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SealAPaySecurity)->Arg(1024)->Arg(16384);
BENCHMARK(BM_SealRaw)->Arg(1024)->Arg(16384);
BENCHMARK(BM_OpenAPaySecurity)->Arg(1024)->Arg(16384);
BENCHMARK(BM_OpenRaw)->Arg(1024)->Arg(16384);

int main(int argc, char** argv) {
  // With no floor named, the target is 60 microseconds of CPU time: a median of 45 prints as met.
  // If a filter leaves the benchmark out, the goal is printed as not measured and missed.
  return codecgoals::runWithGoals(argc, argv,
                                  {{"cashier_envelope_seal_open_1k", "BM_SealOpenAPaySecurity/1024", "", 60}});
}
