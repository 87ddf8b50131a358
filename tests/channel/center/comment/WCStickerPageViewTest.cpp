/*
 * Tests the sticker data and one page of the keyboard. The shared manager decodes 37 faces, a page
 * takes its slice of twenty by page index and lays it out in a grid whose last slot is the delete
 * key, and a recorder as delegate counts what the page reports. Holding delete starts a repeating
 * timer, so those tests move the main loop's clock by hand and check the count at chosen moments.
 * The timer has to end on every way a touch can end, including the page being removed or reused.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "channel/center/comment/WCStickerDataManager.h"
#include "channel/center/comment/WCStickerPageView.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Control.h"
#include "platform/ui/Window.h"
#include "tests/support/TestProcess.h"

using channel::WCEmoji;
using channel::WCStickerDataManager;
using channel::WCStickerPageView;
namespace Ev = platform::ControlEvent;

namespace {

TEST(StickerData, ThirtySevenFacesDecodedFromTheirSurrogateEscapes) {
  const auto& manager = WCStickerDataManager::sharedInstance();
  ASSERT_EQ(manager.allEmojis().size(), 37u);
  // The addresses are compared, so the second call must return the same instance and not an equal
  // copy.
  EXPECT_EQ(&manager, &WCStickerDataManager::sharedInstance());
  // The source holds the escape as plain text. D83D and DE20 combine to 0x10000 + 0x3D * 0x400 +
  // 0x220 = 0x1F620, the face expected on the next line.
  EXPECT_EQ(manager.dataSource().front(), "\\uD83D\\uDE20");
  EXPECT_EQ(manager.allEmojis().front().image, "\U0001F620");
  EXPECT_EQ(manager.allEmojis()[10].image, "\U0001F60D");
  EXPECT_EQ(manager.allEmojis().back().image, "\U0001F609");
  for (const auto& e : manager.allEmojis()) {
    EXPECT_EQ(platform::lengthInUTF16(e.image), 2u) << e.text;
    // Encoding the decoded face again must give back its source text.
    EXPECT_EQ(WCStickerDataManager::emojiText(e.image), e.text);
  }
}

// Page p starts at face 20 * p. With 37 faces page 1 holds 20 to 36, which is 17, and page 2 would
// start at 40, so it is empty. Exactly 20 faces leave page 1 empty too.
TEST(StickerData, PagesOfTwentySliceTheFaces) {
  const auto& all = WCStickerDataManager::sharedInstance().allEmojis();
  struct Case {
    std::size_t count;
    unsigned page;
    std::size_t expected;
    std::size_t first;
  } cases[] = {{37, 0, 20, 0}, {37, 1, 17, 20}, {37, 2, 0, 0}, {0, 0, 0, 0},
               {20, 0, 20, 0}, {20, 1, 0, 0},   {5, 0, 5, 0}};
  for (const auto& c : cases) {
    std::vector<WCEmoji> input(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(c.count));
    auto slice = WCStickerPageView::emojisForEmoji(input, c.page);
    ASSERT_EQ(slice.size(), c.expected) << c.count << " on page " << c.page;
    // An empty slice has no front to read; the case's first index is unused then.
    if (!slice.empty()) {
      EXPECT_EQ(slice.front().image, all[c.first].image);
    }
  }
}

// Keeps faces in click order and counts deletes, so a test can tell a missing report from a
// repeated one.
class Recorder : public channel::WCStickerPageViewDelegate {
 public:
  void stickerPageViewDidClickEmoji(WCStickerPageView&, const WCEmoji& emoji) override {
    clicked.push_back(emoji.image);
  }
  void stickerPageViewDidClickDeleteButton(WCStickerPageView&) override { ++deletes; }
  std::vector<std::string> clicked;
  int deletes = 0;
};

class StickerPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_shared<platform::Window>();
    window->makeKeyAndVisible();
    page = std::make_shared<WCStickerPageView>(platform::Rect{{0, 0}, {375, 132}}, "WCStickerPageView");
    page->setDelegate(recorder);
    window->addSubview(page);
  }
  void advance(int ms) { platform::mainLoop().advance(platform::milliseconds(ms)); }

  corvtest::TestProcess app;
  std::shared_ptr<platform::Window> window;
  std::shared_ptr<WCStickerPageView> page;
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(StickerPageTest, GridPlacesTheFacesAndTheDeleteKeyInTheLastSlot) {
  // The index is set before configuring because configureWithEmojis gets all 37 faces and the page
  // keeps only its own 17.
  page->setPageIndex(1);
  page->configureWithEmojis(WCStickerDataManager::sharedInstance().allEmojis());
  page->layoutIfNeeded();
  ASSERT_EQ(page->emojis().size(), 17u);
  // Seven buttons of 32 take 224 of the 375 points, and the rest is shared by eight gaps, one at
  // each edge and six between.
  double gap = (375.0 - 224) / 8;
  EXPECT_DOUBLE_EQ(gap, 18.875);
  auto frame8 = page->emojiButtons()[8]->frame();  // row 1, column 1
  EXPECT_DOUBLE_EQ(frame8.origin.x, 32 + gap * 2);
  EXPECT_DOUBLE_EQ(frame8.origin.y, 48);
  EXPECT_EQ(page->emojiButtons()[17]->frame(), platform::Rect{}) << "past the page's faces";
  // Slot 20 is row 2, column 6: x = 7 * 18.875 + 6 * 32 = 324.125 and y = 2 * 48 = 96.
  EXPECT_DOUBLE_EQ(page->deleteButton()->frame().origin.x, 324.125);
  EXPECT_DOUBLE_EQ(page->deleteButton()->frame().origin.y, 96);

  page->emojiButtons()[0]->sendActionsForControlEvents(Ev::TouchUpInside);
  page->emojiButtons()[19]->sendActionsForControlEvents(Ev::TouchUpInside);  // an empty slot
  EXPECT_EQ(recorder->clicked, (std::vector<std::string>{"\U0001F60A"})) << "page 1 starts at the 21st face";

  page->prepareForReuse();
  EXPECT_TRUE(page->emojis().empty());
  EXPECT_EQ(page->emojiButtons()[0]->currentTitle(), "");
}

TEST_F(StickerPageTest, HoldingDeleteRepeatsEveryTenthOfASecondAndLiftingInsideDeletesOnceMore) {
  auto del = page->deleteButton();
  del->sendActionsForControlEvents(Ev::TouchDown);
  // Half an interval: touching down deletes nothing by itself.
  advance(50);
  EXPECT_EQ(recorder->deletes, 0);
  // At 350 ms in all, the repeats at 100, 200 and 300 ms have fired.
  advance(300);
  EXPECT_EQ(recorder->deletes, 3);
  del->sendActionsForControlEvents(Ev::TouchUpInside);
  EXPECT_EQ(recorder->deletes, 4);
  advance(1000);
  EXPECT_EQ(recorder->deletes, 4) << "the repeat stops on release";
}

TEST_F(StickerPageTest, TheRepeatStopsWithoutAnotherDeleteWhenTheTouchEndsElsewhere) {
  struct Case {
    const char* name;
    std::function<void(WCStickerPageView&)> end;
  } cases[] = {
      {"lifted outside",
       [](WCStickerPageView& p) { p.deleteButton()->sendActionsForControlEvents(Ev::TouchUpOutside); }},
      {"touch cancelled", [](WCStickerPageView& p) { p.deleteButton()->sendActionsForControlEvents(Ev::TouchCancel); }},
      {"page left the window", [](WCStickerPageView& p) { p.removeFromSuperview(); }},
      {"page recycled", [](WCStickerPageView& p) { p.prepareForReuse(); }},
  };
  for (const auto& c : cases) {
    // The cases share one page, and an earlier case may have taken it out of the window.
    if (!page->window()) window->addSubview(page);
    recorder->deletes = 0;
    page->deleteButton()->sendActionsForControlEvents(Ev::TouchDown);
    // Repeats at 100 and 200 ms give two deletes; ending the touch must not add a third.
    advance(250);
    EXPECT_EQ(recorder->deletes, 2) << c.name;
    c.end(*page);
    EXPECT_FALSE(page->isDeleteRepeating()) << c.name;
    advance(1000);
    EXPECT_EQ(recorder->deletes, 2) << c.name;
  }
}

TEST_F(StickerPageTest, ASecondTouchDownReplacesTheRunningRepeat) {
  auto del = page->deleteButton();
  del->sendActionsForControlEvents(Ev::TouchDown);
  advance(50);
  del->sendActionsForControlEvents(Ev::TouchDown);
  // The restarted timer fires at 50 + 100 = 150 ms. Had the first one kept running, its tick at
  // 100 ms would make the count 2.
  advance(100);
  EXPECT_EQ(recorder->deletes, 1) << "one timer, restarted";
  del->sendActionsForControlEvents(Ev::TouchUpOutside);
}

}  // namespace
