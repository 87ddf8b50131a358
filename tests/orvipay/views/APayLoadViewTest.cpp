/*
 * Checks the two ways of showing a loading badge above a clear cover that blocks touches.
 * APayLoadView builds its badge anew for each show, while APayWindowLoading keeps one with the
 * window and puts it back. Both post their work to the main queue, so the tests run that queue
 * before they look at the window. Badge and cover are found there as what lies beside the root
 * controller's view.
 */
#include <gtest/gtest.h>

#include "orvipay/views/APayLoadView.h"
#include "orvipay/views/APayWindowLoading.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIDriver.h"
#include "tests/platform/ui/UITestSupport.h"

using namespace orvipay;

namespace {

class APayLoadViewTest : public uitest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    game = std::make_shared<platform::Button>(platform::Rect{20, 100, 120, 44});
    game->setTitle("开始游戏", platform::ControlState::Normal);
    root->view()->addSubview(game);
  }
  // The badges and covers on the key window, in the order they lie.
  std::vector<std::shared_ptr<platform::View>> overlays() const {
    std::vector<std::shared_ptr<platform::View>> out;
    for (auto& v : window->subviews())
      if (v != root->view()) out.push_back(v);
    return out;
  }
  // Serves both loaders, since either puts an APayLoadView on the window; null means none is up.
  std::shared_ptr<APayLoadView> badge() const {
    for (auto& v : window->subviews())
      if (auto b = std::dynamic_pointer_cast<APayLoadView>(v)) return b;
    return nullptr;
  }
  void drain() { platform::mainLoop().drain(); }

  std::shared_ptr<platform::Button> game;
  platform::UIDriver driver;
};

TEST_F(APayLoadViewTest, OneBadgeOverAClearCoverUntilDismissed) {
  APayLoadView::showLoading();
  APayLoadView::showLoading();
  EXPECT_TRUE(overlays().empty()) << "showing is posted to the main queue";
  drain();
  auto shown = overlays();
  ASSERT_EQ(shown.size(), 2u) << "a second show while the badge is up does nothing";
  auto cover = shown[0];
  EXPECT_EQ(cover->frame(), window->bounds());
  EXPECT_EQ(cover->backgroundColor(), platform::Color::clear());
  auto b = badge();
  ASSERT_EQ(shown[1], b) << "the badge lies above its cover";
  EXPECT_EQ(b->bounds().size, APayLoadView::kSize);
  EXPECT_EQ(b->center(), window->bounds().center());
  EXPECT_EQ(b->backgroundColor(), platform::Color::black().withAlpha(0.8));
  EXPECT_EQ(b->layer().cornerRadius, 4);
  EXPECT_TRUE(b->clipsToBounds());

  EXPECT_TRUE(driver.exists("加载中"));
  // The label begins at x = 35, right of the spinner centred at x = 20, and its middle, 5 + 25 / 2
  // = 17.5, lies about level with the spinner's 17.
  EXPECT_EQ(b->label()->frame(), (platform::Rect{35, 5, 55, 25}));
  EXPECT_EQ(b->label()->textColor(), platform::Color::white());
  EXPECT_EQ(b->label()->font().pointSize, 16);
  EXPECT_EQ(b->spinner()->center(), (platform::Point{20, 17}));
  EXPECT_TRUE(b->spinner()->isAnimating());
  // Forces a second layout pass, which would show up as extra subviews if layout created its parts
  // again.
  b->setNeedsLayout();
  b->layoutIfNeeded();
  EXPECT_EQ(b->subviews().size(), 2u) << "a later layout reuses the spinner and label";
  EXPECT_THROW(driver.tap("开始游戏"), platform::UIDriverError) << "the cover takes the window's touches";

  APayLoadView::dismissLoading();
  drain();
  EXPECT_TRUE(overlays().empty()) << "nothing of the badge remains on the window";
  EXPECT_FALSE(driver.exists("加载中"));
  driver.tap("开始游戏");

  APayLoadView::showLoading();
  drain();
  ASSERT_TRUE(badge());
  // `b` still holds the old badge, so its address cannot be used again and a different pointer
  // does mean a different object.
  EXPECT_NE(badge(), b) << "the next show builds the badge anew";
}

TEST_F(APayLoadViewTest, TheBadgeFollowsTheRequestOverTheVirtualClock) {
  // A request that answers after 3 s shows the badge for exactly that long.
  APayLoadView::showLoading();
  platform::after(platform::seconds(3), [] { APayLoadView::dismissLoading(); });
  drain();
  EXPECT_TRUE(badge());
  advance(2.9);
  EXPECT_TRUE(badge());
  // Reaches 3.0 s; the advance also runs the removal that dismissLoading() posts.
  advance(0.1);
  EXPECT_FALSE(badge());
  EXPECT_TRUE(overlays().empty());
}

TEST_F(APayLoadViewTest, CallsFromAnotherThreadLandOnTheMainQueue) {
  platform::globalQueue()->async([] { APayLoadView::showLoading(); });
  // The show comes from another queue, so a single drain() could run before it has posted
  // anything; waiting with a 5 s limit avoids that race.
  EXPECT_TRUE(platform::mainLoop().runUntil([&] { return badge() != nullptr; }, platform::seconds(5)));
}

TEST_F(APayLoadViewTest, TheLabelSpeaksEnglishWhileAPaymentTypeIsStored) {
  struct Case {
    platform::Value type;
    const char* text;
  };
  // A missing type and an empty one both count as none stored.
  for (const Case& c : {Case{{}, "加载中"}, Case{"", "加载中"}, Case{"h5", "loading"}}) {
    SCOPED_TRACE(c.text);
    platform::UserDefaults::standardUserDefaults().setObject(c.type, "orv_paymenttype");
    APayLoadView::showLoading();
    drain();
    EXPECT_TRUE(driver.exists(c.text));
    // Without this the next round's show would find a badge up, do nothing and leave the old text.
    APayLoadView::dismissLoading();
    drain();
  }
}

TEST_F(APayLoadViewTest, AWindowBadgeIsKeptAndPutBackOnTheSameWindow) {
  APayWindowLoading::showLoading();
  APayWindowLoading::showLoading();
  drain();
  ASSERT_EQ(overlays().size(), 2u);
  auto b = badge();
  ASSERT_TRUE(b);
  EXPECT_EQ(b->center(), window->bounds().center());
  APayWindowLoading::dismissLoading();
  drain();
  EXPECT_TRUE(overlays().empty());
  APayWindowLoading::showLoading();
  drain();
  EXPECT_EQ(badge(), b) << "the window keeps its badge between shows";
  EXPECT_EQ(overlays().size(), 2u);

  // Visible but not made key, so it has to be named to showLoading(). The key window still has its
  // badge from the show above, and one dismissal without a window must clear both.
  auto other = std::make_shared<platform::Window>();
  other->setHidden(false);
  APayWindowLoading::showLoading(other);
  drain();
  APayWindowLoading::dismissLoading();
  drain();
  EXPECT_TRUE(overlays().empty());
  EXPECT_EQ(other->subviews().size(), 0u) << "a dismissal clears every window the badge was shown on";
}

}  // namespace
