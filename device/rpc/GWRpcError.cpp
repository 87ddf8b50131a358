/*
 * Builds error objects from gateway codes, transport failures and cancellations, and turns them
 * into text. The factories fill the user info under fixed keys, and the two text methods read it
 * back. The cause stays in its own field and joins the user info only when written out for the
 * log.
 */
#include "device/rpc/GWRpcError.h"

#include "platform/net/HttpError.h"

namespace device {

GWRpcError GWRpcError::make(std::int64_t code, std::optional<std::string> reason,
                            std::optional<std::string> description, std::shared_ptr<const GWRpcError> cause) {
  GWRpcError e;
  e.code = code;
  e.userInfo.set(kFailureReasonKey, reason.value_or(""));
  e.userInfo.set(kDescriptionKey, description.value_or(""));
  e.cause = std::move(cause);
  return e;
}

GWRpcError GWRpcError::fromTransport(const platform::HttpError& error) {
  GWRpcError e;
  e.domain = error.domain;
  e.code = error.codeValue();
  // With description "timed out" and detail "connect" this gives "timed out (connect)".
  e.userInfo.set(kDescriptionKey, error.detail.empty() ? error.description : error.description + " (" + error.detail + ")");
  e.userInfo.set(kFailingURLKey, error.failingURL);
  return e;
}

GWRpcError GWRpcError::cancelled(const std::string& url) {
  GWRpcError e;
  e.domain = kURLDomain;
  e.code = kCancelledCode;
  e.userInfo.set(kDescriptionKey, "cancelled");
  e.userInfo.set(kFailingURLKey, url);
  return e;
}

// An empty description counts as present, so an error from make without one yields "". With no
// text entry, code 7 in the default domain ends in "(GWRpcErrorDomain error 7.)".
std::string GWRpcError::localizedDescription() const {
  if (const std::string* text = userInfo[kDescriptionKey].string()) return *text;
  return "The operation couldn't be completed. (" + domain + " error " + std::to_string(code) + ".)";
}

std::string GWRpcError::userInfoDescription() const {
  platform::Value shown = userInfo;
  // Only the direct cause is written, not a cause of its own.
  if (cause) {
    shown.set(kCauseKey, "Error Domain=" + cause->domain + " Code=" + std::to_string(cause->code) + " \"" +
                             cause->localizedDescription() + "\"");
  }
  return shown.description();
}

}  // namespace device
