/*
 * Edits and searches the ordered field list by linear scan, comparing names without regard to
 * case. Readers return copies, so a result stays valid after the list changes.
 */
#include "platform/net/HttpHeaders.h"

#include <algorithm>

#include "platform/foundation/Strings.h"

namespace platform {

void HttpHeaders::add(std::string name, std::string value) {
  items_.push_back({std::move(name), std::move(value)});
}

void HttpHeaders::set(std::string name, std::string value) {
  auto first = std::find_if(items_.begin(), items_.end(), [&](const HttpHeader& h) { return equalsIgnoringCase(h.name, name); });
  if (first == items_.end()) {
    add(std::move(name), std::move(value));
    return;
  }
  // The field takes the caller's spelling too. From here name is moved from, so the erase below
  // must compare with first->name. Setting "a" to 9 in A=1, b=2, a=3 leaves a=9, b=2.
  first->name = std::move(name);
  first->value = std::move(value);
  items_.erase(std::remove_if(first + 1, items_.end(), [&](const HttpHeader& h) { return equalsIgnoringCase(h.name, first->name); }),
               items_.end());
}

void HttpHeaders::remove(std::string_view name) {
  items_.erase(std::remove_if(items_.begin(), items_.end(), [&](const HttpHeader& h) { return equalsIgnoringCase(h.name, name); }),
               items_.end());
}

bool HttpHeaders::contains(std::string_view name) const { return get(name).has_value(); }

std::optional<std::string> HttpHeaders::get(std::string_view name) const {
  for (const auto& h : items_)
    if (equalsIgnoringCase(h.name, name)) return h.value;
  return std::nullopt;
}

std::vector<std::string> HttpHeaders::values(std::string_view name) const {
  std::vector<std::string> out;
  for (const auto& h : items_)
    if (equalsIgnoringCase(h.name, name)) out.push_back(h.value);
  return out;
}

std::string HttpHeaders::joined(std::string_view name) const {
  std::string out;
  for (const auto& v : values(name)) {
    // The separator is added only once out holds text. "Set-Cookie" is better read through values,
    // as its dates contain commas.
    if (!out.empty()) out += ", ";
    out += v;
  }
  return out;
}

}  // namespace platform
