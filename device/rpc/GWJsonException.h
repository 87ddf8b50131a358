// GWJsonException: how the JSON model mapping reports a failure, with the exception name and
// reason the gateway's original client raised ("NSClassCastExpcetion", "NSGenericException", ...),
// so the RPC layer can pass the reason on unchanged. A plain value; safe to copy across threads.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace device {

class GWJsonException : public std::runtime_error {
 public:
  GWJsonException(std::string name, const std::string& reason)
      : std::runtime_error(reason), name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  std::string reason() const { return what(); }

 private:
  std::string name_;
};

}  // namespace device
