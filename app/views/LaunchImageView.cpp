/*
 * Builds a white view the size of the screen on first request and keeps it for the life of the
 * process, with a centred logo. The constructor gets the logo through the same lazy accessor that
 * callers use, so both share one image view.
 */
#include "app/views/LaunchImageView.h"

#include <algorithm>

#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Process.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

namespace app {

namespace {

struct LaunchImageViewHolder {
  std::shared_ptr<LaunchImageView> view;
};

}  // namespace

LaunchImageView::LaunchImageView() : platform::View(platform::Screen::mainScreen().bounds()) {
  setBackgroundColor(platform::Color::white());
  auto logo = logoImageView();
  logo->setCenter({bounds().size.width / 2, bounds().size.height / 2});
  addSubview(logo);
}

std::shared_ptr<LaunchImageView> LaunchImageView::sharLaunchImageView() {
  CORV_ASSERT_MAIN_THREAD();
  auto& holder = platform::Process::current().singleton<LaunchImageViewHolder>();
  if (!holder.view) holder.view = std::make_shared<LaunchImageView>();
  return holder.view;
}

std::shared_ptr<platform::ImageView> LaunchImageView::logoImageView() {
  if (!logoImageView_) {
    const platform::Size screen = platform::Screen::mainScreen().bounds().size;
    const double shorter = std::min(screen.width, screen.height);
    const double longer = std::max(screen.width, screen.height);
    logoImageView_ = std::make_shared<platform::ImageView>(platform::Image::imageNamed(kLogoImage));
    // On a 414 by 896 screen this gives about 165.6 by 120.9. Taking the shorter and longer sides
    // keeps the size the same in portrait and landscape.
    logoImageView_->setBounds({{0, 0}, {shorter / 375 * 150, longer / 667 * 90}});
  }
  return logoImageView_;
}

}  // namespace app
