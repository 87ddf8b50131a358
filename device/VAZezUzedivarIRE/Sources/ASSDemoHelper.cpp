/*
 * Hands each reported message to the process's one logger, without waiting for the file work.
 */
#include "device/VAZezUzedivarIRE/Sources/ASSDemoHelper.h"

#include "device/VAZezUzedivarIRE/Sources/ASSLogger.h"

namespace device {

void ASSDemoHelper::presentErrorOnDemo(std::string message) {
  ASSLogger::sharedInstance().addLogWithMessage(std::move(message));
}

}  // namespace device
