/*
 * Draws a spinner on a rounded box over the whole screen and keeps one such view for the process.
 * The static show and hidden both go through sharedView, so whichever is called first creates the
 * view and looks for a window to put it in. After that they only change visibility and start or
 * stop the spinner.
 */
#include "app/views/CorvSDKLoadingView.h"

#include "app/CorvLog.h"
#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Process.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"

namespace app {

namespace {

// The strong reference keeps the overlay alive independently of the window it was added to.
struct LoadingViewHolder {
  std::shared_ptr<CorvSDKLoadingView> view;
};

}  // namespace

CorvSDKLoadingView::CorvSDKLoadingView() : platform::View(platform::Screen::mainScreen().bounds()) {
  setBackgroundColor(platform::Color::clear());
  setAccessibilityIdentifier("CorvSDKLoadingView");
  const platform::Rect screen = platform::Screen::mainScreen().bounds();
  // Centred by hand: on a 390 by 844 screen the 90-point box starts at x = 150 and y = 377.
  loadingView_ = std::make_shared<platform::View>(
      platform::Rect{{(screen.size.width - kBoxSize) / 2, (screen.size.height - kBoxSize) / 2}, {kBoxSize, kBoxSize}});
  loadingView_->setBackgroundColor(platform::Color::white().withAlpha(kBoxAlpha));
  loadingView_->layer().cornerRadius = kBoxCornerRadius;
  loadingView_->setClipsToBounds(true);
  addSubview(loadingView_);
  // Added after the box so that it is drawn on top. It is a sibling of the box, not a child, so
  // the box's clipping does not cut the enlarged spinner.
  addSubview(aiv());
}

std::shared_ptr<platform::ActivityIndicatorView> CorvSDKLoadingView::aiv() {
  if (!aiv_) {
    aiv_ = std::make_shared<platform::ActivityIndicatorView>(platform::ActivityIndicatorViewStyle::WhiteLarge);
    aiv_->color = platform::Color::black();
    aiv_->setCenter(center());
    aiv_->setHidesWhenStopped(true);
    aiv_->setTransform(platform::Transform::scale(kSpinnerScale, kSpinnerScale));
  }
  return aiv_;
}

std::shared_ptr<platform::Window> CorvSDKLoadingView::lastWidow() {
  auto& application = platform::Application::sharedApplication();
  const platform::Rect screen = platform::Screen::mainScreen().bounds();
  auto windows = application.windows();
  // Windows are listed from back to front, so walking backwards meets the front one first. Windows
  // of another size are passed over.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it)
    if ((*it)->bounds() == screen) return *it;
  return application.keyWindow();
}

std::shared_ptr<CorvSDKLoadingView> CorvSDKLoadingView::sharedView() {
  CORV_ASSERT_MAIN_THREAD();
  auto& holder = platform::Process::current().singleton<LoadingViewHolder>();
  if (!holder.view) {
    holder.view = std::make_shared<CorvSDKLoadingView>();
    if (auto window = lastWidow())
      window->addSubview(holder.view);
    else
      corvLog("no window for the loading overlay");
  }
  return holder.view;
}

void CorvSDKLoadingView::show() { sharedView()->showLoadingView(); }

void CorvSDKLoadingView::hidden() { sharedView()->dismissLoadingView(); }

void CorvSDKLoadingView::showLoadingView() {
  setHidden(false);
  aiv()->startAnimating();
}

void CorvSDKLoadingView::dismissLoadingView() {
  setHidden(true);
  aiv()->stopAnimating();
}

}  // namespace app
