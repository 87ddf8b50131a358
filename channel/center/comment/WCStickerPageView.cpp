#include "channel/center/comment/WCStickerPageView.h"

#include <algorithm>

#include "channel/core/ui/UIImageWCColor.h"
#include "platform/ui/Font.h"

namespace channel {

WCStickerPageView::WCStickerPageView(std::string reuseIdentifier)
    : WCStickerPageView(platform::Rect{}, std::move(reuseIdentifier)) {}

WCStickerPageView::WCStickerPageView(platform::Rect frame, std::string reuseIdentifier)
    : reuseIdentifier_(std::move(reuseIdentifier)) {
  setFrame(frame);
  setUp();
}

WCStickerPageView::~WCStickerPageView() { deleteEmojiTimer_.cancel(); }

void WCStickerPageView::setUp() {
  for (int i = 0; i < kEmojisPerPage; ++i) {
    auto button = std::make_shared<PPButton>();
    button->titleLabel()->setFont(platform::Font::systemFontOfSize(16));
    button->setTag(i);
    // The targets capture the page's raw pointer, not a shared hold: the buttons live in
    // the page and go with it, so a target never runs after the page is gone, and a
    // shared hold would keep the page alive for ever.
    button->addTarget([this](platform::Control& sender) { didClickEmojiButton(sender); },
                      platform::ControlEvent::TouchUpInside);
    emojiButtons_.push_back(button);
    addSubview(button);
  }
  deleteButton_ = std::make_shared<platform::Button>();
  deleteButton_->setAccessibilityIdentifier("WCStickerDeleteButton");
  deleteButton_->setImage(UIImageWCColor::sdkImageNamed("wc_su_emojiDel.png"), platform::ControlState::Normal);
  deleteButton_->addTarget([this](platform::Control&) { deleteTouchDown(); }, platform::ControlEvent::TouchDown);
  deleteButton_->addTarget([this](platform::Control&) { deleteTouchUpInside(); },
                           platform::ControlEvent::TouchUpInside);
  // Lifting outside and a touch the system takes away both end the hold without a
  // delete of their own.
  deleteButton_->addTarget([this](platform::Control&) { stopDeleteTimer(); },
                           platform::ControlEvent::TouchUpOutside | platform::ControlEvent::TouchCancel);
  addSubview(deleteButton_);
}

std::vector<WCEmoji> WCStickerPageView::emojisForEmoji(const std::vector<WCEmoji>& emojis, unsigned page) {
  std::size_t n = emojis.size();
  std::size_t full = n / kEmojisPerPage;
  if (n == 0 || full < page) return {};
  std::size_t start = static_cast<std::size_t>(page) * kEmojisPerPage;
  std::size_t count = full == page ? n - start : kEmojisPerPage;
  return {emojis.begin() + static_cast<std::ptrdiff_t>(start),
          emojis.begin() + static_cast<std::ptrdiff_t>(start + count)};
}

void WCStickerPageView::configureWithEmojis(const std::vector<WCEmoji>& emojis) {
  if (emojis.empty()) return;
  emojis_ = emojisForEmoji(emojis, pageIndex_);
  for (std::size_t i = 0; i < emojis_.size(); ++i) {
    emojiButtons_[i]->setTitle(emojis_[i].image, platform::ControlState::Normal);
  }
  setNeedsLayout();
}

void WCStickerPageView::prepareForReuse() {
  stopDeleteTimer();
  emojis_.clear();
  for (auto& button : emojiButtons_) {
    button->setTitle("", platform::ControlState::Normal);
    button->setFrame({});
  }
}

void WCStickerPageView::layoutSubviews() {
  double w = bounds().size.width;
  double gap = (w - 7 * kButtonSide) / 8;
  for (int i = 0; i < kEmojisPerPage; ++i) {
    auto& button = emojiButtons_[static_cast<std::size_t>(i)];
    if (i >= static_cast<int>(emojis_.size())) {
      button->setFrame({});
      continue;
    }
    int column = i % 7;
    int row = i / 7;
    button->setFrame({{column * kButtonSide + gap * (column + 1), row * kRowHeight}, {kButtonSide, kButtonSide}});
    button->setTouchInsets({-8, -gap / 2, -8, -gap / 2});
  }
  deleteButton_->setFrame({{w - gap - kButtonSide, 2 * kRowHeight}, {kButtonSide, kButtonSide}});
}

void WCStickerPageView::didMoveToWindow() {
  // Off screen no finger can lift on the key, so the repeat would never end.
  if (!window()) stopDeleteTimer();
}

void WCStickerPageView::didClickEmojiButton(platform::Control& button) {
  std::size_t tag = static_cast<std::size_t>(std::max(button.tag(), 0));
  if (tag >= emojis_.size()) return;
  WCEmoji emoji = emojis_[tag];
  if (auto delegate = delegate_.lock()) delegate->stickerPageViewDidClickEmoji(*this, emoji);
}

void WCStickerPageView::deleteTouchDown() {
  stopDeleteTimer();
  // Without a window there is no touch to end the repeat.
  if (!window()) return;
  deleteEmojiTimer_ =
      platform::Timer(platform::mainQueue(), kDeleteRepeat, platform::Duration{0}, [this] { reportDelete(); });
}

void WCStickerPageView::deleteTouchUpInside() {
  stopDeleteTimer();
  reportDelete();
}

void WCStickerPageView::stopDeleteTimer() { deleteEmojiTimer_.cancel(); }

void WCStickerPageView::reportDelete() {
  if (auto delegate = delegate_.lock()) delegate->stickerPageViewDidClickDeleteButton(*this);
}

}  // namespace channel
