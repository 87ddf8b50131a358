#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/UIDriver.h"
#include "tests/platform/ui/TextTestSupport.h"
#include "tests/platform/ui/UITestSupport.h"

using namespace platform;

namespace {

// Records what the view tells it, and behaves like a comment box: the return key
// sends instead of inserting a newline, and the text is restyled once it is settled
// (never while an input method is still composing).
struct CommentBox : TextViewDelegate {
  std::vector<std::string> sent;
  int restyled = 0;
  int changes = 0;
  bool shouldChangeTextInRange(TextView& view, TextRange, const std::string& replacement) override {
    if (replacement != "\n") return true;
    sent.push_back(view.text());
    return false;
  }
  void textViewDidChange(TextView& view) override {
    ++changes;
    if (view.markedTextRange() || !view.hasText()) return;
    ++restyled;
    TextRange caret = view.selectedRange();
    ParagraphStyle spaced;
    spaced.lineSpacing = 5;
    view.setAttributedText(AttributedString(view.text(), {{AttributeName::kFont, Font::systemFontOfSize(16)},
                                                          {AttributeName::kParagraphStyle, spaced}}));
    view.setSelectedRange(caret);
  }
};

class TextGeometry : public uitest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    // 10 pt: characters 5.5 wide, lines 12 high; the text runs 200 - 2 x 5 = 190 wide.
    view = std::make_shared<TextView>(Rect{20, 100, 200, 60});
    view->setFont(Font::systemFontOfSize(10));
    view->setAccessibilityIdentifier("comment");
    root->view()->addSubview(view);
    view->setDelegate(box);
  }
  std::shared_ptr<TextView> view;
  std::shared_ptr<CommentBox> box = std::make_shared<CommentBox>();
  UIDriver driver;
};

TEST_F(TextGeometry, TheCaretMovesWithTheText) {
  view->setDelegate(std::weak_ptr<TextViewDelegate>());
  driver.tap(view);
  EXPECT_EQ(view->caretRectForPosition(0), (Rect{5, 8, 2, 12}));
  driver.typeText("ab");
  EXPECT_EQ(view->caretRectForPosition(view->selectedRange().location), (Rect{16, 8, 2, 12}));

  // Each key moves the caret right, or down to the start of a new line when a word
  // no longer fits.
  Rect last = view->caretRectForPosition(2);
  int newLines = 0;
  for (char c : std::string(" one two three four five six seven eight nine ten eleven")) {
    driver.typeText(std::string(1, c));
    Rect caret = view->caretRectForPosition(view->selectedRange().location);
    if (caret.minY() > last.minY()) {
      ++newLines;
      EXPECT_LT(caret.minX(), last.minX());
    } else {
      EXPECT_EQ(caret.minY(), last.minY());
      EXPECT_GT(caret.minX(), last.minX());
    }
    last = caret;
  }
  EXPECT_EQ(newLines, 1);
  EXPECT_EQ(view->usedTextSize().height, 24);
  EXPECT_EQ(view->contentSize(), (Size{200, 24 + 16}));

  // A narrower view wraps to more lines; the carets and the content size follow.
  view->setFrame({20, 100, 100, 60});
  EXPECT_GT(view->textLayout().lineCount(), 2u);
  EXPECT_EQ(view->contentSize().height, view->usedTextSize().height + 16);
  EXPECT_GT(view->caretRectForPosition(view->selectedRange().location).minY(), last.minY());
  EXPECT_EQ(view->sizeThatFits({100, 0}).height, view->contentSize().height);

  // Setting the text in code moves the caret to its end without telling anyone.
  view->setText("x");
  EXPECT_EQ(view->selectedRange(), (TextRange{1, 0}));
  EXPECT_EQ(view->usedTextSize().height, 12);
  view->setText("");
  EXPECT_EQ(view->usedTextSize().height, 12) << "an empty text still has a line for the caret";
}

TEST_F(TextGeometry, ScrollsARangeIntoView) {
  view->setDelegate(std::weak_ptr<TextViewDelegate>());
  std::string text;
  for (int i = 0; i < 10; ++i) text += "line\n";
  view->setText(text + "end");  // 11 lines: 132 high, 148 with the insets
  ASSERT_EQ(view->contentSize().height, 148);
  view->scrollRangeToVisible({view->text().size() - 3, 3});
  EXPECT_EQ(view->contentOffset().y, 148 - 60) << "the end of the text, its inset included, at the bottom";
  view->scrollRangeToVisible({30, 4});  // the seventh line: 80 to 92
  EXPECT_EQ(view->contentOffset().y, 80);
  view->scrollRangeToVisible({10, 4});  // the third line: 32 to 44, above the view
  EXPECT_EQ(view->contentOffset().y, 32);
  view->scrollRangeToVisible({5, 4});  // the second line: 20 to 32
  EXPECT_EQ(view->contentOffset().y, 20);
  view->scrollRangeToVisible({11, 0});  // already in view: nothing moves
  EXPECT_EQ(view->contentOffset().y, 20);
  view->scrollRangeToVisible({0, 0});
  EXPECT_EQ(view->contentOffset().y, 0);

  // Typing at the end keeps the caret in view.
  driver.tap(view);
  view->setSelectedRange({view->text().size(), 0});
  driver.typeText("\nmore\nand more");
  Rect caret = view->caretRectForPosition(view->selectedRange().location);
  EXPECT_LE(caret.maxY(), view->contentOffset().y + view->bounds().height());
  EXPECT_GE(caret.minY(), view->contentOffset().y);
}

TEST_F(TextGeometry, TheReturnKeyIsDisabledWhileTheTextIsEmpty) {
  view->enablesReturnKeyAutomatically = true;
  view->returnKeyType = ReturnKeyType::Send;
  driver.tap(view);
  EXPECT_FALSE(view->isReturnKeyEnabled());
  EXPECT_THROW(driver.pressReturn(), UIDriverError);
  EXPECT_TRUE(box->sent.empty()) << "a disabled key reaches no one";

  driver.typeText("hi");
  driver.pressReturn();
  EXPECT_EQ(box->sent, std::vector<std::string>{"hi"});
  EXPECT_EQ(view->text(), "hi") << "the return key sent and inserted nothing";
  driver.deleteBackward(2);
  EXPECT_THROW(driver.pressReturn(), UIDriverError);

  // Text fields answer the same way; without the setting the key always works.
  struct Case {
    bool automatic;
    std::string text;
    bool enabled;
  };
  for (const Case& c : std::vector<Case>{{true, "", false}, {true, "a", true}, {false, "", true}}) {
    TextField field;
    field.enablesReturnKeyAutomatically = c.automatic;
    field.setText(c.text);
    EXPECT_EQ(field.isReturnKeyEnabled(), c.enabled) << c.automatic << " \"" << c.text << "\"";
    TextView plain;
    plain.enablesReturnKeyAutomatically = c.automatic;
    plain.setText(c.text);
    EXPECT_EQ(plain.isReturnKeyEnabled(), c.enabled) << c.automatic << " \"" << c.text << "\"";
  }
}

TEST_F(TextGeometry, MarkedTextIsNotCommittedUntilConfirmed) {
  driver.tap(view);
  driver.typeText("I ");
  EXPECT_EQ(box->restyled, 2);
  EXPECT_EQ(view->attributedText().attributeAt(AttributeName::kFont, 0)->font()->pointSize, 16);

  driver.compose("n");
  driver.compose("ni");
  driver.compose("nih");
  EXPECT_EQ(view->text(), "I nih");
  EXPECT_EQ(view->markedTextRange(), (TextRange{2, 3}));
  EXPECT_EQ(view->selectedRange(), (TextRange{5, 0}));
  driver.deleteBackward();
  EXPECT_EQ(view->text(), "I ni");
  EXPECT_EQ(view->markedTextRange(), (TextRange{2, 2}));
  EXPECT_EQ(box->restyled, 2) << "nothing is restyled while composing";
  EXPECT_GT(box->changes, box->restyled);

  const std::string you = "\xE4\xBD\xA0";
  driver.confirmComposition(you);
  EXPECT_EQ(view->text(), "I " + you);
  EXPECT_FALSE(view->markedTextRange());
  EXPECT_EQ(box->restyled, 3);
  EXPECT_EQ(view->selectedRange(), (TextRange{3, 0}));

  // The return key confirms the letters as they stand, and sends nothing.
  driver.compose("ok");
  driver.pressReturn();
  EXPECT_EQ(view->text(), "I " + you + "ok");
  EXPECT_FALSE(view->markedTextRange());
  EXPECT_TRUE(box->sent.empty());
  EXPECT_EQ(box->restyled, 4);

  // Leaving the view keeps what was being composed.
  driver.compose("zai");
  root->view()->endEditing(true);
  EXPECT_EQ(view->text(), "I " + you + "okzai");
  EXPECT_FALSE(view->markedTextRange());
  EXPECT_EQ(box->restyled, 5);
}

using uitest::BackedText;

TEST_F(TextGeometry, AttributedTextRoundTripsAndTypingTakesItsAttributes) {
  view->setDelegate(std::weak_ptr<TextViewDelegate>());
  const std::string grin = "\xF0\x9F\x98\x80";
  AttributedString text("hi" + grin, {{AttributeName::kFont, Font::systemFontOfSize(16)},
                                      {AttributeName::kForegroundColor, Color::rgba(0.23, 0.23, 0.23)}});
  text.addAttribute("TextBacked", std::make_shared<BackedText>(":grin:"), {2, 2});
  view->setAttributedText(text);
  EXPECT_EQ(view->attributedText(), text);
  EXPECT_EQ(view->attributedText().attributeAt("TextBacked", 3)->object<BackedText>()->string, ":grin:");
  EXPECT_EQ(view->font().pointSize, 16);
  EXPECT_EQ(view->caretRectForPosition(2).height(), 16 * 1.2);

  // A code edit of the storage tells no one and keeps the caret within the text.
  int notified = 0;
  auto& center = NotificationCenter::defaultCenter();
  NotificationObservation watch(center, center.addObserver("UITextViewTextDidChangeNotification",
                                                           [&](const Notification&) { ++notified; }));
  view->replaceCharacters({0, 2}, AttributedString("H", {{AttributeName::kFont, Font::systemFontOfSize(20)}}));
  EXPECT_EQ(view->text(), "H" + grin);
  EXPECT_EQ(view->selectedRange(), (TextRange{3, 0}));
  EXPECT_EQ(view->attributedText().runs().size(), 2u);

  // Typed characters take the attributes of the character before the caret.
  driver.tap(view);
  view->setSelectedRange({1, 0});
  driver.typeText("i");
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(view->text(), "Hi" + grin);
  EXPECT_EQ(view->attributedText().attributeAt(AttributeName::kFont, 1)->font()->pointSize, 20);

  // The view's font covers the whole text; custom attributes stay.
  view->setFont(Font::systemFontOfSize(12));
  EXPECT_EQ(view->attributedText().runs().size(), 2u);
  EXPECT_EQ(view->attributedText().attributeAt(AttributeName::kFont, 0)->font()->pointSize, 12);
  EXPECT_NE(view->attributedText().attributeAt("TextBacked", 2), nullptr);
}

}  // namespace
