// WCInputView: the input bar at the bottom of the comment and reply pages: a text view
// that grows from one to four lines while editing, an emoji button that switches
// between the system keyboard and the emoji keyboard, and a send button. It follows the
// keyboard up and down (by the keyboard's notifications), collapses to 44 pt when
// editing ends, and hands the page the text as plain characters (an inserted emoji as
// its own characters). Sending is the page's: the bar only reports it. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "channel/center/comment/PPButton.h"
#include "channel/center/comment/WCStickerKeyboard.h"
#include "channel/center/comment/WCStickerTextView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"

namespace channel {

class WCInputView;

// Every call is optional.
class WCInputViewDelegate {
 public:
  virtual ~WCInputViewDelegate() = default;
  virtual bool inputViewShouldBeginEditing(WCInputView&) { return true; }
  virtual void inputViewDidEndEditing(WCInputView&) {}
  virtual void inputViewDidChange(WCInputView&) {}
  virtual void inputViewDidClickSendButton(WCInputView&) {}
};

class WCInputView : public platform::View, public platform::TextViewDelegate, public WCStickerKeyboardDelegate {
 public:
  // The input modes held in keyboardType.
  static constexpr unsigned kKeyboardNone = 0;
  static constexpr unsigned kKeyboardSystem = 1;
  static constexpr unsigned kKeyboardEmoji = 2;
  static constexpr double kCollapsedHeight = 44;
  static constexpr double kFontSize = 16;
  static constexpr double kLineSpacing = 5;
  static constexpr double kMaxLines = 4;
  static constexpr double kVerticalPadding = 12.5;
  static constexpr double kAnimationDuration = 0.25;
  static constexpr const char* kPlaceholder = "请输入评论内容";
  static constexpr const char* kSendTitle = "发送";
  static constexpr const char* kEmojiImage = "wc_tab_emoji0.png";
  static constexpr const char* kEmojiSelectedImage = "wc_tab_emoji1.png";

  WCInputView() : WCInputView(platform::Rect{}) {}
  explicit WCInputView(platform::Rect frame);
  ~WCInputView() override;

  void setDelegate(std::weak_ptr<WCInputViewDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<WCInputViewDelegate> delegate() const { return delegate_.lock(); }
  std::shared_ptr<WCStickerTextView> textView() const { return textView_; }
  std::shared_ptr<PPButton> emojiBtn() const { return emojiBtn_; }
  std::shared_ptr<platform::Button> sendBtn() const { return sendBtn_; }
  std::shared_ptr<platform::View> bgView() const { return bgView_; }
  std::shared_ptr<platform::View> bottomBGView() const { return bottomBGView_; }
  // Made on first use, as wide as the bar.
  std::shared_ptr<WCStickerKeyboard> stickerKeyboard();
  unsigned keyboardType() const { return keyboardType_; }
  // True while the bar is collapsed (not editing).
  bool keepsPreModeTextViewWillEdited() const { return keepsPreModeTextViewWillEdited_; }

  // 44 while collapsed; else the text's height within one to four lines, plus 25.
  double heightThatFits() const;
  // The text as characters: each inserted emoji as the characters it stands for.
  std::string plainText() const;
  // Empties the text and, while editing, ends it (the keyboard goes away).
  void clearText();
  bool isFirstResponder() const override;
  bool resignFirstResponder() override;
  // Scrolls the caret into view and moves to the frame, over 0.25 s when animated;
  // nothing when the frame is the current one.
  void setFrame(platform::Rect frame, bool animated);

  void setFrame(platform::Rect frame) override;
  void layoutSubviews() override;
  bool pointInside(platform::Point point) const override;
  void didMoveToSuperview() override;

  // The text view's delegate.
  bool textViewShouldBeginEditing(platform::TextView&) override;
  void textViewDidEndEditing(platform::TextView&) override;
  bool shouldChangeTextInRange(platform::TextView&, platform::TextRange, const std::string& replacement) override;
  void textViewDidChange(platform::TextView&) override;

  // The emoji keyboard's delegate.
  void stickerKeyboardDidClickEmoji(WCStickerKeyboard& keyboard, const WCEmoji& emoji) override;
  void stickerKeyboardDidClickDeleteButton(WCStickerKeyboard& keyboard) override;
  void stickerKeyboardDidClickSendButton(WCStickerKeyboard& keyboard) override;

  void toggleKeyboardDidClick();
  void doSendBtnClick();

 private:
  // Stands for the bar as the delegate of its text view and emoji keyboard (made in
  // the constructor, before the bar is shared).
  class Forwarder;

  void changeKeyboardTo(unsigned mode);
  void refreshTextUI();
  double heightWithLine(int lines) const;
  void layoutTextView();
  void keyboardWillShow(const platform::Notification& note);
  void keyboardWillHide(const platform::Notification& note);
  void animateTo(platform::Rect frame, double duration);
  // 49, or 83 where the key window has a bottom safe area.
  static double tabBarHeight();
  static double bottomSafeInset();
  void sendToDelegate();

  std::weak_ptr<WCInputViewDelegate> delegate_;
  std::shared_ptr<Forwarder> forwarder_;
  std::shared_ptr<WCStickerTextView> textView_;
  std::shared_ptr<PPButton> emojiBtn_;
  std::shared_ptr<platform::Button> sendBtn_;
  std::shared_ptr<platform::View> bgView_;
  std::shared_ptr<platform::View> bottomBGView_;
  std::shared_ptr<platform::View> topLine_;
  std::shared_ptr<WCStickerKeyboard> stickerKeyboard_;
  unsigned keyboardType_ = kKeyboardNone;
  bool keepsPreModeTextViewWillEdited_ = true;
  platform::NotificationObservation willShow_;
  platform::NotificationObservation willHide_;
};

}  // namespace channel
