// ASSCommon: which mobile gateway the security module talks to. The environment mode
// (0 until set; one per process) picks it: 2 the test gateway, 3 the stable gateway,
// anything else production. The addresses are the servers.plist keys below.
// Thread-safe.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace device {

class ASSCommon {
 public:
  static constexpr std::string_view kProductionGatewayKey = "gateway.mgw";
  static constexpr std::string_view kTestGatewayKey = "gateway.mgw.test";
  static constexpr std::string_view kStableGatewayKey = "gateway.mgw.stable";

  static void setupEnvironmentMode(std::int32_t mode);
  static std::int32_t environmentMode();
  // The gateway URL of the current mode; "" when the bundle does not name it.
  static std::string getRPCURL();
  // The host of that URL; "" when it has none.
  static std::string getServerHost();

  // The process's mode (a Process singleton); use the class methods.
  ASSCommon() = default;

 private:
  static ASSCommon& current();

  std::atomic<std::int32_t> mode_{0};
};

}  // namespace device
