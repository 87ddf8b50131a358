// SimRequest and SimResponse: one request as a simulated server received it (what
// the request log keeps and what handlers read) and the reply a handler gives.
// Plain data, safe to copy across threads.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dispatch/Clock.h"

namespace sim {

using SimFields = std::vector<std::pair<std::string, std::string>>;

struct SimRequest {
  std::string method;
  std::string path;      // as sent, percent escapes kept
  std::string rawQuery;  // after "?", as sent
  SimFields query;       // rawQuery split at "&" and the first "=", escapes decoded
  SimFields headers;     // as received (names as the client wrote them)
  std::string body;      // raw bytes
  platform::TimePoint time;  // arrival, on the server's clock

  // First header of that name (any case).
  std::optional<std::string> header(std::string_view name) const;
  bool hasHeader(std::string_view name) const { return header(name).has_value(); }
  // Every header of that name, in order.
  std::vector<std::string> headerValues(std::string_view name) const;
  // First query value of that name, "" when absent.
  std::string queryValue(std::string_view name) const;
};

// The text with "&", "<", ">" and '"' written as entities, for the simulators' pages.
std::string escapeHTML(std::string_view text);

struct SimResponse {
  int status = 200;
  SimFields headers;  // a "Content-Type" here wins over contentType
  std::string body;
  std::string contentType = "text/plain";

  static SimResponse text(std::string body, int status = 200) { return {status, {}, std::move(body), "text/plain"}; }
  static SimResponse json(std::string body, int status = 200) { return {status, {}, std::move(body), "application/json"}; }
};

}  // namespace sim
