/*
 * Drives the image server over HTTP and checks which paths yield generated images, which yield
 * 404, and how held paths behave. Requests go through the shared client, whose callback is queued
 * on the main loop, so a result shows up only while a test runs that loop. `get` starts a request
 * and returns its still empty slot; `await` runs the loop until the slot is filled.
 */
#include "sim/harness/ImageServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/ImageHeader.h"
#include "platform/net/HttpClient.h"
#include "tests/support/TestProcess.h"

namespace {

using namespace platform;

class ImageServerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.start()); }

  // The callback owns a share of the slot, so a reply that comes after the test has stopped
  // waiting still writes to live memory.
  std::shared_ptr<std::optional<HttpResult>> get(const std::string& path) {
    auto out = std::make_shared<std::optional<HttpResult>>();
    HttpClient::shared().send(HttpRequest("GET", server.url(path)), mainQueue(),
                              [out](const HttpResult& r) { *out = r; });
    return out;
  }
  HttpResult await(const std::string& path) {
    auto out = get(path);
    EXPECT_TRUE(mainLoop().runUntil([&] { return out->has_value(); }));
    return out->value_or(HttpResult{});
  }

  corvtest::TestProcess app;
  sim::ImageServer server;
};

TEST_F(ImageServerTest, GeneratesImagesOfTheSizeAndFormatTheirPathNames) {
  struct Case {
    const char* path;
    ImageFormat format;
    std::uint32_t width, height;
    const char* mime;
  };
  for (const Case& c : {Case{"/images/3x2.png", ImageFormat::PNG, 3, 2, "image/png"},
                        Case{"/images/640x480.jpg", ImageFormat::JPEG, 640, 480, "image/jpeg"},
                        Case{"/images/9x17.jpeg", ImageFormat::JPEG, 9, 17, "image/jpeg"},
                        Case{"/images/4096x1.gif", ImageFormat::GIF, 4096, 1, "image/gif"}}) {
    HttpResult r = await(c.path);
    ASSERT_EQ(r.response.status, 200) << c.path;
    EXPECT_EQ(r.response.mimeType(), c.mime) << c.path;
    EXPECT_EQ(readImageHeader(r.response.body), (ImageHeader{c.format, c.width, c.height})) << c.path;
  }
  // In turn: a zero side, an unknown extension, a width one above the 4096 served before, a
  // missing height, and a path outside the pattern.
  for (const char* missing : {"/images/0x2.png", "/images/3x2.bmp", "/images/4097x1.gif", "/images/3x.png", "/other"})
    EXPECT_EQ(await(missing).response.status, 404) << missing;

  server.put("/avatar", "not an image", "image/png");
  EXPECT_EQ(await("/avatar").response.bodyText(), "not an image");
}

TEST_F(ImageServerTest, AHeldPathAnswersOnlyOnceReleased) {
  server.hold("/images/1x1.png");
  auto held = get("/images/1x1.png");
  // Without this wait, the empty slot checked below could merely mean that the request had not
  // arrived yet.
  ASSERT_TRUE(mainLoop().runUntil([&] { return server.waitingCount("/images/1x1.png") == 1; }));
  EXPECT_EQ(await("/images/2x2.png").response.status, 200) << "other paths are not held";
  EXPECT_FALSE(held->has_value());
  server.release("/images/1x1.png");
  ASSERT_TRUE(mainLoop().runUntil([&] { return held->has_value(); }));
  EXPECT_EQ((*held)->response.status, 200);
}

}  // namespace
