// The comment input bar through the headless UI on the virtual clock: the text-backed
// plain text of inserted emoji, the emoji keyboard's faces and delete, growth within
// four lines and the collapse when editing ends, following the keyboard, the return
// key and the send button, copy and cut, and the placeholder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "channel/center/comment/PPTextBackedString.h"
#include "channel/center/comment/WCInputView.h"
#include "channel/center/comment/WCStickerDataManager.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/Pasteboard.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TestProcess.h"

using channel::kPPNotFound;
using channel::PPTextBackedString;
using channel::WCInputView;
using platform::AttributedString;
using platform::Rect;

namespace {

// Ranges in these tests count UTF-16 units, and each of these faces takes two, so a caret after
// one face stands at 2.
const std::string kFace = "\U0001F620";  // the first face of the keyboard
const std::string kFace2 = "\U0001F629";

TEST(PPTextBackedString, PlainTextGivesEachMarkedRunItsOwnText) {
  AttributedString text("a" + kFace + kFace + "b");
  // Two faces side by side keep one mark each, so neither swallows the other.
  channel::pp_setTextBackedString(text, PPTextBackedString::stringWithString(kFace), {1, 2});
  channel::pp_setTextBackedString(text, PPTextBackedString::stringWithString(kFace), {3, 2});
  EXPECT_EQ(channel::pp_plainTextForRange(text, channel::pp_rangeOfAll(text)), "a" + kFace + kFace + "b");

  // The mark covers the seven units of "[smile]", from 2 to 8, which leaves z at 9.
  AttributedString shown("xy[smile]z");
  channel::pp_setTextBackedString(shown, PPTextBackedString::stringWithString(kFace2), {2, 7});
  // A mark that holds no string does not hide the text under it: the x still comes out as itself.
  channel::pp_setTextBackedString(shown, PPTextBackedString::stringWithString(std::nullopt), {0, 1});
  // Ranges count units of the shown text, not of the plain text, so z is at 9 although it would be
  // at 4 once the face is put in. An empty range gives an empty string, while a location or length
  // of kPPNotFound gives no string at all.
  struct Case {
    platform::TextRange range;
    std::optional<std::string> plain;
  } cases[] = {
      {{0, shown.length()}, "xy" + kFace2 + "z"}, {{0, 0}, ""},  {{kPPNotFound, 0}, std::nullopt},
      {{0, kPPNotFound}, std::nullopt},           {{9, 1}, "z"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(channel::pp_plainTextForRange(shown, c.range), c.plain) << c.range.location << "+" << c.range.length;

  channel::pp_setTextBackedString(shown, nullptr, {2, 7});
  EXPECT_EQ(channel::pp_plainTextForRange(shown, channel::pp_rangeOfAll(shown)), "xy[smile]z") << "the mark is gone";

  auto value = PPTextBackedString::stringWithString(kFace);
  EXPECT_EQ(value->encodeWithCoder(), (platform::Value{{"string", kFace}}));
  EXPECT_EQ(PPTextBackedString::initWithCoder(value->encodeWithCoder())->string, kFace);
  // Data without the "string" key still decodes to an object, one that holds no text.
  EXPECT_EQ(PPTextBackedString::initWithCoder(platform::Value::dictionary())->string, std::nullopt);
  auto copy = value->copy();
  // The pointers are compared here: the copy is an object of its own with the same string.
  EXPECT_NE(copy, value);
  EXPECT_EQ(copy->string, kFace);
}

class Sender : public channel::WCInputViewDelegate {
 public:
  // The text is taken at the moment of sending, so what is typed or cleared later does not alter
  // the record.
  void inputViewDidClickSendButton(WCInputView& bar) override { sent.push_back(bar.plainText()); }
  void inputViewDidChange(WCInputView&) override { ++changes; }
  void inputViewDidEndEditing(WCInputView&) override { ++ends; }
  std::vector<std::string> sent;
  int changes = 0;
  int ends = 0;
};

class InputViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The resources are put into the test app's bundle before the bar is built, so they are there
    // whenever it looks for them.
    std::filesystem::copy(corvtest::sourcePath("resources/WCSDK.bundle"), app.bundleDir() / "WCSDK.bundle",
                          std::filesystem::copy_options::recursive);
    window = std::make_shared<platform::Window>();
    window->setRootViewController(std::make_shared<platform::ViewController>());
    window->makeKeyAndVisible();
    page = window->rootViewController()->view();
    bar = std::make_shared<WCInputView>();
    bar->setDelegate(sender);
    page->addSubview(bar);
    placeAtBottom();
    settle();
  }
  // As the pages place it.
  void placeAtBottom() {
    // The height comes first because the top edge is derived from it: the page's height less the
    // bar and the bottom inset.
    const double h = bar->heightThatFits();
    bar->setFrame(Rect{0, page->bounds().height() - h - window->safeAreaInsets().bottom, page->bounds().width(), h});
  }
  void settle() {
    // A fatal assertion in a helper leaves only the helper; the test that called it goes on, with
    // the failure recorded.
    ASSERT_TRUE(platform::mainLoop().pumpUntilIdle());
    driver.settle();
  }
  void edit() {
    driver.tap(bar->textView());
    settle();
  }
  std::shared_ptr<channel::WCStickerPageView> facePage() {
    auto keyboard = bar->stickerKeyboard();
    // Looked up afresh on every call, so a tap goes to the page in focus at that moment.
    return std::dynamic_pointer_cast<channel::WCStickerPageView>(keyboard->queuingScrollView()->focusView());
  }
  void tapFace(int index) {
    // The event goes straight to the button, whatever lies over it on screen; an index beyond the
    // page's faces throws.
    facePage()->emojiButtons().at(index)->sendActionsForControlEvents(platform::ControlEvent::TouchUpInside);
  }
  void tapDelete() {
    // A press has two halves, the finger going down and coming up, and together they must delete
    // just once.
    facePage()->deleteButton()->sendActionsForControlEvents(platform::ControlEvent::TouchDown);
    facePage()->deleteButton()->sendActionsForControlEvents(platform::ControlEvent::TouchUpInside);
  }
  double keyboardTop() const { return platform::Keyboard::current().frame().minY(); }
  std::string emojiImageName() const {
    auto image = bar->emojiBtn()->imageForState(platform::ControlState::Normal);
    const std::string name = image ? image->name() : "";
    // Keeps what follows the last slash. With no slash, rfind() gives npos, which wraps to 0 when
    // 1 is added, so the whole name is kept.
    return name.substr(name.rfind('/') + 1);
  }

  // Declared first, so it is built before the window and the views and destroyed after them.
  corvtest::TestProcess app;
  std::shared_ptr<platform::Window> window;
  std::shared_ptr<platform::View> page;
  std::shared_ptr<Sender> sender = std::make_shared<Sender>();
  std::shared_ptr<WCInputView> bar;
  platform::UIDriver driver;
};

TEST_F(InputViewTest, StartsCollapsedWithItsPlaceholder) {
  EXPECT_EQ(bar->frame().height(), 44);
  EXPECT_EQ(bar->keyboardType(), WCInputView::kKeyboardNone);
  EXPECT_TRUE(bar->keepsPreModeTextViewWillEdited());
  EXPECT_TRUE(driver.exists(WCInputView::kPlaceholder));
  // All bottoms line up: the buttons end at 7.5 + 24 = 31.5 and the text at 12.5 + 19 = 31.5.
  // Across, the text ends 10 before the emoji button, which ends 5 before the send button.
  EXPECT_EQ(bar->sendBtn()->frame(), (Rect{bar->frame().width() - 55, 44 - 36.5, 50, 24}));
  EXPECT_EQ(bar->emojiBtn()->frame(), (Rect{bar->frame().width() - 84, 44 - 36.5, 24, 24}));
  EXPECT_EQ(bar->textView()->frame(), (Rect{10, 12.5, bar->frame().width() - 104, 19}));
  EXPECT_EQ(emojiImageName(), WCInputView::kEmojiImage);
  EXPECT_EQ(bar->textView()->returnKeyType, platform::ReturnKeyType::Send);

  edit();
  driver.typeText("好");
  EXPECT_FALSE(driver.exists(WCInputView::kPlaceholder));
  driver.deleteBackward();
  EXPECT_TRUE(driver.exists(WCInputView::kPlaceholder)) << "back once the text is empty";
}

TEST_F(InputViewTest, FacesGoInAsCharactersAndTheDeleteKeyTakesWholeSequences) {
  driver.tap(bar->emojiBtn());
  settle();
  ASSERT_TRUE(bar->isFirstResponder()) << "the emoji button starts editing";
  EXPECT_EQ(bar->keyboardType(), WCInputView::kKeyboardEmoji);
  EXPECT_EQ(bar->textView()->inputView(), bar->stickerKeyboard());
  EXPECT_EQ(emojiImageName(), WCInputView::kEmojiSelectedImage);
  EXPECT_DOUBLE_EQ(platform::Keyboard::current().frame().height(), bar->stickerKeyboard()->frame().height());
  ASSERT_NE(bar->stickerKeyboard()->window(), nullptr) << "on screen where the keyboard is";
  EXPECT_EQ(bar->stickerKeyboard()->window()->frame(), platform::Keyboard::current().frame());

  tapFace(0);
  tapFace(0);
  tapFace(1);
  EXPECT_EQ(bar->plainText(), kFace + kFace + kFace2);
  // Three faces of two units each leave the caret at 6.
  EXPECT_EQ(bar->textView()->selectedRange(), (platform::TextRange{6, 0}));
  EXPECT_EQ(sender->changes, 3);

  // Back to the system keyboard to type between them.
  driver.tap(bar->emojiBtn());
  EXPECT_EQ(bar->keyboardType(), WCInputView::kKeyboardSystem);
  EXPECT_EQ(bar->textView()->inputView(), nullptr);
  // Puts the caret between the first face and the second.
  bar->textView()->setSelectedRange({2, 0});
  driver.typeText("a");
  EXPECT_EQ(bar->plainText(), kFace + "a" + kFace + kFace2);
  EXPECT_EQ(bar->textView()->selectedRange(), (platform::TextRange{3, 0})) << "the caret stays after the 'a'";
  driver.tap(bar->emojiBtn());

  // The steps build on each other, each starting from the text the last one left. At first the
  // units are: face 0-1, a 2, face 3-4, second face 5-6. Deleting at 3 takes the a, so the next
  // face ends at 4, where the second step deletes.
  struct Step {
    platform::TextRange selection;
    std::string after;
  } steps[] = {
      {{3, 0}, kFace + kFace + kFace2},  // one unit of a plain character
      {{4, 0}, kFace + kFace2},          // a whole face, never half of it
      {{0, 4}, ""},                      // a selection goes whole
      {{0, 0}, ""},                      // nothing before the caret
  };
  for (const auto& s : steps) {
    bar->textView()->setSelectedRange(s.selection);
    tapDelete();
    EXPECT_EQ(bar->plainText(), s.after);
  }
  EXPECT_TRUE(driver.exists(WCInputView::kPlaceholder));

  // A flag and a face with a skin tone go whole as well.
  bar->textView()->setText("x\U0001F1E8\U0001F1F3\U0001F44D\U0001F3FB");
  // The end of the text: one unit for x, four for the flag's two letters and four for the thumb
  // with its tone.
  bar->textView()->setSelectedRange({9, 0});
  tapDelete();
  EXPECT_EQ(bar->plainText(), "x\U0001F1E8\U0001F1F3");
  // The caret is not set again: the first delete must have left it right after the flag.
  tapDelete();
  EXPECT_EQ(bar->plainText(), "x");
}

// The bar sizes the emoji keyboard before the keyboard is in any window; it still
// stands on the home-indicator inset, its send key wholly below the faces, the delete
// key and the page dots.
TEST_F(InputViewTest, TheEmojiKeyboardMakesRoomForTheHomeIndicator) {
  struct Case {
    const char* device;
    double inset;
  } cases[] = {{"home indicator", 34}, {"home button", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    // The inset changes under a bar that already exists, and the second pass goes on with that
    // same bar, so the keyboard's height must follow the device and not stay as it was first
    // worked out.
    platform::DeviceInfo::current().update([&](platform::DeviceProfile& p) { p.safeAreaInsets.bottom = c.inset; });
    ASSERT_EQ(window->safeAreaInsets().bottom, c.inset);
    driver.tap(bar->emojiBtn());
    settle();
    auto keyboard = bar->stickerKeyboard();
    const double h = channel::WCStickerKeyboard::kHeight + c.inset;
    EXPECT_EQ(keyboard->heightThatFits(), h);
    EXPECT_EQ(keyboard->frame().height(), h);
    EXPECT_EQ(platform::Keyboard::current().frame().height(), h);
    EXPECT_DOUBLE_EQ(bar->frame().maxY(), keyboardTop()) << "the bar stands on the keyboard";

    const Rect send = keyboard->sendButton()->frame();
    // The key's bottom edge is at h - inset, so it ends where the inset begins.
    EXPECT_EQ(send, (Rect{keyboard->bounds().width() - 50, h - c.inset - 44, 50, 44}));
    EXPECT_GE(send.minY(), keyboard->pageControl()->frame().maxY()) << "below the page dots";
    EXPECT_GE(send.minY(), keyboard->queuingScrollView()->frame().maxY()) << "below the faces";
    auto del = facePage()->deleteButton();
    // The delete key's frame is in its own page's coordinates, so it is converted to the
    // keyboard's before the two keys are compared.
    const Rect delInKeyboard = del->convertRectToView(del->bounds(), keyboard.get());
    EXPECT_TRUE(delInKeyboard.intersection(send).isEmpty());
    // The strip behind the send key runs on through the inset, down to the keyboard's bottom edge.
    EXPECT_EQ(keyboard->bottomBGView()->frame(), (Rect{0, send.minY(), keyboard->bounds().width(), 44 + c.inset}));

    // The player's fingers reach both keys.
    tapFace(0);
    driver.tap(keyboard->sendButton());
    // The record grows over both passes, so only its last entry belongs to this one.
    EXPECT_EQ(sender->sent.back(), kFace);
    driver.tap(del);
    EXPECT_EQ(bar->plainText(), "");

    // Ending the edit sets the bar back to no keyboard. Without it, the next pass's tap on the
    // emoji button would switch to the system keyboard.
    bar->resignFirstResponder();
    settle();
  }
}

TEST_F(InputViewTest, GrowsToFourLinesWhileEditingAndCollapsesWhenEditingEnds) {
  // Taken before editing starts, as the place the bar must come back to.
  const double bottom = bar->frame().maxY();
  edit();
  EXPECT_FALSE(bar->keepsPreModeTextViewWillEdited());
  EXPECT_EQ(bar->keyboardType(), WCInputView::kKeyboardSystem);
  const double line = platform::Font::systemFontOfSize(16).lineHeight();
  settle();
  // The 25 is the 12.5 above the text and the 12.5 below it.
  EXPECT_DOUBLE_EQ(bar->frame().height(), line + 25) << "one line while editing";
  EXPECT_DOUBLE_EQ(bar->frame().maxY(), keyboardTop()) << "on the keyboard";

  std::vector<double> heights{bar->frame().height()};
  for (int i = 0; i < 12; ++i) {
    driver.typeText("评论评论评论评论评论评论评论评论");
    settle();
    // A height is noted only when it differs from the last, so twelve rounds of typing leave one
    // entry for each step of growth.
    if (bar->frame().height() != heights.back()) heights.push_back(bar->frame().height());
    EXPECT_NEAR(bar->frame().maxY(), keyboardTop(), 1e-6) << "the bottom edge stays";
  }
  ASSERT_EQ(heights.size(), 4u) << "one to four lines";
  // Lines are 5 apart, so four of them take 4 line heights + 3 * 5 + 25.
  for (int lines = 1; lines <= 4; ++lines)
    EXPECT_NEAR(heights[lines - 1], lines * line + (lines - 1) * 5 + 25, 1e-9) << lines << " lines";

  bar->resignFirstResponder();
  settle();
  EXPECT_EQ(bar->keyboardType(), WCInputView::kKeyboardNone);
  EXPECT_EQ(bar->frame().height(), 44) << "collapsed whatever the text";
  EXPECT_DOUBLE_EQ(bar->frame().maxY(), bottom);
  EXPECT_EQ(sender->ends, 1);
  EXPECT_FALSE(platform::Keyboard::current().isVisible());
}

TEST_F(InputViewTest, AboveATabBarTheBarLiftsByTheTabBarsHeight) {
  // A page that ends where a tab bar begins.
  const double tab = window->safeAreaInsets().bottom > 0 ? 83 : 49;
  page->setFrame(Rect{0, 0, page->bounds().width(), platform::Screen::mainScreen().bounds().height() - tab});
  placeAtBottom();
  edit();
  settle();
  // The page starts at the top of the screen, so the bar's frame in the page can be compared
  // directly with the keyboard's on screen.
  EXPECT_DOUBLE_EQ(bar->frame().maxY(), keyboardTop()) << "in screen terms, on the keyboard";
  // The backing view is in the page only during editing: it starts at the bar's lower edge and is
  // taken out again when editing ends.
  EXPECT_EQ(bar->bottomBGView()->superview(), page.get());
  EXPECT_DOUBLE_EQ(bar->bottomBGView()->frame().minY(), bar->frame().maxY());
  bar->resignFirstResponder();
  settle();
  EXPECT_EQ(bar->bottomBGView()->superview(), nullptr);
}

TEST_F(InputViewTest, ReturnAndBothSendKeysSendWithoutANewline) {
  edit();
  EXPECT_FALSE(bar->textView()->isReturnKeyEnabled()) << "no return key on an empty text";
  EXPECT_THROW(driver.pressReturn(), platform::UIDriverError);
  driver.tap(bar->sendBtn());
  // The single entry also shows that the refused return key sent nothing.
  EXPECT_EQ(sender->sent, (std::vector<std::string>{""})) << "the bar's own send key sends even nothing";

  driver.typeText("好评");
  driver.pressReturn();
  EXPECT_EQ(bar->plainText(), "好评") << "no newline goes in";
  driver.tap(bar->emojiBtn());
  tapFace(0);
  bar->stickerKeyboard()->sendButton()->sendActionsForControlEvents(platform::ControlEvent::TouchUpInside);
  EXPECT_EQ(sender->sent, (std::vector<std::string>{"", "好评", "好评" + kFace}));
  EXPECT_TRUE(bar->isFirstResponder()) << "sending alone clears nothing";

  // A page that wants the bar emptied after sending has to call this itself; it ends editing as
  // well.
  bar->clearText();
  settle();
  EXPECT_EQ(bar->plainText(), "");
  EXPECT_FALSE(bar->isFirstResponder());
  EXPECT_EQ(bar->frame().height(), 44);
  EXPECT_TRUE(driver.exists(WCInputView::kPlaceholder));
}

TEST_F(InputViewTest, CopyAndCutGiveTheFacesCharacters) {
  driver.tap(bar->emojiBtn());
  tapFace(0);
  // The second tap brings back the system keyboard, which the typing needs.
  driver.tap(bar->emojiBtn());
  driver.typeText("ok");
  auto text = bar->textView();
  // The text is a face at 0-1, o at 2 and k at 3, so three units take the face and the o.
  text->setSelectedRange({0, 3});
  text->copy();
  auto board = platform::Pasteboard::generalPasteboard();
  EXPECT_EQ(board->string(), kFace + "o");
  const int before = sender->changes;
  text->setSelectedRange({2, 2});
  text->cut();
  EXPECT_EQ(board->string(), "ok");
  EXPECT_EQ(bar->plainText(), kFace);
  // A cut reports one change, however many characters it takes.
  EXPECT_EQ(sender->changes, before + 1);
  text->setSelectedRange({2, 0});
  text->cut();
  EXPECT_EQ(board->string(), "ok") << "an empty selection leaves the pasteboard";
}

TEST_F(InputViewTest, ComposingTextIsLeftAloneAndATouchBesideTheBarEndsEditing) {
  edit();
  driver.compose("pinglun");
  // Text still being composed is marked, and the bar must not rewrite it: that would break off the
  // composition before a word is chosen.
  EXPECT_TRUE(bar->textView()->markedTextRange().has_value()) << "still composing";
  driver.confirmComposition("评论");
  EXPECT_EQ(bar->plainText(), "评论");
  EXPECT_FALSE(bar->textView()->markedTextRange().has_value());

  // The bar claims the touch above it and ends editing.
  EXPECT_TRUE(bar->pointInside({10, -100}));
  settle();
  EXPECT_FALSE(bar->isFirstResponder());
  EXPECT_FALSE(bar->pointInside({10, -100}));
  EXPECT_EQ(bar->plainText(), "评论") << "the text stays";
}

}  // namespace
