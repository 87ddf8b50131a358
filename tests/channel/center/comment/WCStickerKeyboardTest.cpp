/*
 * Drives the sticker keyboard from outside: a small text editor acts as its delegate, button
 * events are sent to the focused page, and the main loop is advanced by hand to fire the delete
 * repeat. Swipes are imitated by setting the pager's content offset, after which the focused page,
 * the page control and the insets must agree. The pager is also tested alone, with a delegate that
 * offers no neighbours. A keyboard must be in a window and laid out before its pages are looked
 * up.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "channel/center/comment/WCStickerDeletion.h"
#include "channel/center/comment/WCStickerKeyboard.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Unicode.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/Window.h"
#include "tests/support/TestProcess.h"

using channel::PPQueuingScrollView;
using channel::WCEmoji;
using channel::WCStickerKeyboard;
using channel::WCStickerPageView;

namespace {

// A text and caret edited as the comment input does with the keyboard's reports.
class Editor : public channel::WCStickerKeyboardDelegate {
 public:
  // The caret counts UTF-16 units while the text is UTF-8, so the insertion point is converted to
  // a byte offset first. When there is none the face is appended. The caret then moves by the
  // face's UTF-16 length, 2 for a surrogate pair.
  void stickerKeyboardDidClickEmoji(WCStickerKeyboard&, const WCEmoji& emoji) override {
    auto bytes = platform::byteSpanOfUTF16(text, {caret, 0});
    text.insert(bytes ? bytes->offset : text.size(), emoji.image);
    caret += platform::lengthInUTF16(emoji.image);
  }
  // The caret is passed as an empty selection, and rangeToDelete widens it to the whole character
  // before it. The caret ends at the start of the removed range, so the next repeat of a held
  // delete goes on from there.
  void stickerKeyboardDidClickDeleteButton(WCStickerKeyboard&) override {
    auto range = channel::WCStickerDeletion::rangeToDelete(text, {caret, 0});
    auto bytes = platform::byteSpanOfUTF16(text, range);
    if (!bytes) return;
    text.erase(bytes->offset, bytes->length);
    caret = range.location;
  }
  void stickerKeyboardDidClickSendButton(WCStickerKeyboard&) override { ++sends; }
  std::string text;
  std::size_t caret = 0;
  int sends = 0;
};

class StickerKeyboardTest : public ::testing::Test {
 protected:
  // The layout passes come last because they need the frame and the window; the tests read page
  // views and offsets straight after this.
  void SetUp() override {
    window = std::make_shared<platform::Window>();
    window->makeKeyAndVisible();
    keyboard = std::make_shared<WCStickerKeyboard>(platform::Rect{{0, 0}, {375, 211}});
    keyboard->setDelegate(editor);
    window->addSubview(keyboard);
    keyboard->layoutIfNeeded();
    pager = keyboard->queuingScrollView();
    pager->layoutIfNeeded();
  }
  // Null when nothing is in focus or the focused view is not a sticker page, so tests assert on it
  // before reading it.
  std::shared_ptr<WCStickerPageView> focused() const {
    return std::dynamic_pointer_cast<WCStickerPageView>(pager->focusView());
  }
  int pageViewsInPager() const {
    int n = 0;
    for (const auto& v : pager->subviews()) n += std::dynamic_pointer_cast<WCStickerPageView>(v) ? 1 : 0;
    return n;
  }

  // Declared first, so it is built before the window and views and destroyed after them.
  corvtest::TestProcess app;
  std::shared_ptr<platform::Window> window;
  std::shared_ptr<WCStickerKeyboard> keyboard;
  std::shared_ptr<PPQueuingScrollView> pager;
  std::shared_ptr<Editor> editor = std::make_shared<Editor>();
};

TEST_F(StickerKeyboardTest, ThirtySevenFacesMakeTwoPagesAndSwipingKeepsAtMostThreePageViews) {
  EXPECT_EQ(keyboard->pageControl()->numberOfPages(), 2);
  EXPECT_EQ(keyboard->pageControl()->currentPage(), 0);
  // The bottom safe area is added to the 211 points of the keyboard itself.
  EXPECT_EQ(keyboard->heightThatFits(), 211 + window->safeAreaInsets().bottom);
  double w = 375;
  EXPECT_EQ(pager->location(), PPQueuingScrollView::kFirst);
  // A left inset of -375 raises the lowest reachable offset from 0 to 375, which locks the empty
  // slot on the left. The focused page rests at offset 375, one width in.
  EXPECT_EQ(pager->contentInset().left, -w) << "nothing before the first page";
  EXPECT_EQ(pager->contentOffset().x, w);
  ASSERT_TRUE(focused());
  EXPECT_EQ(focused()->pageIndex(), 0u);
  EXPECT_EQ(focused()->emojis().size(), 20u);

  // Two widths is the slot to the right of the resting one. Once the pager has shifted its pages
  // it is back at one width, so every swipe forward uses this same offset and every swipe back
  // uses 0.
  pager->setContentOffset({2 * w, 0});  // swiped to the second page
  ASSERT_TRUE(focused());
  EXPECT_EQ(focused()->pageIndex(), 1u);
  EXPECT_EQ(focused()->emojis().size(), 17u);
  EXPECT_EQ(keyboard->pageControl()->currentPage(), 1);
  EXPECT_EQ(pager->location(), PPQueuingScrollView::kLast);
  EXPECT_FALSE(pager->rightView()) << "no third page";
  EXPECT_EQ(pager->contentOffset().x, w) << "the pages shifted and the offset came back by a width";
  EXPECT_LE(pageViewsInPager(), 3);

  pager->setContentOffset({0, 0});  // and back
  ASSERT_TRUE(focused());
  EXPECT_EQ(focused()->pageIndex(), 0u);
  EXPECT_EQ(keyboard->pageControl()->currentPage(), 0);
  EXPECT_EQ(focused()->emojis().front().image, "\U0001F620");
  EXPECT_LE(pageViewsInPager(), 3);
  // Three more round trips would add page views each time if old pages were kept as subviews.
  for (int i = 0; i < 3; ++i) {
    pager->setContentOffset({2 * w, 0});
    pager->setContentOffset({0, 0});
  }
  EXPECT_LE(pageViewsInPager(), 3) << "pages are recycled, not piled up";
}

TEST_F(StickerKeyboardTest, FacesGoInAtTheCaretAndDeleteTakesThemOutWhole) {
  editor->text = "ab";
  // Between "a" and "b". Two faces of 2 units each take the caret from 1 to 5.
  editor->caret = 1;
  focused()->emojiButtons()[0]->sendActionsForControlEvents(platform::ControlEvent::TouchUpInside);
  focused()->emojiButtons()[1]->sendActionsForControlEvents(platform::ControlEvent::TouchUpInside);
  EXPECT_EQ(editor->text, "a\U0001F620\U0001F629b");
  EXPECT_EQ(editor->caret, 5u);

  auto del = focused()->deleteButton();
  del->sendActionsForControlEvents(platform::ControlEvent::TouchDown);
  // One repeat falls due at 100 ms and removes the second face; lifting inside the button then
  // removes the first, leaving the caret at 1.
  platform::mainLoop().advance(platform::milliseconds(100));
  EXPECT_EQ(editor->text, "a\U0001F620b");
  del->sendActionsForControlEvents(platform::ControlEvent::TouchUpInside);
  EXPECT_EQ(editor->text, "ab");
  EXPECT_EQ(editor->caret, 1u);

  keyboard->sendButton()->sendActionsForControlEvents(platform::ControlEvent::TouchUpInside);
  EXPECT_EQ(editor->sends, 1);
}

TEST_F(StickerKeyboardTest, HeldDeleteStopsWhenTheKeyboardLeavesTheWindow) {
  editor->text = "abcdef";
  editor->caret = 6;
  focused()->deleteButton()->sendActionsForControlEvents(platform::ControlEvent::TouchDown);
  // Two repeats, at 100 and 200 ms, take "f" and "e".
  platform::mainLoop().advance(platform::milliseconds(200));
  EXPECT_EQ(editor->text, "abcd");
  keyboard->removeFromSuperview();
  // Long enough for twenty more repeats, had the timer outlived the keyboard's removal.
  platform::mainLoop().advance(platform::seconds(2));
  EXPECT_EQ(editor->text, "abcd");
}

// A pager whose only page has no neighbours cannot scroll sideways.
class SinglePage : public channel::PPQueuingScrollViewDelegate {
 public:
  std::shared_ptr<platform::View> queuingScrollViewViewBeforeView(PPQueuingScrollView&, platform::View&) override {
    return nullptr;
  }
  std::shared_ptr<platform::View> queuingScrollViewViewAfterView(PPQueuingScrollView&, platform::View&) override {
    return nullptr;
  }
};

// Made before it has a frame (as the input bar makes it), then sized: the first page
// is in view and a tap reaches its faces.
TEST(StickerKeyboardSizedLater, ShowsItsFirstPageOnceItHasItsWidth) {
  corvtest::TestProcess app;
  auto window = std::make_shared<platform::Window>();
  window->makeKeyAndVisible();
  auto keyboard = std::make_shared<WCStickerKeyboard>();
  auto editor = std::make_shared<Editor>();
  keyboard->setDelegate(editor);
  // The keyboard was built without a size, so the pager has to place its pages again when the
  // width of 375 arrives; otherwise the offset would not rest at one width.
  keyboard->setFrame({{0, 400}, {375, 211}});
  window->addSubview(keyboard);
  platform::UIDriver driver;
  driver.settle();
  auto pager = keyboard->queuingScrollView();
  EXPECT_EQ(pager->contentOffset().x, 375);
  auto page = std::dynamic_pointer_cast<WCStickerPageView>(pager->focusView());
  ASSERT_NE(page, nullptr);
  driver.tap(page->emojiButtons().at(0));
  EXPECT_FALSE(editor->text.empty());
}

TEST(QueuingScrollView, ASinglePageIsLockedOnBothSides) {
  corvtest::TestProcess app;
  auto pager = std::make_shared<PPQueuingScrollView>();
  auto delegate = std::make_shared<SinglePage>();
  pager->setQueuingDelegate(delegate);
  pager->setFrame({{0, 0}, {300, 100}});
  auto page = std::make_shared<WCStickerPageView>("WCStickerPageView");
  pager->displayView(page);
  EXPECT_EQ(pager->location(), PPQueuingScrollView::kSingle);
  // With 300 taken off at each end, the resting offset is the only one left to scroll to.
  EXPECT_EQ(pager->contentInset().left, -300);
  EXPECT_EQ(pager->contentInset().right, -300);
  // The centre slot starts at 300; 15 of padding on each side gives x = 315 and width 300 - 30 =
  // 270.
  EXPECT_EQ(pager->centerView()->frame(), (platform::Rect{{315, 0}, {270, 100}})) << "padding 15 unless set";
  EXPECT_TRUE(page->focused());
  EXPECT_EQ(pager->contentBounds(), (platform::Rect{{0, 0}, {270, 100}}));

  // Starting over recycles the page; the idle one is prepared and handed back.
  pager->displayView(std::make_shared<WCStickerPageView>("WCStickerPageView"));
  // The very same object must come back, and only once: the second request finds the pool empty.
  EXPECT_EQ(pager->reusableViewWithIdentifer("WCStickerPageView"), page);
  EXPECT_EQ(pager->reusableViewWithIdentifer("WCStickerPageView"), nullptr);
}

}  // namespace
