/*
 * Derives the bare media type from a reply's header fields.
 */
#include "platform/net/HttpResponse.h"

#include <algorithm>

namespace platform {

std::string HttpResponse::mimeType() const {
  std::string type = headers.get("Content-Type").value_or("");
  // With no ";" find gives npos and the whole value stays. " Text/HTML ; charset=utf-8" ends as
  // "text/html"; a missing field ends as "".
  type = type.substr(0, type.find(';'));
  auto notBlank = [](char c) { return c != ' ' && c != '\t'; };
  type.erase(type.begin(), std::find_if(type.begin(), type.end(), notBlank));
  type.erase(std::find_if(type.rbegin(), type.rend(), notBlank).base(), type.end());
  std::transform(type.begin(), type.end(), type.begin(), [](char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return type;
}

}  // namespace platform
