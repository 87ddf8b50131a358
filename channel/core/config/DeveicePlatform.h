// DeveicePlatform: the device's model name from its machine identifier (uname's
// machine field): the older phones by name, the simulator as "Simulator", anything
// else the identifier unchanged. Class operations only; thread-safe.
#pragma once

#include <string>
#include <string_view>

namespace channel {

class DeveicePlatform {
 public:
  // Of the current process's device.
  static std::string platform();
  static std::string modelName(std::string_view machine);
};

}  // namespace channel
