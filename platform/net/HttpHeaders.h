// HttpHeaders: an ordered list of header fields. Names compare without regard to
// case; order and repeated fields (several "Set-Cookie") are kept as sent or received.
// Plain data: not thread-safe to mutate concurrently, safe to copy across threads.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

struct HttpHeader {
  std::string name;
  std::string value;
  bool operator==(const HttpHeader&) const = default;
};

class HttpHeaders {
 public:
  HttpHeaders() = default;
  HttpHeaders(std::initializer_list<HttpHeader> items) : items_(items) {}

  // Appends a field, keeping any earlier one of the same name.
  void add(std::string name, std::string value);
  // Replaces the first field of that name in place (dropping later ones), or appends.
  void set(std::string name, std::string value);
  void remove(std::string_view name);

  bool contains(std::string_view name) const;
  // The first field's value.
  std::optional<std::string> get(std::string_view name) const;
  // Every value of that name, in order.
  std::vector<std::string> values(std::string_view name) const;
  // Every value joined with ", ", as a single field reads; "" when absent.
  std::string joined(std::string_view name) const;

  const std::vector<HttpHeader>& items() const { return items_; }
  bool empty() const { return items_.empty(); }
  std::size_t size() const { return items_.size(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  bool operator==(const HttpHeaders&) const = default;

 private:
  std::vector<HttpHeader> items_;
};

}  // namespace platform
