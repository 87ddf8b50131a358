// WCStickerKeyboard: the emoji keyboard that takes the system keyboard's place under the
// comment input: the 37 faces in pages of 20 that slide sideways through a pager of at
// most three page views, a page indicator that follows the focused page, and a send
// key. Faces, deletes and the send key are reported to the delegate; the keyboard
// itself edits no text. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "channel/center/comment/PPQueuingScrollView.h"
#include "channel/center/comment/PPSlideLineButton.h"
#include "channel/center/comment/WCEmoji.h"
#include "channel/center/comment/WCStickerPageView.h"
#include "platform/ui/Button.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/View.h"

namespace channel {

class WCStickerKeyboard;

class WCStickerKeyboardDelegate {
 public:
  virtual ~WCStickerKeyboardDelegate() = default;
  virtual void stickerKeyboardDidClickEmoji(WCStickerKeyboard& keyboard, const WCEmoji& emoji) = 0;
  virtual void stickerKeyboardDidClickDeleteButton(WCStickerKeyboard& keyboard) = 0;
  virtual void stickerKeyboardDidClickSendButton(WCStickerKeyboard& keyboard) = 0;
};

class WCStickerKeyboard : public platform::View {
 public:
  static constexpr double kHeight = 211;
  static constexpr double kPagerTop = 12;
  static constexpr double kPagerHeight = 132;
  static constexpr const char* kPageIdentifier = "WCStickerPageView";

  WCStickerKeyboard() : WCStickerKeyboard(platform::Rect{}) {}
  explicit WCStickerKeyboard(platform::Rect frame);

  // 211 pt plus the bottom safe-area inset of the application's key window, whether or
  // not the keyboard is in a window yet.
  double heightThatFits() const;

  void setDelegate(std::weak_ptr<WCStickerKeyboardDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<PPQueuingScrollView> queuingScrollView() const { return queuingScrollView_; }
  std::shared_ptr<platform::PageControl> pageControl() const { return pageControl_; }
  std::shared_ptr<PPSlideLineButton> sendButton() const { return sendButton_; }
  std::shared_ptr<platform::View> bottomBGView() const { return bottomBGView_; }
  const std::vector<WCEmoji>& emojis() const { return emojis_; }
  // The page for `index`, or nullptr past the last page (how many pages the faces fill).
  std::shared_ptr<WCStickerPageView> pageViewForStickerAtIndex(unsigned index);

  void layoutSubviews() override;

 private:
  // Stands for the keyboard as the delegate of its pager and pages, which hold
  // their delegates weakly.
  class Forwarder;

  std::weak_ptr<WCStickerKeyboardDelegate> delegate_;
  std::shared_ptr<Forwarder> forwarder_;
  std::shared_ptr<PPQueuingScrollView> queuingScrollView_;
  std::shared_ptr<platform::PageControl> pageControl_;
  std::shared_ptr<PPSlideLineButton> sendButton_;
  std::shared_ptr<platform::View> bottomBGView_;
  std::vector<WCEmoji> emojis_;
};

}  // namespace channel
