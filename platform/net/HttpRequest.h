// HttpRequest: one request as the caller builds it. The transport adds only what
// HTTP needs by itself ("Host", "Content-Length", "Cookie" from the shared cookie
// storage) and the defaults "Accept: */*" and, for a body without one, "Content-Type:
// application/x-www-form-urlencoded"; `omitDefault` keeps either out. It never sends
// "Expect: 100-continue". Plain data, safe to copy across threads.
#pragma once

#include <string>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpHeaders.h"

namespace platform {

struct HttpRequest {
  std::string method = "GET";  // any token; a body is sent with every method but GET and HEAD
  std::string url;
  // Sent in this order; a field with an empty value goes out as "Name:" with nothing after it.
  HttpHeaders headers;
  // Fields the transport would add by itself and must not ("Accept", "Content-Type").
  std::vector<std::string> omittedDefaults;
  Bytes body;
  // Bounds the whole exchange, redirects included, on the process clock (see HttpClient).
  Duration timeout = seconds(60);
  bool followRedirects = true;
  // Send the shared storage's cookies for the URL and keep the reply's "Set-Cookie" there.
  bool handleCookies = true;
  // False accepts any server certificate (a client that trusts every server).
  bool verifyTLS = true;
  // True turns a reply status outside 200-299 into a BadStatus error (the reply is kept).
  bool failOnErrorStatus = false;
  // Count `timeout` in real time even when the process runs on the virtual clock: for a
  // request whose caller blocks the main thread until it ends, as nothing can move the
  // clock while that thread waits. (sendSync on the main thread sets it by itself.)
  bool timeoutInRealTime = false;

  HttpRequest() = default;
  HttpRequest(std::string method, std::string url) : method(std::move(method)), url(std::move(url)) {}
  void omitDefault(std::string name) { omittedDefaults.push_back(std::move(name)); }
  void setBody(std::string_view text) { body = toBytes(text); }
};

}  // namespace platform
