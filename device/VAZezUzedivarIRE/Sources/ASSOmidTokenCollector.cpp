/*
 * Both entry points defer to getSecurityTokenResult, the one place that settles the answer; the
 * mode has no effect on it.
 */
#include "device/VAZezUzedivarIRE/Sources/ASSOmidTokenCollector.h"

namespace device {

std::optional<std::string> ASSOmidTokenCollector::initAsyncOmidToken(std::int32_t) { return getSecurityTokenResult(); }

std::optional<std::string> ASSOmidTokenCollector::getSyncOmid() { return getSecurityTokenResult(); }

std::optional<std::string> ASSOmidTokenCollector::getSecurityTokenResult() { return std::nullopt; }

}  // namespace device
