#include "device/VAZezUzedivarIRE/Sources/ASSDemoHelper.h"

#include "device/VAZezUzedivarIRE/Sources/ASSLogger.h"

void ASSDemoHelper::presentErrorOnDemo(std::string message) {
  ASSLogger::sharedInstance().addLogWithMessage(std::move(message));
}
