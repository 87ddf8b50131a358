/*
 * Splits URL text into components, puts components back together and resolves relative references.
 * Both forms of parse and fromComponents rely on parseComponents, which checks the characters
 * first and then cuts off fragment, scheme, query and authority in turn, leaving the path.
 * Resolving picks each component from the reference or the base and hands the result to
 * fromComponents, which assembles the text and parses it again as a check. The helpers fill a
 * URLComponents passed by reference, which may be half filled after an error, so callers drop it
 * then.
 */
#include "platform/foundation/URL.h"

#include <vector>

#include "platform/foundation/Strings.h"

namespace platform {

namespace {

bool isLegal(char c) {
  if (isAsciiAlpha(c) || isAsciiDigit(c)) return true;
  return std::string_view("-._~!$&'()*+,;=:/?#[]@%").find(c) != std::string_view::npos;
}

// Bytes that would not show in a message are named by value: a space becomes "byte 0x20", while a
// quotation mark is shown between apostrophes.
std::string describeChar(char c) {
  auto u = static_cast<unsigned char>(c);
  if (u >= 0x21 && u < 0x7F) return std::string("'") + c + "'";
  static constexpr char kHex[] = "0123456789ABCDEF";
  return std::string("byte 0x") + kHex[u >> 4] + kHex[u & 0xF];
}

Result<void> checkCharacters(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (!isLegal(c)) return malformedError("illegal character " + describeChar(c) + " at " + std::to_string(i));
    // The length test comes first so that the two digits are read only when they exist; "%4" at
    // the end of the text is refused here.
    if (c == '%' && (text.size() - i < 3 || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2])))
      return malformedError("invalid percent escape at " + std::to_string(i));
  }
  return {};
}

bool isSchemeText(std::string_view s) {
  if (s.empty() || !isAsciiAlpha(s[0])) return false;
  for (char c : s)
    if (!(isAsciiAlpha(c) || isAsciiDigit(c) || c == '+' || c == '-' || c == '.')) return false;
  return true;
}

Result<void> parsePort(std::string_view digits, URLComponents& parts) {
  if (digits.empty()) return {};
  long value = 0;
  for (char c : digits) {
    if (!isAsciiDigit(c)) return malformedError("port is not a number");
    value = value * 10 + (c - '0');
    // Checked after every digit, so `value` never exceeds 655359 and a long run of digits cannot
    // overflow it.
    if (value > 65535) return malformedError("port is above 65535");
  }
  parts.port = static_cast<int>(value);
  return {};
}

Result<void> parseAuthority(std::string_view authority, URLComponents& parts) {
  // The last "@" ends the user information, so in "a@b@h" the user is "a@b" and the host "h".
  // Within it the first ":" splits, so a password may hold further colons.
  std::size_t at = authority.rfind('@');
  std::string_view hostport = authority;
  if (at != std::string_view::npos) {
    std::string_view userinfo = authority.substr(0, at);
    hostport = authority.substr(at + 1);
    std::size_t colon = userinfo.find(':');
    parts.user = std::string(userinfo.substr(0, colon));
    if (colon != std::string_view::npos) parts.password = std::string(userinfo.substr(colon + 1));
  }
  // A bracketed host is handled apart because its own colons would otherwise be taken for the
  // start of the port: "[::1]:80" gives host "::1" and port 80.
  if (!hostport.empty() && hostport[0] == '[') {
    std::size_t close = hostport.find(']');
    if (close == std::string_view::npos) return malformedError("IPv6 host without ']'");
    std::string_view literal = hostport.substr(1, close - 1);
    if (literal.find(':') == std::string_view::npos) return malformedError("IPv6 host without ':'");
    for (char c : literal)
      if (!(isHexDigit(c) || c == ':' || c == '.')) return malformedError("illegal character in IPv6 host");
    parts.host = std::string(literal);
    std::string_view after = hostport.substr(close + 1);
    if (after.empty()) return {};
    if (after[0] != ':') return malformedError("text after IPv6 host");
    return parsePort(after.substr(1), parts);
  }
  std::size_t colon = hostport.find(':');
  std::string_view host = hostport.substr(0, colon);
  if (host.find_first_of("[]") != std::string_view::npos) return malformedError("bracket in host");
  parts.host = std::string(host);
  if (colon == std::string_view::npos) return {};
  return parsePort(hostport.substr(colon + 1), parts);
}

Result<void> parseComponents(std::string_view text, URLComponents& parts) {
  if (auto r = checkCharacters(text); !r) return r;
  std::string_view rest = text;
  // The fragment goes first because it may hold "?", "/" and ":", none of which may then be taken
  // for a delimiter.
  std::size_t hash = rest.find('#');
  if (hash != std::string_view::npos) {
    std::string_view fragment = rest.substr(hash + 1);
    if (fragment.find('#') != std::string_view::npos) return malformedError("second '#' in fragment");
    parts.fragment = std::string(fragment);
    rest = rest.substr(0, hash);
  }
  std::size_t colon = rest.find(':');
  // A colon ends a scheme only when it comes before any "/" or "?" and the text before it has the
  // form of one. "a/b:c" is therefore a relative path, while "localhost:80" reads as scheme
  // "localhost" and path "80".
  if (colon != std::string_view::npos && rest.find_first_of("/?") > colon && isSchemeText(rest.substr(0, colon))) {
    parts.scheme = std::string(rest.substr(0, colon));
    rest = rest.substr(colon + 1);
  }
  std::size_t question = rest.find('?');
  if (question != std::string_view::npos) {
    parts.query = std::string(rest.substr(question + 1));
    rest = rest.substr(0, question);
  }
  if (rest.substr(0, 2) == "//") {
    rest = rest.substr(2);
    // The query is already gone, so the authority ends at the first "/" or at the end of the text.
    // The slash stays with the path.
    std::size_t slash = rest.find('/');
    if (auto r = parseAuthority(rest.substr(0, slash), parts); !r) return r;
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  }
  parts.path = std::string(rest);
  return {};
}

std::string assemble(const URLComponents& p) {
  std::string s;
  if (!p.scheme.empty()) s += p.scheme + ":";
  // User, password and port are written only along with a host. Given without one they are lost
  // here, which fromComponents then notices when it compares.
  if (p.host) {
    s += "//";
    if (p.user || p.password) {
      s += p.user.value_or("");
      if (p.password) s += ":" + *p.password;
      s += "@";
    }
    // Only an IPv6 host can hold a colon after parsing, so a colon is the sign that the brackets
    // have to be put back.
    s += p.host->find(':') != std::string::npos ? "[" + *p.host + "]" : *p.host;
    if (p.port) s += ":" + std::to_string(*p.port);
  }
  s += p.path;
  if (p.query) s += "?" + *p.query;
  if (p.fragment) s += "#" + *p.fragment;
  return s;
}

// Resolves "." and ".." by keeping a stack of segments: "/a/b/../c" pushes a and b, pops b, pushes
// c and gives "/a/c". Empty segments are pushed as well, so double slashes and a final slash
// survive.
std::string removeDotSegments(std::string_view path) {
  std::vector<std::string_view> out;
  bool absolute = !path.empty() && path[0] == '/';
  std::size_t start = absolute ? 1 : 0;
  bool trailingSlash = false;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view segment = path.substr(start, end - start);
    bool last = end == path.size();
    if (segment == ".") {
      trailingSlash = last;
    } else if (segment == "..") {
      // A ".." with nothing left to remove is dropped, so "/../a" becomes "/a".
      if (!out.empty()) out.pop_back();
      trailingSlash = last;
    } else {
      out.push_back(segment);
      trailingSlash = false;
    }
    start = end + 1;
  }
  std::string result = absolute ? "/" : "";
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (i) result += '/';
    result += out[i];
  }
  // A path ending in "." or ".." names a directory: "/a/b/.." gives "/a/". When no segment is
  // left, the leading slash of an absolute path is already enough.
  if (trailingSlash && !out.empty()) result += '/';
  return result;
}

// Puts the relative path in place of everything after the last slash of the base: "/a/b" with "c"
// gives "/a/c". A base with a host but no path counts as "/", since a path after a host must begin
// with a slash.
std::string merge(const URLComponents& base, const std::string& relative) {
  if (base.host && base.path.empty()) return "/" + relative;
  std::size_t slash = base.path.rfind('/');
  if (slash == std::string::npos) return relative;
  return base.path.substr(0, slash + 1) + relative;
}

}  // namespace

Result<URL> URL::parse(std::string_view text) {
  if (text.empty()) return malformedError("empty URL");
  URLComponents parts;
  if (auto r = parseComponents(text, parts); !r) return r.error();
  return URL(std::string(text), std::move(parts));
}

Result<URL> URL::parse(std::string_view text, const URL& base) {
  if (!base.isAbsolute()) return formatError(ErrorCode::BadArgument, "base URL is not absolute");
  // `r` is the reference as parsed and `t` the target being built. Empty text is allowed here,
  // unlike in the other parse, and gives the base without its fragment.
  URLComponents r;
  if (auto parsed = parseComponents(text, r); !parsed) return parsed.error();
  URLComponents t;
  if (!r.scheme.empty()) {
    t = r;
    t.path = removeDotSegments(r.path);
  } else {
    if (r.host) {
      t.user = r.user;
      t.password = r.password;
      t.host = r.host;
      t.port = r.port;
      t.path = removeDotSegments(r.path);
      t.query = r.query;
    } else {
      if (r.path.empty()) {
        t.path = base.path();
        // Only a reference without a path can inherit the base's query; "?" alone counts as a
        // query, an empty one, and replaces it.
        t.query = r.query ? r.query : base.query();
      } else {
        t.path = removeDotSegments(r.path[0] == '/' ? r.path : merge(base.components(), r.path));
        t.query = r.query;
      }
      t.user = base.user();
      t.password = base.password();
      t.host = base.host();
      t.port = base.port();
    }
    t.scheme = base.scheme();
  }
  t.fragment = r.fragment;
  return fromComponents(t);
}

Result<URL> URL::fromComponents(const URLComponents& parts) {
  std::string text = assemble(parts);
  URLComponents back;
  if (auto r = parseComponents(text, back); !r) return r.error();
  // Text that parses may still split differently: a host "h/x" would come back as host "h" and
  // path "/x". Comparing every component catches this.
  if (!(back == parts)) return malformedError("components do not form a URL: " + text);
  return URL(std::move(text), std::move(back));
}

}  // namespace platform
