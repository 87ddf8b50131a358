// WCReplyEnvelope: how the channel SDK's API operations read a decoded reply. A reply
// comes in one of three envelopes, fixed per endpoint: the coded reply (status "z",
// message under a key per endpoint), the code reply (status "code", message "msg",
// data "data") and the form reply of plain calls (status "a", message "b", data "c").
// A status is read as an integer from a number or a numeric text; a missing status,
// as in a reply that did not decode (a none Value), reads 0 and counts as failure.
// Stateless; thread-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace channel {

class WCReplyEnvelope {
 public:
  static constexpr const char* kCodedStatusKey = "z";
  static constexpr const char* kCodeStatusKey = "code";
  static constexpr const char* kCodeMessageKey = "msg";
  static constexpr const char* kCodeDataKey = "data";
  static constexpr const char* kFormStatusKey = "a";
  static constexpr const char* kFormMessageKey = "b";
  static constexpr const char* kFormDataKey = "c";

  static int status(const platform::Value& reply, std::string_view key);
  static int codedStatus(const platform::Value& reply) { return status(reply, kCodedStatusKey); }
  static int codeStatus(const platform::Value& reply) { return status(reply, kCodeStatusKey); }
  static int formStatus(const platform::Value& reply) { return status(reply, kFormStatusKey); }
  static bool codedSucceeded(const platform::Value& reply) { return codedStatus(reply) == 1; }
  static bool codeSucceeded(const platform::Value& reply) { return codeStatus(reply) == 1; }
  static bool formSucceeded(const platform::Value& reply) { return formStatus(reply) == 1; }

  // The one rule by which the SDK reads a text from a reply (the platform's loose
  // stringValue): a text as it is, a number in its text form, a boolean as "1" or "0".
  // Nothing when the key is missing or holds null, a dictionary or an array, so a caller
  // can put its own message in its place.
  static std::optional<std::string> text(const platform::Value& reply, std::string_view key);
  // The same, with nothing read as empty: how every model fills its text fields.
  static std::string textOrEmpty(const platform::Value& reply, std::string_view key) {
    return text(reply, key).value_or(std::string());
  }
  // The server's message, or the operation's own `fallback` when the reply did not
  // decode or carries none: a failure must always say something.
  static std::string messageOr(const platform::Value& reply, std::string_view key, std::string_view fallback) {
    std::optional<std::string> message = text(reply, key);
    return message && !message->empty() ? *message : std::string(fallback);
  }
  // The reply's status as text; a reply without one is no answer, reported with the
  // operation's transport-failure status `noAnswer`.
  static std::string statusOr(const platform::Value& reply, std::string_view key, std::string_view noAnswer) {
    return messageOr(reply, key, noAnswer);
  }

  static const platform::Value& codeData(const platform::Value& reply) { return reply[kCodeDataKey]; }
  static const platform::Value& formData(const platform::Value& reply) { return reply[kFormDataKey]; }
};

}  // namespace channel
