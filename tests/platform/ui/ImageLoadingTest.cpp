/*
 * Checks how image views load pictures by URL from a simulated server: shared requests, memory and
 * disk caching, loads dropped for newer ones, and failures. Where timing matters, a test holds a
 * path on the server, sets the URL on its views, pumps the main loop until the request is in
 * flight, then releases the reply and pumps again. Results are read from the picture size a view
 * shows, the completions kept in an Outcomes and the server's request log. The views share one
 * process-wide loader and cache, so a URL that was already loaded needs an emptied cache before it
 * causes a new request.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/net/HttpError.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/UIDriver.h"
#include "sim/harness/ImageServer.h"
#include "sim/harness/SimImages.h"
#include "tests/platform/ui/UITestSupport.h"

using namespace platform;

namespace {

class ImageLoadingTest : public uitest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
    // server that did not start.
    ASSERT_TRUE(server.start());
    // The 1 × 1 size differs from every served picture, so a size check alone tells the
    // placeholder from a loaded image.
    placeholder = std::make_shared<Image>(Size{1, 1});
  }

  // An image view on screen, found again through the driver as a player would see it.
  std::shared_ptr<ImageView> addImageView(const std::string& id, const std::shared_ptr<Window>& in = nullptr) {
    auto view = std::make_shared<ImageView>(Rect{{0, 0}, {40, 40}});
    // The identifier is what the query below searches for, so two views on screen at once need
    // different ones.
    view->setAccessibilityIdentifier(id);
    (in ? in->rootViewController()->view() : root->view())->addSubview(view);
    return UIDriver().find<ImageView>(Query::identifier(id));
  }

  // Gives false when ten seconds pass without the condition holding, so callers assert the result
  // before they read what the load left behind.
  bool pumpUntil(const std::function<bool()>& done) { return mainLoop().runUntil(done, seconds(10)); }

  // A view without an image gives an empty optional, which equals no Size, so a comparison fails
  // cleanly instead of reading a null image.
  static std::optional<Size> shownSize(const ImageView& v) {
    return v.image() ? std::optional<Size>(v.image()->size()) : std::nullopt;
  }

  // Records each completion a load reports.
  struct Outcomes {
    std::vector<ImageLoadResult> seen;
    // The completion holds a bare pointer to this Outcomes, so the object must stay where it is
    // for as long as a load may still report to it.
    ImageLoader::Completion recorder() {
      return [this](const ImageLoadResult& r) { seen.push_back(r); };
    }
  };

  sim::ImageServer server;
  std::shared_ptr<Image> placeholder;
};

TEST_F(ImageLoadingTest, ViewsAskingForOneURLShareOneRequestAndLaterOnesHitMemory) {
  const std::string path = "/images/30x20.png";
  // With the reply held back, both views are certain to ask while the request is still open; a
  // quick reply could let the second one be answered from memory.
  server.hold(path);
  Outcomes a, b, c;
  auto first = addImageView("first"), second = addImageView("second"), third = addImageView("third");
  first->setImageWithURL(server.url(path), placeholder, a.recorder());
  second->setImageWithURL(server.url(path), nullptr, b.recorder());
  EXPECT_EQ(first->image(), placeholder);
  EXPECT_EQ(second->image(), nullptr);
  ASSERT_TRUE(pumpUntil([&] { return server.waitingCount(path) == 1; }));
  EXPECT_EQ(ImageLoader::shared().requestsInFlight(), 1u);

  server.release(path);
  ASSERT_TRUE(pumpUntil([&] { return a.seen.size() == 1 && b.seen.size() == 1; }));
  EXPECT_EQ(shownSize(*first), (Size{30, 20}));
  EXPECT_EQ(first->image(), second->image()) << "one image, shared";
  EXPECT_EQ(a.seen[0].source, ImageSource::Network);
  EXPECT_EQ(server.requests(path).size(), 1u);
  EXPECT_EQ(ImageLoader::shared().requestsInFlight(), 0u);

  // Nothing pumps the main loop between this call and the checks below, so a memory hit must set
  // the image and run the completion before the call returns.
  third->setImageWithURL(server.url(path), placeholder, c.recorder());
  EXPECT_EQ(third->image(), first->image()) << "shown at once, without the placeholder";
  ASSERT_EQ(c.seen.size(), 1u);
  EXPECT_EQ(c.seen[0].source, ImageSource::Memory);
  EXPECT_EQ(server.requests(path).size(), 1u);
}

// A table reloads its cells, and each cell sets its picture's URL again.
TEST_F(ImageLoadingTest, AViewGivenTheSameURLAgainKeepsItsRequest) {
  const std::string path = "/images/12x12.png";
  server.hold(path);
  Outcomes first, again;
  auto view = addImageView("cell");
  view->setImageWithURL(server.url(path), placeholder, first.recorder());
  // The request has to reach the server before the URL is set again, or a cancelled and restarted
  // load could go unnoticed in the request log.
  ASSERT_TRUE(pumpUntil([&] { return server.waitingCount(path) == 1; }));
  view->setImageWithURL(server.url(path), placeholder, again.recorder());
  EXPECT_EQ(ImageLoader::shared().requestsInFlight(), 1u);
  server.release(path);
  ASSERT_TRUE(pumpUntil([&] { return !again.seen.empty(); }));
  EXPECT_EQ(shownSize(*view), (Size{12, 12}));
  // The view has one load with one completion: the second call's recorder took the place of the
  // first, which therefore hears nothing.
  EXPECT_TRUE(first.seen.empty());
  EXPECT_EQ(server.requests(path).size(), 1u);
}

TEST_F(ImageLoadingTest, ARelaunchIsServedFromDiskWithoutARequest) {
  const std::string url = server.url("/images/64x48.jpg");
  Outcomes before;
  addImageView("avatar")->setImageWithURL(url, placeholder, before.recorder());
  // A load is work the process waits for, disk, network and cache writes alike.
  ASSERT_TRUE(mainLoop().pumpUntilIdle());
  ASSERT_EQ(before.seen.size(), 1u);
  ASSERT_EQ(before.seen[0].source, ImageSource::Network);

  process.relaunch();
  // The log still holds the request of the first load; clearing it lets the final count of zero
  // speak for the relaunched process alone.
  server.clearLog();
  auto window = std::make_shared<Window>();
  window->setRootViewController(std::make_shared<ViewController>());
  window->makeKeyAndVisible();
  Outcomes after;
  auto view = addImageView("avatar after relaunch", window);
  view->setImageWithURL(url, placeholder, after.recorder());
  ASSERT_TRUE(mainLoop().pumpUntilIdle());
  ASSERT_EQ(after.seen.size(), 1u);
  EXPECT_EQ(after.seen[0].source, ImageSource::Disk);
  EXPECT_EQ(shownSize(*view), (Size{64, 48}));
  EXPECT_EQ(server.requestCount(), 0u);
}

// A second view keeps the first URL's request alive, so its reply does arrive after the
// first view has moved on: whatever moved it on, that reply must not land there.
TEST_F(ImageLoadingTest, AViewGivenSomethingElseDropsItsOldLoad) {
  const std::string slow = "/images/11x11.gif";
  // Each picture in this test has its own size (placeholder 1 × 1, this one 2 × 2, the chosen
  // image 3 × 3), so the expected size names exactly which one must be showing.
  auto otherPlaceholder = std::make_shared<Image>(Size{2, 2});
  auto chosen = std::make_shared<Image>(Size{3, 3});
  struct Case {
    const char* name;
    std::function<void(ImageView&, Outcomes&)> moveOn;
    std::optional<Size> expected;
    bool loadsAgain = false;  // moved on to another load, which completes first
  };
  const Case cases[] = {
      {"a URL that loads",
       [&](ImageView& v, Outcomes& o) { v.setImageWithURL(server.url("/images/50x50.png"), placeholder, o.recorder()); },
       Size{50, 50}, true},
      {"a URL that fails",
       [&](ImageView& v, Outcomes& o) { v.setImageWithURL(server.url("/missing.png"), otherPlaceholder, o.recorder()); },
       Size{2, 2}, true},
      {"an image", [&](ImageView& v, Outcomes&) { v.setImage(chosen); }, Size{3, 3}},
      {"a cancel", [&](ImageView& v, Outcomes&) { v.cancelImageLoad(); }, Size{1, 1}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.hold(slow);
    // The previous case ended with the slow picture loaded for the keeping view. Left in the
    // cache, it would answer this case at once and no old reply would be outstanding.
    ImageCache::shared().removeAllImages();
    Outcomes old, next, keeper;
    // Views of earlier cases stay on screen, so the number keeps each identifier unique for the
    // driver's search.
    auto view = addImageView("moving " + std::to_string(n)), other = addImageView("keeping " + std::to_string(n));
    ++n;
    view->setImageWithURL(server.url(slow), placeholder, old.recorder());
    other->setImageWithURL(server.url(slow), nullptr, keeper.recorder());
    c.moveOn(*view, next);
    if (c.loadsAgain) {
      // The new load finishes while the slow path is still held, which makes the old reply the
      // last to arrive and the one that could overwrite the view.
      ASSERT_TRUE(pumpUntil([&] { return !next.seen.empty(); }));
    }

    server.release(slow);
    // The keeper's completion proves that the shared reply has been delivered; checking the moved
    // view any earlier would pass without testing anything.
    ASSERT_TRUE(pumpUntil([&] { return !keeper.seen.empty(); }));
    EXPECT_EQ(shownSize(*other), (Size{11, 11}));
    EXPECT_EQ(shownSize(*view), c.expected);
    EXPECT_TRUE(old.seen.empty()) << "the dropped load's completion never runs";
  }

  // Without a second view the dropped request itself is cancelled, and a view that
  // goes away drops its load too.
  server.hold(slow);
  ImageCache::shared().removeAllImages();
  auto alone = addImageView("alone");
  alone->setImageWithURL(server.url(slow), placeholder);
  ASSERT_TRUE(pumpUntil([&] { return ImageLoader::shared().requestsInFlight() == 1; }));
  // This view was the only one waiting, so the request must end within the call: the count is read
  // without pumping.
  alone->setImage(chosen);
  EXPECT_EQ(ImageLoader::shared().requestsInFlight(), 0u);
  EXPECT_EQ(alone->imageURL(), "");
  {
    // The block holds the sole reference made here and the view joins no superview, so leaving the
    // block destroys it while its load is open.
    auto gone = std::make_shared<ImageView>();
    gone->setImageWithURL(server.url(slow), placeholder);
    ASSERT_TRUE(pumpUntil([&] { return ImageLoader::shared().requestsInFlight() == 1; }));
  }
  EXPECT_EQ(ImageLoader::shared().requestsInFlight(), 0u);
}

TEST_F(ImageLoadingTest, AFailureKeepsThePlaceholderAndCachesNothing) {
  // The content type claims PNG, so the expected format error has to come from looking at the
  // bytes.
  server.put("/page.png", "<html>an error page</html>", "image/png");
  // The explicit length is needed because the text contains zero bytes, at which a plain C string
  // would end. The 18 bytes are the 8-byte signature, 4 of chunk length, 4 of chunk type and 2 of
  // the 4 width bytes.
  server.put("/cut.png", std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0", 18), "image/png");
  server.setFault("GET", "/dropped.png", sim::RouteFault::dropped());
  struct Case {
    const char* name;
    std::string url;
    const char* domain;
  };
  const Case cases[] = {
      {"status 404", server.url("/missing.png"), HttpError::kDomain},
      {"a body that is no image", server.url("/page.png"), ErrorDomain::kFormat},
      {"a cut image", server.url("/cut.png"), ErrorDomain::kFormat},
      {"a dropped connection", server.url("/dropped.png"), HttpError::kDomain},
      {"text that is no URL", "not a url", HttpError::kDomain},
      {"no URL at all", "", HttpError::kDomain},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Outcomes outcome;
    auto view = addImageView(c.name);
    // Starting from a 9 × 9 image shows that the placeholder replaces an earlier picture and that
    // a failure does not bring it back.
    view->setImage(std::make_shared<Image>(Size{9, 9}));
    view->setImageWithURL(c.url, placeholder, outcome.recorder());
    ASSERT_TRUE(mainLoop().pumpUntilIdle());
    ASSERT_EQ(outcome.seen.size(), 1u);
    EXPECT_EQ(view->image(), placeholder);
    EXPECT_EQ(outcome.seen[0].image, nullptr);
    ASSERT_TRUE(outcome.seen[0].error);
    EXPECT_EQ(outcome.seen[0].error->domain, c.domain);
    // A failed load leaves the URL on the view, whereas setting an image directly clears it.
    EXPECT_EQ(view->imageURL(), c.url);
  }
  EXPECT_EQ(ImageCache::shared().diskCount(), 0u);
  EXPECT_EQ(ImageCache::shared().memoryCount(), 0u);

  // Nothing of a failure is remembered: once the server has the image, it loads.
  server.put("/page.png", sim::makeImage(ImageFormat::PNG, 5, 7), "image/png");
  Outcomes retry;
  auto view = addImageView("retry");
  view->setImageWithURL(server.url("/page.png"), placeholder, retry.recorder());
  ASSERT_TRUE(pumpUntil([&] { return !retry.seen.empty(); }));
  EXPECT_EQ(shownSize(*view), (Size{5, 7}));
}

}  // namespace
