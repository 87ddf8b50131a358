// CodecResult: what a codec call (crypto, gzip) gives back: the output, or a message
// saying why there is none. Errors are values; codecs never throw and never abort on
// bad input. Plain data, safe to copy across threads.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace platform {

template <class T>
class CodecResult {
 public:
  CodecResult(T value) : value_(std::move(value)) {}
  static CodecResult failure(std::string message) { return CodecResult(std::move(message), 0); }

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  const T& operator*() const& { return *value_; }
  T&& operator*() && { return std::move(*value_); }
  const T* operator->() const { return &*value_; }
  // The value when there is one, else nullopt: for callers that only need "got it or not".
  std::optional<T> value() && { return std::move(value_); }
  const std::string& error() const { return error_; }

 private:
  CodecResult(std::string message, int) : error_(std::move(message)) {}
  std::optional<T> value_;
  std::string error_;
};

}  // namespace platform
