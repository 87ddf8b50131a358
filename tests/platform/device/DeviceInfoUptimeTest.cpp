/*
 * Checks that the uptime a device reports is the clock's time less the boot time, and that it
 * keeps counting after the boot time stops being readable.
 */
#include <gtest/gtest.h>

#include "platform/device/DeviceInfo.h"
#include "platform/dispatch/Dispatch.h"
#include "tests/support/TestProcess.h"

namespace {

using platform::DeviceInfo;

// Uptime comes from the clock, so it is there even when the boot-time sysctl fails.
TEST(DeviceInfoTest, UptimeRunsWithTheClockWhetherOrNotTheBootTimeIsReadable) {
  corvtest::TestProcess app;
  auto& device = app.process().singleton<DeviceInfo>();
  auto& dispatch = app.process().singleton<platform::Dispatch>();
  double now = platform::secondsSince1970(dispatch.clock().now());
  auto bootSeconds = static_cast<std::int64_t>(now) - 100;
  // The second field is microseconds, so boot falls half a second past bootSeconds: a clock at
  // 1000.25 gives 900.5 and an uptime of 99.75.
  device.update([&](platform::DeviceProfile& p) { p.bootTime = platform::BootTime{bootSeconds, 500'000}; });
  double uptime = device.systemUptime();
  EXPECT_NEAR(uptime, now - (static_cast<double>(bootSeconds) + 0.5), 1e-6);

  dispatch.advance(platform::seconds(60));
  device.update([](platform::DeviceProfile& p) { p.bootTimeReadable = false; });
  EXPECT_FALSE(device.bootTime());
  EXPECT_NEAR(device.systemUptime(), uptime + 60, 1e-6);
}

}  // namespace
