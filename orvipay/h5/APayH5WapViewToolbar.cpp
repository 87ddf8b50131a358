/*
 * Builds a bar from a background image and two image buttons, and turns their taps into calls of
 * two blocks supplied by the owner. The blocks are set separately through setShutDown, so a tap
 * before that, or after an empty block was set, does nothing. Frames are computed from the current
 * bounds at every layout.
 */
#include "orvipay/h5/APayH5WapViewToolbar.h"
#include "platform/dispatch/MainThread.h"

#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

namespace orvipay {

namespace {

std::shared_ptr<platform::Image> bundleImage(const std::string& bundle, const char* name) {
  return platform::Image::imageNamed(bundle + "/" + name);
}

}  // namespace

APayH5WapViewToolbar::APayH5WapViewToolbar(platform::Rect frame, const std::string& bundleName) : View(frame) {
  bgImageView_ = std::make_shared<platform::ImageView>();
  bgImageView_->setImage(bundleImage(bundleName, "bar"));
  addSubview(bgImageView_);

  shutDownButton_ = std::make_shared<platform::Button>();
  shutDownButton_->setImage(bundleImage(bundleName, "shutdown"), platform::ControlState::Normal);
  shutDownButton_->setImage(bundleImage(bundleName, "shutdown_click"), platform::ControlState::Highlighted);
  shutDownButton_->setAccessibilityIdentifier("shutdown");
  // Captures a bare this, so a button kept through its accessor must not be tapped once the bar is
  // gone.
  shutDownButton_->addTarget([this](platform::Control&) { shutDown(); }, platform::ControlEvent::TouchUpInside);
  addSubview(shutDownButton_);

  refreshButton_ = std::make_shared<platform::Button>();
  refreshButton_->setImage(bundleImage(bundleName, "refresh"), platform::ControlState::Normal);
  refreshButton_->setImage(bundleImage(bundleName, "refresh_click"), platform::ControlState::Highlighted);
  refreshButton_->setAccessibilityIdentifier("refresh");
  refreshButton_->addTarget([this](platform::Control&) { refresh(); }, platform::ControlEvent::TouchUpInside);
  addSubview(refreshButton_);
  // Places the subviews at once, so the bar has its frames before any later layout pass.
  layoutSubviews();
}

void APayH5WapViewToolbar::setShutDown(std::function<void()> shutDownBlock, std::function<void()> refreshBlock) {
  CORV_ASSERT_MAIN_THREAD();
  shutDownBlock_ = std::move(shutDownBlock);
  refreshBlock_ = std::move(refreshBlock);
}

// Copies keep a block alive while it closes the page that owns this bar.
void APayH5WapViewToolbar::shutDown() {
  if (auto block = shutDownBlock_) block();
}

void APayH5WapViewToolbar::refresh() {
  if (auto block = refreshBlock_) block();
}

void APayH5WapViewToolbar::layoutSubviews() {
  platform::Rect b = bounds();
  bgImageView_->setFrame(b);
  // Centres the 22-point buttons: a height of 44 gives y = 11.
  const double y = (b.size.height - 22) / 2;
  shutDownButton_->setFrame({{20, y}, {22, 22}});
  // The right margin is 42, not 20 as on the left: a width of 320 puts the button at x = 256,
  // ending at 278.
  refreshButton_->setFrame({{b.size.width - 42 - 22, y}, {22, 22}});
}

}  // namespace orvipay
