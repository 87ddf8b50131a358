/*
 * Drives text fields and a text view with simulated taps and keystrokes, then checks keyboard
 * notifications, delegate calls, text and caret. The fixture places two fields in the root view
 * and records the keyboard notifications by name, in order of arrival, with the latest userInfo
 * beside them. A test acts through the driver, advances the main loop's clock where the keyboard
 * animation has to end, and compares the record. Clearing the record between steps keeps one
 * comparison from seeing the notifications of the step before.
 */
#include <gtest/gtest.h>

#include "platform/ui/Button.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/UIDriver.h"
#include "tests/platform/ui/UITestSupport.h"

using namespace platform;

namespace {

class UITextInput : public uitest::UITest {
 protected:
  void SetUp() override {
    // The base fixture has to run first: it creates the root controller, and field() adds its
    // views to that controller's view.
    UITest::SetUp();
    auto& center = NotificationCenter::defaultCenter();
    for (const char* name : {"UIKeyboardWillShowNotification", "UIKeyboardDidShowNotification",
                             "UIKeyboardWillHideNotification", "UIKeyboardDidHideNotification"})
      observations.emplace_back(center, center.addObserver(name, [this](const Notification& n) {
        keyboard.push_back(n.name);
        // Only the newest userInfo is kept, so a test that wants the will-show values has to read
        // them before it advances the clock and the did-show notification overwrites them.
        lastInfo = n.userInfo;
      }));
    first = field(100, "first");
    second = field(150, "second");
  }
  // With y at 100 and 150 and a height of 30, the fields cover 100 to 130 and 150 to 180. They
  // don't overlap, so a tap on one can't land on the other.
  std::shared_ptr<TextField> field(double y, std::string id) {
    auto f = std::make_shared<TextField>(Rect{20, y, 200, 30});
    f->setAccessibilityIdentifier(std::move(id));
    root->view()->addSubview(f);
    return f;
  }

  std::vector<NotificationObservation> observations;
  std::vector<std::string> keyboard;
  Value lastInfo;
  std::shared_ptr<TextField> first, second;
  UIDriver driver;
};

TEST_F(UITextInput, KeyboardFollowsTheFirstResponder) {
  driver.tap(first);
  EXPECT_TRUE(first->isFirstResponder());
  // The clock hasn't moved since the tap, so the did-show notification is still to come; it
  // arrives with the 0.25 second advance below, which matches the announced animation duration.
  EXPECT_EQ(keyboard, (std::vector<std::string>{"UIKeyboardWillShowNotification"}));
  Rect end = Keyboard::rectFromUserInfo(lastInfo);
  Rect screen = Screen::mainScreen().bounds();
  EXPECT_EQ(end.maxY(), screen.height());
  EXPECT_GT(end.height(), 0);
  EXPECT_EQ(lastInfo["UIKeyboardAnimationDurationUserInfoKey"].doubleValue(), 0.25);
  advance(0.25);
  EXPECT_EQ(keyboard.back(), "UIKeyboardDidShowNotification");
  keyboard.clear();

  driver.tap(second);
  EXPECT_EQ(keyboard, (std::vector<std::string>{"UIKeyboardWillShowNotification"}))
      << "moving to another field shows the keyboard again and never hides it";
  EXPECT_FALSE(first->isEditing());
  keyboard.clear();

  // The advance carries the loop past the hide animation, so both hide notifications are in the
  // list when it is compared.
  root->view()->endEditing(true);
  advance(0.25);
  EXPECT_EQ(keyboard, (std::vector<std::string>{"UIKeyboardWillHideNotification", "UIKeyboardDidHideNotification"}));
  EXPECT_FALSE(Keyboard::current().isVisible());
}

// An input's own input view is on screen where the keyboard is, where a tap reaches it;
// the system keyboard and a hidden keyboard leave nothing behind.
TEST_F(UITextInput, AnInputViewSetsTheKeyboardHeightAndStandsWhereTheKeyboardIs) {
  auto pad = std::make_shared<View>(Rect{0, 0, 375, 211});
  auto key = std::make_shared<Button>(Rect{10, 10, 60, 40});
  key->setTitle("key", ControlState::Normal);
  int taps = 0;
  key->addTarget([&](Control&) { ++taps; }, ControlEvent::TouchUpInside);
  pad->addSubview(key);
  second->setInputView(pad);
  driver.tap(second);
  EXPECT_EQ(Keyboard::rectFromUserInfo(lastInfo).height(), 211);
  ASSERT_NE(pad->window(), nullptr);
  EXPECT_EQ(pad->window()->frame(), Keyboard::current().frame());
  // No identifier is set on this button, so the string finds it by its title. The tap has to reach
  // the pad in the keyboard's place, outside the root view the fields are in.
  driver.tap("key");
  EXPECT_EQ(taps, 1);
  driver.tap(first);
  EXPECT_EQ(pad->window(), nullptr) << "the system keyboard for the other input";
  driver.tap(second);
  second->resignFirstResponder();
  EXPECT_EQ(pad->window(), nullptr);
}

struct Refusing : TextFieldDelegate {
  std::vector<std::string> calls;
  bool allowEnd = true;
  bool textFieldShouldBeginEditing(TextField&) override { return note("shouldBegin"); }
  void textFieldDidBeginEditing(TextField&) override { note("didBegin"); }
  // The call is recorded before allowEnd is looked at, because note() returns true and stands on
  // the left; a refused end therefore still shows in the list.
  bool textFieldShouldEndEditing(TextField&) override { return note("shouldEnd") && allowEnd; }
  void textFieldDidEndEditing(TextField&) override { note("didEnd"); }
  bool shouldChangeCharactersInRange(TextField& f, TextRange range, const std::string& s) override {
    note("change " + std::to_string(range.location) + "+" + std::to_string(range.length) + " '" + s + "'");
    // Resigning from inside the callback nests the calls: shouldEnd and didEnd are recorded after
    // this change entry and before the newline is refused.
    if (s == "\n") {
      f.resignFirstResponder();
      return false;
    }
    return s != "x";
  }
  bool textFieldShouldReturn(TextField&) override { return note("shouldReturn"); }
  // Returns true so that a callback can record itself and give its consent in a single expression.
  bool note(std::string s) {
    calls.push_back(std::move(s));
    return true;
  }
};

TEST_F(UITextInput, TypingGoesThroughTheDelegate) {
  auto delegate = std::make_shared<Refusing>();
  first->setDelegate(delegate);
  int changes = 0;
  auto& center = NotificationCenter::defaultCenter();
  NotificationObservation o(center, center.addObserver("UITextFieldTextDidChangeNotification",
                                                       [&](const Notification&) { ++changes; }, first.get()));
  // Four keystrokes, three accepted. The caret goes from 0 to 1 after a, to 2 after 中, stays at 2
  // for the refused x, and reaches 4 after the emoji, which takes two UTF-16 units. Hence three
  // change notifications.
  driver.typeInto(first, "a中x😀");
  EXPECT_EQ(first->text(), "a中😀") << "the delegate refused the x";
  EXPECT_EQ(first->selectedRange(), (TextRange{4, 0})) << "UTF-16 units: the emoji counts two";
  EXPECT_EQ(changes, 3);
  // One delete removes the whole emoji: the delegate is asked about range 2+2, so the surrogate
  // pair is never split.
  driver.deleteBackward();
  EXPECT_EQ(first->text(), "a中");
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{"shouldBegin", "didBegin", "change 0+0 'a'", "change 1+0 '中'",
                                                       "change 2+0 'x'", "change 2+0 '😀'", "change 2+2 ''"}));
  delegate->calls.clear();
  driver.pressReturn();
  // shouldReturn is missing from the expected list although the delegate implements it: once the
  // newline is refused as a change, the return question isn't asked.
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{"change 2+0 '\n'", "shouldEnd", "didEnd"}))
      << "a delegate that resigns on a newline hides the keyboard; the newline is never inserted";
  EXPECT_EQ(first->text(), "a中");
  EXPECT_FALSE(first->isFirstResponder());
}

// Typing goes on from wherever the caret was put: by typing, by a delete, by a
// selection set in code, by new text set in code or by the clear button, also when the
// delegate sets the text itself and refuses the keystroke.
TEST_F(UITextInput, TypingLandsAtTheCaretWhereverItWasPut) {
  struct Upper : TextFieldDelegate {
    bool shouldChangeCharactersInRange(TextField& f, TextRange, const std::string& s) override {
      if (s != "u") return true;
      // Replaces the whole text while the keystroke is still being decided; returning false then
      // stops the typed u from being added as well.
      f.setText(f.text() + "U");
      return false;
    }
  };
  auto delegate = std::make_shared<Upper>();
  first->setDelegate(delegate);
  driver.typeInto(first, "a中");
  // From caret 1 the emoji moves it to 3 and b to 4, which gives a😀b中. The delete takes b away and
  // c lands at 3, still ahead of 中.
  first->setSelectedRange({1, 0});
  driver.typeText("😀b");
  EXPECT_EQ(first->text(), "a😀b中");
  driver.deleteBackward();
  driver.typeText("c");
  EXPECT_EQ(first->text(), "a😀c中");
  // Location 1 and length 2 cover exactly the emoji's two units, so d replaces it and leaves its
  // neighbours alone.
  first->setSelectedRange({1, 2});
  driver.typeText("d");
  EXPECT_EQ(first->text(), "adc中") << "typing over a selection replaces it";
  first->setText("xy");
  driver.typeText("z");
  EXPECT_EQ(first->text(), "xyz");
  driver.typeText("uv");
  EXPECT_EQ(first->text(), "xyzUv") << "the delegate's own text, then the next keystroke after it";
  first->clearButtonTapped();
  driver.typeText("q");
  EXPECT_EQ(first->text(), "q");
  EXPECT_EQ(first->selectedRange(), (TextRange{1, 0}));
  const std::string longText(50000, 'w');
  driver.typeText(longText);
  EXPECT_EQ(first->text(), "q" + longText);
  EXPECT_EQ(first->selectedRange(), (TextRange{50001, 0}));
}

TEST_F(UITextInput, AFieldThatRefusesToEndKeepsTheKeyboardUnlessForced) {
  auto delegate = std::make_shared<Refusing>();
  delegate->allowEnd = false;
  first->setDelegate(delegate);
  driver.tap(first);
  // The tap makes the first field ask its delegate whether it may end; the refusal leaves it first
  // responder. endEditing(false) respects the same refusal below, while endEditing(true) overrides
  // it.
  driver.tap(second);
  EXPECT_TRUE(first->isFirstResponder()) << "the other field cannot take over";
  EXPECT_FALSE(root->view()->endEditing(false));
  EXPECT_TRUE(root->view()->endEditing(true));
  EXPECT_FALSE(first->isFirstResponder());
  EXPECT_FALSE(first->isEditing());
}

TEST_F(UITextInput, SecureFieldsShowBulletsAndTextViewsTakeNewlines) {
  first->setSecureTextEntry(true);
  first->setText("abc");
  EXPECT_EQ(first->displayedText(), "•••");
  auto view = std::make_shared<TextView>(Rect{20, 300, 300, 100});
  root->view()->addSubview(view);
  int changes = 0;
  struct Counter : TextViewDelegate {
    int* n;
    void textViewDidChange(TextView&) override { ++*n; }
  };
  auto delegate = std::make_shared<Counter>();
  // The delegate holds a bare pointer to the local counter, so it has to be set before the first
  // keystroke. Typing a, a newline and b then counts three changes, as a text view takes the
  // newline as text.
  delegate->n = &changes;
  view->setDelegate(delegate);
  driver.typeInto(view, "a\nb");
  EXPECT_EQ(view->text(), "a\nb");
  EXPECT_EQ(changes, 3);
}

TEST_F(UITextInput, TypingWithoutAKeyboardFails) {
  // Nothing was tapped first, so no input is first responder and the driver throws instead of
  // dropping the keystrokes.
  EXPECT_THROW(driver.typeText("hi"), UIDriverError);
}

}  // namespace
