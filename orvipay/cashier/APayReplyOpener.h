// APayReplyOpener: reads a reply of the cashier protocol. By its "osp-gzip" header a
// reply is plain JSON (no header) or a framed body:
//   "%05d" | protocol JSON [ | "%05d" | answer sealed under the request's session key,
//   gzip-compressed first when the header says true ]
// A public key in the protocol JSON's "data"."params" is the gateway's new key; else
// the sealed answer, when there is a valid one, is the result, else the protocol JSON
// itself. Bad length fields, parts that do not decrypt or inflate, and JSON that is
// not an object give nothing. Stateless; thread-safe.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"
#include "platform/security/ByteView.h"

namespace orvipay {

class APayReplyOpener {
 public:
  enum ZipType { kZipNotStated = 0, kZipPlain = 1, kZipGzip = 2 };

  struct Opened {
    enum Source { Nothing, PublicKey, Answer, Protocol };
    Source source = Nothing;
    // {"public_key": text} for a key, the answer or protocol object, none for nothing.
    platform::Value result;
  };

  // Called with "deCryptGzip(decrypt err)" or "deCryptGzip(unzip err)" when the sealed
  // answer does not open.
  using BizError = std::function<void(const std::string& message)>;

  // The sealed part's decryption under the session key (APaySecurity's in the client).
  using Decrypt = std::function<std::optional<platform::Bytes>(platform::ByteView sealed, std::string_view key)>;

  // From the reply's header fields, the name compared case-insensitively.
  static int getZipTypeFromHeader(const platform::Value& headers);
  static Opened processRepData(platform::ByteView body, int zipType, std::string_view sessionKey,
                               const Decrypt& decrypt, const BizError& onError = {});
  // The decrypted (and, for kZipGzip, inflated) sealed answer; none when it does not open.
  static std::optional<platform::Bytes> deCryptGzipData(platform::ByteView sealed, int zipType,
                                                        std::string_view sessionKey, const Decrypt& decrypt,
                                                        const BizError& onError = {});
};

}  // namespace orvipay
