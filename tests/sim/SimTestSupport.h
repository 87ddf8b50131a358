// What the simulators' tests share: a request sent as a client would and its result
// waited for on the main loop.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/net/HttpClient.h"

namespace simtest {

// The request's result; a test failure (and an empty result) when none comes in 20 s.
inline platform::HttpResult sendAndWait(platform::HttpRequest request) {
  std::optional<platform::HttpResult> out;
  platform::HttpClient::shared().send(std::move(request), platform::mainQueue(),
                                      [&](const platform::HttpResult& r) { out = r; });
  EXPECT_TRUE(platform::mainLoop().runUntil([&] { return out.has_value(); }, platform::seconds(20)));
  return out.value_or(platform::HttpResult{});
}

}  // namespace simtest
