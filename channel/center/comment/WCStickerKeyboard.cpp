/*
 * Lays out a paged emoji picker with a page indicator and a send key. The pager asks the Forwarder
 * for the neighbours of a page, which the keyboard supplies from recycled or new page views, each
 * filled with its slice of `emojis_`. Taps travel the other way, from page to Forwarder to the
 * keyboard's weak delegate, while the send key reports to that delegate directly.
 */
#include "channel/center/comment/WCStickerKeyboard.h"

#include "channel/center/comment/WCStickerDataManager.h"
#include "channel/core/ui/UIColorXTExtention.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/Window.h"

namespace channel {

// A separate object because the keyboard cannot hand out a shared_ptr to itself while its
// constructor runs. The keyboard's `forwarder_` keeps it alive, so a plain reference back is
// enough; it must not be kept beyond the keyboard.
class WCStickerKeyboard::Forwarder : public PPQueuingScrollViewDelegate, public WCStickerPageViewDelegate {
 public:
  explicit Forwarder(WCStickerKeyboard& keyboard) : keyboard_(keyboard) {}

  std::shared_ptr<platform::View> queuingScrollViewViewBeforeView(PPQueuingScrollView&, platform::View& view) override {
    auto* page = dynamic_cast<WCStickerPageView*>(&view);
    // Page 0 has no page before it, and 0 - 1 would reach the unsigned index parameter as a huge
    // number.
    if (!page || page->pageIndex() == 0) return nullptr;
    return keyboard_.pageViewForStickerAtIndex(page->pageIndex() - 1);
  }
  std::shared_ptr<platform::View> queuingScrollViewViewAfterView(PPQueuingScrollView&, platform::View& view) override {
    auto* page = dynamic_cast<WCStickerPageView*>(&view);
    if (!page) return nullptr;
    // Needs no upper check here: past the last page the call gives nullptr.
    return keyboard_.pageViewForStickerAtIndex(page->pageIndex() + 1);
  }
  void queuingScrollViewChangedFocusView(PPQueuingScrollView&, platform::View* focus, platform::View*) override {
    // A null or foreign focus view fails the cast and leaves the indicator as it is.
    if (auto* page = dynamic_cast<WCStickerPageView*>(focus)) {
      keyboard_.pageControl_->setCurrentPage(static_cast<int>(page->pageIndex()));
    }
  }
  void stickerPageViewDidClickEmoji(WCStickerPageView&, const WCEmoji& emoji) override {
    if (auto delegate = keyboard_.delegate_.lock()) delegate->stickerKeyboardDidClickEmoji(keyboard_, emoji);
  }
  void stickerPageViewDidClickDeleteButton(WCStickerPageView&) override {
    if (auto delegate = keyboard_.delegate_.lock()) delegate->stickerKeyboardDidClickDeleteButton(keyboard_);
  }

 private:
  WCStickerKeyboard& keyboard_;
};

WCStickerKeyboard::WCStickerKeyboard(platform::Rect frame)
    : forwarder_(std::make_shared<Forwarder>(*this)), emojis_(WCStickerDataManager::sharedInstance().allEmojis()) {
  setFrame(frame);
  setBackgroundColor(UIColorXTExtention::fromHexValue(0xF4F4F4));

  queuingScrollView_ = std::make_shared<PPQueuingScrollView>();
  queuingScrollView_->setPagePadding(0);
  queuingScrollView_->alwaysBounceHorizontal = false;
  queuingScrollView_->setQueuingDelegate(forwarder_);
  addSubview(queuingScrollView_);

  pageControl_ = std::make_shared<platform::PageControl>();
  pageControl_->setHidesForSinglePage(true);
  pageControl_->currentPageIndicatorTintColor = UIColorXTExtention::fromHexValue(0xF5A623);
  pageControl_->pageIndicatorTintColor = UIColorXTExtention::fromHexValue(0xBCBCBC);
  addSubview(pageControl_);

  bottomBGView_ = std::make_shared<platform::View>();
  bottomBGView_->setBackgroundColor(platform::Color::white());
  addSubview(bottomBGView_);

  sendButton_ = std::make_shared<PPSlideLineButton>();
  sendButton_->setLinePosition(PPSlideLineButton::kLeft);
  sendButton_->setLineColor(UIColorXTExtention::fromHexValue(0xD1D1D1));
  sendButton_->setTitle("发送", platform::ControlState::Normal);
  sendButton_->setTitleColor(UIColorXTExtention::fromHexValue(0x2196F3), platform::ControlState::Normal);
  sendButton_->addTarget(
      [this](platform::Control&) {
        if (auto delegate = delegate_.lock()) delegate->stickerKeyboardDidClickSendButton(*this);
      },
      platform::ControlEvent::TouchUpInside);
  addSubview(sendButton_);

  // Every subview must exist by now, since the layout uses them all. Called directly so that the
  // pager has its frame before it is given the first page.
  layoutSubviews();
  // Comes last, as making a page uses `emojis_`, the pager's reuse store and the page control.
  queuingScrollView_->displayView(pageViewForStickerAtIndex(0));
}

double WCStickerKeyboard::heightThatFits() const {
  // The input bar sizes the keyboard before it is shown, while it is in no window; the
  // keyboard then sits on the screen's bottom edge, under the application's window's
  // home-indicator inset.
  auto key = platform::Application::sharedApplication().keyWindow();
  // With a bottom inset of 34 this gives 245; without a key window it is the bare 211.
  return kHeight + (key ? key->safeAreaInsets().bottom : 0);
}

std::shared_ptr<WCStickerPageView> WCStickerKeyboard::pageViewForStickerAtIndex(unsigned index) {
  // Rounds up: 37 faces at 20 a page give (37 + 19) / 20 = 2 pages, of 20 and 17. With no faces
  // there are 0 pages and even index 0 yields nullptr.
  unsigned pages = static_cast<unsigned>((emojis_.size() + WCStickerPageView::kEmojisPerPage - 1) /
                                         WCStickerPageView::kEmojisPerPage);
  pageControl_->setNumberOfPages(static_cast<int>(pages));
  if (index >= pages) return nullptr;
  auto page =
      std::dynamic_pointer_cast<WCStickerPageView>(queuingScrollView_->reusableViewWithIdentifer(kPageIdentifier));
  if (!page) {
    page = std::make_shared<WCStickerPageView>(kPageIdentifier);
    // Set only on new pages; a recycled one was made here and already has this delegate.
    page->setDelegate(forwarder_);
  }
  // Must precede configureWithEmojis, which uses the page index to choose its slice: index 1 takes
  // faces 20 to 36. In the other order a recycled page would show the faces of its former index.
  page->setPageIndex(index);
  page->configureWithEmojis(emojis_);
  return page;
}

void WCStickerKeyboard::layoutSubviews() {
  double w = bounds().size.width;
  double h = bounds().size.height;
  // Outside a window the inset counts as 0, so the send row then sits at the very bottom of the
  // bounds.
  double bottom = window() ? window()->safeAreaInsets().bottom : 0;
  queuingScrollView_->setFrame({{0, kPagerTop}, {w, kPagerHeight}});
  pageControl_->setFrame({{0, kPagerTop + kPagerHeight + 10}, {w, 7}});
  // At height 245 with an inset of 34 the key starts at 167, below the indicator's end at 161. The
  // white strip runs from there for 44 + 34 = 78, down to the bottom edge.
  platform::Rect send{{w - 50, h - bottom - 44}, {50, 44}};
  sendButton_->setFrame(send);
  bottomBGView_->setFrame({{0, send.origin.y}, {w, 44 + bottom}});
}

}  // namespace channel
