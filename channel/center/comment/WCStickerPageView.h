// WCStickerPageView: one page of the emoji keyboard: up to 20 faces on a 7 x 3 grid
// whose 21st slot is the delete key. Holding the delete key repeats a delete every
// 0.1 s of the process clock; lifting inside deletes once more, lifting outside does
// not. The repeat stops when the touch ends, when the system cancels the touch, when
// the page is recycled and when the page leaves its window, so a held key never keeps
// deleting on a keyboard that is gone. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "channel/center/comment/PPButton.h"
#include "channel/center/comment/PPReusablePage.h"
#include "channel/center/comment/WCEmoji.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"

namespace channel {

class WCStickerPageView;

class WCStickerPageViewDelegate {
 public:
  virtual ~WCStickerPageViewDelegate() = default;
  virtual void stickerPageViewDidClickEmoji(WCStickerPageView& page, const WCEmoji& emoji) = 0;
  virtual void stickerPageViewDidClickDeleteButton(WCStickerPageView& page) = 0;
};

class WCStickerPageView : public platform::View, public PPReusablePage {
 public:
  static constexpr int kEmojisPerPage = 20;
  static constexpr double kButtonSide = 32;
  static constexpr double kRowHeight = 48;
  static constexpr platform::Duration kDeleteRepeat = platform::milliseconds(100);

  explicit WCStickerPageView(std::string reuseIdentifier);
  WCStickerPageView(platform::Rect frame, std::string reuseIdentifier);
  ~WCStickerPageView() override;

  // The slice of `emojis` that page `page` shows: 20 from 20 x page on, fewer on the
  // last page, none past it.
  static std::vector<WCEmoji> emojisForEmoji(const std::vector<WCEmoji>& emojis, unsigned page);

  // Takes this page's slice of all the emoji by `pageIndex` and titles the buttons.
  void configureWithEmojis(const std::vector<WCEmoji>& emojis);
  void prepareForReuse() override;

  void setDelegate(std::weak_ptr<WCStickerPageViewDelegate> delegate) { delegate_ = std::move(delegate); }
  unsigned pageIndex() const { return pageIndex_; }
  void setPageIndex(unsigned index) { pageIndex_ = index; }
  const std::string& reuseIdentifier() const override { return reuseIdentifier_; }
  void setReuseIdentifier(std::string id) override { reuseIdentifier_ = std::move(id); }
  bool nonreusable() const override { return nonreusable_; }
  void setNonreusable(bool value) override { nonreusable_ = value; }
  bool focused() const override { return focused_; }
  void setFocused(bool value) override { focused_ = value; }

  const std::vector<WCEmoji>& emojis() const { return emojis_; }
  const std::vector<std::shared_ptr<PPButton>>& emojiButtons() const { return emojiButtons_; }
  std::shared_ptr<platform::Button> deleteButton() const { return deleteButton_; }
  bool isDeleteRepeating() const { return deleteEmojiTimer_.isValid(); }

  void layoutSubviews() override;
  void didMoveToWindow() override;

 private:
  void setUp();
  void didClickEmojiButton(platform::Control& button);
  void deleteTouchDown();
  void deleteTouchUpInside();
  void stopDeleteTimer();
  void reportDelete();

  std::weak_ptr<WCStickerPageViewDelegate> delegate_;
  std::vector<std::shared_ptr<PPButton>> emojiButtons_;
  std::shared_ptr<platform::Button> deleteButton_;
  std::vector<WCEmoji> emojis_;
  platform::Timer deleteEmojiTimer_;
  unsigned pageIndex_ = 0;
  std::string reuseIdentifier_;
  bool nonreusable_ = false;
  bool focused_ = false;
};

}  // namespace channel
