// URL: a parsed URL reference (absolute, or relative until resolved against a base).
// Components are kept exactly as written: the case of scheme and host is kept (return
// schemes such as "VorlixOrviPayScheme42" are compared as written), percent escapes
// are not decoded, and a host may hold "&" (the box app's "VOR_QUICK&name&password").
// An IPv6 host is given without its brackets.
//
// Parsing refuses text a URL cannot hold: characters outside the URL-legal set
// (spaces, non-ASCII, quotes, braces, ...), a "%" without two hex digits, a second "#",
// a malformed IPv6 literal or a port that is not a number up to 65535; "[" and "]"
// are tolerated outside the host so that already-escaped page URLs load.
// Immutable value; thread-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Result.h"

namespace platform {

struct URLComponents {
  std::string scheme;                    // empty for a relative reference
  std::optional<std::string> user;
  std::optional<std::string> password;
  std::optional<std::string> host;       // present when the URL has an authority ("//")
  std::optional<int> port;
  std::string path;
  std::optional<std::string> query;      // after "?", possibly empty
  std::optional<std::string> fragment;   // after "#", possibly empty
  bool operator==(const URLComponents&) const = default;
};

class URL {
 public:
  static Result<URL> parse(std::string_view text);
  // Resolves a reference against an absolute base, as a browser follows a link.
  static Result<URL> parse(std::string_view text, const URL& base);
  // Components are taken as already percent-encoded; fails when they do not form a URL
  // that reads back as the same components (a host holding "/", a relative path after
  // a host, ...).
  static Result<URL> fromComponents(const URLComponents& parts);

  Result<URL> resolve(std::string_view reference) const { return parse(reference, *this); }

  const std::string& absoluteString() const { return text_; }
  const URLComponents& components() const { return parts_; }
  const std::string& scheme() const { return parts_.scheme; }
  const std::optional<std::string>& user() const { return parts_.user; }
  const std::optional<std::string>& password() const { return parts_.password; }
  const std::optional<std::string>& host() const { return parts_.host; }
  const std::optional<int>& port() const { return parts_.port; }
  const std::string& path() const { return parts_.path; }
  const std::optional<std::string>& query() const { return parts_.query; }
  const std::optional<std::string>& fragment() const { return parts_.fragment; }
  bool isAbsolute() const { return !parts_.scheme.empty(); }

  bool operator==(const URL& o) const { return text_ == o.text_; }

 private:
  URL(std::string text, URLComponents parts) : text_(std::move(text)), parts_(std::move(parts)) {}
  std::string text_;
  URLComponents parts_;
};

}  // namespace platform
