// The publisher's replies and game URLs on arbitrary bytes: no crash. A reply is read
// by the envelope only when it is a JSON object; anything else is its own text (none
// when it is not UTF-8) with code 0 and no info. The game URL's query parser gives
// nothing unless the text splits at "?" into exactly two parts, and otherwise only
// string values whose pairs had exactly one "=". A form value carries any UTF-8 text
// through the encoding unchanged.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "app/publisher/CorvNetwork.h"
#include "app/publisher/CorvSuperSDKTools.h"
#include "fuzz/FuzzTarget.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/Strings.h"

using platform::Value;

CORV_FUZZ_TARGET(publisher_reply) {
  std::string text(reinterpret_cast<const char*>(data), size);

  app::CorvNetwork::Reply reply = app::CorvNetwork::readReply(platform::Bytes(data, data + size));
  auto json = Value::fromJSON(text);
  if (json && json->isDictionary()) {
    if (reply.code != (*json)["code"].intValue() || !reply.info.isDictionary()) std::abort();
    if (reply.payload != (json->contains("data") ? (*json)["data"] : *json)) std::abort();
  } else {
    if (reply.code != 0 || !reply.info.isNone()) std::abort();
    if (platform::isValidUTF8(text) ? reply.payload != Value(text) : !reply.payload.isNone()) std::abort();
  }

  auto query = app::CorvSuperSDKTools::dictionaryWithUrlString(text);
  auto parts = platform::componentsSeparatedByString(text, "?");
  const bool readable = !text.empty() && parts.size() == 2 && !parts[1].empty();
  if (query.has_value() != readable) std::abort();
  if (query) {
    if (!query->isDictionary()) std::abort();
    for (const auto& [key, value] : query->asDictionary())
      if (!value.isString() || key.find_first_of("=&") != std::string::npos ||
          value.stringValue().find_first_of("=&?") != std::string::npos)
        std::abort();
  }

  if (platform::isValidUTF8(text)) {
    std::string form = app::CorvNetwork::formText(Value{{"v", text}});
    if (form.find_first_of("&+ ", 2) != std::string::npos) std::abort();
    auto decoded = platform::percentDecode(std::string_view(form).substr(2));
    if (!decoded || *decoded != text) std::abort();
  }
  return 0;
}
