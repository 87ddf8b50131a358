// Result: what a fallible platform call gives back: its value, or an Error saying why
// there is none. Errors are values: platform calls do not throw for bad input, a
// missing file or a refused key, and never report a failure as a success. Where
// "absent" is an ordinary answer (no such key, no cookie), calls keep std::optional.
// Plain data, safe to copy and move across threads.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace platform {

// What a failed call reports. The domain names who failed and gives the code its
// meaning: ErrorDomain's names with ErrorCode's values, or errno values under
// ErrorDomain::kPOSIX.
struct Error {
  std::string domain;
  int code = 0;
  std::string description;

  bool operator==(const Error&) const = default;
};

// "domain code: description", for logs and test messages.
std::ostream& operator<<(std::ostream& out, const Error& error);

namespace ErrorDomain {
inline constexpr const char* kPOSIX = "NSPOSIXErrorDomain";  // code: the errno value
inline constexpr const char* kFile = "platform.file";
inline constexpr const char* kCodec = "platform.codec";      // ciphers, RSA, gzip
inline constexpr const char* kFormat = "platform.format";    // JSON, property lists, archives, URLs
}  // namespace ErrorDomain

enum class ErrorCode : int {
  Malformed = 1,    // the input is not in the form the call reads
  TooLarge = 2,     // the input or the output passes a limit
  BadArgument = 3,  // a key, length or option the call cannot use
  Unsupported = 4,  // well-formed, but beyond what the call handles
  Failed = 5,       // the library or the system refused, for a reason in the description
};

inline Error makeError(const char* domain, ErrorCode code, std::string description) {
  return Error{domain, static_cast<int>(code), std::move(description)};
}
inline Error codecError(ErrorCode code, std::string description) {
  return makeError(ErrorDomain::kCodec, code, std::move(description));
}
inline Error formatError(ErrorCode code, std::string description) {
  return makeError(ErrorDomain::kFormat, code, std::move(description));
}
inline Error malformedError(std::string description) {
  return formatError(ErrorCode::Malformed, std::move(description));
}
// Under ErrorDomain::kPOSIX: "<what>: <strerror(err)>".
Error posixError(int err, const std::string& what);

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // Only on success.
  const T& operator*() const& { return std::get<0>(state_); }
  T& operator*() & { return std::get<0>(state_); }
  T&& operator*() && { return std::get<0>(std::move(state_)); }
  const T* operator->() const { return &std::get<0>(state_); }
  T* operator->() { return &std::get<0>(state_); }

  // The value when there is one, else nullopt: for callers that only need "got it or not".
  std::optional<T> value() && {
    if (!ok()) return std::nullopt;
    return std::get<0>(std::move(state_));
  }
  T valueOr(T fallback) const& { return ok() ? std::get<0>(state_) : std::move(fallback); }
  T valueOr(T fallback) && { return ok() ? std::get<0>(std::move(state_)) : std::move(fallback); }

  // Only on failure.
  const Error& error() const { return std::get<1>(state_); }

  // As std::expected compares: equal values, or equal errors; a value equals a success holding it.
  friend bool operator==(const Result& a, const Result& b) { return a.state_ == b.state_; }
  friend bool operator==(const Result& a, const T& value) { return a.ok() && *a == value; }

 private:
  std::variant<T, Error> state_;
};

// A call that gives nothing back but may fail.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)) {}

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }
  const Error& error() const { return *error_; }

 private:
  std::optional<Error> error_;
};

}  // namespace platform
