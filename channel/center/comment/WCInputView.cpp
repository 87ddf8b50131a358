/*
 * Runs the comment input bar: it edits text, swaps keyboards and keeps its own frame above the
 * keyboard. Typing, emoji taps and emoji deletes all end in textViewDidChange, which restyles the
 * text, resizes the bar and then tells the delegate. The flag keepsPreModeTextViewWillEdited_
 * decides whether heightThatFits measures the text or gives the collapsed height, so it has to be
 * set before a frame is worked out. The keyboard notifications and the end of editing place the
 * bar within its superview, and bottomBGView_ follows each frame change as a sibling beneath it.
 */
#include "channel/center/comment/WCInputView.h"

#include <algorithm>

#include "channel/center/comment/PPGeometry.h"
#include "channel/center/comment/PPTextBackedString.h"
#include "channel/center/comment/WCStickerDeletion.h"
#include "channel/core/ui/UIColorXTExtention.h"
#include "channel/core/ui/UIImageWCColor.h"
#include "platform/dispatch/MainThread.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace channel {

using platform::AttributedString;
using platform::Rect;
using platform::TextRange;

// Exists because shared_from_this cannot be used inside the bar's constructor, where the text view
// already needs a shared delegate. It holds a plain reference, so it must not be called once the
// bar is gone; the bar owns it through forwarder_.
class WCInputView::Forwarder : public platform::TextViewDelegate, public WCStickerKeyboardDelegate {
 public:
  explicit Forwarder(WCInputView& bar) : bar_(bar) {}
  bool textViewShouldBeginEditing(platform::TextView& v) override { return bar_.textViewShouldBeginEditing(v); }
  void textViewDidEndEditing(platform::TextView& v) override { bar_.textViewDidEndEditing(v); }
  bool shouldChangeTextInRange(platform::TextView& v, TextRange r, const std::string& s) override {
    return bar_.shouldChangeTextInRange(v, r, s);
  }
  void textViewDidChange(platform::TextView& v) override { bar_.textViewDidChange(v); }
  void stickerKeyboardDidClickEmoji(WCStickerKeyboard& k, const WCEmoji& e) override {
    bar_.stickerKeyboardDidClickEmoji(k, e);
  }
  void stickerKeyboardDidClickDeleteButton(WCStickerKeyboard& k) override {
    bar_.stickerKeyboardDidClickDeleteButton(k);
  }
  void stickerKeyboardDidClickSendButton(WCStickerKeyboard& k) override { bar_.stickerKeyboardDidClickSendButton(k); }

 private:
  WCInputView& bar_;
};

namespace {

platform::Font textFont() { return platform::Font::systemFontOfSize(WCInputView::kFontSize); }

}  // namespace

WCInputView::WCInputView(Rect frame) : platform::View(frame), forwarder_(std::make_shared<Forwarder>(*this)) {
  setBackgroundColor(platform::Color::white());
  setExclusiveTouch(true);

  bgView_ = std::make_shared<platform::View>();
  bgView_->setBackgroundColor(UIColorXTExtention::fromHexValue(0xf0f0f0));
  bgView_->layer().cornerRadius = 3;
  bgView_->setClipsToBounds(true);
  addSubview(bgView_);

  textView_ = std::make_shared<WCStickerTextView>();
  textView_->setFont(textFont());
  textView_->setBackgroundColor(platform::Color::clear());
  // The padding above and below the text is kept by layoutTextView and counted by heightThatFits,
  // so the text view adds none of its own.
  textView_->textContainerInset = {0, 0, 0, 0};
  // A tap on the status bar scrolls a page to its top only when a single scroll view on screen
  // accepts it, so this one steps aside.
  textView_->scrollsToTop = false;
  textView_->returnKeyType = platform::ReturnKeyType::Send;
  textView_->enablesReturnKeyAutomatically = true;
  textView_->setPlaceholder(kPlaceholder);
  textView_->setPlaceholderColor(UIColorXTExtention::fromHexValue(0xB4B4B4));
  textView_->setDelegate(std::shared_ptr<platform::TextViewDelegate>(forwarder_));
  textView_->setAccessibilityIdentifier("WCInputView.textView");
  addSubview(textView_);

  emojiBtn_ = std::make_shared<PPButton>();
  emojiBtn_->setImage(UIImageWCColor::sdkImageNamed(kEmojiImage), platform::ControlState::Normal);
  emojiBtn_->setTouchInsets({-12, -20, -12, -20});
  emojiBtn_->setAccessibilityIdentifier("WCInputView.emojiBtn");
  emojiBtn_->addTarget([this](platform::Control&) { toggleKeyboardDidClick(); }, platform::ControlEvent::TouchUpInside);
  addSubview(emojiBtn_);

  sendBtn_ = std::make_shared<platform::Button>();
  sendBtn_->setTitle(kSendTitle, platform::ControlState::Normal);
  sendBtn_->setTitleColor(UIColorXTExtention::fromHexValue(0x6137E7), platform::ControlState::Normal);
  sendBtn_->titleLabel()->setFont(platform::Font::systemFontOfSize(17, platform::FontWeight::Medium));
  sendBtn_->setAccessibilityIdentifier("WCInputView.sendBtn");
  sendBtn_->addTarget([this](platform::Control&) { doSendBtnClick(); }, platform::ControlEvent::TouchUpInside);
  addSubview(sendBtn_);

  topLine_ = std::make_shared<platform::View>();
  topLine_->setBackgroundColor(UIColorXTExtention::fromHexValue(0xD2D2D2));
  addSubview(topLine_);

  // Not added here: the filler belongs in the bar's superview, which is not known yet, so
  // keyboardWillShow inserts it.
  bottomBGView_ = std::make_shared<platform::View>();
  bottomBGView_->setBackgroundColor(platform::Color::white());

  auto& center = platform::NotificationCenter::defaultCenter();
  // The observations go with the bar, so the handlers never outlive it.
  willShow_ = platform::NotificationObservation(
      center, center.addObserver("UIKeyboardWillShowNotification",
                                 [this](const platform::Notification& n) { keyboardWillShow(n); }));
  willHide_ = platform::NotificationObservation(
      center, center.addObserver("UIKeyboardWillHideNotification",
                                 [this](const platform::Notification& n) { keyboardWillHide(n); }));
  // Runs last, since it places the buttons, text view and line made above.
  layoutSubviews();
}

// The filler is a child of the superview, not of the bar, so it would stay on screen if it were
// not taken out here.
WCInputView::~WCInputView() {
  if (bottomBGView_) bottomBGView_->removeFromSuperview();
}

std::shared_ptr<WCStickerKeyboard> WCInputView::stickerKeyboard() {
  if (!stickerKeyboard_) {
    stickerKeyboard_ = std::make_shared<WCStickerKeyboard>();
    stickerKeyboard_->setFrame(Rect{0, 0, bounds().width(), stickerKeyboard_->heightThatFits()});
    stickerKeyboard_->setDelegate(std::shared_ptr<WCStickerKeyboardDelegate>(forwarder_));
  }
  return stickerKeyboard_;
}

double WCInputView::heightWithLine(int lines) const {
  // An empty line of the font, as the text view lays one out.
  const double line = textFont().lineHeight();
  // Spacing falls only between lines. With a font line of 20, one line is 20 and four are 4 * 20 +
  // 3 * 5 = 95.
  return lines * line + (lines - 1) * kLineSpacing;
}

double WCInputView::heightThatFits() const {
  if (keepsPreModeTextViewWillEdited_) return kCollapsedHeight;
  // Clamping up to one line keeps an empty text view from shrinking the bar, and clamping down to
  // four leaves longer text to scroll. With a font line of 20, the editing height runs from 45 to
  // 120.
  const double used =
      std::clamp(textView_->usedTextSize().height, heightWithLine(1), heightWithLine(static_cast<int>(kMaxLines)));
  return used + 2 * kVerticalPadding;
}

std::string WCInputView::plainText() const {
  const AttributedString& text = textView_->attributedText();
  return pp_plainTextForRange(text, pp_rangeOfAll(text)).value_or(std::string());
}

void WCInputView::clearText() {
  CORV_ASSERT_MAIN_THREAD();
  textView_->setText(std::string());
  textView_->setFont(textFont());
  const Rect f = frame();
  const double h = heightThatFits();
  // The bottom edge stays put and the top moves down, so the bar keeps touching the keyboard.
  // While editing, the resign that follows then collapses it.
  setFrame(Rect{f.minX(), f.maxY() - h, f.width(), h});
  if (textView_->isFirstResponder()) resignFirstResponder();
}

bool WCInputView::isFirstResponder() const { return textView_->isFirstResponder(); }

bool WCInputView::resignFirstResponder() {
  // Set before the text view resigns, so that any frame worked out while editing ends already uses
  // the collapsed height. Dropping the keyboard mode also makes the next edit start with the
  // system keyboard.
  keepsPreModeTextViewWillEdited_ = true;
  changeKeyboardTo(kKeyboardNone);
  setNeedsLayout();
  layoutIfNeeded();
  return textView_->resignFirstResponder();
}

void WCInputView::setFrame(Rect frame, bool animated) {
  if (frame == this->frame()) return;
  textView_->scrollRangeToVisible(textView_->selectedRange());
  if (animated)
    animateTo(frame, kAnimationDuration);
  else
    setFrame(frame);
}

void WCInputView::setFrame(Rect frame) {
  platform::View::setFrame(frame);
  // No filler exists until the constructor makes it, and a frame set before then has nothing to
  // carry along.
  if (!bottomBGView_) return;
  // The filler reaches from the bar down to the screen's bottom, so no gap opens
  // between the bar and the keyboard while they move.
  const double screenBottom = platform::Screen::mainScreen().bounds().height();
  // With a screen 800 high and the bar's bottom at 500, the filler is 300 high; a bar that ends
  // below the screen gives 0, not a negative height.
  bottomBGView_->setFrame(Rect{frame.minX(), frame.maxY(), frame.width(), std::max(0.0, screenBottom - frame.maxY())});
}

void WCInputView::layoutSubviews() {
  const double w = bounds().width(), h = bounds().height();
  // Both buttons hang from the bottom edge, so they stay beside the last line as the bar grows:
  // 36.5 less their height of 24 leaves 12.5 below. For a width of 375, send starts at 320 and
  // emoji at 291.
  sendBtn_->setFrame(Rect{w - 55, h - 36.5, 50, 24});
  emojiBtn_->setFrame(Rect{sendBtn_->frame().minX() - 5 - 24, h - 36.5, 24, 24});
  layoutTextView();
  topLine_->setFrame(Rect{0, 0, w, PPGeometry::onePixelWidth()});
}

void WCInputView::layoutTextView() {
  const double h = bounds().height();
  // Reads the emoji button's frame, so layoutSubviews must place that button first. With the
  // button at 291 the text is 271 wide, and a bar too narrow for both gives 0.
  const double width = std::max(0.0, emojiBtn_->frame().minX() - 10 - 10);
  textView_->setFrame(Rect{10, kVerticalPadding, width, std::max(0.0, h - 2 * kVerticalPadding)});
  bgView_->setFrame(Rect{10, 5, width, std::max(0.0, h - 10)});
}

// Not a pure query: while editing, asking about a point outside the bar ends the editing, so call
// it only for real touches.
bool WCInputView::pointInside(platform::Point point) const {
  if (textView_->isFirstResponder()) {
    // A touch beside the bar ends editing; the bar takes the touch, so it does not
    // also reach what lies under it.
    if (!bounds().contains(point)) const_cast<WCInputView*>(this)->resignFirstResponder();
    return true;
  }
  return platform::View::pointInside(point);
}

void WCInputView::didMoveToSuperview() {
  platform::View::didMoveToSuperview();
  if (!superview()) bottomBGView_->removeFromSuperview();
}

// Sets the button image, the text view's input view and keyboardType_ together; change the mode
// only through here, or they drift apart.
void WCInputView::changeKeyboardTo(unsigned mode) {
  if (mode == keyboardType_) return;
  if (mode == kKeyboardEmoji) {
    emojiBtn_->setImage(UIImageWCColor::sdkImageNamed(kEmojiSelectedImage), platform::ControlState::Normal);
    auto keyboard = stickerKeyboard();
    // Sized again at each switch, as the bar may have changed width since the keyboard was made.
    keyboard->setFrame(Rect{0, 0, bounds().width(), keyboard->heightThatFits()});
    textView_->setInputView(keyboard);
  } else {
    emojiBtn_->setImage(UIImageWCColor::sdkImageNamed(kEmojiImage), platform::ControlState::Normal);
    textView_->setInputView(nullptr);
  }
  // A mode of none comes from resignFirstResponder, where the keyboard is leaving, so there is
  // nothing to reload.
  if (mode != kKeyboardNone) textView_->reloadInputViews();
  keyboardType_ = mode;
}

void WCInputView::refreshTextUI() {
  // Marked text is still being composed by an input method, and replacing the string would break
  // the composition off.
  if (!textView_->hasText() || textView_->markedTextRange()) return;
  const std::size_t oldLength = textView_->attributedText().length();
  const TextRange selection = textView_->selectedRange();
  platform::ParagraphStyle style;
  style.lineSpacing = kLineSpacing;
  // The new string carries these three attributes alone, so text-backed runs turn into the
  // characters they stand for and their marks are gone.
  AttributedString rebuilt(plainText(),
                           {{platform::AttributeName::kFont, textFont()},
                            {platform::AttributeName::kForegroundColor, UIColorXTExtention::fromHexValue(0x3B3B3B)},
                            {platform::AttributeName::kParagraphStyle, style}});
  const std::size_t newLength = rebuilt.length();
  textView_->setAttributedText(std::move(rebuilt));
  // The caret stays after the same character.
  const std::size_t caret =
      selection.location + newLength >= oldLength ? selection.location + newLength - oldLength : 0;
  textView_->setSelectedRange({std::min(caret, newLength), 0});
}

void WCInputView::textViewDidChange(platform::TextView&) {
  // Restyling comes first because line spacing and font affect the height measured below.
  refreshTextUI();
  const Rect f = frame();
  const double h = heightThatFits();
  // Grows upwards: a bar at 400 with height 45 that needs 70 moves to 375, its bottom still at
  // 445.
  setFrame(Rect{f.minX(), f.maxY() - h, f.width(), h}, true);
  if (textView_->isFirstResponder()) layoutTextView();
  if (auto d = delegate()) d->inputViewDidChange(*this);
}

bool WCInputView::textViewShouldBeginEditing(platform::TextView&) {
  // Cleared before the keyboard appears, so that keyboardWillShow makes room for the text already
  // typed and not just the collapsed 44.
  keepsPreModeTextViewWillEdited_ = false;
  changeKeyboardTo(kKeyboardSystem);
  if (auto d = delegate()) return d->inputViewShouldBeginEditing(*this);
  return true;
}

void WCInputView::textViewDidEndEditing(platform::TextView&) {
  keepsPreModeTextViewWillEdited_ = true;
  if (auto* parent = superview()) {
    const double h = heightThatFits();
    // With the flag set the height is 44, so a parent 800 high with a bottom inset of 34 puts the
    // bar at 722.
    setFrame(Rect{frame().minX(), parent->bounds().height() - h - bottomSafeInset(), frame().width(), h}, false);
  }
  if (auto d = delegate()) d->inputViewDidEndEditing(*this);
}

bool WCInputView::shouldChangeTextInRange(platform::TextView&, TextRange, const std::string& replacement) {
  // Only a lone newline, as the return key gives, means send, and refusing it keeps it out of the
  // text. Pasted text that merely contains newlines goes in unchanged.
  if (replacement != "\n") return true;
  sendToDelegate();
  return false;
}

void WCInputView::toggleKeyboardDidClick() {
  // Starting to edit passes through textViewShouldBeginEditing, which selects the system keyboard,
  // so the toggle below goes on to the emoji one. A single tap on a collapsed bar thus opens the
  // emoji keyboard.
  if (!textView_->isFirstResponder()) textView_->becomeFirstResponder();
  changeKeyboardTo(keyboardType_ == kKeyboardSystem ? kKeyboardEmoji : kKeyboardSystem);
}

void WCInputView::doSendBtnClick() { sendToDelegate(); }

// The send button, the return key and the emoji keyboard's send key all meet here. The text is
// left in place; the delegate can read plainText and call clearText.
void WCInputView::sendToDelegate() {
  if (auto d = delegate()) d->inputViewDidClickSendButton(*this);
}

void WCInputView::stickerKeyboardDidClickEmoji(WCStickerKeyboard&, const WCEmoji& emoji) {
  if (emoji.image.empty()) return;
  AttributedString inserted(emoji.image, textView_->typingAttributes());
  pp_setTextBackedString(inserted, PPTextBackedString::stringWithString(emoji.image), pp_rangeOfAll(inserted));
  AttributedString text = textView_->attributedText();
  const TextRange selection = text.clamp(textView_->selectedRange());
  text.replaceCharacters(selection, inserted);
  textView_->setAttributedText(std::move(text));
  // Puts the caret after the new characters: with the selection starting at 3 and an emoji of
  // length 2, it goes to 5. Any selected text has been replaced.
  textView_->setSelectedRange({selection.location + inserted.length(), 0});
  // Called by hand so that a change made in code gets the same restyling, resizing and report as
  // typing.
  textViewDidChange(*textView_);
}

void WCInputView::stickerKeyboardDidClickDeleteButton(WCStickerKeyboard&) {
  AttributedString text = textView_->attributedText();
  const TextRange range = WCStickerDeletion::rangeToDelete(text.string(), textView_->selectedRange());
  // An empty range means nothing to delete, so the delegate hears of no change.
  if (range.length == 0) return;
  text.deleteCharacters(range);
  textView_->setAttributedText(std::move(text));
  textView_->setSelectedRange({range.location, 0});
  textViewDidChange(*textView_);
}

void WCInputView::stickerKeyboardDidClickSendButton(WCStickerKeyboard&) { sendToDelegate(); }

void WCInputView::keyboardWillShow(const platform::Notification& note) {
  auto* parent = superview();
  if (!parent) return;
  if (bottomBGView_->superview() != parent) parent->insertSubviewBelow(bottomBGView_, this);
  const Rect end = platform::Keyboard::rectFromUserInfo(note.userInfo);
  const double h = heightThatFits();
  // For a parent 812 high, a keyboard of 336 and a bar of 45, the top goes to 431. A parent of 729
  // above a tab bar of 83 gives 348, and adding the 83 back makes 431 again.
  double y = parent->bounds().height() - end.height() - h;
  // A page above a tab bar ends where the bar begins; the keyboard covers the bar.
  if (parent->bounds().height() < platform::Screen::mainScreen().bounds().height()) y += tabBarHeight();
  animateTo(Rect{frame().minX(), y, frame().width(), h},
            note.userInfo["UIKeyboardAnimationDurationUserInfoKey"].doubleValue());
}

void WCInputView::keyboardWillHide(const platform::Notification& note) {
  auto* parent = superview();
  if (!parent) return;
  // With the keyboard going away there is no gap left to cover, and the filler would lie over the
  // page's bottom.
  bottomBGView_->removeFromSuperview();
  const double h = heightThatFits();
  animateTo(Rect{frame().minX(), parent->bounds().height() - h - bottomSafeInset(), frame().width(), h},
            note.userInfo["UIKeyboardAnimationDurationUserInfoKey"].doubleValue());
}

void WCInputView::animateTo(Rect target, double duration) {
  // The weak pointer keeps a pending animation from holding the bar alive. It needs a bar owned by
  // a shared_ptr; without one the lock fails and the frame does not move.
  std::weak_ptr<platform::View> weak = weak_from_this();
  platform::Animator::current().animate(
      platform::seconds(duration), platform::Duration::zero(), platform::AnimationOptions::BeginFromCurrentState,
      [weak, target] {
        // Uses the override of setFrame, so the filler moves in the same animation as the bar.
        if (auto self = std::static_pointer_cast<WCInputView>(weak.lock())) self->setFrame(target);
      },
      nullptr);
}

double WCInputView::bottomSafeInset() {
  auto key = platform::Application::sharedApplication().keyWindow();
  // Without a key window the inset counts as 0, which also makes tabBarHeight choose 49.
  return key ? key->safeAreaInsets().bottom : 0;
}

double WCInputView::tabBarHeight() { return bottomSafeInset() > 0 ? 83 : 49; }

}  // namespace channel
