// DES, 3DES and AES in ECB and CBC mode, with PKCS#7 or no padding. Contexts live on
// the stack for one call, so concurrent calls share nothing.
#include <mbedtls/aes.h>
#include <mbedtls/des.h>

#include <cstdint>
#include <cstring>

#include "platform/security/crypto.h"

namespace platform::Crypto {

namespace {

// Encrypts and decrypts whole byte buffers in one call. encryptInto and decryptInto first have
// prepare check the key and IV and fill a Job, then copy the data into the caller's buffer, and
// run hands the Job to the function for its cipher, which transforms that buffer in place. Padding
// is added before run and checked and stripped after it, so the cipher functions see whole blocks
// only. When either call returns an error, the output buffer is left empty. encrypt and decrypt
// wrap the two for callers that want a new buffer.
struct Job {
  bool encrypt;
  CipherMode mode;
  // Sized for the AES block; DES and 3DES use the first 8 bytes. CBC calls overwrite it as they
  // chain, so a Job serves one run.
  std::uint8_t iv[16];
  std::uint8_t* buffer;  // processed in place; a whole number of blocks
  std::size_t size;
};

// Reads 8 bytes at key without a length to check, so keyFits must have passed first.
void runDes(const std::uint8_t* key, Job& job) {
  mbedtls_des_context ctx;
  mbedtls_des_init(&ctx);
  // The ECB call below takes no direction argument: the key schedule chosen here alone decides
  // whether it encrypts or decrypts.
  if (job.encrypt)
    mbedtls_des_setkey_enc(&ctx, key);
  else
    mbedtls_des_setkey_dec(&ctx, key);
  if (job.mode == CipherMode::CBC) {
    mbedtls_des_crypt_cbc(&ctx, job.encrypt ? MBEDTLS_DES_ENCRYPT : MBEDTLS_DES_DECRYPT, job.size, job.iv,
                          job.buffer, job.buffer);
  } else {
    for (std::size_t i = 0; i < job.size; i += 8) mbedtls_des_crypt_ecb(&ctx, job.buffer + i, job.buffer + i);
  }
  mbedtls_des_free(&ctx);
}

void runTripleDes(ByteView key, Job& job) {
  mbedtls_des3_context ctx;
  mbedtls_des3_init(&ctx);
  // keyFits leaves only 24 or 16 bytes here. With 16, mbedTLS uses the first 8 bytes again as the
  // third key.
  if (key.size() == 24)
    job.encrypt ? mbedtls_des3_set3key_enc(&ctx, key.data()) : mbedtls_des3_set3key_dec(&ctx, key.data());
  else
    job.encrypt ? mbedtls_des3_set2key_enc(&ctx, key.data()) : mbedtls_des3_set2key_dec(&ctx, key.data());
  if (job.mode == CipherMode::CBC) {
    mbedtls_des3_crypt_cbc(&ctx, job.encrypt ? MBEDTLS_DES_ENCRYPT : MBEDTLS_DES_DECRYPT, job.size, job.iv,
                           job.buffer, job.buffer);
  } else {
    for (std::size_t i = 0; i < job.size; i += 8) mbedtls_des3_crypt_ecb(&ctx, job.buffer + i, job.buffer + i);
  }
  mbedtls_des3_free(&ctx);
}

void runAes(ByteView key, Job& job) {
  mbedtls_aes_context ctx;
  mbedtls_aes_init(&ctx);
  // mbedTLS wants the key length in bits: 16, 24 or 32 bytes become 128, 192 or 256.
  auto bits = static_cast<unsigned>(key.size() * 8);
  if (job.encrypt)
    mbedtls_aes_setkey_enc(&ctx, key.data(), bits);
  else
    mbedtls_aes_setkey_dec(&ctx, key.data(), bits);
  int op = job.encrypt ? MBEDTLS_AES_ENCRYPT : MBEDTLS_AES_DECRYPT;
  if (job.mode == CipherMode::CBC) {
    mbedtls_aes_crypt_cbc(&ctx, op, job.size, job.iv, job.buffer, job.buffer);
  } else {
    // Each block is transformed independently. The step relies on size being a multiple of 16; a
    // remainder would make the last call run past the buffer.
    for (std::size_t i = 0; i < job.size; i += 16) mbedtls_aes_crypt_ecb(&ctx, op, job.buffer + i, job.buffer + i);
  }
  mbedtls_aes_free(&ctx);
}

std::size_t blockSize(Cipher cipher) { return cipher == Cipher::AES ? 16 : 8; }

const char* name(Cipher cipher) {
  switch (cipher) {
    case Cipher::DES: return "DES";
    case Cipher::TripleDES: return "3DES";
    case Cipher::AES: return "AES";
  }
  return "?";
}

// The DES and 3DES key setters take a bare pointer, so this check is what keeps them from reading
// past a short key.
bool keyFits(Cipher cipher, std::size_t size) {
  switch (cipher) {
    case Cipher::DES: return size == 8;
    case Cipher::TripleDES: return size == 16 || size == 24;
    case Cipher::AES: return size == 16 || size == 24 || size == 32;
  }
  return false;
}

// Checks key and IV and fills in everything of the job but the buffer; an error text or "".
std::string prepare(Cipher cipher, ByteView key, const CipherOptions& options, bool encrypt, Job& job) {
  if (!keyFits(cipher, key.size()))
    return std::string(name(cipher)) + ": invalid key length " + std::to_string(key.size());
  std::size_t bs = blockSize(cipher);
  job.encrypt = encrypt;
  job.mode = options.mode;
  // A CBC job without an IV in the options starts from these zeros. In ECB mode options.iv is
  // ignored, whatever its length.
  std::memset(job.iv, 0, sizeof job.iv);
  if (options.mode == CipherMode::CBC && !options.iv.empty()) {
    if (options.iv.size() != bs)
      return std::string(name(cipher)) + ": IV must be " + std::to_string(bs) + " bytes, got " +
             std::to_string(options.iv.size());
    std::memcpy(job.iv, options.iv.data(), bs);
  }
  return {};
}

void run(Cipher cipher, ByteView key, Job& job) {
  switch (cipher) {
    case Cipher::DES: runDes(key.data(), job); break;
    case Cipher::TripleDES: runTripleDes(key, job); break;
    case Cipher::AES: runAes(key, job); break;
  }
}

}  // namespace

namespace {

// A view into the buffer being written would be cut from under the cipher when the
// buffer is reassigned or grows.
bool cipherInputInside(ByteView data, const Bytes& out) {
  // Tests against capacity rather than size, because a resize within the capacity writes there
  // without reallocating. Addresses are compared as integers since ordering pointers into
  // unrelated objects is unspecified.
  if (data.empty() || out.capacity() == 0) return false;
  auto first = reinterpret_cast<std::uintptr_t>(out.data());
  auto at = reinterpret_cast<std::uintptr_t>(data.data());
  return at >= first && at < first + out.capacity();
}

}  // namespace

Result<void> encryptInto(Cipher cipher, ByteView key, ByteView data, Bytes& out, const CipherOptions& options) {
  if (cipherInputInside(data, out)) {
    // The copy has storage of its own, so the nested call goes straight past this branch.
    Bytes copy = data.toBytes();
    return encryptInto(cipher, key, copy, out, options);
  }
  Job job{};
  if (std::string error = prepare(cipher, key, options, true, job); !error.empty()) {
    out.clear();
    return codecError(ErrorCode::BadArgument, error);
  }
  std::size_t bs = blockSize(cipher);
  std::size_t outSize = data.size();
  if (options.padding == Padding::PKCS7) {
    // Always adds 1 to bs bytes: with AES, 20 bytes grow to 32, 16 also grow to 32, and empty
    // input becomes one full block of 16. Without the extra block, decryption could not tell data
    // from padding.
    outSize = data.size() + (bs - data.size() % bs);
  } else if (data.size() % bs) {
    out.clear();
    return codecError(ErrorCode::BadArgument, std::string(name(cipher)) + ": data length " +
                                                  std::to_string(data.size()) +
                                                  " is not a multiple of the block size without padding");
  }
  // A buffer kept from a call of the same size is neither allocated nor filled again.
  out.resize(outSize);
  if (!data.empty()) std::memcpy(out.data(), data.data(), data.size());
  // Every padding byte holds the padding length: 20 bytes under AES get twelve bytes of value 12.
  // Without padding the count is 0 and nothing is written.
  std::memset(out.data() + data.size(), static_cast<int>(outSize - data.size()), outSize - data.size());
  job.buffer = out.data();
  job.size = out.size();
  run(cipher, key, job);
  return {};
}

Result<void> decryptInto(Cipher cipher, ByteView key, ByteView data, Bytes& out, const CipherOptions& options) {
  if (cipherInputInside(data, out)) {
    Bytes copy = data.toBytes();
    return decryptInto(cipher, key, copy, out, options);
  }
  // Cleared before any check so that each early return leaves no old content. This must stay after
  // the overlap test, which still needs the input intact.
  out.clear();
  Job job{};
  if (std::string error = prepare(cipher, key, options, false, job); !error.empty())
    return codecError(ErrorCode::BadArgument, error);
  std::size_t bs = blockSize(cipher);
  if (data.size() % bs)
    return codecError(ErrorCode::Malformed, std::string(name(cipher)) + ": data length " +
                                                std::to_string(data.size()) + " is not a multiple of the block size");
  bool padded = options.padding == Padding::PKCS7;
  // PKCS#7 output is at least one block long, so empty input cannot be valid. This also guarantees
  // that out.back() below has a byte to read.
  if (padded && data.empty()) return codecError(ErrorCode::Malformed, std::string(name(cipher)) + ": no padding block");
  out.insert(out.end(), data.begin(), data.end());
  job.buffer = out.data();
  job.size = out.size();
  if (!out.empty()) run(cipher, key, job);
  if (padded) {
    std::size_t pad = out.back();
    // The range is tested before the loop: with pad at most bs, and out at least one block long,
    // the index cannot run below zero.
    bool good = pad >= 1 && pad <= bs;
    for (std::size_t i = 0; good && i < pad; ++i) good = out[out.size() - 1 - i] == pad;
    if (!good) {
      out.clear();
      return codecError(ErrorCode::Malformed, std::string(name(cipher)) + ": bad padding");
    }
    // Under AES, 32 bytes ending in twelve 12s shrink to 20; a block made up of padding alone
    // leaves an empty, successful result.
    out.resize(out.size() - pad);
  }
  return {};
}

Result<Bytes> encrypt(Cipher cipher, ByteView key, ByteView data, const CipherOptions& options) {
  Bytes out;
  if (Result<void> done = encryptInto(cipher, key, data, out, options); !done) return done.error();
  return out;
}

Result<Bytes> decrypt(Cipher cipher, ByteView key, ByteView data, const CipherOptions& options) {
  Bytes out;
  if (Result<void> done = decryptInto(cipher, key, data, out, options); !done) return done.error();
  return out;
}

}  // namespace platform::Crypto
