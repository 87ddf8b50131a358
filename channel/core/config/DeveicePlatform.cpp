#include "channel/core/config/DeveicePlatform.h"

#include "platform/device/DeviceInfo.h"

namespace channel {

std::string DeveicePlatform::platform() { return modelName(platform::DeviceInfo::current().uname().machine); }

std::string DeveicePlatform::modelName(std::string_view machine) {
  if (machine.starts_with("iPhone3")) return "iPhone 4";
  if (machine == "iPhone4,1") return "iPhone 4S";
  if (machine == "iPhone5,1" || machine == "iPhone5,2") return "iPhone 5";
  if (machine == "iPhone5,3" || machine == "iPhone5,4") return "iPhone 5C";
  if (machine.starts_with("iPhone6")) return "iPhone 5S";
  if (machine == "iPhone7,1") return "iPhone 6 Plus";
  if (machine == "iPhone7,2") return "iPhone 6";
  if (machine == "i386" || machine == "x86_64") return "Simulator";
  return std::string(machine);
}

}  // namespace channel
