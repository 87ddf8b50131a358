/*
 * Turns the process-wide environment mode into a configuration key, that key into the gateway URL,
 * and the URL into its host. The mode is read at each call, so a change takes effect with the next
 * URL asked for.
 */
#include "device/VAZezUzedivarIRE/Sources/ASSCommon.h"

#include "platform/foundation/Process.h"
#include "platform/foundation/ServerConfig.h"
#include "platform/foundation/URL.h"

namespace device {

ASSCommon& ASSCommon::current() { return platform::Process::current().singleton<ASSCommon>(); }

void ASSCommon::setupEnvironmentMode(std::int32_t mode) { current().mode_ = mode; }

std::int32_t ASSCommon::environmentMode() { return current().mode_; }

std::string ASSCommon::getRPCURL() {
  std::string_view key = kProductionGatewayKey;
  switch (environmentMode()) {
    case 2: key = kTestGatewayKey; break;
    case 3: key = kStableGatewayKey; break;
    default: break;
  }
  return platform::ServerConfig::current().url(key);
}

std::string ASSCommon::getServerHost() {
  auto url = platform::URL::parse(getRPCURL());
  if (!url || !url->host()) return "";
  return *url->host();
}

}  // namespace device
