/*
 * Opens a gateway reply and labels what was found: a new public key, an answer, or only the
 * protocol part. Without a gzip header the body is read as plain JSON; with one it is a length
 * field, the protocol JSON, a second length field and the sealed answer, which is decrypted and
 * then inflated. Both forms look for a public key first, as a key reply needs no decryption.
 */
#include "orvipay/cashier/APayReplyOpener.h"

#include "orvipay/security/APayFraming.h"
#include "platform/foundation/Strings.h"
#include "platform/net/HttpHeaders.h"
#include "platform/security/Gzip.h"

namespace orvipay {

namespace {

using platform::Value;

// A key reply: "data"."params"."public_key" as non-empty text. A key of another type
// is no key, so the reply is read on as if it had none.
Value publicKeyOf(const Value& protocol) {
  const Value& key = protocol["data"]["params"]["public_key"];
  if (!key.isString() || key.stringValue().empty()) return {};
  return Value{{"public_key", key}};
}

Value objectFromJSON(platform::ByteView bytes) {
  platform::Result<Value> json =
      Value::fromJSON(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  // Valid JSON that is not an object, such as an array or a number, counts as none.
  if (!json || !json->isDictionary()) return {};
  return *json;
}

// Does no bounds check, so callers compare the sizes with the body first. The view points into the
// body and does not own it.
platform::ByteView slice(platform::ByteView body, std::size_t offset, std::size_t size) {
  return platform::ByteView(body.data() + offset, size);
}

}  // namespace

int APayReplyOpener::getZipTypeFromHeader(const Value& headers) {
  if (!headers.isDictionary()) return kZipNotStated;
  for (const auto& [name, value] : headers.asDictionary())
    if (platform::equalsIgnoringCase(name, "osp-gzip")) return value.boolValue() ? kZipGzip : kZipPlain;
  return kZipNotStated;
}

std::optional<platform::Bytes> APayReplyOpener::deCryptGzipData(platform::ByteView sealed, int zipType,
                                                                std::string_view sessionKey, const Decrypt& decrypt,
                                                                const BizError& onError) {
  std::optional<platform::Bytes> plain = decrypt ? decrypt(sealed, sessionKey) : std::nullopt;
  // A missing decrypt function and an empty plaintext are both reported as a decrypt error.
  if (!plain || plain->empty()) {
    if (onError) onError("deCryptGzip(decrypt err)");
    return std::nullopt;
  }
  if (zipType != kZipGzip) return plain;
  std::optional<platform::Bytes> inflated = platform::Gzip::inflate(*plain).value();
  if (!inflated || inflated->empty()) {
    if (onError) onError("deCryptGzip(unzip err)");
    return std::nullopt;
  }
  return inflated;
}

APayReplyOpener::Opened APayReplyOpener::processRepData(platform::ByteView body, int zipType,
                                                        std::string_view sessionKey, const Decrypt& decrypt,
                                                        const BizError& onError) {
  if (body.empty()) return {};
  if (zipType == kZipNotStated) {
    Value json = objectFromJSON(body);
    if (Value key = publicKeyOf(json); !key.isNone()) return {Opened::PublicKey, key};
    const Value& params = json["data"]["params"];
    if (!params.isDictionary()) return {};
    return {Opened::Answer, params};
  }

  constexpr std::size_t kField = APayFraming::kFieldSize;
  std::optional<std::size_t> protocolSize = APayFraming::readLength(body, 0);
  // The protocol part needs at least one byte and must lie wholly inside the body.
  if (!protocolSize || *protocolSize < 1 || body.size() < *protocolSize + kField) return {};
  // A part that is not a JSON object does not end the reading; the sealed part is still tried.
  Value protocol = objectFromJSON(slice(body, kField, *protocolSize));
  if (Value key = publicKeyOf(protocol); !key.isNone()) return {Opened::PublicKey, key};

  // With 5-byte fields and 12 bytes of protocol, the second field is at 17 and the sealed bytes
  // start at 22; 8 sealed bytes need a body of at least 30.
  const std::size_t sealedField = kField + *protocolSize;
  std::optional<std::size_t> sealedSize = APayFraming::readLength(body, sealedField);
  if (sealedSize && *sealedSize >= 1 && body.size() >= sealedField + kField + *sealedSize) {
    std::optional<platform::Bytes> answer =
        deCryptGzipData(slice(body, sealedField + kField, *sealedSize), zipType, sessionKey, decrypt, onError);
    // A sealed part that is present but does not open ends the reading, with no return to the
    // protocol part.
    if (!answer) return {};
    Value object = objectFromJSON(*answer);
    if (object.isNone()) return {};
    return {Opened::Answer, object};
  }
  // Reached when the second length is unreadable, zero or larger than what is left.
  if (protocol.isNone()) return {};
  return {Opened::Protocol, protocol};
}

}  // namespace orvipay
