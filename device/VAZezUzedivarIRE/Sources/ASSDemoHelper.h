// ASSDemoHelper: where the security module's code reports an error: the message goes
// to the module's error log (ASSLogger), written on the logger's queue. Thread-safe.
#pragma once

#include <string>

namespace device {

class ASSDemoHelper {
 public:
  static void presentErrorOnDemo(std::string message);
};

}  // namespace device
