/*
 * Shows and removes a single loading badge with a touch-blocking cover beneath it. Both static
 * calls post to the main queue, so the shared badge state is touched there alone and needs no
 * lock, and a show followed by a dismissal from one thread runs in that order. The badge builds
 * its spinner and label at its first layout.
 */
#include "orvipay/views/APayLoadView.h"

#include "orvipay/tools/MMPTools.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace orvipay {

namespace {

// The badge and its cover, hung on the application.
struct AppLoadingBadge {
  std::shared_ptr<platform::View> cover;
  std::shared_ptr<APayLoadView> badge;
};

}  // namespace

APayLoadView::APayLoadView() { setup(); }

void APayLoadView::setup() {
  // Only the size is set here; showLoading gives the position through the centre.
  setBounds({{0, 0}, kSize});
  setBackgroundColor(platform::Color::black().withAlpha(0.8));
  setClipsToBounds(true);
  layer().cornerRadius = 4;
}

void APayLoadView::layoutSubviews() {
  if (!spinner_) {
    spinner_ = std::make_shared<platform::ActivityIndicatorView>(platform::ActivityIndicatorViewStyle::White);
    // 17 is half the badge's height of 34, so the spinner sits midway down. The label's frame ends
    // at 35 + 55 = 90 and 5 + 25 = 30, inside the 93 by 34 badge.
    spinner_->setCenter({20, 17});
    spinner_->startAnimating();
    addSubview(spinner_);
  }
  if (!label_) {
    label_ = std::make_shared<platform::Label>(platform::Rect{35, 5, 55, 25});
    label_->setBackgroundColor(platform::Color::clear());
    label_->setTextColor(platform::Color::white());
    label_->setTextAlignment(platform::TextAlignment::Left);
    label_->setFont(platform::Font::systemFontOfSize(16));
    addSubview(label_);
  }
  // An unset and an empty stored type count the same. The setting is read on each layout, so a
  // change shows at the next pass.
  bool typed = !platform::UserDefaults::standardUserDefaults().stringForKey("orv_paymenttype").value_or("").empty();
  label_->setText(typed ? "loading" : "加载中");
  APayAutoRotateView::layoutSubviews();
}

void APayLoadView::showLoading() {
  platform::mainQueue()->async([] {
    auto& state = platform::Process::current().singleton<AppLoadingBadge>();
    if (state.badge && state.badge->superview()) return;
    auto window = MMPTools::keyWindow();
    // Without a window nothing is built or remembered, so a later show starts afresh.
    if (!window) return;
    if (!state.cover) {
      state.cover = std::make_shared<platform::View>(window->bounds());
      state.cover->setBackgroundColor(platform::Color::clear());
    }
    if (!state.cover->superview()) window->addSubview(state.cover);
    if (!state.badge) state.badge = std::make_shared<APayLoadView>();
    // Added after the cover, so the badge is drawn above it.
    window->addSubview(state.badge);
    state.badge->setCenter(window->bounds().center());
  });
}

void APayLoadView::dismissLoading() {
  platform::mainQueue()->async([] {
    auto& state = platform::Process::current().singleton<AppLoadingBadge>();
    if (state.cover) state.cover->removeFromSuperview();
    if (state.badge) state.badge->removeFromSuperview();
    // Dropping both makes the next show size a new cover to the window of that moment.
    state.cover.reset();
    state.badge.reset();
  });
}

}  // namespace orvipay
