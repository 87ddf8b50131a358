/*
 * Checks the publisher tools that need no network: reading a URL's query into a dictionary,
 * writing a dictionary as a query, and handing out the advertising id. The first two depend on
 * their input alone. The id depends on the tracking status and the system version, so that test
 * walks one process through a first request, permission, refusal and an older system, and the
 * order of those steps matters.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/publisher/CorvSuperSDKTools.h"
#include "platform/device/DeviceInfo.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"
#include "tests/support/TestProcess.h"

namespace {

using app::CorvSuperSDKTools;
using platform::Value;

// The URL must have exactly one "?" with something behind it, or there is no dictionary at all;
// "?&&" passes that test and gives an empty one. A repeated key keeps its last value. Values are
// taken raw: percent escapes are not decoded and a fragment stays attached, as in "42#top".
TEST(CorvSuperSDKTools, QueryParserReadsPairsWithExactlyOneEqualsSign) {
  corvtest::TestProcess app;
  struct Case {
    std::optional<std::string> url;
    std::optional<Value> query;
  } cases[] = {
      {std::nullopt, std::nullopt},
      {"", std::nullopt},
      {"http://game/index.html", std::nullopt},
      {"http://game/index.html?", std::nullopt},
      {"http://game/?a=1?b=2", std::nullopt},
      {"http://game/?uid=42&token=t", Value{{"uid", "42"}, {"token", "t"}}},
      // Two "=" or none: skipped; the other pairs, uid among them, are still found.
      {"http://game/?x=a=b&uid=42&flag&&", Value{{"uid", "42"}}},
      {"http://game/?uid=1&uid=2", Value{{"uid", "2"}}},
      {"http://game/?uid=&n=%E4%B8%AD", Value{{"uid", ""}, {"n", "%E4%B8%AD"}}},
      {"http://game/?uid=42#top", Value{{"uid", "42#top"}}},
      {"http://game/?uid=42&CorvClosesuitCement=维护中", Value{{"uid", "42"}, {"CorvClosesuitCement", "维护中"}}},
      {"http://game/?&&", Value::dictionary()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url.value_or("(none)"));
    EXPECT_EQ(CorvSuperSDKTools::dictionaryWithUrlString(c.url), c.query);
  }
}

TEST(CorvSuperSDKTools, AdvertisingIdIsGivenOnlyWhileThePlayerAllowsTracking) {
  corvtest::TestProcess app;
  auto& device = platform::DeviceInfo::current();
  platform::LogCapture log;

  // Asked for the first time: the request goes out before the player answers.
  EXPECT_EQ(CorvSuperSDKTools::loadIDFA(), "");
  // The player's answer arrives while the loop runs. The call above did not wait for it and
  // returned an empty id.
  platform::mainLoop().pumpUntilIdle();
  ASSERT_EQ(device.trackingAuthorizationStatus(), platform::TrackingAuthorizationStatus::Authorized);
  // Once allowed, every later call has it.
  const std::string idfa = CorvSuperSDKTools::loadIDFA();
  EXPECT_EQ(idfa, device.advertisingIdentifier());
  EXPECT_NE(idfa, platform::DeviceInfo::kZeroIdentifier);
  platform::mainLoop().pumpUntilIdle();
  // The empty id of the first call came from a question still open, so it must not be logged as a
  // refusal.
  EXPECT_FALSE(log.contains(CorvSuperSDKTools::kTrackingRefused));

  device.setTrackingAuthorizationStatus(platform::TrackingAuthorizationStatus::Denied);
  EXPECT_EQ(CorvSuperSDKTools::loadIDFA(), "");
  platform::mainLoop().pumpUntilIdle();
  EXPECT_TRUE(log.contains(CorvSuperSDKTools::kTrackingRefused));

  // Before system 14 there is no prompt: the tracking switch decides at once.
  device.update([](platform::DeviceProfile& p) { p.systemVersion = "13.7"; });
  EXPECT_EQ(CorvSuperSDKTools::loadIDFA(), "");
  device.setTrackingAuthorizationStatus(platform::TrackingAuthorizationStatus::Authorized);
  EXPECT_EQ(CorvSuperSDKTools::loadIDFA(), idfa);
}

// "1&2" becomes "1%262"; a second pass over it would give "1%25262".
TEST(CorvSuperSDKTools, KeyValueStringEncodesEachValueOnce) {
  corvtest::TestProcess app;
  EXPECT_EQ(CorvSuperSDKTools::keyValueStringWithDict(Value{{"a", "1&2"}, {"b", "x"}}), "?a=1%262&b=x");
  EXPECT_EQ(CorvSuperSDKTools::keyValueStringWithDict(Value::dictionary()), "?");
  // A null Value gives no string, whereas an empty dictionary still gives the bare "?".
  EXPECT_EQ(CorvSuperSDKTools::keyValueStringWithDict(Value()), std::nullopt);
}

}  // namespace
